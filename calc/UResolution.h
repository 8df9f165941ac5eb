#pragma once
// Logique de la fenêtre de calcul, sans aucun widget : affichage, lecture et
// validation d'un enregistrement, recherche itérative de l'axe neutre et
// liste des résultats, note de calcul. La fenêtre de bureau et le programme
// en lot la partagent ; seules les sorties passent par TFenetreCalcul.
#include "calc/UinterfaceAppli.h"

#include <QString>

// Textes de la ligne d'état des données refusées, en attendant leur place
// dans la table des textes des sorties.
namespace TextesCalcul {
// N ≤ 0 : la section ne travaille qu'en compression.
inline const QString SansTraction =
    QStringLiteral("PAS DE SOLUTION : N <= 0, la section ne reprend pas de traction");
// Données refusées : rien n'est calculé. %1 : le champ et ses bornes.
inline const QString DonneesRefusees = QStringLiteral("données refusées : %1");
inline const QString BornesChamp = QStringLiteral("%1 : %2 < (valeur admise) < %3");
inline const QString AucunContour = QStringLiteral("coordonnées : aucun point");
// %1 : numéro de ligne ; %2 : le jeton ; %3 : le jeton écrit avec un point.
inline const QString CooPasUnNombre = QStringLiteral("coordonnées, ligne %1 : « %2 » n'est pas un nombre");
inline const QString CooVirgule = QStringLiteral(" (virgule décimale ? écrivez %1)");
inline const QString CooYManque =
    QStringLiteral("coordonnées, ligne %1 : la coordonnée Y manque après « %2 »");
// %1 : numéro du contour ; %2, %3 : ses première et dernière lignes.
inline const QString CooSensInverse = QStringLiteral(
    "coordonnées, contour %1 (lignes %2 à %3) : saisi dans le sens inverse des aiguilles d'une "
    "montre");
// %1 : numéro du contour ; les lignes des extrémités des deux côtés.
inline const QString CooCroisement = QStringLiteral(
    "coordonnées, contour %1 : le côté des lignes %2 et %3 croise celui des lignes %4 et %5");
}

// Nom et bornes (texte, telles que tapées dans le champ) d'un champ de la
// fenêtre de calcul ; une borne vide n'en est pas une.
struct TRegleChamp {
    QString nom;
    QString min;
    QString max;
};
const TRegleChamp& RegleChamp(TChampFiche champ);
// Plus grande valeur absolue admise de N, Mx et My : au-delà, les
// contraintes n'ont plus de sens et s'écriraient sur des centaines de
// chiffres.
constexpr double TorseurMax = 1E9;

// Motif du refus du texte des coordonnées chargé (faute de lecture, aucun
// point, contour tourné à l'envers ou qui se croise) ; vide quand il est
// admis. Les contrôles de forme ne sont faits qu'avec forme.
QString MotifContours(const TData& d, bool forme);
// Données refusées : ni solution ni résultat d'un calcul précédent ne
// restent, la ligne d'état donne le motif et l'onglet passe au rouge (état
// −1) ; un calcul encore sans aucun point reste « non calculé » (état 0).
void RefuserDonnees(TDonneesAppli& DA, TFenetreCalcul& F, const QString& motif, qint8 etat = -1);

// Montre l'enregistrement puis, quand ses données sont valides, le calcule :
// montrer un calcul le recalcule toujours.
void AfficherDonnees(TDonneesAppli& DA, TFenetreCalcul& F);
// Lit les champs dans l'enregistrement ; les tabulations des coordonnées
// deviennent des espaces (colonnes collées d'un tableur).
void LireFiche(TDonneesAppli& DA, TFenetreCalcul& F);
// Vrai quand les champs sont valides et que le texte donne au moins un
// contour ; s'arrête au premier échec.
bool ValiderDonnees(TDonneesAppli& DA, TFenetreCalcul& F);

// Lit les contours du texte des coordonnées ; section_ok dit s'il y en a.
bool ChargerContours(TDonneesAppli& DA);
// La recherche de l'axe neutre sur les contours chargés ; vrai quand une
// solution est trouvée. Met à jour les drapeaux et résultats, le mémo des
// résultats, la ligne d'état et le dessin.
bool ChercherSolution(TDonneesAppli& DA, TFenetreCalcul& F);
// Le calcul complet : chargement des contours puis recherche.
void Calculer(TDonneesAppli& DA, TFenetreCalcul& F);
// Le calcul sur les contours que ValiderDonnees vient de lire du même texte :
// une section de milliers de points n'est pas lue deux fois.
void CalculerApresValidation(TDonneesAppli& DA, TFenetreCalcul& F);

// Note de calcul de l'état enregistré (rien n'est recalculé) ; nomtab est le
// nom de l'onglet du calcul.
QString TexteNdc(const QString& nomtab, const TDonneesAppli& DA);
