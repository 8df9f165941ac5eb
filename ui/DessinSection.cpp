#include "ui/DessinSection.h"

#include "calc/UinterfaceAppli.h"
#include "engine/UNoyauCentral.h"
#include "util/Nombres.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Marge totale (deux fois 25 pixels) dans la direction la plus serrée.
constexpr int Marge = 50;
// Demi-branche de la croix du point d'application, en pixels.
constexpr int DemiCroix = 5;
// Retrait des étiquettes de contrainte vers le centre, en pixels.
constexpr int RetraitEtiquette = 10;
// Blanc minimal, en pixels, entre deux étiquettes d'une même ligne.
constexpr int EcartEtiquettes = 6;

// Ajoute le pixel d'un sommet au tracé, sauf s'il répète le précédent : les
// milliers de sommets d'une grande section tombent souvent plusieurs sur un
// même pixel, et le trait est le même sans eux.
void AjouterPixel(QPolygon& trace, QPoint pixel)
{
    if (trace.isEmpty() || trace.constLast() != pixel)
        trace << pixel;
}

// Un tracé réduit à un pixel en garde deux, pour être dessiné comme avant.
void FinirTrace(QPolygon& trace)
{
    if (trace.size() == 1)
        trace << trace.constFirst();
}

} // namespace

TCadrageSection::TCadrageSection(double xmin, double ymin, double xmax, double ymax, int largeur,
                                 int hauteur)
{
    cx = largeur / 2;
    cy = hauteur / 2;
    mx = (xmin + xmax) / 2;
    my = (ymin + ymax) / 2;
    const double dx = xmax - xmin;
    const double dy = ymax - ymin;
    // Écrit pour qu'un NaN donne aussi « rien à dessiner ».
    if (!(dx > 0) || !(dy > 0))
        return;
    k = std::min((largeur - Marge) / dx, (hauteur - Marge) / dy);
    // Une surface de moins de 50 pixels donnerait une échelle nulle ou
    // négative, donc une section réduite à un point ou retournée : rien
    // plutôt qu'une image fausse. Une étendue infinie donne aussi k nul.
    Valide = std::isfinite(k) && k > 0 && std::isfinite(mx) && std::isfinite(my);
    // Seules les droites des axes peuvent tomber loin hors de la surface (le
    // reste est dans la boîte englobante) ; borner leurs pixels les garde
    // hors de vue sans risquer un dépassement des entiers.
    limite = 2.0 * std::max(largeur, hauteur) + 1000.0;
}

int TCadrageSection::Arrondi(double pixels) const
{
    if (std::isnan(pixels))
        return static_cast<int>(limite);
    return static_cast<int>(std::round(std::clamp(pixels, -limite, limite)));
}

int TCadrageSection::DecalageX(double X) const
{
    return Arrondi((X - mx) * k);
}

int TCadrageSection::DecalageY(double Y) const
{
    return Arrondi((Y - my) * k);
}

QPoint TCadrageSection::Pixel(double X, double Y) const
{
    return QPoint(cx + DecalageX(X), cy - DecalageY(Y));
}

namespace {

QPen Stylo(Qt::GlobalColor couleur, Qt::PenStyle style = Qt::SolidLine)
{
    // Largeur 0 : trait cosmétique d'un pixel quelle que soit la
    // transformation du peintre.
    QPen stylo(QColor(couleur), 0, style);
    return stylo;
}

// Mise en forme d'une étiquette, faite une fois par texte : une section
// de plusieurs milliers de sommets n'a que quelques centaines de valeurs
// « %.2f » différentes, et mettre en forme chaque étiquette à chaque dessin
// coûterait plus que le calcul (le dessin suit la souris quand la charge est
// déplacée). Les glyphes posés sont ceux que drawText poserait.
struct TEtiquette {
    QList<QGlyphRun> glyphes;
    int largeur = 0;
    qreal ascent = 0;
};

class TEtiquettes {
public:
    explicit TEtiquettes(const QPainter& peintre) : FPolice(peintre.font()), FMetriques(peintre.fontMetrics()) {}

    const TEtiquette& Etiquette(const QString& texte)
    {
        auto it = FCache.find(texte);
        if (it != FCache.end())
            return it.value();
        TEtiquette e;
        QTextLayout mise(texte, FPolice);
        mise.beginLayout();
        QTextLine ligne = mise.createLine();
        mise.endLayout();
        if (ligne.isValid())
            e.ascent = ligne.ascent();
        e.glyphes = mise.glyphRuns();
        e.largeur = FMetriques.horizontalAdvance(texte);
        return FCache.insert(texte, e).value();
    }

    const QFontMetrics& Metriques() const { return FMetriques; }

private:
    QFont FPolice;
    QFontMetrics FMetriques;
    QHash<QString, TEtiquette> FCache;
};

void DessinerEtiquettes(QPainter& peintre, const std::vector<TEtiquetteContrainte>& placees,
                        TEtiquettes& etiquettes)
{
    const QFontMetrics& metriques = etiquettes.Metriques();
    // Le texte prend la couleur de la police de la surface (noire), non
    // celle du trait rouge.
    peintre.setPen(Stylo(Qt::black));
    for (const TEtiquetteContrainte& p : placees) {
        const TEtiquette& e = etiquettes.Etiquette(p.texte);
        // Fond blanc opaque sous le texte, qui reste lisible sur les axes.
        peintre.fillRect(p.rect, Qt::white);
        // Ligne de base à rect.top() + ascent, comme drawText(x, y).
        const QPointF origine(p.rect.left(), p.rect.top() + metriques.ascent() - e.ascent);
        for (const QGlyphRun& g : e.glyphes)
            peintre.drawGlyphRun(origine, g);
    }
}

// Pixels des contours sur la surface, et leur nombre dans un rectangle en
// temps constant (table des sommes cumulées).
class TOccupation {
public:
    TOccupation(int largeur, int hauteur)
        : FL(std::max(0, largeur)), FH(std::max(0, hauteur)),
          FSommes(static_cast<std::size_t>(FL + 1) * static_cast<std::size_t>(FH + 1), 0)
    {
    }

    // Trace de Bresenham, limité à la surface.
    void Segment(QPoint a, QPoint b)
    {
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
        const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            if (x >= 0 && y >= 0 && x < FL && y < FH)
                Case(x + 1, y + 1) = 1;
            if (x == b.x() && y == b.y())
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

    void Cumuler()
    {
        for (int y = 1; y <= FH; ++y)
            for (int x = 1; x <= FL; ++x)
                Case(x, y) += Case(x - 1, y) + Case(x, y - 1) - Case(x - 1, y - 1);
    }

    // Pixels de contour dans r (borné à la surface).
    int Dans(const QRect& r) const
    {
        const int x0 = std::max(0, r.left()), y0 = std::max(0, r.top());
        const int x1 = std::min(FL - 1, r.right()), y1 = std::min(FH - 1, r.bottom());
        if (x0 > x1 || y0 > y1)
            return 0;
        return Lire(x1 + 1, y1 + 1) - Lire(x0, y1 + 1) - Lire(x1 + 1, y0) + Lire(x0, y0);
    }

private:
    int& Case(int x, int y) { return FSommes[static_cast<std::size_t>(y) * (FL + 1) + x]; }
    int Lire(int x, int y) const { return FSommes[static_cast<std::size_t>(y) * (FL + 1) + x]; }

    int FL, FH;
    std::vector<int> FSommes;
};

// Les étiquettes déjà placées, rangées par cases de la surface : une place
// essayée n'est comparée qu'aux étiquettes des cases qu'elle touche, et non
// à toutes (une grande section en place des centaines).
class TEtiquettesParCases {
public:
    TEtiquettesParCases(int largeur, int hauteur)
        : FColonnes(std::max(1, largeur / Cote + 1)), FLignes(std::max(1, hauteur / Cote + 1)),
          FCases(static_cast<std::size_t>(FColonnes) * static_cast<std::size_t>(FLignes))
    {
    }

    void Ajouter(const QRect& r)
    {
        Parcourir(r, [&](std::vector<QRect>& c) {
            c.push_back(r);
            return true;
        });
    }

    bool Touche(const QRect& r)
    {
        bool touche = false;
        Parcourir(r, [&](std::vector<QRect>& c) {
            for (const QRect& e : c)
                if (e.intersects(r)) {
                    touche = true;
                    return false;
                }
            return true;
        });
        return touche;
    }

private:
    static constexpr int Cote = 32;

    // Appelle f sur chaque case que r touche, tant que f rend vrai.
    template <typename F>
    void Parcourir(const QRect& r, F&& f)
    {
        const int x0 = std::clamp(r.left() / Cote, 0, FColonnes - 1);
        const int x1 = std::clamp(r.right() / Cote, 0, FColonnes - 1);
        const int y0 = std::clamp(r.top() / Cote, 0, FLignes - 1);
        const int y1 = std::clamp(r.bottom() / Cote, 0, FLignes - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (!f(FCases[static_cast<std::size_t>(y) * static_cast<std::size_t>(FColonnes) + static_cast<std::size_t>(x)]))
                    return;
    }

    int FColonnes, FLignes;
    std::vector<std::vector<QRect>> FCases;
};

} // namespace

QString TexteContrainte(double contrainte)
{
    // Les points de l'axe neutre ont une contrainte nulle aux arrondis près
    // (-1e-17) : « -0.00 » n'y aurait pas de sens, et ReelFixe ne l'écrit
    // jamais. Sans asprintf : une grande section a des milliers d'étiquettes.
    return ReelFixe(contrainte, 0, 2);
}

std::vector<TEtiquetteContrainte> PlacerEtiquettes(const TContours& c, const TCadrageSection& cadre,
                                                   const QFontMetrics& metriques, int largeur,
                                                   int hauteur)
{
    std::vector<TEtiquetteContrainte> placees;
    struct TSommet {
        QPoint pixel;
        int px, py; // décalages depuis le centre, Y vers le haut
        double contrainte;
    };
    std::vector<TSommet> sommets;
    TOccupation occupation(largeur, hauteur);
    for (const TContour& ctr : c.ctrs) {
        const std::size_t n = ctr.pts.size();
        for (std::size_t k = 0; k < n; ++k)
            occupation.Segment(cadre.Pixel(ctr.pts[k].copt.X, ctr.pts[k].copt.Y),
                               cadre.Pixel(ctr.pts[(k + 1) % n].copt.X, ctr.pts[(k + 1) % n].copt.Y));
        // L'axe neutre, lui, porte à ses bouts les étiquettes 0.00 : elles
        // peuvent le couvrir.
        for (std::size_t j = 0; j + 1 < ctr.ptspos.size(); ++j) {
            const TV2R& p = ctr.ptspos[j];
            if (j < ctr.contraintes.size())
                sommets.push_back({cadre.Pixel(p.X, p.Y), cadre.DecalageX(p.X), cadre.DecalageY(p.Y),
                                   ctr.contraintes[j]});
        }
    }
    occupation.Cumuler();
    // Les plus fortes d'abord ; à contrainte égale, l'ordre des sommets.
    std::stable_sort(sommets.begin(), sommets.end(),
                     [](const TSommet& a, const TSommet& b) { return a.contrainte > b.contrainte; });

    const QRect surface(0, 0, largeur, hauteur);
    TEtiquettesParCases parCases(largeur, hauteur);
    std::vector<QRect> essais;
    essais.reserve(25);
    QHash<QString, int> largeurs;
    const int h = metriques.height();
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        const TSommet& s = sommets[i];
        const QString texte = TexteContrainte(s.contrainte);
        // Mesurer un texte passe par la mise en forme des glyphes : chaque
        // valeur arrondie n'est mesurée qu'une fois (des milliers de sommets
        // n'en portent que quelques centaines).
        auto mesure = largeurs.find(texte);
        if (mesure == largeurs.end())
            mesure = largeurs.insert(texte, metriques.horizontalAdvance(texte));
        const int w = *mesure;
        // Emplacements essayés : le coin 10 pixels vers le centre, puis
        // autour du sommet, de plus en plus loin.
        essais.clear();
        const int ox = s.px > 0 ? s.px - RetraitEtiquette : s.px + RetraitEtiquette;
        const int oy = s.py > 0 ? s.py - RetraitEtiquette : s.py + RetraitEtiquette;
        essais.emplace_back(cadre.cx + ox, cadre.cy - oy, w, h);
        const int vx = s.pixel.x(), vy = s.pixel.y();
        for (const int d : {3, 12, 24}) {
            essais.emplace_back(vx + d, vy - h / 2, w, h);
            essais.emplace_back(vx - d - w, vy - h / 2, w, h);
            essais.emplace_back(vx - w / 2, vy - d - h, w, h);
            essais.emplace_back(vx - w / 2, vy + d, w, h);
            essais.emplace_back(vx + d, vy - d - h, w, h);
            essais.emplace_back(vx - d - w, vy - d - h, w, h);
            essais.emplace_back(vx + d, vy + d, w, h);
            essais.emplace_back(vx - d - w, vy + d, w, h);
        }
        const auto libre = [&](const QRect& r) {
            if (!surface.contains(r))
                return false;
            // Un pixel de garde autour du fond : le trait d'à côté reste
            // entier.
            if (occupation.Dans(r.adjusted(-1, -1, 1, 1)) > 0)
                return false;
            // Un blanc entre deux étiquettes : collées, « 0.08 » et « 0.15 »
            // se liraient « 0.080.15 ».
            return !parCases.Touche(r.adjusted(-EcartEtiquettes, -1, EcartEtiquettes, 1));
        };
        bool place = false;
        for (const QRect& r : essais) {
            if (libre(r)) {
                placees.push_back({texte, r, s.contrainte});
                parCases.Ajouter(r);
                place = true;
                break;
            }
        }
        if (!place && i == 0) {
            // La plus grande contrainte se lit toujours, entière : à
            // l'emplacement qui couvre le moins de contour, ramené dans la
            // surface.
            QRect meilleur;
            int moins = -1;
            for (QRect r : essais) {
                r.moveLeft(std::clamp(r.left(), 0, std::max(0, largeur - w)));
                r.moveTop(std::clamp(r.top(), 0, std::max(0, hauteur - h)));
                const int couverts = occupation.Dans(r);
                if (moins < 0 || couverts < moins) {
                    moins = couverts;
                    meilleur = r;
                }
            }
            placees.push_back({texte, meilleur, s.contrainte});
            parCases.Ajouter(meilleur);
        }
    }
    return placees;
}

QColor CouleurNoyau()
{
    return QColor(0, 150, 0);
}

std::vector<TEtiquetteContrainte> DessinerSection(QPainter& peintre, const TDonneesAppli* DA, int largeur,
                                                  int hauteur, bool sansContraintes,
                                                  const TNoyauCentral* noyau)
{
    std::vector<TEtiquetteContrainte> ecrites;
    peintre.save();
    // Rien hors de la surface, même une étiquette près d'un bord.
    peintre.setClipRect(QRect(0, 0, largeur, hauteur), Qt::IntersectClip);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setRenderHint(QPainter::TextAntialiasing, true);
    peintre.setBrush(Qt::NoBrush);
    peintre.fillRect(QRect(0, 0, largeur, hauteur), Qt::white);

    const auto fin = [&peintre, &ecrites] {
        peintre.restore();
        return ecrites;
    };
    if (DA == nullptr || DA->Data.contours.ctrs.empty())
        return fin();
    const TData& d = DA->Data;
    const TContours& c = d.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, largeur, hauteur);
    if (!cadre.Valide)
        return fin();

    // Axes globaux, qui se croisent au point où le torseur est donné.
    const QPoint origine = cadre.Pixel(0.0, 0.0);
    peintre.setPen(Stylo(Qt::black));
    // D'un bord à l'autre de la surface, sans déborder d'un pixel au-delà.
    peintre.drawLine(0, origine.y(), largeur - 1, origine.y());
    peintre.drawLine(origine.x(), 0, origine.x(), hauteur - 1);

    if (!d.section_ok)
        return fin();

    for (const TContour& ctr : c.ctrs) {
        if (ctr.pts.empty())
            continue;
        peintre.setPen(Stylo(Qt::blue, ctr.ContourVide ? Qt::DashLine : Qt::SolidLine));
        QPolygon polygone;
        polygone.reserve(static_cast<qsizetype>(ctr.pts.size()));
        for (const TPointContour& p : ctr.pts)
            AjouterPixel(polygone, cadre.Pixel(p.copt.X, p.copt.Y));
        FinirTrace(polygone);
        peintre.drawPolygon(polygone);
    }

    if (noyau && noyau->Valide && noyau->sommets.size() >= 3) {
        QPen stylo(CouleurNoyau(), 0, Qt::DashLine);
        peintre.setPen(stylo);
        QPolygon polygone;
        polygone.reserve(static_cast<qsizetype>(noyau->sommets.size()));
        for (const TV2R& p : noyau->sommets)
            polygone << cadre.Pixel(p.X, p.Y);
        peintre.drawPolygon(polygone);
    }

    if (d.exc_ok) {
        const QPoint e = cadre.Pixel(d.exc_x, d.exc_y);
        peintre.setPen(Stylo(Qt::red));
        peintre.drawLine(e.x() - DemiCroix, e.y() - DemiCroix, e.x() + DemiCroix, e.y() + DemiCroix);
        peintre.drawLine(e.x() + DemiCroix, e.y() - DemiCroix, e.x() - DemiCroix, e.y() + DemiCroix);
    }

    if (d.calcul_ok && !sansContraintes && c.ctrmax > 0) {
        peintre.setPen(Stylo(Qt::red));
        for (const TContour& ctr : c.ctrs) {
            if (ctr.ptspos.empty())
                continue;
            QPolygon ligne;
            ligne.reserve(static_cast<qsizetype>(ctr.ptspos.size()));
            for (const TV2R& p : ctr.ptspos)
                AjouterPixel(ligne, cadre.Pixel(p.X, p.Y));
            FinirTrace(ligne);
            peintre.drawPolyline(ligne);
        }
        // Les étiquettes après tous les traits : aucun ne passe dessus.
        TEtiquettes etiquettes(peintre);
        ecrites = PlacerEtiquettes(c, cadre, etiquettes.Metriques(), largeur, hauteur);
        DessinerEtiquettes(peintre, ecrites, etiquettes);
    }
    return fin();
}

void ChoisirPoliceDessin(QPainter& peintre)
{
    QFont police(QStringLiteral("Arial"));
    police.setStyleHint(QFont::SansSerif);
    police.setPixelSize(12);
    peintre.setFont(police);
}

QImage ImageSection(const TDonneesAppli* DA, int largeur, int hauteur, bool sansContraintes,
                    const TNoyauCentral* noyau)
{
    if (largeur <= 0 || hauteur <= 0)
        return QImage();
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter peintre(&image);
    ChoisirPoliceDessin(peintre);
    DessinerSection(peintre, DA, largeur, hauteur, sansContraintes, noyau);
    peintre.end();
    return image;
}
