#include "calc/UCompletionNewton.h"

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <algorithm>
#include <cmath>

namespace {

// Produit ou somme contrôlé : aucune valeur non finie ne poursuit le calcul.
inline double V(double v)
{
    return VerifierReel(v);
}

// Vrai quand le champ comprime toute la section : positif au point de
// passage P et nulle part négatif aux sommets (un champ linéaire a son
// minimum sur un polygone en l'un de ses sommets). Son axe neutre, s'il en a
// un, ne coupe pas la section.
bool ComprimeToute(const TContours& c, const TDroite2D& champ, const Txy& P)
{
    if (!(champ.a * P.X + champ.b * P.Y + champ.c > 0.0))
        return false;
    for (const TContour& ctr : c.ctrs)
        for (const TPointContour& p : ctr.pts)
            if (!(champ.a * p.copt.X + champ.b * p.copt.Y + champ.c >= 0.0))
                return false;
    return true;
}

// Même règle que la découpe : deux points sont confondus quand ils diffèrent
// de moins que la tolérance sur chaque coordonnée (seuls des points
// identiques avec une tolérance nulle).
bool Confondus(const TV2R& p, const TV2R& q, double tolerance)
{
    const double dx = std::fabs(p.X - q.X), dy = std::fabs(p.Y - q.Y);
    return (dx < tolerance || dx == 0) && (dy < tolerance || dy == 0);
}

// Zone comprimée d'un champ qui comprime toute la section : la section
// entière, chaque contour refermé par son premier point, comme la découpe la
// rendrait pour un axe qui la laisse entière du côté comprimé. Un champ
// uniforme (a = b = 0) n'a pas d'axe neutre, et un champ presque uniforme a
// le sien si loin que son repère local noierait les coordonnées dans les
// arrondis : rien n'est donc passé par ce repère, et AxN ne garde que le
// champ, seul lu ensuite (contraintes, note).
bool DecouperSectionEntiere(TContours& c, const TDroite2D& champ, double tolerance)
{
    c.cm = TCarMeca{};
    TDrt2D ax;
    ax.drt = champ;
    ax.a2b2 = V(V(champ.a * champ.a) + V(champ.b * champ.b));
    ax.DrtHoriz = std::fabs(champ.b) >= std::fabs(champ.a);
    ax.mcb = TV2x2R{1.0, 0.0, 0.0, 1.0};
    c.AxN = ax;
    std::size_t i = 0;
    try {
        for (; i < c.ctrs.size(); ++i) {
            TContour& ctr = c.ctrs[i];
            aryTV2R& liste = ctr.ptspos;
            liste.clear();
            const std::size_t n = ctr.pts.size();
            if (n == 0)
                continue;
            liste.reserve(n + 1);
            liste.push_back(ctr.pts[0].copt);
            for (std::size_t k = 1; k <= n; ++k) {
                const TV2R& R = ctr.pts[k < n ? k : 0].copt;
                if (!Confondus(R, liste.back(), tolerance))
                    liste.push_back(R);
            }
            if (!Confondus(liste.back(), liste.front(), tolerance))
                liste.push_back(liste.front());
            for (std::size_t j = 1; j < liste.size(); ++j)
                AjouterSegmentCarMeca(c.cm, liste[j - 1], liste[j], ctr.ContourVide);
        }
    } catch (const EErrArithmetique&) {
        for (; i < c.ctrs.size(); ++i)
            c.ctrs[i].ptspos.clear();
        return false;
    }
    return c.cm.sx > 0;
}

} // namespace

// Système de la zone comprimée : ses caractéristiques appliquées à un champ
// (a, b, c) donnent ses résultantes (∫σ, ∫σ·X, ∫σ·Y) = (t1, t2, t3). Même
// élimination que le pas moyenné, sans moyenne ; un système singulier lève
// l'erreur arithmétique.
TDroite2D ResoudreZone(const TCarMeca& cm, double t1, double t2, double t3)
{
    const double A = cm.sxy, Hx = cm.hx, Hy = cm.hy;
    const double p1 = V(V(Hx * Hx) - V(A * cm.jx));
    const double p2 = V(V(Hy * Hy) - V(A * cm.jy));
    const double p3 = V(V(Hx * Hy) - V(A * cm.jxy));
    const double q1 = V(V(t1 * Hx) - V(t3 * A));
    const double q2 = V(V(t1 * Hy) - V(t2 * A));
    const double D = V(V(p1 * p2) - V(p3 * p3));
    TDroite2D r;
    r.a = DiviserReel(V(V(q2 * p1) - V(q1 * p3)), D);
    r.b = DiviserReel(V(V(q1 * p2) - V(q2 * p3)), D);
    r.c = DiviserReel(V(V(t1 - V(r.a * Hy)) - V(r.b * Hx)), A);
    return r;
}

// Découpe de la recherche. Avec sectionEntiere, un champ qui comprime toute
// la section en donne la section entière sans passer par son axe.
bool Decouper(TContours& c, const TDroite2D& axe, const Txy& P, double tolerance,
              bool sectionEntiere)
{
    if (sectionEntiere && ComprimeToute(c, axe, P))
        return DecouperSectionEntiere(c, axe, tolerance);
    return c.CarMecaContoursComprimes(axe, P, tolerance);
}

TCompletionNewton::TCompletionNewton(TContours& c, double N, double Mx, double My, const Txy& P,
                  bool sectionEntiere)
    : FC(c), FN(N), FMx(Mx), FMy(My), FP(P), FSectionEntiere(sectionEntiere)
{
    FTaille = std::max(c.XYmax.X - c.XYmin.X, c.XYmax.Y - c.XYmin.Y);
    if (!(FTaille > 0.0) || !std::isfinite(FTaille))
        FTaille = 1.0;
    FTolerance = 1e-10 * std::fabs(N);
}

void TCompletionNewton::ProposerIteration(const TDroite2D& x, const TCarMeca& cm)
{
    if (!(x.a * FP.X + x.b * FP.Y + x.c > 0.0))
        return;
    const double r1 = x.a * cm.hy + x.b * cm.hx + x.c * cm.sxy - FN;
    const double r2 = x.a * cm.jy + x.b * cm.jxy + x.c * cm.hy - FMy;
    const double r3 = x.a * cm.jxy + x.b * cm.jx + x.c * cm.hx + FMx;
    const double norme = Norme(r1, r2 - FP.X * r1, r3 - FP.Y * r1);
    if (std::isfinite(norme) && cm.sxy > 0.0 && (!FDepartOk || norme < FNormeDepart)) {
        FDepartOk = true;
        FNormeDepart = norme;
        FDepart = x;
    }
}

bool TCompletionNewton::Resoudre()
{
    FPas = 0;
    FTente = false;
    TCarMeca section;
    try {
        for (const TContour& ctr : FC.ctrs) {
            const std::size_t n = ctr.pts.size();
            for (std::size_t k = 0; k < n; ++k)
                AjouterSegmentCarMeca(section, Relatif(ctr.pts[k].copt),
                                      Relatif(ctr.pts[(k + 1) % n].copt), ctr.ContourVide);
        }
    } catch (const EErrArithmetique&) {
        return false;
    }
    // Une section saisie dans le mauvais sens n'a pas de solution à
    // chercher : l'échec de l'itération moyennée le dit.
    if (!(section.sx > 0 && section.sy > 0))
        return false;
    FTente = true;
    TEssai x;
    if (FDepartOk)
        x = Evaluer(VersP(FDepart));
    // Le champ élastique de la section entière, meilleur départ quand
    // l'itération moyennée s'est égarée.
    try {
        const TEssai e = Evaluer(ResoudreZone(section, FN, 0.0, 0.0));
        if (e.valide && (!x.valide || e.norme < x.norme))
            x = e;
    } catch (const EErrArithmetique&) {
        // Section sans inertie : pas de champ élastique.
    }
    if (!x.valide)
        return false;

    // Arrêt à 1e-10 de N ; quand la zone se réduit à deux coins minuscules
    // et éloignés, les écarts calculés ne descendent pas sous quelques
    // 1e-12 de leurs termes : on s'arrête alors à 1e-11 de ceux-ci, ce qui
    // reste bien en deçà de ce que montrent la liste et la note.
    while (x.norme > std::max(FTolerance, 1e-11 * x.ampleur)) {
        if (FPas >= PasMax)
            return false;
        TDroite2D d;
        try {
            d = ResoudreZone(x.cm, -x.r1, -x.r2, -x.r3);
        } catch (const EErrArithmetique&) {
            return false; // jacobienne singulière
        }
        // Dérivée de l'énergie le long du pas : −écartᵀ·M⁻¹·écart < 0.
        const double pente = d.a * x.r2 + d.b * x.r3 + d.c * x.r1;
        double lambda = 1.0;
        TEssai z;
        for (int k = 0; k < DivisionsMax && !z.valide; ++k, lambda /= 2) {
            z = Evaluer(TDroite2D{x.y.a + lambda * d.a, x.y.b + lambda * d.b,
                                  x.y.c + lambda * d.c});
            // Décroissance suffisante (Armijo), aux arrondis près : près
            // de la solution l'énergie ne varie plus qu'au niveau de ses
            // arrondis, et le pas complet doit encore passer.
            z.valide = z.valide && z.energie <= x.energie + 1e-4 * lambda * pente + x.bruit;
        }
        if (!z.valide)
            return false;
        x = z;
        ++FPas;
    }
    // À l'équilibre N·σ(P) = ∫σ² > 0 : P est du côté comprimé, celui que
    // garde la découpe de la recherche.
    if (!(x.y.c > 0.0))
        return false;
    FSolution = VersOrigine(x.y);
    return true;
}

double TCompletionNewton::Norme(double r1, double m2, double m3) const
{
    const double a = m2 / FTaille, b = m3 / FTaille;
    return std::sqrt(r1 * r1 + a * a + b * b);
}

TV2R TCompletionNewton::Relatif(const TV2R& p) const
{
    return TV2R(V(p.X - FP.X), V(p.Y - FP.Y));
}

TDroite2D TCompletionNewton::VersP(const TDroite2D& x) const
{
    return TDroite2D{x.a, x.b, x.a * FP.X + x.b * FP.Y + x.c};
}

TDroite2D TCompletionNewton::VersOrigine(const TDroite2D& y) const
{
    return TDroite2D{y.a, y.b, V(V(y.c - V(y.a * FP.X)) - V(y.b * FP.Y))};
}

TEssai TCompletionNewton::Evaluer(const TDroite2D& y)
{
    TEssai e;
    e.y = y;
    try {
        const TDroite2D x = VersOrigine(y);
        Txy ref = FP;
        if (!(y.c > 0.0)) {
            const double n2 = V(V(y.a * y.a) + V(y.b * y.b));
            const double k = DiviserReel(V(V(FTaille * std::sqrt(n2)) - y.c), n2);
            ref = Txy(V(FP.X + V(k * y.a)), V(FP.Y + V(k * y.b)));
        }
        if (!Decouper(FC, x, ref, 0.0, FSectionEntiere))
            return e;
        TCarMeca cm;
        for (const TContour& ctr : FC.ctrs)
            for (std::size_t j = 1; j < ctr.ptspos.size(); ++j)
                AjouterSegmentCarMeca(cm, Relatif(ctr.ptspos[j - 1]), Relatif(ctr.ptspos[j]),
                                      ctr.ContourVide);
        if (cm.sx <= 0 || cm.sy <= 0 || cm.sxy <= 0)
            return e;
        e.cm = cm;
        const double a = y.a, b = y.b, c = y.c;
        e.r1 = V(V(V(a * cm.hy) + V(b * cm.hx)) + V(c * cm.sxy)) - FN;
        e.r2 = V(V(V(a * cm.jy) + V(b * cm.jxy)) + V(c * cm.hy));
        e.r3 = V(V(V(a * cm.jxy) + V(b * cm.jx)) + V(c * cm.hx));
        e.norme = V(Norme(e.r1, e.r2, e.r3));
        e.energie = V(0.5 * V(V(V(a * e.r2) + V(b * e.r3)) + V(c * (e.r1 + FN))) - FN * c);
        const double aa = std::fabs(a), ab = std::fabs(b), ac = std::fabs(c);
        const double somme =
            aa * (aa * std::fabs(cm.jy) + ab * std::fabs(cm.jxy) + ac * std::fabs(cm.hy))
            + ab * (aa * std::fabs(cm.jxy) + ab * std::fabs(cm.jx) + ac * std::fabs(cm.hx))
            + ac * (aa * std::fabs(cm.hy) + ab * std::fabs(cm.hx) + ac * std::fabs(cm.sxy))
            + std::fabs(FN) * ac;
        e.bruit = V(1e-10 * somme);
        const double t1 = aa * std::fabs(cm.hy) + ab * std::fabs(cm.hx) + ac * std::fabs(cm.sxy);
        const double t2 = aa * std::fabs(cm.jy) + ab * std::fabs(cm.jxy) + ac * std::fabs(cm.hy);
        const double t3 = aa * std::fabs(cm.jxy) + ab * std::fabs(cm.jx) + ac * std::fabs(cm.hx);
        e.ampleur = V(t1 + std::fabs(FN) + (t2 + t3) / FTaille);
        e.valide = true;
    } catch (const EErrArithmetique&) {
        e.valide = false;
    }
    return e;
}
