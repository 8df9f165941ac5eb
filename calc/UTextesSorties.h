#pragma once
// Textes des sorties d'un calcul (note de calcul, liste des résultats, ligne
// d'état, en-têtes et pied du rapport) dans la langue choisie. Chacun a son
// numéro dans « textesndc.txt » et un texte français intégré, pris à sa
// place quand le fichier n'en donne pas d'utilisable : une sortie n'a jamais
// d'étiquette vide ni de numéro à la place d'un texte.
//
// Les nombres ne passent jamais par ces textes : ils sont écrits à part,
// avec le point décimal, et viennent à la place des champs %1, %2… d'un
// texte.
#include <QList>
#include <QString>
#include <QStringList>

enum class TTexteSortie : int {
    // En-tête de la note
    TitreNote = 1,
    TitreSansTraction = 2,
    ReferencePage = 3,
    RepereElement = 4,
    // Données
    Donnees = 10,
    TitreCoordonnees = 11,
    ColonnesXY = 12,
    Plein = 13,
    Vide = 14,
    TitreTorseur = 15,
    NbRepartition = 16,
    NbMaconnerie = 17,
    // Résultats
    Resultats = 20,
    ResultatEn = 21,
    TitreEquation = 22,
    TitreCaracteristiques = 23,
    Caracteristiques = 24,
    TitreContraintes = 25,
    ColonnesContraintes = 26,
    Iterations = 27,
    PasDeNewton = 28,
    // Ligne d'état
    SolutionTrouvee = 40,
    PasDeSolution = 41,
    PasDeZoneComprimee = 42,
    MauvaiseSequence = 43,
    PasDeConvergence = 44,
    ChargeDansNoyau = 45,
    AucunContour = 46,
    PartComprimee = 47,
    // Rapport
    RapportDocument = 60,
    RapportNonEnregistre = 61,
    RapportOnglet = 62,
    RapportRepere = 63,
    RapportMemo = 64,
    RapportDate = 65,
    RapportPage = 66,
    RapportEtat = 67,
    RapportSansCalcul = 68,
    RapportEntreeStandard = 69,
    // Récapitulatif des calculs (tableau, rapport)
    RecapTitre = 80,
    RecapEnteteRapport = 81,
    RecapOnglet = 82,
    RecapRepere = 83,
    RecapZoneComprimee = 84,
    RecapEtat = 85,
    RecapSolution = 86,
    RecapPasDeSolution = 87,
    RecapPasDeConvergence = 88,
    RecapDonneesRefusees = 89,
    RecapIllisible = 90,
    RecapCtrMax = 91,
    RecapPartDeSigmaAdm = 92,
    RecapPartMin = 93,
    RecapSigmaAdm = 94,
    RecapSansSigmaAdm = 95,
};

// Le texte dans la langue courante, ou son texte français intégré quand le
// fichier des textes n'a pas été lu en entier, quand il n'a pas ce numéro,
// quand la ligne de la langue est blanche ou quand ses champs %1, %2… ne
// sont pas ceux du texte français (une valeur serait perdue ou un champ
// montré tel quel).
QString TexteSortie(TTexteSortie t);
// Le même, ses champs %1, %2… remplacés par les valeurs en une seule passe :
// une valeur qui contient elle-même « %2 » reste telle quelle.
QString TexteSortie(TTexteSortie t, const QStringList& valeurs);

// Le texte français intégré.
QString TexteFrancais(TTexteSortie t);
// Tous les textes, dans l'ordre de leurs numéros.
const QList<TTexteSortie>& TextesSorties();

// « N itérations », suivi de « + n pas de Newton » quand la recherche a été
// complétée par la méthode de Newton.
QString TexteIterations(int nbiter, bool newton, int pasNewton);
