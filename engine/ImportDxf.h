#pragma once
// Contours d'une section tirés d'un dessin DXF : polylignes fermées (arcs
// compris), cercles et chaînes fermées de lignes et d'arcs, mis en mètres,
// classés en PLEIN et VIDE par leur imbrication, chacun écrit dans le sens
// des aiguilles d'une montre, dans le texte des contours de la fenêtre de
// calcul.
#include "engine/LectureDxf.h"

#include <QString>
#include <QStringList>

struct TOptionsImportDxf {
    // Nom du fichier, pour le commentaire de tête du texte.
    QString NomFichier;
    // Seules les entités de ce calque (sans distinction de casse) ; vide :
    // tous les calques.
    QString Calque;
    // Unité d'un dessin sans unité : "mm", "cm" ou "m" (vide : mm). Un
    // dessin dont l'en-tête donne une autre unité est refusé.
    QString Unite;
    // Origine au centre de gravité de la section plutôt qu'à celle du dessin.
    bool OrigineCentre = false;
};

struct TResultatImportDxf {
    bool Ok = false;
    QString Erreur;         // pourquoi rien n'est importé
    QString Texte;          // texte des contours, lignes terminées par CR LF
    QString Avertissement;  // entités écartées, par type et nombre ; vide sinon
    int NbContours = 0;
    double Aire = 0.0;      // m², vides déduits
    // Centre de gravité de la section dans le repère du dessin, en mètres.
    double XG = 0.0;
    double YG = 0.0;
};

// Arcs et cercles deviennent des polygones inscrits : écart à l'arc d'au plus
// FlecheMax, côtés d'au moins CoteMin (la fusion des points voisins du
// calcul de la zone comprimée ne les touche donc jamais).
constexpr double FlecheMaxDxf = 0.0005;
constexpr double CoteMinDxf = 0.002;
// Écart en deçà duquel deux extrémités de lignes ou d'arcs se raccordent et
// deux sommets successifs se confondent (m).
constexpr double ToleranceRaccordDxf = 0.0001;

// Unité de l'en-tête : "mm", "cm", "m", "pouce", ou vide pour un dessin sans
// unité. Faux avec le message d'une unité non prise en charge.
bool UniteDessinDxf(const TDessinDxf& dessin, QString& unite, QString& erreur);

TResultatImportDxf ImporterDxf(const TDessinDxf& dessin, const TOptionsImportDxf& options);
// Lit le fichier puis importe. options.NomFichier est pris du chemin s'il
// est vide.
TResultatImportDxf ImporterFichierDxf(const QString& chemin, TOptionsImportDxf options);
// Lit le fichier seul (pour proposer ses calques et son unité).
bool LireFichierDxf(const QString& chemin, TDessinDxf& dessin, QString& erreur);
