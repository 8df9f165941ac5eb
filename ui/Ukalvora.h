#pragma once
// Fenêtre de calcul : le repère, les coordonnées du contour, le torseur, les
// réglages de la recherche, la liste des résultats, la ligne d'état et le
// dessin de la section. Faite au démarrage puis logée dans la zone des pages
// de la fenêtre de base. Ses champs sont liés au contrôleur de données de la
// fenêtre de base ; la logique (validation, calcul, note) est dans calc/.
#include "calc/UinterfaceAppli.h"
#include "ui/UListeResultats.h"
#include "ui/DessinSection.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMimeData;
class QPainter;
class QPushButton;
class QSplitter;
class TDataControl;
class TdcGenEdit;
class TdcMemo;
class TNoyauCentral;
class TWinReg;

// Boîte de peinture du dessin : elle peint l'enregistrement montré, ne
// calcule jamais.
class TBoiteDessin : public QWidget {
    Q_OBJECT
public:
    explicit TBoiteDessin(QWidget* parent = nullptr);
    std::function<void()> OnClick;
    std::function<void(QPainter& p)> OnPaint;
    // Glisser avec Ctrl : OnDebutGlisser dit si le glisser commence à ce
    // pixel ; tant qu'il dure, le relâchement n'est pas un clic.
    std::function<bool(QPoint pixel)> OnDebutGlisser;
    std::function<void(QPoint pixel)> OnGlisser;
    std::function<void(QPoint pixel)> OnFinGlisser;
    // Le glisser est interrompu sans relâchement (boîte cachée).
    std::function<void()> OnAbandonGlisser;
    bool GlisserEnCours() const { return FGlisser; }
    // Le dessin a changé : il sera refait au prochain affichage. Sans cela,
    // la boîte repeint l'image du dernier dessin (fenêtre découverte,
    // capture), sans reconstruire les milliers de traits d'une grande
    // section.
    void Invalider();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool FGlisser = false;
    QImage FImage;
};

class TFKalvora : public QWidget, public TFenetreCalcul {
    Q_OBJECT
public:
    explicit TFKalvora(QWidget* parent = nullptr);
    ~TFKalvora() override;

    // Mention de la ligne d'état quand la charge laisse toute la section
    // comprimée (case du noyau cochée), dans la langue des sorties.
    static QString TexteChargeDansNoyau();

    // Lie les champs au contrôleur de données de la fenêtre de base.
    void LierControleur(TDataControl* DC);
    TDataControl* Controleur() const { return FDC; }

    // ---- Ce que l'enregistrement d'un calcul demande à la fenêtre
    void MontrerDonnees(TDonneesAppli& DA) override;
    void LireChamps(TDonneesAppli& DA) override;
    bool ChampValide(TChampFiche champ) override;
    void AfficherResultats(const QString& texte) override;
    void AfficherStatut(const QString& texte) override;
    void RedessinerSection() override;
    void MarquerCoordonnees(bool refuse) override;
    bool CoordonneesRefusees() const;
    // Étiquettes de contraintes du dernier dessin de la boîte pb.
    const std::vector<TEtiquetteContrainte>& EtiquettesDessinees() const { return FEtiquettes; }

    // Le dernier enregistrement montré ; nul avant le premier affichage ou
    // après Oublier.
    TDonneesAppli* DAactif() const { return FDAactif; }
    // L'enregistrement va disparaître (document fermé, calcul libéré) : le
    // dessin et les copies ne doivent plus le lire.
    void Oublier(const TDonneesAppli* DA = nullptr);

    // ---- Noyau central et déplacement de la charge
    // Le noyau central de la section dessinée quand la case « dessiner le
    // noyau central » est cochée ; nullptr sinon ou sans section.
    const TNoyauCentral* NoyauDessine();
    // Ctrl + glisser de la croix de la charge (pixels de la boîte pb). Le
    // début est refusé (faux) hors de la croix, sans calcul montré, ou,
    // avec un message sur la ligne d'état, quand les calculs sélectionnés
    // n'ont pas le même N. Chaque mouvement calcule et redessine sans rien
    // enregistrer ; la fin écrit Mx et My comme s'ils étaient tapés : un seul
    // enregistrement d'annulation.
    bool DebutDeplacementCharge(QPoint pixel);
    void DeplacementCharge(QPoint pixel);
    void FinDeplacementCharge(QPoint pixel);
    // Interrompu : les champs reviennent aux valeurs des calculs, rien n'est
    // enregistré.
    void AbandonDeplacementCharge();
    bool DeplacementChargeEnCours() const { return FDeplacement != nullptr; }
    // Le calcul que montre le dessin : le calcul actif, ou sa copie pendant
    // un déplacement de la charge.
    const TDonneesAppli* DADessine() const;

    // ---- Contour tiré d'un dessin DXF
    // Fichiers › Importer un contour DXF... (chemin vide : il est demandé) ou
    // dessin déposé sur les coordonnées : les choix de la boîte TFImportDxf,
    // puis, après accord quand il y a déjà des coordonnées, le texte des
    // contours remplace celui du calcul comme une saisie (une annulation le
    // remet). Vrai quand il l'a remplacé ; rien ne change sur une erreur.
    bool ImporterContourDxf(const QString& chemin = QString());
    // Le premier fichier .dxf local d'un glisser-déposer, sinon vide.
    static QString DessinDxfDepose(const QMimeData* donnees);

    // ---- Boutons et boîte de peinture
    void BtCollerCooClick();
    void pbClick();
    // Faux, avec le message montré, quand rien n'a pu être copié.
    bool BtResulPPClick();
    bool BtTracePPClick();
    // Texte du tableur mis en forme de coordonnées : deux premières colonnes,
    // fins de ligne CR LF, LF ou CR, virgule décimale d'un nombre en point.
    static QString TexteTableurEnCoordonnees(const QString& presse);

    TWinReg* WR = nullptr;
    void WRChargeReg();
    void WRRangeReg();

    // Contrôles (noms de la fenêtre).
    QWidget* PnRepere = nullptr;
    TdcGenEdit* GEdRepere = nullptr;
    QWidget* PnData = nullptr;
    QWidget* PnGlb = nullptr;
    TdcGenEdit* GedPrec = nullptr;
    TdcGenEdit* GedMaxIter = nullptr;
    QWidget* PnCoo = nullptr;
    TdcMemo* MmCoo = nullptr;
    QPushButton* BtCollerCoo = nullptr;
    QWidget* PnTorseur = nullptr;
    TdcGenEdit* GEdN = nullptr;
    TdcGenEdit* GEdMx = nullptr;
    TdcGenEdit* GEdMy = nullptr;
    QWidget* PnResult = nullptr;
    TListeResultats* M = nullptr;
    QWidget* PnImg = nullptr;
    QCheckBox* CkBxNoDessCtr = nullptr;
    QCheckBox* CkBxDessNoyau = nullptr;
    QPushButton* BtRaffAffi = nullptr;
    TBoiteDessin* pb = nullptr;
    QWidget* PnInfo = nullptr;
    QLabel* LbInfo = nullptr;
    QPushButton* BtResulPP = nullptr;
    QPushButton* BtTracePP = nullptr;
    QSplitter* SplitterH = nullptr;  // données | dessin
    QSplitter* SplitterV = nullptr;  // saisie | résultats

    // Largeur de PnData et hauteur de PnResult.
    int LargeurPnData() const;
    int HauteurPnResult() const;
    void SetLargeurPnData(int largeur);
    void SetHauteurPnResult(int hauteur);
    int LargeurPnDataDefaut() const;
    int HauteurPnResultDefaut() const;
    // Vrai quand la page de calcul a été montrée : ses panneaux ont alors
    // des tailles à ranger.
    bool PageVue() const { return FPageVue; }

protected:
    void showEvent(QShowEvent* e) override;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    bool FPageVue = false;
    TDataControl* FDC = nullptr;
    TDonneesAppli* FDAactif = nullptr;
    void Construire();
    // Dossier du dernier dessin importé.
    QString FDossierDxf;

    // Texte de la ligne d'état donné par le calcul, que complète la mention
    // du noyau central.
    QString FStatut;
    // Ligne d'état laissée par le dernier calcul, que la part comprimée
    // complète.
    QString FStatutCalcul;
    void MajStatut();
    bool FCooRefusees = false;
    std::vector<TEtiquetteContrainte> FEtiquettes;

    // Noyau de la dernière section demandée, gardé tant que son texte ne
    // change pas.
    std::unique_ptr<TNoyauCentral> FNoyau;
    QString FNoyauTexte;
    bool FNoyauCalcule = false;

    struct TDeplacement;
    std::unique_ptr<TDeplacement> FDeplacement;
    void CalculerPosition(QPoint pixel);
    void TerminerDeplacement(bool valider, QPoint pixel);
};
