#pragma once
// Contours d'une section (parties pleines et vides), leur texte, et la zone
// comprimée découpée par un axe neutre avec ses caractéristiques et ses
// contraintes.
#include "engine/UtilsGeom.h"

#include <QString>

#include <vector>

// Un point d'un contour et ce qui suivait ses deux coordonnées sur sa ligne.
struct TPointContour {
    TV2R copt;
    QString comment;
    // Numéro de la ligne du texte qui a donné le point (1 pour la première),
    // pour nommer une faute du contour là où l'utilisateur l'a tapée.
    int ligne = 0;
};

using TPointsContour = std::vector<TPointContour>;

struct TContour {
    // Points dans l'ordre de saisie ; la fermeture (dernier -> premier) est
    // implicite.
    TPointsContour pts;
    // Partie comprimée après la dernière découpe, polyligne fermée (dernier
    // point = premier) en coordonnées globales ; vide quand il n'y en a pas.
    aryTV2R ptspos;
    // Contrainte (MPa) en chaque point de ptspos sauf le point de fermeture.
    std::vector<double> contraintes;
    bool ContourVide = false;
};

using ArrayOfContour = std::vector<TContour>;

// Deux points de la découpe sont confondus quand ils diffèrent de moins d'un
// millimètre sur chaque coordonnée locale.
inline constexpr double ToleranceConfondus = 0.001;

// Première ligne de point du texte lu dont les deux premiers jetons ne sont
// pas tous deux des nombres ; ligne 0 quand il n'y en a pas.
struct TErreurTexteContours {
    int ligne = 0;
    // Le jeton qui n'est pas un nombre ; vide quand la coordonnée Y manque,
    // jetonX est alors le seul jeton de la ligne.
    QString jeton;
    QString jetonX;
    bool Existe() const { return ligne > 0; }
};

class TContours {
public:
    ArrayOfContour ctrs;
    // Faute du dernier texte lu ; la lecture, elle, n'est jamais refusée.
    TErreurTexteContours ErreurTexte;
    // Axe neutre de la dernière découpe, avec son repère local.
    TDrt2D AxN;
    // Caractéristiques de la zone comprimée.
    TCarMeca cm;
    // Boîte englobante de tous les points, pleins et vides.
    TV2R XYmin;
    TV2R XYmax;
    // Plus grande contrainte trouvée (MPa), 0 si aucune n'est positive.
    double ctrmax = 0.0;

    // Vide les contours ; cm, XYmin, XYmax et ctrmax restent tels quels.
    void Clear();

    // Remplace les contours par ceux du texte et recalcule la boîte
    // englobante. Le texte n'est jamais refusé : une ligne est ignorée, un mot
    // PLEIN ou VIDE, ou un point (coordonnée illisible = 0) ; la première
    // ligne de point illisible est notée dans ErreurTexte.
    void LoadFromString(const QString& txt);
    // Contours sous forme normalisée, lignes terminées par CR LF.
    QString CooToString() const;
    // La même liste, avec ces mots pour les contours pleins et vides après
    // le premier (note de calcul dans une autre langue).
    QString CooToString(const QString& plein, const QString& vide) const;
    // Bloc de commentaire explicatif suivi de CooToString.
    QString SaveToString() const;

    // Découpe chaque contour par l'axe et intègre la zone comprimée, du côté
    // du point coctrpress, dans cm. Vrai quand l'aire comprimée est positive.
    // Un axe sans direction (a = b = 0) lève l'erreur arithmétique avant toute
    // découpe ; un échec arithmétique pendant la découpe est rattrapé ici et
    // donne faux (voir le source). Deux points successifs plus proches que
    // tolerance sur chaque coordonnée locale sont fusionnés ; la recherche
    // par la méthode de Newton découpe sans fusion (tolerance 0 : seuls des
    // points identiques le sont), car la fusion rend les caractéristiques
    // discontinues d'un axe à son voisin.
    bool CarMecaContoursComprimes(const TDroite2D& axeneutre, const Txy& coctrpress,
                                  double tolerance = ToleranceConfondus);
    // Contraintes (a·X + b·Y + c)/1000 de AxN aux sommets des polylignes
    // comprimées, et ctrmax. Suit une découpe sur le même axe.
    void CalculerContraintes();
    // Tableau des contraintes enregistrées, une ligne CR LF par sommet, sous
    // sa ligne d'en-tête (« X Y contrainte (MPa) »).
    QString ListeContraintes() const;
    // Le même tableau sous une autre ligne d'en-tête, donnée sans fin de
    // ligne.
    QString ListeContraintes(const QString& entete) const;

private:
    void DecouperContour(TContour& ctr, double tolerance);
};
