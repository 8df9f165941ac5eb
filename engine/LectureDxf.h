#pragma once
// Lecture d'un dessin DXF par dxflib : les entités qui peuvent former un
// contour de section (lignes, arcs, cercles, polylignes) avec leur calque et
// leur poignée, l'unité de l'en-tête, et le décompte par type de toutes les
// autres entités, pour que rien ne soit écarté sans être dit. Seules les
// entités de la section ENTITIES comptent (pas celles des définitions de
// blocs). Les coordonnées restent dans l'unité du dessin, dans le repère de
// l'entité (voir Miroir).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct TSommetDxf {
    double X = 0.0;
    double Y = 0.0;
    // Renflement du segment qui part de ce sommet : tangente du quart de
    // l'angle de l'arc, positif dans le sens trigonométrique.
    double Renflement = 0.0;
};

struct TEntiteDxf {
    enum TGenre { Ligne, Arc, Cercle, Polyligne };
    TGenre Genre = Ligne;
    QString Type;     // nom DXF : LINE, ARC, CIRCLE, LWPOLYLINE, POLYLINE
    QString Poignee;  // en hexadécimal, vide quand le fichier n'en donne pas
    int Rang = 0;     // rang (à partir de 1) parmi les entités du dessin
    QString Calque;
    // Ligne : de P1 à P2. Arc et cercle : centre, rayon, angles de début et
    // de fin en degrés (arc parcouru dans le sens trigonométrique).
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    double Rayon = 0.0, Angle1 = 0.0, Angle2 = 0.0;
    // Polyligne : sommets, fermeture et drapeaux DXF (8 : 3D, 16 et 64 :
    // maillages).
    std::vector<TSommetDxf> Sommets;
    bool Fermee = false;
    int Drapeaux = 0;
    // Entité plane dont l'axe d'extrusion est −Z : ses coordonnées sont
    // celles d'un repère dont l'axe X est opposé à celui du dessin.
    bool Miroir = false;
    // Axe d'extrusion ni +Z ni −Z : l'entité n'est pas dans le plan XY.
    bool HorsPlan = false;
};

// Entité qui ne peut pas faire de contour (texte, cote, spline…).
struct TAutreEntiteDxf {
    QString Type;
    QString Calque;
};

struct TDessinDxf {
    // $INSUNITS de l'en-tête ; -1 quand l'en-tête n'en dit rien.
    int Insunits = -1;
    std::vector<TEntiteDxf> Entites;
    std::vector<TAutreEntiteDxf> Autres;
    // Calques des entités, dans l'ordre de leur première apparition.
    QStringList Calques;
};

// Lit le contenu d'un fichier DXF texte. Faux avec un message français quand
// le contenu n'est pas un dessin DXF lisible.
bool LireDessinDxf(const QByteArray& octets, TDessinDxf& dessin, QString& erreur);
