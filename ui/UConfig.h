#pragma once
// Dialogue de configuration : une courte liste de paramètres typés, chacun
// sur une ligne avec son libellé et sa valeur, modifiés par l'éditeur qui
// convient à leur type (dossier, fichier, oui/non, entier, texte, couleur,
// imprimante).
//
// Liste des paramètres : une ligne par paramètre (CR LF), champs séparés
// par U+0001 : code du type, libellé, extension par défaut, filtre (types
// fichier). Valeurs : un texte, un champ U+0001 par paramètre.
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QHeaderView;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class TDocFich;
class TWinReg;

class TFConfig : public QDialog {
    Q_OBJECT
public:
    // Sans propriétaire, le dialogue refuse d'exister et le programme
    // s'arrête (faute de conception).
    explicit TFConfig(QWidget* owner);

    QHeaderView* HCParam = nullptr;
    QListWidget* LBParam = nullptr;
    QPushButton* BtModifier = nullptr;
    QPushButton* BtRechercher = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtAnnuler = nullptr;
    QPushButton* BtAide = nullptr;
    TWinReg* WR = nullptr;

    // Remplit la liste et copie les valeurs.
    void Preparer(const QString& parametres, const QString& valeurs);
    QString Valeurs() const { return FValeurs; }
    // Type et libellé de la ligne i.
    QString TypeLigne(int i) const;
    QString LibelleLigne(int i) const;
    QString ValeurLigne(int i) const;
    // Largeur de la colonne des libellés (limite des valeurs).
    int Limite() const;

    void MajBoutons();
    // Édition de la ligne choisie : « Modifier ... » (recherche = faux) ou
    // « Rechercher ... » (vrai). Une erreur de l'éditeur est montrée et ne
    // change rien.
    void EditerLigne(bool recherche);

    void WRChargeReg();
    void WRRangeReg();

    // Liste des imprimantes installées (les tests en donnent une autre).
    using TListeImprimantes = std::function<QStringList()>;
    static TListeImprimantes InstallerListeImprimantes(TListeImprimantes liste);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QStringList FParams;
    QString FValeurs;
    QStandardItemModel* FModeleEntete = nullptr;

    bool Editer(QChar type, int ligne, QString& valeur);
    bool EditerDossier(int ligne, QString& valeur);
    bool EditerFichier(int ligne, bool nomSeul, QString& valeur);
    bool EditerCouleur(QString& valeur);
    bool EditerImprimante(QString& valeur);
};

// Crée le dialogue, lui rend sa place et sa colonne, le montre sous le titre
// donné avec les paramètres et les valeurs. Sur OK, les valeurs modifiées
// remplacent celles de l'appelant et la réponse est vraie.
bool EditerParametres(QWidget* owner, const QString& titre, const QString& parametres,
                      QString& valeurs);

// Les options du programme : le dossier par défaut des documents (repris
// par le gestionnaire sur OK), le modèle de sortie (sans suite) et la
// période de la copie automatique en minutes (refusée, avec un message,
// hors de 1 à 60).
bool ConfigurerApplication(QWidget* owner, TDocFich* DF);

// Période de la copie automatique : un entier de minutes de 1 à 60 (10 par
// défaut). Faux, minutes inchangé, pour tout autre texte.
constexpr int DelaiCopieAutoDefaut = 10;
constexpr int DelaiCopieAutoMin = 1;
constexpr int DelaiCopieAutoMax = 60;
bool LireDelaiCopieAuto(const QString& texte, int& minutes);

// Couleur du bureau (rouge + 256 x vert + 65536 x bleu) lue dans un texte ;
// noir quand ce n'est pas un entier.
QColor CouleurDeValeur(const QString& valeur);
QString ValeurDeCouleur(const QColor& couleur);
