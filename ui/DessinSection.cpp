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

void DessinerContraintes(QPainter& peintre, const TCadrageSection& cadre, const TContour& ctr,
                         TEtiquettes& etiquettes)
{
    const QFontMetrics& metriques = etiquettes.Metriques();
    // Le texte prend la couleur de la police de la surface (noire), non
    // celle du trait rouge.
    peintre.setPen(Stylo(Qt::black));
    for (size_t j = 0; j + 1 < ctr.ptspos.size(); ++j) {
        if (j >= ctr.contraintes.size())
            break;
        const TV2R& p = ctr.ptspos[j];
        int px = cadre.DecalageX(p.X);
        int py = cadre.DecalageY(p.Y);
        px = px > 0 ? px - RetraitEtiquette : px + RetraitEtiquette;
        py = py > 0 ? py - RetraitEtiquette : py + RetraitEtiquette;
        const TEtiquette& e = etiquettes.Etiquette(TexteContrainte(ctr.contraintes[j]));
        const QRect rect(cadre.cx + px, cadre.cy - py, e.largeur, metriques.height());
        // Fond blanc opaque sous le texte, qui reste lisible sur les traits.
        peintre.fillRect(rect, Qt::white);
        // Ligne de base à rect.top() + ascent, comme drawText(x, y).
        const QPointF origine(rect.left(), rect.top() + metriques.ascent() - e.ascent);
        for (const QGlyphRun& g : e.glyphes)
            peintre.drawGlyphRun(origine, g);
    }
}

} // namespace

QString TexteContrainte(double contrainte)
{
    // Les points de l'axe neutre ont une contrainte nulle aux arrondis près
    // (-1e-17) : « -0.00 » n'y aurait pas de sens, et ReelFixe ne l'écrit
    // jamais. Sans asprintf : une grande section a des milliers d'étiquettes.
    return ReelFixe(contrainte, 0, 2);
}

QColor CouleurNoyau()
{
    return QColor(0, 150, 0);
}

void DessinerSection(QPainter& peintre, const TDonneesAppli* DA, int largeur, int hauteur,
                     bool sansContraintes, const TNoyauCentral* noyau)
{
    peintre.save();
    // Rien hors de la surface, même une étiquette près d'un bord.
    peintre.setClipRect(QRect(0, 0, largeur, hauteur), Qt::IntersectClip);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setRenderHint(QPainter::TextAntialiasing, true);
    peintre.setBrush(Qt::NoBrush);
    peintre.fillRect(QRect(0, 0, largeur, hauteur), Qt::white);

    const auto fin = [&peintre] { peintre.restore(); };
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
        TEtiquettes etiquettes(peintre);
        for (const TContour& ctr : c.ctrs) {
            if (ctr.ptspos.empty())
                continue;
            peintre.setPen(Stylo(Qt::red));
            QPolygon ligne;
            ligne.reserve(static_cast<qsizetype>(ctr.ptspos.size()));
            for (const TV2R& p : ctr.ptspos)
                AjouterPixel(ligne, cadre.Pixel(p.X, p.Y));
            FinirTrace(ligne);
            peintre.drawPolyline(ligne);
            DessinerContraintes(peintre, cadre, ctr, etiquettes);
        }
    }
    fin();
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
