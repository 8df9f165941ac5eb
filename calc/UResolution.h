#pragma once
// Logique de la fenêtre de calcul, sans aucun widget : affichage, lecture et
// validation d'un enregistrement, recherche itérative de l'axe neutre et
// liste des résultats, note de calcul. La fenêtre de bureau et le programme
// en lot la partagent ; seules les sorties passent par TFenetreCalcul.
#include "calc/UinterfaceAppli.h"

#include <QString>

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
