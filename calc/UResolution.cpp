#include "calc/UResolution.h"

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// « %.4g » : quatre chiffres significatifs, forme générale. Un zéro négatif
// s'écrit 0.
QString Format4g(double v)
{
    return ReelVersTexte(v + 0.0, 4);
}

// Format fixe des caractéristiques de la note : un moment nul par symétrie
// garde un résidu d'arrondi (−1E-11) qui s'écrirait « -0 » ; un nombre qui
// s'arrondit à zéro s'écrit donc sans signe.
QString FormatFixe(const char* format, double v)
{
    QString t = QString::asprintf(format, v);
    const qsizetype moins = t.indexOf(QLatin1Char('-'));
    if (moins >= 0) {
        bool nul = true;
        for (qsizetype i = moins + 1; i < t.size() && nul; ++i)
            nul = t[i] == QLatin1Char('0') || t[i] == QLatin1Char('.');
        if (nul)
            t = QString::asprintf(format, 0.0);
    }
    return t;
}

QString LigneEquation(const TDroite2D& d)
{
    return QStringLiteral(" ") + Format4g(d.a) + QStringLiteral(" * X + ") + Format4g(d.b)
           + QStringLiteral(" * Y + ") + Format4g(d.c) + QStringLiteral(" = 0");
}

// Produit ou somme contrôlé : aucune valeur non finie ne poursuit le calcul.
inline double V(double v)
{
    return VerifierReel(v);
}

// Solution exacte de l'équilibre d'un champ linéaire sur la zone comprimée
// de caractéristiques cm, moyennée avec l'axe précédent. Un système singulier
// ou un dépassement lève l'erreur arithmétique : la recherche s'arrête là au
// lieu de poursuivre avec des coefficients périmés.
TDroite2D PasEquilibre(const TCarMeca& cm, double N, double Mx, double My, const TDroite2D& prec)
{
    const double A = cm.sxy, Hx = cm.hx, Hy = cm.hy;
    const double p1 = V(V(Hx * Hx) - V(A * cm.jx));
    const double p2 = V(V(Hy * Hy) - V(A * cm.jy));
    const double p3 = V(V(Hx * Hy) - V(A * cm.jxy));
    const double q1 = V(V(N * Hx) + V(Mx * A));
    const double q2 = V(V(N * Hy) - V(My * A));
    const double D = V(V(p1 * p2) - V(p3 * p3));
    TDroite2D r;
    r.a = V((DiviserReel(V(V(q2 * p1) - V(q1 * p3)), D) + prec.a) / 2);
    r.b = V((DiviserReel(V(V(q1 * p2) - V(q2 * p3)), D) + prec.b) / 2);
    r.c = V((DiviserReel(V(V(N - V(r.a * Hy)) - V(r.b * Hx)), A) + prec.c) / 2);
    return r;
}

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

// Découpe de la recherche. Avec sectionEntiere, un champ qui comprime toute
// la section en donne la section entière sans passer par son axe.
bool Decouper(TContours& c, const TDroite2D& axe, const Txy& P, double tolerance,
              bool sectionEntiere)
{
    if (sectionEntiere && ComprimeToute(c, axe, P))
        return DecouperSectionEntiere(c, axe, tolerance);
    return c.CarMecaContoursComprimes(axe, P, tolerance);
}

// Champ σ = a·(X − Px) + b·(Y − Py) + c rapporté au point de passage P de
// la charge, ses caractéristiques et ses écarts à l'équilibre. Près du bord,
// la zone comprimée est minuscule et les coefficients énormes : rapportées à
// l'origine, ses caractéristiques perdent à la soustraction les chiffres que
// l'arrêt demande ; rapportées à P, les coordonnées ont la taille de la zone.
// La méthode de Newton est invariante par ce changement de variables : les
// pas sont ceux qu'elle ferait sur (a, b, c) de l'origine.
struct TEssai {
    TDroite2D y; // c = σ(P)
    TCarMeca cm; // zone σ >= 0, coordonnées X − Px, Y − Py
    // Écarts (∫σ − N, ∫σ·(X − Px), ∫σ·(Y − Py)).
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    // Norme des écarts, les moments divisés par la taille de la section.
    double norme = 0.0;
    // ½∫σ² − N·σ(P) : fonction convexe dont les écarts sont le gradient et
    // la matrice des caractéristiques le hessien ; elle décroît le long du
    // pas de Newton, que l'écart, lui, peut faire croître loin de la solution.
    double energie = 0.0;
    // Ce que les arrondis peuvent changer à energie.
    double bruit = 0.0;
    // Somme des valeurs absolues des termes des écarts, comptés comme dans
    // norme : les arrondis des écarts en sont une fraction fixe.
    double ampleur = 0.0;
    bool valide = false;
};

// Complément de la recherche quand l'itération moyennée ne se stabilise pas
// (charge près du bord, section concave) : méthode de Newton. Les écarts ne
// dépendent de la frontière de la zone que par σ, nulle sur l'axe : leur
// jacobienne est exactement la matrice des caractéristiques de la zone, et le
// pas complet est la solution d'équilibre de la zone, celle que l'itération
// moyennée ne prend qu'à moitié. Le pas est divisé par deux tant que la zone
// se vide ou que l'énergie ne diminue pas assez.
class TCompletionNewton {
public:
    static constexpr int PasMax = 50;

    TCompletionNewton(TContours& c, double N, double Mx, double My, const Txy& P,
                      bool sectionEntiere)
        : FC(c), FN(N), FMx(Mx), FMy(My), FP(P), FSectionEntiere(sectionEntiere)
    {
        FTaille = std::max(c.XYmax.X - c.XYmin.X, c.XYmax.Y - c.XYmin.Y);
        if (!(FTaille > 0.0) || !std::isfinite(FTaille))
            FTaille = 1.0;
        FTolerance = 1e-10 * std::fabs(N);
    }

    // Une itération de la recherche moyennée, dont la zone vient d'être
    // découpée du côté de P (cm, rapportées à l'origine) : candidate au
    // départ quand σ(P) > 0, car cette zone est alors celle où σ >= 0. Rien
    // n'est découpé ici : l'itération moyennée suit son cours inchangé.
    void ProposerIteration(const TDroite2D& x, const TCarMeca& cm)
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

    // Vrai quand un champ équilibre la charge ; il est dans Solution()
    // (coefficients rapportés à l'origine). Les pas acceptés sont comptés
    // dans Pas().
    bool Resoudre()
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

    const TDroite2D& Solution() const { return FSolution; }
    int Pas() const { return FPas; }
    // Faux quand la section ne se prêtait pas à la méthode (sens de saisie).
    bool Tente() const { return FTente; }

private:
    static constexpr int DivisionsMax = 40;

    double Norme(double r1, double m2, double m3) const
    {
        const double a = m2 / FTaille, b = m3 / FTaille;
        return std::sqrt(r1 * r1 + a * a + b * b);
    }

    TV2R Relatif(const TV2R& p) const { return TV2R(V(p.X - FP.X), V(p.Y - FP.Y)); }

    TDroite2D VersP(const TDroite2D& x) const
    {
        return TDroite2D{x.a, x.b, x.a * FP.X + x.b * FP.Y + x.c};
    }

    TDroite2D VersOrigine(const TDroite2D& y) const
    {
        return TDroite2D{y.a, y.b, V(V(y.c - V(y.a * FP.X)) - V(y.b * FP.Y))};
    }

    // Découpe la zone σ >= 0 du champ y, sans fusion des points proches, et
    // l'intègre autour de P. Quand σ(P) <= 0, la découpe garde le côté d'un
    // point pris sur la normale à l'axe, à une taille de section dans le sens
    // où σ croît.
    TEssai Evaluer(const TDroite2D& y)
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

    TContours& FC;
    double FN, FMx, FMy;
    Txy FP;
    bool FSectionEntiere = false;
    double FTaille = 1.0;
    double FTolerance = 0.0;
    bool FDepartOk = false;
    double FNormeDepart = 0.0;
    TDroite2D FDepart;
    TDroite2D FSolution;
    int FPas = 0;
    bool FTente = false;
};

// État de la dernière découpe, remis en place quand le complément échoue :
// l'échec montre alors la dernière itération moyennée, comme avant lui.
struct TDecoupeSauvee {
    explicit TDecoupeSauvee(const TContours& c) : AxN(c.AxN), cm(c.cm)
    {
        ptspos.reserve(c.ctrs.size());
        for (const TContour& ctr : c.ctrs)
            ptspos.push_back(ctr.ptspos);
    }
    void Restaurer(TContours& c) const
    {
        c.AxN = AxN;
        c.cm = cm;
        for (std::size_t i = 0; i < c.ctrs.size() && i < ptspos.size(); ++i)
            c.ctrs[i].ptspos = ptspos[i];
    }
    TDrt2D AxN;
    TCarMeca cm;
    std::vector<aryTV2R> ptspos;
};

// « N itérations », suivi des pas de Newton quand la recherche a été
// complétée.
QString Iterations(const TData& d)
{
    QString t = QStringLiteral("%1 itérations").arg(d.nbiter);
    if (d.methode == TMethodeRecherche::Newton)
        t += QStringLiteral(" + %1 pas de Newton").arg(d.pas_newton);
    return t;
}

// Vrai quand la charge, de compression, passe dans le noyau central : le
// champ élastique de la section entière (vides retranchés) n'est négatif en
// aucun sommet, aux arrondis près. Les caractéristiques sont prises autour du
// point de passage P, où les moments de la charge sont nuls.
bool ChargeDansLeNoyau(const TContours& c, double N, const Txy& P)
{
    if (!(N > 0.0))
        return false;
    try {
        TCarMeca section;
        for (const TContour& ctr : c.ctrs) {
            const std::size_t n = ctr.pts.size();
            for (std::size_t k = 0; k < n; ++k) {
                const TV2R& p = ctr.pts[k].copt;
                const TV2R& q = ctr.pts[(k + 1) % n].copt;
                AjouterSegmentCarMeca(section, TV2R(V(p.X - P.X), V(p.Y - P.Y)),
                                      TV2R(V(q.X - P.X), V(q.Y - P.Y)), ctr.ContourVide);
            }
        }
        if (!(section.sx > 0 && section.sy > 0))
            return false;
        const TDroite2D y = ResoudreZone(section, N, 0.0, 0.0);
        if (!(y.c > 0.0))
            return false;
        const double tolerance = 1e-9 * y.c;
        for (const TContour& ctr : c.ctrs)
            for (const TPointContour& p : ctr.pts)
                if (!(V(V(V(y.a * V(p.copt.X - P.X)) + V(y.b * V(p.copt.Y - P.Y))) + y.c)
                      >= -tolerance))
                    return false;
        return true;
    } catch (const EErrArithmetique&) {
        // Section sans inertie ou démesurée : pas de noyau.
        return false;
    }
}

// La recherche sur les contours chargés : itération moyennée, complétée au
// besoin par la méthode de Newton. Rend le champ trouvé, les contours
// découpés sur son axe et leurs contraintes calculées ; un échec lève
// l'erreur dont le message va à la ligne d'état.
TDroite2D Rechercher(TData& d, const Txy& P, bool sectionEntiere)
{
    TContours& c = d.contours;
    const double N = d.TN, Mx = d.TMx, My = d.TMy;
    d.methode = TMethodeRecherche::Moyenne;
    d.pas_newton = 0;
    TDroite2D axe{0.0, -1.0, 1.0};
    TDroite2D prec{0.0, 0.0, 0.0};
    d.nbiter = d.maxiter;
    double E0 = 0.0;
    bool converge = false;
    TCompletionNewton newton(c, N, Mx, My, P, sectionEntiere);
    // Compteur sur 64 bits : un maxiter de 2147483647 lu dans un
    // fichier ne doit pas faire déborder l'incrément final.
    qint64 i = 1;
    // Échec de l'itération moyennée, à compléter par Newton.
    QString echec = TextesCalcul::PasDeConvergence;
    for (; i <= d.maxiter; ++i) {
        // Une zone vide ou retournée en cours de route vient d'un
        // axe que la moyenne a jeté hors de la section : le
        // complément peut encore trouver la solution.
        if (!Decouper(c, axe, P, ToleranceConfondus, sectionEntiere)) {
            echec = TextesCalcul::PasDeZoneComprimee;
            break;
        }
        if (c.cm.sx <= 0 || c.cm.sy <= 0) {
            echec = TextesCalcul::MauvaiseSequence;
            break;
        }
        // Départ du complément éventuel : l'itéré le plus proche
        // de l'équilibre, qu'on ne fait que lire.
        newton.ProposerIteration(axe, c.cm);
        axe = PasEquilibre(c.cm, N, Mx, My, prec);
        const double E = V(V(std::fabs(axe.a) + std::fabs(axe.b)) + std::fabs(axe.c));
        // La variation mesurée est celle des coefficients eux-mêmes,
        // |Δa| + |Δb| + |Δc|, et non celle de E : quand a croît pendant
        // que c décroît, E ne bouge plus alors que l'axe se déplace
        // encore, et une solution fausse de quelques pour mille
        // passerait pour convergée. Elle n'est jamais inférieure à
        // |E − E0| : l'arrêt ne vient jamais plus tôt.
        const double deplacement =
            V(V(std::fabs(axe.a - prec.a) + std::fabs(axe.b - prec.b))
              + std::fabs(axe.c - prec.c));
        // Sans mesure précédente la variation relative vaut 1.
        const double variation =
            E0 == 0.0 ? 1.0 : DiviserReel(deplacement, V(E0 + E));
        if (d.precision / 10000 >= variation) {
            converge = true;
            break;
        }
        prec = axe;
        E0 = E;
    }
    if (converge) {
        d.nbiter = static_cast<int>(i);
    } else {
        const TDecoupeSauvee derniere(c);
        const bool trouve = newton.Resoudre();
        if (newton.Tente())
            d.methode = TMethodeRecherche::Newton;
        d.pas_newton = newton.Pas();
        // La découpe finale est celle de la recherche, du côté
        // du point de passage, sans fusion des points proches :
        // dessin, note et contraintes sont ceux de l'axe trouvé,
        // et ses caractéristiques celles de sa zone exacte.
        if (!trouve || !Decouper(c, newton.Solution(), P, 0.0, sectionEntiere)) {
            // L'échec montre l'état et le message de l'itération
            // moyennée, comme sans le complément.
            derniere.Restaurer(c);
            throw EErreur(echec);
        }
        axe = newton.Solution();
        d.nbiter = static_cast<int>(std::clamp<qint64>(i, 0, d.maxiter));
    }

    // Les contraintes sont celles de l'axe de la dernière découpe
    // (AxN), tout proche à la convergence de celui qui vient
    // d'être calculé.
    c.CalculerContraintes();
    return axe;
}

} // namespace

void AfficherDonnees(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.MontrerDonnees(DA);
    if (ValiderDonnees(DA, F))
        Calculer(DA, F);
}

void LireFiche(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.LireChamps(DA);
    DA.Data.txtcoo.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

bool ValiderDonnees(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.AfficherResultats(QString());
    DA.Data.section_ok = false;
    F.RedessinerSection();
    return F.ChampValide(TChampFiche::MaxIter) && F.ChampValide(TChampFiche::Precision)
           && ChargerContours(DA) && F.ChampValide(TChampFiche::N)
           && F.ChampValide(TChampFiche::Mx) && F.ChampValide(TChampFiche::My);
}

bool ChargerContours(TDonneesAppli& DA)
{
    DA.Data.contours.LoadFromString(DA.Data.txtcoo);
    DA.Data.section_ok = !DA.Data.contours.ctrs.empty();
    return DA.Data.section_ok;
}

bool ChercherSolution(TDonneesAppli& DA, TFenetreCalcul& F)
{
    TData& d = DA.Data;
    TContours& c = d.contours;
    F.AfficherResultats(QString());
    F.AfficherStatut(TextesCalcul::PasDeSolution);
    d.axe = TDroite2D{};
    d.methode = TMethodeRecherche::Moyenne;
    d.pas_newton = 0;
    bool resultat = false;

    if (!c.ctrs.empty()) {
        const double N = d.TN, Mx = d.TMx, My = d.TMy;
        d.exc_ok = false;
        if (N != 0.0) {
            try {
                const double ex = DiviserReel(My, N);
                const double ey = DiviserReel(-Mx, N);
                d.exc_x = ex;
                d.exc_y = ey;
                d.exc_ok = c.XYmin.X <= ex && ex <= c.XYmax.X && c.XYmin.Y <= ey && ey <= c.XYmax.Y;
            } catch (const EErrArithmetique&) {
                // Excentricité démesurée : le point de passage est hors de
                // toute section.
                d.exc_x = 0.0;
                d.exc_y = 0.0;
            }
        }

        if (d.exc_ok && c.ctrs.front().pts.size() >= 3 && N != 0.0) {
            const Txy P(d.exc_x, d.exc_y);
            TDroite2D axe;
            bool trouve = false;
            QString echec;
            try {
                axe = Rechercher(d, P, false);
                trouve = true;
            } catch (const EErreur& e) {
                echec = e.Message();
            }
            // Charge dans le noyau central : toute la section est comprimée,
            // mais un champ uniforme (charge au centre de gravité) n'a pas
            // d'axe neutre à découper, et un champ presque uniforme en a un
            // si lointain que la découpe s'y perd. La recherche est reprise en
            // prenant la section entière pour zone comprimée de tout champ qui
            // la comprime toute. Elle ne sert qu'après un échec : une solution
            // trouvée sans elle reste telle quelle, à l'octet près.
            if (!trouve && ChargeDansLeNoyau(c, N, P)) {
                const TContours avant = c;
                const int nbiter = d.nbiter, pas = d.pas_newton;
                const TMethodeRecherche methode = d.methode;
                try {
                    axe = Rechercher(d, P, true);
                    trouve = true;
                } catch (const EErreur&) {
                    // L'échec montré reste celui de la recherche ordinaire.
                    c = avant;
                    d.nbiter = nbiter;
                    d.pas_newton = pas;
                    d.methode = methode;
                }
            }
            if (trouve) {
                d.axe = axe;
                F.AfficherResultats(QStringLiteral("Résultat en ") + Iterations(d) + CRLF
                                    + QStringLiteral("Equation de l'axe neutre :") + CRLF
                                    + LigneEquation(axe) + CRLF + c.ListeContraintes());
                F.AfficherStatut(QStringLiteral("Solution trouvée en ") + Iterations(d));
                resultat = true;
            } else {
                d.axe = TDroite2D{};
                F.AfficherResultats(QString());
                F.AfficherStatut(echec);
                resultat = false;
            }
        }
    }

    d.calcul_ok = resultat;
    F.RedessinerSection();
    return resultat;
}

void Calculer(TDonneesAppli& DA, TFenetreCalcul& F)
{
    DA.SetResultatCalcul(-1);
    F.AfficherResultats(QString());
    if (!ChargerContours(DA))
        return;
    if (ChercherSolution(DA, F))
        DA.SetResultatCalcul(1);
}

QString TexteNdc(const QString& nomtab, const TDonneesAppli& DA)
{
    const TData& d = DA.Data;
    const TContours& c = d.contours;
    const TCarMeca& cm = c.cm;
    QString t;
    const auto ligne = [&t](const QString& l) { t += l + QStringLiteral("\r\n"); };
    ligne(QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE"));
    ligne(QStringLiteral("SANS RESISTANCE A LA TRACTION"));
    ligne(QString());
    ligne(QStringLiteral("Référence de la page : ") + nomtab);
    ligne(QStringLiteral("Repère de l'élément étudié : ") + DA.Repere);
    ligne(QString());
    ligne(QStringLiteral("DONNEES :"));
    ligne(QStringLiteral("  Coordonnées (en m) des points constituant le périmètre de la section :"));
    ligne(QStringLiteral("    X       Y"));
    ligne(QStringLiteral("PLEIN"));
    t += c.CooToString();
    ligne(QString());
    ligne(QStringLiteral("Torseur (en kN, kN.m) à l'origine :"));
    ligne(QStringLiteral("   N  = ") + QString::asprintf("%10.2f", d.TN));
    ligne(QStringLiteral("   Mx = ") + QString::asprintf("%10.2f", d.TMx));
    ligne(QStringLiteral("   My = ") + QString::asprintf("%10.2f", d.TMy));
    ligne(QStringLiteral(
        "NB : le calcul est fait en répartition triangulaire des contraintes de compression,"));
    ligne(QStringLiteral(
        "et peut être utilisé pour toute section ne supportant pas la traction (maçonnerie)"));
    ligne(QString());
    ligne(QStringLiteral("RESULTATS :"));
    ligne(QString());
    // Les pas de Newton ne sont cités que pour une solution : après un échec
    // du complément, l'état montré est celui de la dernière itération
    // moyennée.
    QString iterations = QStringLiteral("Résultat en %1 itérations").arg(d.nbiter);
    if (d.calcul_ok && d.methode == TMethodeRecherche::Newton)
        iterations += QStringLiteral(" + %1 pas de Newton").arg(d.pas_newton);
    ligne(iterations);
    ligne(QStringLiteral("Equation de l'axe neutre :"));
    ligne(LigneEquation(c.AxN.drt));
    ligne(QStringLiteral("Caractéristiques mécaniques de la section comprimée (cm) :"));
    ligne(QStringLiteral("Aire = ") + FormatFixe("%.1f", cm.sxy * 10000.0)
          + QStringLiteral(", Hx = ") + FormatFixe("%.0f", cm.hx * 1000000.0)
          + QStringLiteral(", Hy = ") + FormatFixe("%.0f", cm.hy * 1000000.0)
          + QStringLiteral(", Jx = ") + FormatFixe("%.0f", cm.jx * 100000000.0)
          + QStringLiteral(", Jy = ") + FormatFixe("%.0f", cm.jy * 100000000.0)
          + QStringLiteral(", Jxy = ") + FormatFixe("%.0f", cm.jxy * 100000000.0));
    ligne(QStringLiteral(
        "  Coordonnées (en m) des points constituant le périmètre comprimé et contrainte en ce "
        "point :"));
    t += c.ListeContraintes();
    return t;
}
