/*
 * Summarises a calculation that is already solved: net section area, compressed area and its
 * share, load eccentricities, and the largest stress with the vertex where it occurs.
 * SyntheseCalcul only reads the stored data and calls AireSection. Eccentricities are filled
 * whenever N is nonzero, even without a solution.
 */
#include "calc/USynthese.h"

#include "calc/UTextesSorties.h"

#include "util/Erreurs.h"

#include <algorithm>
#include <cmath>

double AireSection(const TContours& contours)
{
    // Coordonnées rapportées au premier point : une section loin de
    // l'origine ne perd pas ses chiffres dans les produits.
    TCarMeca cm;
    for (const TContour& ctr : contours.ctrs) {
        const std::size_t n = ctr.pts.size();
        // Fewer than three points enclose no area.
        if (n < 3)
            continue;
        // All contours are shifted by the same point, so the area sum is unchanged.
        const TV2R R = contours.ctrs.front().pts.front().copt;
        for (std::size_t k = 0; k < n; ++k)
            AjouterSegmentCarMeca(cm, ctr.pts[k].copt - R, ctr.pts[(k + 1) % n].copt - R,
                                  ctr.ContourVide);
    }
    return cm.sxy;
}

TSyntheseCalcul SyntheseCalcul(const TDonneesAppli& DA)
{
    const TData& d = DA.Data;
    TSyntheseCalcul s;
    if (d.TN != 0.0) {
        // For example, N = 100, Mx = 20 and My = 10 give ex = 0.1 and ey = −0.2.
        const double ex = d.TMy / d.TN, ey = -d.TMx / d.TN;
        if (std::isfinite(ex) && std::isfinite(ey)) {
            s.exc_definie = true;
            s.ex = ex;
            s.ey = ey == 0.0 ? 0.0 : ey; // jamais « -0 »
        }
    }
    s.resolu = d.section_ok && d.calcul_ok;
    if (!s.resolu)
        return s;
    const TContours& c = d.contours;
    try {
        s.aire_section = AireSection(c);
    } catch (const EErrArithmetique&) {
        // With a zero area, the guard below leaves part_comprimee at 0.
        s.aire_section = 0.0;
    }
    s.aire_comprimee = c.cm.sxy;
    if (s.aire_section > 0.0)
        s.part_comprimee = std::clamp(100.0 * s.aire_comprimee / s.aire_section, 0.0, 100.0);
    s.ctrmax = c.ctrmax;
    bool trouve = false;
    double plusGrande = 0.0;
    for (const TContour& ctr : c.ctrs) {
        // The first pair seeds the maximum. On ties, the earliest vertex is kept.
        for (std::size_t k = 0; k < ctr.contraintes.size() && k < ctr.ptspos.size(); ++k) {
            if (!trouve || ctr.contraintes[k] > plusGrande) {
                trouve = true;
                plusGrande = ctr.contraintes[k];
                s.point_ctrmax = ctr.ptspos[k];
            }
        }
    }
    return s;
}

QString TexteZoneComprimee(const TSyntheseCalcul& s)
{
    // lround rounds halves away from zero, so 62.5 is written as 63.
    return TexteSortie(TTexteSortie::PartComprimee, {QString::number(std::lround(s.part_comprimee))});
}
