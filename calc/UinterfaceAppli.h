#pragma once
// Enregistrement d'un calcul : données, drapeaux et résultats du dernier
// calcul, leur bloc de texte dans les fichiers, le suivi des changements, et
// l'interface de la fenêtre de calcul à laquelle l'enregistrement confie
// l'affichage, la lecture des champs, la validation et le calcul.
#include "engine/USectionComprimee.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class TCalcul;
class TDonneesAppli;

// Fin de la recherche de l'axe neutre : l'itération moyennée seule, ou
// complétée par la méthode de Newton.
enum class TMethodeRecherche { Moyenne, Newton };

// Données et résultats d'un calcul.
struct TData {
    // Texte des contours tel que saisi, lignes séparées par CR LF.
    QString txtcoo;
    double TN = 0.0;  // effort normal, kN, positif en compression
    double TMx = 0.0; // moment à l'origine, kN.m
    double TMy = 0.0; // moment à l'origine, kN.m
    qint32 maxiter = 0;
    // La recherche s'arrête quand la variation relative de sa mesure ne
    // dépasse pas precision / 10 000.
    double precision = 0.0;
    qint32 nbiter = 0;
    bool section_ok = false;
    bool calcul_ok = false;
    bool exc_ok = false;
    double exc_x = 0.0; // My/N, m
    double exc_y = 0.0; // −Mx/N, m
    TContours contours;
    // Coefficients (a, b, c) de l'équation de l'axe neutre donnée par la
    // dernière solution trouvée, (0, 0, 0) sans solution. Résultat seulement :
    // le bloc de texte ne l'écrit pas.
    TDroite2D axe;
    // Comment la dernière recherche s'est terminée : dans l'itération
    // moyennée, ou complétée par la méthode de Newton quand celle-ci n'a pas
    // convergé (pas_newton pas acceptés). Résultats seulement, comme axe.
    TMethodeRecherche methode = TMethodeRecherche::Moyenne;
    qint32 pas_newton = 0;
    // Texte de la ligne d'état du dernier calcul ou du dernier refus des
    // données ; vide tant que rien n'a été calculé. Résultat seulement.
    QString statut;
};

// Champs de la fenêtre de calcul dont la validité conditionne le calcul.
enum class TChampFiche { MaxIter, Precision, N, Mx, My };

// Ce que la fenêtre de calcul doit faire pour l'enregistrement et pour le
// calcul ; la logique (validation, recherche, note) reste dans calc/, commune
// à la fenêtre de bureau et au programme en lot.
class TFenetreCalcul {
public:
    virtual ~TFenetreCalcul() = default;
    // Montre l'enregistrement dans les champs ; il devient l'enregistrement
    // actif, celui que le dessin représente.
    virtual void MontrerDonnees(TDonneesAppli& DA) = 0;
    // Lit les champs dans l'enregistrement ; un champ dont le texte n'est pas
    // valide laisse la valeur correspondante inchangée.
    virtual void LireChamps(TDonneesAppli& DA) = 0;
    // Vrai quand le texte du champ est valide.
    virtual bool ChampValide(TChampFiche champ) = 0;
    // Remplace le texte du mémo des résultats.
    virtual void AfficherResultats(const QString& texte) = 0;
    // Remplace le texte de la ligne d'état.
    virtual void AfficherStatut(const QString& texte) = 0;
    // Le dessin de la section est à refaire.
    virtual void RedessinerSection() = 0;
    // Le texte des coordonnées est refusé (true) ou admis.
    virtual void MarquerCoordonnees(bool refuse) { Q_UNUSED(refuse); }
};

// La fenêtre de calcul en service (jamais nulle ; une fenêtre sans écran par
// défaut).
TFenetreCalcul& FenetreCalcul();
// Installe une fenêtre, qui reste à la charge de l'appelant ; nullptr
// rétablit celle par défaut. Rend la précédente.
TFenetreCalcul* InstallerFenetreCalcul(TFenetreCalcul* fenetre);

// Appelée après chaque changement de l'état du calcul d'un enregistrement :
// la fenêtre de base y redessine sa barre d'onglets, dont la couleur dit cet
// état. Rend la précédente.
using TNotificationResultat = std::function<void(TDonneesAppli& DA)>;
TNotificationResultat InstallerNotificationResultat(TNotificationResultat notification);

// Version de la disposition du bloc de texte écrite par DAToStr.
constexpr int VersionIA = 3;

class TDonneesAppli {
public:
    TDonneesAppli() = default;
    TDonneesAppli(const TDonneesAppli&) = delete;
    TDonneesAppli& operator=(const TDonneesAppli&) = delete;

    // Somme de contrôle du bloc au dernier chargement ou enregistrement.
    quint32 DA_CRCdsk = 0;
    // Somme de contrôle du bloc actuel.
    quint32 DA_CRC = 0;
    // Calcul propriétaire ; non possédé.
    TCalcul* Calcul_ = nullptr;
    bool PremierAffichageFait = false;
    QString Indice;
    QString DateIndice;
    // Repère de l'élément étudié, titre du calcul.
    QString Repere;
    TData Data;

    // État du dernier calcul : 0 pas calculé depuis la création ou le
    // chargement, −1 calcul lancé ou refusé sans solution, 1 solution.
    qint8 ResultatCalcul() const { return FResultatCalcul; }
    // Range l'état puis le notifie (couleur de l'onglet).
    void SetResultatCalcul(qint8 valeur);

    void InitDA();
    QString DAToStr() const;
    // Lit un bloc en tête de S, qui perd ce qui est lu. Un nombre illisible
    // lève EErrConversion ; les champs lus avant gardent leur nouvelle valeur.
    void StrToDA(QString& S, int versionIA);
    void CopierDA(const TDonneesAppli& DA);

    void CalCRC();
    void ClearModified();
    bool Modified() const;

    // Confiés à la fenêtre de calcul en service.
    void AfficherDonnees();
    void LireFiche();
    bool ValiderDonnees();
    void Calculer();
    // Juste après un ValiderDonnees qui a répondu vrai : le calcul sans
    // relire les contours.
    void CalculerApresValidation();

private:
    qint8 FResultatCalcul = 0;
};
