#include "engine/UNoyauCentral.h"

#include "util/Erreurs.h"

#include <algorithm>
#include <cmath>

namespace {

const QString SansContour = QStringLiteral("pas de noyau central : aucun contour plein");
const QString AireNulle = QStringLiteral(
    "pas de noyau central : aire de la section nulle ou négative (contour saisi dans le sens "
    "inverse des aiguilles d'une montre ?)");
const QString InertieNulle =
    QStringLiteral("pas de noyau central : inertie de la section nulle ou non finie");
const QString CentreDehors = QStringLiteral(
    "pas de noyau central : le centre de gravité n'est pas à l'intérieur de l'enveloppe convexe "
    "de la section");

double Vectoriel(const TV2R& o, const TV2R& a, const TV2R& b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Enveloppe convexe par la chaîne monotone d'Andrew, sens horaire. Les
// points alignés et ceux que les arrondis seuls distinguent sont écartés :
// un côté de quelques ulp aurait une direction quelconque, et son antipôle
// n'importe où.
aryTV2R Enveloppe(aryTV2R pts, double taille)
{
    std::sort(pts.begin(), pts.end(),
              [](const TV2R& p, const TV2R& q) { return p.X < q.X || (p.X == q.X && p.Y < q.Y); });
    const double confondus = 1e-12 * taille;
    aryTV2R uniques;
    uniques.reserve(pts.size());
    for (const TV2R& p : pts)
        if (uniques.empty() || std::fabs(p.X - uniques.back().X) > confondus
            || std::fabs(p.Y - uniques.back().Y) > confondus)
            uniques.push_back(p);
    if (uniques.size() < 3)
        return uniques;
    const auto tourneMal = [](const TV2R& o, const TV2R& a, const TV2R& b) {
        // Tour à droite ou alignement (au sens trigonométrique de la chaîne),
        // à l'arrondi relatif près.
        const double v = Vectoriel(o, a, b);
        return v <= 1e-14 * Norme(a - o) * Norme(b - o);
    };
    aryTV2R h(2 * uniques.size());
    std::size_t k = 0;
    for (const TV2R& p : uniques) {
        while (k >= 2 && tourneMal(h[k - 2], h[k - 1], p))
            --k;
        h[k++] = p;
    }
    for (std::size_t i = uniques.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && tourneMal(h[k - 2], h[k - 1], uniques[i]))
            --k;
        h[k++] = uniques[i];
    }
    h.resize(k - 1); // le dernier est le premier
    std::reverse(h.begin(), h.end()); // chaîne trigonométrique -> horaire
    return h;
}

} // namespace

TNoyauCentral TNoyauCentral::Calculer(const TContours& contours)
{
    TNoyauCentral n;
    aryTV2R pts;
    TV2R bmin(1.7976931348623157e308, 1.7976931348623157e308);
    TV2R bmax(-1.7976931348623157e308, -1.7976931348623157e308);
    for (const TContour& ctr : contours.ctrs) {
        // Un contour plein de moins de trois points n'a pas de matière : il
        // n'élargit pas l'enveloppe.
        if (ctr.ContourVide || ctr.pts.size() < 3)
            continue;
        for (const TPointContour& p : ctr.pts) {
            if (!std::isfinite(p.copt.X) || !std::isfinite(p.copt.Y)) {
                n.Statut = InertieNulle;
                return n;
            }
            pts.push_back(p.copt);
            bmin = TV2R(std::min(bmin.X, p.copt.X), std::min(bmin.Y, p.copt.Y));
            bmax = TV2R(std::max(bmax.X, p.copt.X), std::max(bmax.Y, p.copt.Y));
        }
    }
    if (pts.empty()) {
        n.Statut = SansContour;
        return n;
    }
    // Intégrales rapportées au centre de la boîte : loin de l'origine, les
    // moments centraux perdraient leurs chiffres à la soustraction.
    const TV2R R((bmin.X + bmax.X) / 2, (bmin.Y + bmax.Y) / 2);
    const double taille = std::max(bmax.X - bmin.X, bmax.Y - bmin.Y);
    TCarMeca cm;
    try {
        for (const TContour& ctr : contours.ctrs) {
            const std::size_t m = ctr.pts.size();
            for (std::size_t k = 0; k < m; ++k)
                AjouterSegmentCarMeca(cm, ctr.pts[k].copt - R, ctr.pts[(k + 1) % m].copt - R,
                                      ctr.ContourVide);
        }
    } catch (const EErrArithmetique&) {
        n.Statut = InertieNulle;
        return n;
    }
    const double A = cm.sxy;
    if (!(cm.sx > 0) || !(cm.sy > 0) || !(A > 0) || !std::isfinite(A)) {
        n.Statut = AireNulle;
        return n;
    }
    const TV2R g(cm.hy / A, cm.hx / A);
    const double Ixx = cm.jy - A * g.X * g.X;
    const double Iyy = cm.jx - A * g.Y * g.Y;
    const double Ixy = cm.jxy - A * g.X * g.Y;
    const double det = Ixx * Iyy - Ixy * Ixy;
    // Un déterminant que les arrondis seuls séparent de zéro : section
    // réduite à une ligne.
    if (!std::isfinite(det) || !(Ixx > 0) || !(Iyy > 0) || !(det > 1e-12 * Ixx * Iyy)) {
        n.Statut = InertieNulle;
        return n;
    }

    // Côtés de l'enveloppe, autour du centre de gravité : la droite d'un côté
    // s'écrit m·q = 1 (q = point − G), et son antipôle est −K·m/A, K la
    // matrice des moments centraux.
    aryTV2R h = Enveloppe(std::move(pts), taille);
    if (h.size() < 3) {
        n.Statut = InertieNulle;
        return n;
    }
    for (TV2R& p : h)
        p = p - R - g;
    aryTV2R sommets;
    sommets.reserve(h.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
        const TV2R& p = h[i];
        const TV2R& q = h[(i + 1) % h.size()];
        TV2R w(q.Y - p.Y, p.X - q.X);
        double d = w.X * p.X + w.Y * p.Y;
        if (d < 0) {
            w = -1.0 * w;
            d = -d;
        }
        // Le centre sur un côté (ou dehors) : la droite passe par lui, son
        // antipôle est à l'infini.
        if (!(d > 1e-12 * taille * Norme(w))) {
            n.Statut = CentreDehors;
            return n;
        }
        const TV2R m(w.X / d, w.Y / d);
        const TV2R s(-(Ixx * m.X + Ixy * m.Y) / A, -(Ixy * m.X + Iyy * m.Y) / A);
        if (!std::isfinite(s.X) || !std::isfinite(s.Y)) {
            n.Statut = InertieNulle;
            return n;
        }
        sommets.push_back(s + g + R);
    }
    n.Valide = true;
    n.aire = A;
    n.centre = g + R;
    n.Ixx = Ixx;
    n.Iyy = Iyy;
    n.Ixy = Ixy;
    n.sommets = std::move(sommets);
    n.enveloppe.reserve(h.size());
    for (const TV2R& p : h)
        n.enveloppe.push_back(p + g + R);
    return n;
}

double TNoyauCentral::RapportContrainteMin(const TV2R& P) const
{
    if (!Valide)
        return 0.0;
    const double det = Ixx * Iyy - Ixy * Ixy;
    const TV2R p = P - centre;
    // K⁻¹·p : σ(q) = N/A · (1 + A·(K⁻¹p)·q), q rapporté au centre.
    const TV2R u((Iyy * p.X - Ixy * p.Y) / det, (Ixx * p.Y - Ixy * p.X) / det);
    double r = 1.0;
    for (const TV2R& v : enveloppe) {
        const TV2R q = v - centre;
        r = std::min(r, 1.0 + aire * (u.X * q.X + u.Y * q.Y));
    }
    return r;
}

bool TNoyauCentral::Contient(const TV2R& P) const
{
    return Valide && RapportContrainteMin(P) >= -1e-9;
}
