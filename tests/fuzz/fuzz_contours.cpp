// Texte de contours collé depuis un tableur ou tapé à la main : la lecture
// ne plante jamais, la forme normalisée se relit en les mêmes contours, et
// une découpe par un axe quelconque ne produit aucune valeur non finie.
#include "engine/USectionComprimee.h"
#include "util/Erreurs.h"
#include "Verifier.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool Fini(const TV2R& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    // Les 24 premiers octets donnent un axe d'essai ; le reste est le texte.
    double axe[3] = {0.3, -1.0, 0.2};
    if (taille >= sizeof axe) {
        std::memcpy(axe, donnees, sizeof axe);
        donnees += sizeof axe;
        taille -= sizeof axe;
    }
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees),
                                            static_cast<qsizetype>(taille));
    TContours contours;
    contours.LoadFromString(texte);

    // La forme normalisée se relit en les mêmes coordonnées.
    const QString normalise = contours.SaveToString();
    TContours relus;
    relus.LoadFromString(normalise);
    // Un contour sans point ne s'écrit pas : on compare les autres. Le
    // premier revient plein quel que soit son genre.
    std::vector<const TContour*> origine;
    std::vector<const TContour*> relecture;
    for (const TContour& c : contours.ctrs)
        if (!c.pts.empty())
            origine.push_back(&c);
    for (const TContour& c : relus.ctrs)
        if (!c.pts.empty())
            relecture.push_back(&c);
    Verifier(relecture.size() == origine.size());
    for (std::size_t i = 0; i < origine.size(); ++i) {
        const TContour& a = *origine[i];
        const TContour& b = *relecture[i];
        if (i > 0)
            Verifier(b.ContourVide == a.ContourVide);
        Verifier(b.pts.size() == a.pts.size());
        for (std::size_t j = 0; j < a.pts.size(); ++j) {
            // Coordonnées arrondies à trois décimales ; le commentaire revient
            // au blanc près (la lecture insère un blanc devant le « ; »).
            if (std::isfinite(a.pts[j].copt.X) && std::fabs(a.pts[j].copt.X) < 1e9)
                Verifier(std::fabs(b.pts[j].copt.X - a.pts[j].copt.X) <= 0.0005 + 1e-9);
            if (std::isfinite(a.pts[j].copt.Y) && std::fabs(a.pts[j].copt.Y) < 1e9)
                Verifier(std::fabs(b.pts[j].copt.Y - a.pts[j].copt.Y) <= 0.0005 + 1e-9);
            QString ca = a.pts[j].comment;
            QString cb = b.pts[j].comment;
            ca.remove(QLatin1Char(' '));
            cb.remove(QLatin1Char(' '));
            Verifier(ca == cb);
        }
    }

    for (const TContour& c : contours.ctrs)
        for (const TPointContour& p : c.pts)
            if (!Fini(p.copt))
                return 0; // coordonnées hors de la plage des doubles : rien à découper

    try {
        const TDroite2D droite{axe[0], axe[1], axe[2]};
        contours.CarMecaContoursComprimes(droite, TV2R{0.0, 0.0});
        const TCarMeca& cm = contours.cm;
        for (double v : {cm.sxy, cm.sx, cm.sy, cm.hx, cm.hy, cm.jx, cm.jy, cm.jxy})
            Verifier(std::isfinite(v));
        for (const TContour& c : contours.ctrs)
            for (const TV2R& p : c.ptspos)
                Verifier(Fini(p));
        contours.CalculerContraintes();
        for (const TContour& c : contours.ctrs)
            for (double s : c.contraintes)
                Verifier(std::isfinite(s));
        Verifier(std::isfinite(contours.ctrmax));
        contours.ListeContraintes();
    } catch (const EErreur&) {
        // Axe sans direction, dépassement : signalés, jamais propagés en NaN.
    }
    return 0;
}
