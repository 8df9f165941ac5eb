#pragma once
// Dessin de la section d'un calcul : axes globaux, contours, point
// d'application de la charge et, après un calcul réussi, contour comprimé et
// contraintes aux sommets. Il peint sur tout QPainter (boîte à peindre de la
// fenêtre de calcul, image du programme en lot) et ne change rien au calcul.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QFontMetrics;
class QPainter;
class TContours;
class TDonneesAppli;
class TNoyauCentral;

// Cadrage d'une section sur une surface de L x H pixels : la boîte
// englobante centrée, 25 pixels de marge dans la direction la plus serrée,
// Y vers le haut.
class TCadrageSection {
public:
    // Faux quand la section n'a pas d'étendue (tous ses points sur une
    // horizontale ou une verticale) ou que la surface est trop petite pour
    // la marge : il n'y a rien à dessiner.
    bool Valide = false;
    int cx = 0;
    int cy = 0;
    double mx = 0.0;
    double my = 0.0;
    double k = 0.0; // pixels par mètre

    TCadrageSection(double xmin, double ymin, double xmax, double ymax, int largeur, int hauteur);

    // Décalages en pixels, Y vers le haut, du point (X, Y) depuis (cx, cy).
    int DecalageX(double X) const;
    int DecalageY(double Y) const;
    // Pixel du point (X, Y) : x vers la droite, y vers le bas.
    QPoint Pixel(double X, double Y) const;

private:
    // Borne des pixels calculés, bien au-delà de la surface.
    double limite = 0.0;
    int Arrondi(double pixels) const;
};

// Étiquette d'une contrainte (MPa), deux décimales, point décimal.
QString TexteContrainte(double contrainte);

// Une étiquette de contrainte placée : son texte sur un fond blanc opaque
// qui occupe rect (pixels de la surface).
struct TEtiquetteContrainte {
    QString texte;
    QRect rect;
    double contrainte = 0.0;
};

// Place les étiquettes des sommets comprimés de c, chacune de la hauteur
// des métriques et de la largeur de son texte. La plus grande contrainte
// d'abord, toujours placée et entière dans la surface ; puis les autres par
// contraintes décroissantes, chacune au premier emplacement autour de son
// sommet (d'abord 10 pixels vers le centre, comme toujours) où elle ne
// couvre ni une étiquette déjà placée, ni un contour de la section, ni le
// bord de la surface ; une étiquette sans place est omise.
std::vector<TEtiquetteContrainte> PlacerEtiquettes(const TContours& c, const TCadrageSection& cadre,
                                                   const QFontMetrics& metriques, int largeur,
                                                   int hauteur);

// Couleur du noyau central, qui ne se confond ni avec les contours (bleus)
// ni avec la zone comprimée et la charge (rouges).
QColor CouleurNoyau();

// Dessine l'enregistrement DA (nullptr : aucun calcul montré) sur une surface
// de largeur x hauteur pixels dont l'origine est le coin haut gauche du
// peintre. sansContraintes : ni contour comprimé ni contraintes. Le texte des
// contraintes prend la police du peintre. noyau : le noyau central de la
// section de DA, tracé en tirets sous la croix de la charge ; nullptr (ou un
// noyau non valide) : rien de plus que le dessin ordinaire. Rend les
// étiquettes de contraintes écrites.
std::vector<TEtiquetteContrainte> DessinerSection(QPainter& peintre, const TDonneesAppli* DA, int largeur,
                                                  int hauteur, bool sansContraintes,
                                                  const TNoyauCentral* noyau = nullptr);

// Police des contraintes quand la surface n'en a pas d'autre (image).
void ChoisirPoliceDessin(QPainter& peintre);

// Le dessin dans une image opaque de largeur x hauteur pixels, avec la
// police du dessin. Une taille nulle ou négative donne une image nulle.
QImage ImageSection(const TDonneesAppli* DA, int largeur, int hauteur, bool sansContraintes,
                    const TNoyauCentral* noyau = nullptr);
