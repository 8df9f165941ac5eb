/*
 * Turns a parsed DXF drawing into the text of a section made of closed contours. Kept entities are
 * scaled to metres and become polygons. Circles and closed polylines become contours directly;
 * lines and arcs become pieces that Chainer joins into closed loops. Contours that cross or touch
 * are refused, nesting is worked out from containment, and the area and centre of gravity are
 * summed with holes counted negative. Text is then written outer contour first, with PLEIN/VIDE
 * markers. Internal failures throw EImport, which ImporterDxf turns into an error string.
 */
#include "engine/ImportDxf.h"

#include "util/Nombres.h"
#include "util/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace {

struct P {
    double x = 0.0;
    double y = 0.0;
};

constexpr double Pi = std::numbers::pi;
// Plus grande coordonnée acceptée (m) : au-delà, le dessin n'est pas celui
// d'une section (ou l'unité est fausse) et la précision des calculs se perd.
constexpr double CoordonneeMax = 1e7;
// Nombre de points au-delà duquel l'import est refusé.
constexpr double NbPointsMax = 1e6;
// Deux sommets successifs plus proches (m) ne font qu'un.
constexpr double Doublon = 1e-9;

double Distance(P a, P b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Échec de l'import, avec son message : remonte jusqu'à ImporterDxf.
struct EImport {
    QString message;
};

// Entités écartées, par motif, dans l'ordre de leur première rencontre.
class TEcartees {
public:
    // Counts each reason. A reason seen for the first time is appended to FOrdre, so two
    // zero-length lines then one zero-radius arc give « 2 LINE de longueur nulle, 1 ARC de rayon
    // nul ».
    void Noter(const QString& motif)
    {
        if (!FNombres.contains(motif))
            FOrdre << motif;
        ++FNombres[motif];
    }
    QString Texte() const
    {
        QStringList parties;
        for (const QString& m : FOrdre)
            parties << QStringLiteral("%1 %2").arg(FNombres.value(m)).arg(m);
        return parties.join(QStringLiteral(", "));
    }
    bool Vide() const { return FOrdre.isEmpty(); }

private:
    QStringList FOrdre;
    QHash<QString, int> FNombres;
};

// Un nom du dessin (fichier, calque, poignée) tel qu'il s'écrit dans le
// texte des contours : les documents sont enregistrés dans la page de code
// ANSI, un caractère qu'elle n'a pas y devient « ? » (sans quoi le document
// ne pourrait plus s'enregistrer).
QString Ansi(const QString& nom)
{
    if (EncodableEnAnsi(nom))
        return nom;
    QString r;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        // A surrogate pair is tested and replaced as one character, so a character outside the
        // basic plane becomes a single « ? » rather than two.
        const qsizetype n = nom[i].isHighSurrogate() && i + 1 < nom.size() ? 2 : 1;
        const QString c = nom.mid(i, n);
        r += EncodableEnAnsi(c) ? c : QStringLiteral("?");
        i += n - 1;
    }
    return r;
}

QString NomEntite(const TEntiteDxf& e)
{
    // Without a handle, the entity is named by its rank, for example « LINE n° 12 ».
    return e.Type + QLatin1Char(' ')
           + (e.Poignee.isEmpty() ? QStringLiteral("n° %1").arg(e.Rang) : e.Poignee);
}

// Nombre de côtés du polygone inscrit dans un arc de rayon r (m) et
// d'ouverture `ouverture` (rad) : flèche d'au plus FlecheMaxDxf, côtés d'au
// moins CoteMinDxf ; quand un arc minuscule ne permet pas les deux, la
// longueur des côtés l'emporte.
double NbCotes(double r, double ouverture)
{
    // A chord spanning angle θ has a sagitta of r(1 − cos θ/2), so the largest step is 2·acos(1 −
    // f/r). The clamp to −1 keeps acos defined when f exceeds 2r, and the step is then a full 2π.
    const double pasFleche = 2.0 * std::acos(std::max(-1.0, 1.0 - FlecheMaxDxf / r));
    // The small epsilon stops an exact multiple from gaining an extra side through rounding.
    double n = std::ceil(ouverture / pasFleche - 1e-9);
    if (CoteMinDxf < 2.0 * r) {
        // A chord of length L spans 2·asin(L/2r). Taking the floor keeps every side at least
        // CoteMinDxf long, and this limit wins over the sagitta limit.
        const double pasCote = 2.0 * std::asin(CoteMinDxf / (2.0 * r));
        n = std::min(n, std::floor(ouverture / pasCote + 1e-9));
    } else {
        // No chord of CoteMinDxf fits in a circle this small, so the arc becomes one side.
        n = 1.0;
    }
    n = std::max(1.0, n);
    // Written as a negation so that a NaN count is refused as well as an oversized one.
    if (!(n <= NbPointsMax))
        throw EImport{QStringLiteral("arc trop grand pour être découpé en segments (rayon %1 m)")
                          .arg(ReelVersTexte(r, 6))};
    return n;
}

// Points de l'arc de centre c et de rayon r, de l'angle a0 sur `balayage`
// (rad, positif dans le sens trigonométrique), sans son point de départ ;
// le dernier est `fin` quand elle est donnée (extrémité exacte).
void AjouterArc(std::vector<P>& pts, P c, double r, double a0, double balayage, const P* fin)
{
    const int n = static_cast<int>(NbCotes(r, std::abs(balayage)));
    for (int i = 1; i <= n; ++i) {
        // Replacing the last computed point with the exact end lets the next segment or piece
        // start on the same coordinates, without rounding drift.
        if (i == n && fin) {
            pts.push_back(*fin);
        } else {
            const double a = a0 + balayage * i / n;
            pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    }
}

// Segment de polyligne de a à b avec renflement : arc d'angle 4·atan(b).
void AjouterSegment(std::vector<P>& pts, P a, P b, double renflement)
{
    const double d = Distance(a, b);
    // A bulge of about zero, or a chord of zero length, gives a straight segment.
    if (std::abs(renflement) < 1e-12 || d == 0.0) {
        pts.push_back(b);
        return;
    }
    // A negative bulge gives a negative sweep, which is clockwise. With bulge 1, theta = π (a half
    // circle), r = d·2/4 = d/2 and h = 0, so the centre is the chord's midpoint.
    const double theta = 4.0 * std::atan(renflement);
    const double r = d * (1.0 + renflement * renflement) / (4.0 * std::abs(renflement));
    // Le centre est à gauche de la corde pour un arc parcouru dans le sens
    // trigonométrique.
    const double h = d / 2.0 * (1.0 - renflement * renflement) / (2.0 * renflement);
    const P m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    // This is the unit normal to the left of a→b. Moving by h along it places the centre on the
    // side that the bulge sign selects.
    const P gauche{-(b.y - a.y) / d, (b.x - a.x) / d};
    const P c{m.x + gauche.x * h, m.y + gauche.y * h};
    AjouterArc(pts, c, r, std::atan2(a.y - c.y, a.x - c.x), theta, &b);
}

void Miroir(std::vector<P>& pts)
{
    for (P& p : pts)
        p.x = -p.x;
}

// Shoelace formula, positive for counter-clockwise order; the unit square (0,0),(1,0),(1,1),(0,1)
// gives 1. Subtracting ref from every vertex keeps the products small when the drawing lies far
// from its origin.
double AireSignee(const std::vector<P>& pts, P ref = {})
{
    double s = 0.0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P a{pts[i].x - ref.x, pts[i].y - ref.y};
        const P b{pts[(i + 1) % n].x - ref.x, pts[(i + 1) % n].y - ref.y};
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2.0;
}

// Centre de gravité d'un polygone, les sommets pris par rapport à ref.
P CentreRelatif(const std::vector<P>& pts, P ref, double aireSignee)
{
    double sx = 0.0, sy = 0.0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const P a{pts[i].x - ref.x, pts[i].y - ref.y};
        const P b{pts[(i + 1) % n].x - ref.x, pts[(i + 1) % n].y - ref.y};
        const double c = a.x * b.y - b.x * a.y;
        sx += (a.x + b.x) * c;
        sy += (a.y + b.y) * c;
    }
    return {sx / (6.0 * aireSignee), sy / (6.0 * aireSignee)};
}

// Even-odd ray casting: each edge that a horizontal ray to the right of p crosses flips the
// result. A point lying on an edge has no defined answer.
bool Dedans(P p, const std::vector<P>& poly)
{
    bool dedans = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const P& a = poly[i];
        const P& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            dedans = !dedans;
    }
    return dedans;
}

double DistancePointSegment(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    // The projection of p onto the line is clamped to the segment. A zero-length segment gives t =
    // 0, which is the distance to a.
    double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(p, {a.x + t * dx, a.y + t * dy});
}

// Twice the signed area of triangle abc, positive when c lies left of a→b.
double Orient(P a, P b, P c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Vrai quand les segments se coupent ou passent à moins de tol l'un de
// l'autre.
bool SegmentsSeRencontrent(P a, P b, P c, P d, double tol)
{
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    const double o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    // A proper crossing has each segment's ends strictly on both sides of the other. Touching,
    // collinear or nearly meeting cases fall through to the endpoint distances below.
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return std::min({DistancePointSegment(a, c, d), DistancePointSegment(b, c, d),
                     DistancePointSegment(c, a, b), DistancePointSegment(d, a, b)})
           < tol;
}

struct TContourImporte {
    std::vector<P> pts;
    QString nom;  // entité source et calque
    QString calque;
    int rang = 0;
    double aire = 0.0;  // signée, positive dans le sens trigonométrique
    // profondeur is the number of contours containing this one; parent is the index of the
    // smallest of them, or −1.
    int profondeur = 0;
    int parent = -1;
};

// Sommets successifs à moins de ToleranceRaccordDxf (bruit de dessin)
// confondus, dernier point égal au premier retiré.
void Nettoyer(std::vector<P>& pts)
{
    std::vector<P> r;
    r.reserve(pts.size());
    for (const P& p : pts)
        if (r.empty() || Distance(r.back(), p) > ToleranceRaccordDxf)
            r.push_back(p);
    // Trailing points close to the first are dropped, so the repeated start of a closed outline is
    // not kept twice.
    while (r.size() > 1 && Distance(r.front(), r.back()) <= ToleranceRaccordDxf)
        r.pop_back();
    pts = std::move(r);
}

// ---------------------------------------------------------------- Chaînes de lignes et d'arcs

struct TMorceau {
    const TEntiteDxf* entite = nullptr;
    std::vector<P> pts;  // du début à la fin, extrémités comprises
    // These are the indices, in TNoeuds, of the nodes at the piece's start and end.
    int noeuds[2] = {-1, -1};
};

// Regroupe les extrémités à moins de ToleranceRaccordDxf dans une grille de
// ce pas.
class TNoeuds {
public:
    int Noeud(P p)
    {
        const long long cx = static_cast<long long>(std::floor(p.x / ToleranceRaccordDxf));
        const long long cy = static_cast<long long>(std::floor(p.y / ToleranceRaccordDxf));
        // The grid cells are one tolerance wide, so any point within tolerance of p lies in p's
        // cell or one of its eight neighbours. The first node found wins, so the first point
        // registered stays the node's position.
        for (long long i = cx - 1; i <= cx + 1; ++i)
            for (long long j = cy - 1; j <= cy + 1; ++j) {
                const auto it = FGrille.find({i, j});
                if (it == FGrille.end())
                    continue;
                for (int n : it->second)
                    if (Distance(FPoints[static_cast<std::size_t>(n)], p) <= ToleranceRaccordDxf)
                        return n;
            }
        const int n = static_cast<int>(FPoints.size());
        FPoints.push_back(p);
        FGrille[{cx, cy}].push_back(n);
        return n;
    }
    std::size_t Nombre() const { return FPoints.size(); }

private:
    std::vector<P> FPoints;
    std::map<std::pair<long long, long long>, std::vector<int>> FGrille;
};

// A group of connected pieces is kept only when every node it touches has exactly two piece ends
// arriving. Otherwise each of its pieces is reported as excluded. A full arc whose two ends share
// one node forms a loop on its own.
void Chainer(std::vector<TMorceau>& morceaux, std::vector<TContourImporte>& contours, TEcartees& ecartees)
{
    TNoeuds noeuds;
    for (TMorceau& m : morceaux) {
        m.noeuds[0] = noeuds.Noeud(m.pts.front());
        m.noeuds[1] = noeuds.Noeud(m.pts.back());
    }
    // Extrémités arrivant à chaque nœud : (morceau, bout).
    std::vector<std::vector<std::pair<int, int>>> arrivees(noeuds.Nombre());
    for (std::size_t i = 0; i < morceaux.size(); ++i)
        for (int b = 0; b < 2; ++b)
            arrivees[static_cast<std::size_t>(morceaux[i].noeuds[b])].push_back({static_cast<int>(i), b});

    std::vector<bool> vu(morceaux.size(), false);
    for (std::size_t depart = 0; depart < morceaux.size(); ++depart) {
        if (vu[depart])
            continue;
        // La composante du morceau : tous ceux qui s'y raccordent.
        std::vector<int> composante{static_cast<int>(depart)};
        vu[depart] = true;
        bool cycle = true;
        // Breadth-first search: composante grows while it is being scanned, and vu keeps each
        // piece from being added twice.
        for (std::size_t k = 0; k < composante.size(); ++k) {
            const TMorceau& m = morceaux[static_cast<std::size_t>(composante[k])];
            for (int b = 0; b < 2; ++b) {
                const auto& arr = arrivees[static_cast<std::size_t>(m.noeuds[b])];
                if (arr.size() != 2)
                    cycle = false;
                for (const auto& [autre, bout] : arr) {
                    Q_UNUSED(bout);
                    if (!vu[static_cast<std::size_t>(autre)]) {
                        vu[static_cast<std::size_t>(autre)] = true;
                        composante.push_back(autre);
                    }
                }
            }
        }
        if (!cycle) {
            for (int i : composante)
                ecartees.Noter(morceaux[static_cast<std::size_t>(i)].entite->Type
                               + QStringLiteral(" hors d'un contour fermé"));
            continue;
        }
        // Parcours du cycle depuis le premier morceau du dessin.
        TContourImporte c;
        const TMorceau& premier = morceaux[depart];
        c.pts = premier.pts;
        int morceau = static_cast<int>(depart);
        int noeud = premier.noeuds[1];
        int boutArrivee = 1;
        // At each node the walk takes the arrival other than the one it came in by. It appends
        // that piece's points without the shared first point, reversed if it enters by the piece's
        // end. Example: A p→q, B r→q, C r→p. From A at q, B is taken reversed (r added). At r, C
        // is taken forward (p added). That gives p, q, r, p, and Nettoyer then drops the final p.
        for (std::size_t pas = 1; pas < composante.size(); ++pas) {
            const auto& arr = arrivees[static_cast<std::size_t>(noeud)];
            const auto suivant = arr[0] == std::pair{morceau, boutArrivee} ? arr[1] : arr[0];
            const TMorceau& m = morceaux[static_cast<std::size_t>(suivant.first)];
            if (suivant.second == 0)
                c.pts.insert(c.pts.end(), m.pts.begin() + 1, m.pts.end());
            else
                c.pts.insert(c.pts.end(), m.pts.rbegin() + 1, m.pts.rend());
            morceau = suivant.first;
            boutArrivee = 1 - suivant.second;
            noeud = m.noeuds[boutArrivee];
        }
        c.nom = NomEntite(*premier.entite);
        if (composante.size() > 1)
            c.nom += QStringLiteral(" + %1 entités").arg(composante.size() - 1);
        c.nom += QStringLiteral(", calque ") + premier.entite->Calque;
        c.calque = premier.entite->Calque;
        c.rang = premier.entite->Rang;
        Nettoyer(c.pts);
        // A loop with fewer than three distinct points, or with no area, counts as excluded rather
        // than failing the import.
        if (c.pts.size() < 3 || std::abs(AireSignee(c.pts, c.pts.front())) < 1e-12)
            ecartees.Noter(premier.entite->Type + QStringLiteral(" sans aire"));
        else
            contours.push_back(std::move(c));
    }
}

// ---------------------------------------------------------------- Unités

double Facteur(const QString& unite)
{
    if (unite == QLatin1String("mm"))
        return 0.001;
    if (unite == QLatin1String("cm"))
        return 0.01;
    if (unite == QLatin1String("pouce"))
        return 0.0254;
    // « m », and anything else, leaves values unchanged.
    return 1.0;
}

QString Coordonnee(double v)
{
    // Rounding to 1e-9 m hides floating noise: 0.1 + 0.2 is written as 0.3. Adding 0.0 turns −0
    // into 0. Values of 1e6 or more are written unrounded, since multiplying them by 1e9 would
    // lose precision.
    const double arrondi = std::round(v * 1e9) / 1e9 + 0.0;
    return ReelVersTexte(std::abs(v) < 1e6 ? arrondi : v);
}

void VerifierEtendue(const std::vector<P>& pts, const QString& nom)
{
    // The negated test also rejects NaN and infinite coordinates.
    for (const P& p : pts)
        if (!(std::abs(p.x) <= CoordonneeMax && std::abs(p.y) <= CoordonneeMax))
            throw EImport{QStringLiteral("%1 : coordonnées hors limites (plus de %2 m) ; vérifiez l'unité")
                              .arg(nom, ReelVersTexte(CoordonneeMax))};
}

TResultatImportDxf Importer(const TDessinDxf& dessin, const TOptionsImportDxf& options)
{
    TResultatImportDxf res;
    QString uniteFichier, erreur;
    // The header unit comes first. An option unit applies only to a drawing without a unit, or
    // must match it. A drawing in mm with option cm fails; no unit with option cm gives cm; no
    // unit on either side gives mm.
    if (!UniteDessinDxf(dessin, uniteFichier, erreur))
        throw EImport{erreur};
    QString unite = uniteFichier;
    if (!options.Unite.isEmpty()) {
        if (options.Unite != QLatin1String("mm") && options.Unite != QLatin1String("cm")
            && options.Unite != QLatin1String("m") && options.Unite != QLatin1String("pouce"))
            throw EImport{QStringLiteral("unité « %1 » inconnue : mm, cm ou m").arg(options.Unite)};
        if (!uniteFichier.isEmpty() && uniteFichier != options.Unite)
            throw EImport{QStringLiteral("le dessin est en %1 (en-tête, $INSUNITS) : l'unité %2 ne "
                                         "s'applique qu'à un dessin sans unité")
                              .arg(uniteFichier, options.Unite)};
        unite = options.Unite;
    }
    if (unite.isEmpty())
        unite = QStringLiteral("mm");
    const double k = Facteur(unite);

    // An empty layer option keeps every layer; otherwise layer names compare case-insensitively.
    auto retenue = [&](const QString& calque) {
        return options.Calque.isEmpty() || calque.compare(options.Calque, Qt::CaseInsensitive) == 0;
    };
    // Checked before any entity, so a misspelt layer name is reported with the list of the
    // drawing's layers.
    bool calquePresent = options.Calque.isEmpty();
    for (const QString& c : dessin.Calques)
        calquePresent = calquePresent || retenue(c);
    if (!calquePresent)
        throw EImport{QStringLiteral("aucune entité sur le calque « %1 » (calques du dessin : %2)")
                          .arg(options.Calque, dessin.Calques.join(QStringLiteral(", ")))};

    TEcartees ecartees;
    std::vector<TContourImporte> contours;
    std::vector<TMorceau> morceaux;
    double nbPoints = 0.0;
    for (const TEntiteDxf& e : dessin.Entites) {
        if (!retenue(e.Calque))
            continue;
        if (e.HorsPlan) {
            ecartees.Noter(e.Type + QStringLiteral(" hors du plan XY"));
            continue;
        }
        TContourImporte c;
        c.nom = NomEntite(e) + QStringLiteral(", calque ") + e.Calque;
        c.calque = e.Calque;
        c.rang = e.Rang;
        switch (e.Genre) {
        // A line only becomes a piece for Chainer; it never forms a contour by itself.
        case TEntiteDxf::Ligne: {
            TMorceau m;
            m.entite = &e;
            m.pts = {{e.X1 * k, e.Y1 * k}, {e.X2 * k, e.Y2 * k}};
            VerifierEtendue(m.pts, c.nom);
            if (Distance(m.pts[0], m.pts[1]) <= Doublon) {
                ecartees.Noter(QStringLiteral("LINE de longueur nulle"));
                continue;
            }
            morceaux.push_back(std::move(m));
            continue;
        }
        case TEntiteDxf::Arc: {
            const double r = e.Rayon * k;
            // Angles are in degrees, counter-clockwise. From 350° to 10°, fmod(−340, 360) = −340
            // and adding 360 gives 20°. Equal angles give 0, which becomes a full 360° sweep.
            double balayage = std::fmod(e.Angle2 - e.Angle1, 360.0);
            if (balayage <= 1e-9)
                balayage += 360.0;
            if (!(r > Doublon)) {
                ecartees.Noter(QStringLiteral("ARC de rayon nul"));
                continue;
            }
            const P centre{e.X1 * k, e.Y1 * k};
            // Checking the two corners of the bounding box covers every point the arc can produce.
            VerifierEtendue({{centre.x + r, centre.y + r}, {centre.x - r, centre.y - r}}, c.nom);
            const double a0 = e.Angle1 * Pi / 180.0;
            TMorceau m;
            m.entite = &e;
            // The piece starts on its exact start point. AjouterArc adds the rest and computes the
            // last point from its angle.
            m.pts = {{centre.x + r * std::cos(a0), centre.y + r * std::sin(a0)}};
            AjouterArc(m.pts, centre, r, a0, balayage * Pi / 180.0, nullptr);
            if (e.Miroir)
                Miroir(m.pts);
            nbPoints += static_cast<double>(m.pts.size());
            morceaux.push_back(std::move(m));
            continue;
        }
        case TEntiteDxf::Cercle: {
            const double r = e.Rayon * k;
            const P centre{e.X1 * k, e.Y1 * k};
            VerifierEtendue({{centre.x + r, centre.y + r}, {centre.x - r, centre.y - r}}, c.nom);
            // A circle too small to give three sides is excluded.
            if (!(r > Doublon) || NbCotes(r, 2.0 * Pi) < 3.0) {
                ecartees.Noter(QStringLiteral("CIRCLE trop petit"));
                continue;
            }
            // The circle starts at angle 0. Its last point is set equal to the first, and Nettoyer
            // then removes that duplicate.
            c.pts = {{centre.x + r, centre.y}};
            const P fin = c.pts.front();
            AjouterArc(c.pts, centre, r, 0.0, 2.0 * Pi, &fin);
            break;
        }
        case TEntiteDxf::Polyligne: {
            // The code reports these flag bits as a mesh and bit 8 as 3D; both are excluded.
            if (e.Drapeaux & (16 | 64)) {
                ecartees.Noter(e.Type + QStringLiteral(" maillage"));
                continue;
            }
            if (e.Drapeaux & 8) {
                ecartees.Noter(e.Type + QStringLiteral(" 3D"));
                continue;
            }
            std::vector<P> sommets;
            for (const TSommetDxf& s : e.Sommets)
                sommets.push_back({s.X * k, s.Y * k});
            VerifierEtendue(sommets, c.nom);
            if (sommets.size() < 2) {
                ecartees.Noter(e.Type + QStringLiteral(" sans aire"));
                continue;
            }
            // Une polyligne dessinée fermée sans en porter le drapeau (dernier
            // sommet sur le premier) est fermée.
            const bool fermee = e.Fermee || Distance(sommets.front(), sommets.back()) <= ToleranceRaccordDxf;
            if (!fermee) {
                ecartees.Noter(e.Type + QStringLiteral(" ouverte"));
                continue;
            }
            const std::size_t n = sommets.size();
            // With the closed flag there are n segments, the last one going back to the first
            // vertex. When closure is only implied by the last vertex, n − 1 segments reach it.
            // The bulge of vertex i shapes the segment that starts at i.
            const std::size_t nbSegments = e.Fermee ? n : n - 1;
            c.pts = {sommets.front()};
            for (std::size_t i = 0; i < nbSegments; ++i)
                AjouterSegment(c.pts, sommets[i], sommets[(i + 1) % n], e.Sommets[i].Renflement);
            break;
        }
        }
        if (e.Miroir)
            Miroir(c.pts);
        nbPoints += static_cast<double>(c.pts.size());
        // nbPoints counts the points produced before Nettoyer, summed over all entities so far.
        if (nbPoints > NbPointsMax)
            throw EImport{QStringLiteral("plus de %1 points : dessin trop détaillé pour une section")
                              .arg(ReelVersTexte(NbPointsMax))};
        Nettoyer(c.pts);
        if (c.pts.size() < 3 || std::abs(AireSignee(c.pts, c.pts.front())) < 1e-12) {
            ecartees.Noter(e.Type + QStringLiteral(" sans aire"));
            continue;
        }
        contours.push_back(std::move(c));
    }
    if (nbPoints > NbPointsMax)
        throw EImport{QStringLiteral("plus de %1 points : dessin trop détaillé pour une section")
                          .arg(ReelVersTexte(NbPointsMax))};
    // Chaining runs after every entity has been read, so pieces anywhere in the file can join. The
    // resulting loops are appended after the direct contours and are ordered by the sort below.
    Chainer(morceaux, contours, ecartees);
    // Each entity of any other kind on a kept layer is reported under its type.
    for (const TAutreEntiteDxf& a : dessin.Autres)
        if (retenue(a.Calque))
            ecartees.Noter(a.Type);
    res.Avertissement = ecartees.Vide() ? QString()
                                        : QStringLiteral("entités non importées : ") + ecartees.Texte();

    if (contours.empty()) {
        QString m = QStringLiteral("aucun contour fermé dans %1").arg(options.NomFichier);
        if (!options.Calque.isEmpty())
            m += QStringLiteral(" sur le calque « %1 »").arg(options.Calque);
        if (!res.Avertissement.isEmpty())
            m += QStringLiteral(" (") + res.Avertissement + QLatin1Char(')');
        throw EImport{m};
    }
    // A stable sort by rank restores file order. The first contour supplies the reference point
    // and begins the text.
    std::stable_sort(contours.begin(), contours.end(),
                     [](const TContourImporte& a, const TContourImporte& b) { return a.rang < b.rang; });

    // Contours qui se coupent ou se touchent, un même contour qui se
    // recoupe : balayage des segments par abscisse croissante. Deux contours
    // se touchent à moins de la flèche des arcs près (un cercle tangent au
    // bord en est écarté d'autant une fois découpé) ; un contour ne se
    // recoupe que s'il se coupe vraiment.
    struct TSegment {
        double xmin, xmax, ymin, ymax;
        int contour;
        int index;
    };
    std::vector<TSegment> segments;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const auto& pts = contours[i].pts;
        for (std::size_t j = 0; j < pts.size(); ++j) {
            const P a = pts[j], b = pts[(j + 1) % pts.size()];
            segments.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                                static_cast<int>(i), static_cast<int>(j)});
        }
    }
    // Segments are swept by increasing xmin. actifs keeps only segments whose xmax is still within
    // tol of the current xmin; since xmin never decreases, a dropped segment cannot meet any later
    // one.
    std::sort(segments.begin(), segments.end(),
              [](const TSegment& a, const TSegment& b) { return a.xmin < b.xmin; });
    const double tol = FlecheMaxDxf + ToleranceRaccordDxf;
    std::vector<const TSegment*> actifs;
    for (const TSegment& s : segments) {
        std::erase_if(actifs, [&](const TSegment* a) { return a->xmax < s.xmin - tol; });
        for (const TSegment* a : actifs) {
            if (a->ymax < s.ymin - tol || s.ymax < a->ymin - tol)
                continue;
            const auto& ps = contours[static_cast<std::size_t>(s.contour)].pts;
            const int n = static_cast<int>(ps.size());
            // Neighbouring segments of one contour (index gap 1, or n − 1 across the wrap) share a
            // vertex and are skipped. Other pairs from the same contour must really cross, within
            // Doublon, to count.
            if (a->contour == s.contour) {
                const int d = std::abs(a->index - s.index);
                if (d == 1 || d == n - 1)
                    continue;
            }
            const auto& pa = contours[static_cast<std::size_t>(a->contour)].pts;
            const int na = static_cast<int>(pa.size());
            if (!SegmentsSeRencontrent(pa[static_cast<std::size_t>(a->index)],
                                       pa[static_cast<std::size_t>((a->index + 1) % na)],
                                       ps[static_cast<std::size_t>(s.index)],
                                       ps[static_cast<std::size_t>((s.index + 1) % n)],
                                       a->contour == s.contour ? Doublon : tol))
                continue;
            if (a->contour == s.contour)
                throw EImport{QStringLiteral("le contour %1 se recoupe lui-même : import refusé")
                                  .arg(contours[static_cast<std::size_t>(s.contour)].nom)};
            // The two names are given in contour-index order, so the message does not depend on
            // which segment the sweep met first.
            const int c1 = std::min(a->contour, s.contour), c2 = std::max(a->contour, s.contour);
            throw EImport{QStringLiteral("les contours %1 et %2 se coupent ou se touchent : import refusé")
                              .arg(contours[static_cast<std::size_t>(c1)].nom,
                                   contours[static_cast<std::size_t>(c2)].nom)};
        }
        actifs.push_back(&s);
    }

    // Imbrication : la profondeur d'un contour est le nombre de ceux qui le
    // contiennent ; son parent, le plus petit d'entre eux.
    const P ref = contours.front().pts.front();
    for (TContourImporte& c : contours)
        c.aire = AireSignee(c.pts, ref);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        for (std::size_t j = 0; j < contours.size(); ++j) {
            // Contours neither cross nor touch at this point, so the position of one vertex
            // decides containment of the whole contour.
            if (i == j || !Dedans(contours[i].pts.front(), contours[j].pts))
                continue;
            ++contours[i].profondeur;
            // The smallest container by absolute area is the innermost. For an outer square, a
            // hole in it and an island in the hole, the island has depth 2 and the hole as its
            // parent.
            if (contours[i].parent < 0
                || std::abs(contours[j].aire) < std::abs(contours[static_cast<std::size_t>(contours[i].parent)].aire))
                contours[i].parent = static_cast<int>(j);
        }
    }

    // Sens des aiguilles d'une montre, premier sommet gardé.
    double aire = 0.0, mx = 0.0, my = 0.0;
    for (TContourImporte& c : contours) {
        if (c.aire > 0.0) {
            // Reversing everything after the first vertex makes the order clockwise while keeping
            // the vertex that carries the contour's name.
            std::reverse(c.pts.begin() + 1, c.pts.end());
            c.aire = -c.aire;
        }
        // Even depth is material and odd depth is a hole. A 10×10 square with a 2×2 hole gives 100
        // − 4 = 96, and the centroid moments combine the same way.
        const double signe = c.profondeur % 2 == 0 ? 1.0 : -1.0;
        const P g = CentreRelatif(c.pts, ref, c.aire);
        aire += signe * std::abs(c.aire);
        mx += signe * std::abs(c.aire) * g.x;
        my += signe * std::abs(c.aire) * g.y;
    }
    // The negation also refuses a NaN total.
    if (!(aire > 0.0))
        throw EImport{QStringLiteral("section d'aire nulle")};
    res.Aire = aire;
    res.XG = ref.x + mx / aire;
    res.YG = ref.y + my / aire;
    const P origine = options.OrigineCentre ? P{res.XG, res.YG} : P{};

    // Ordre du texte : chaque contour extérieur, puis ce qu'il contient.
    std::vector<int> ordre;
    // Depth-first walk: each contour is followed by its descendants, and siblings stay in rank
    // order. The recursion is as deep as the nesting.
    std::function<void(int)> suivre = [&](int parent) {
        for (std::size_t i = 0; i < contours.size(); ++i)
            if (contours[i].parent == parent) {
                ordre.push_back(static_cast<int>(i));
                suivre(static_cast<int>(i));
            }
    };
    suivre(-1);

    // Distinct layers of the kept contours, compared case-insensitively, in the spelling first
    // met.
    QStringList calques;
    for (const TContourImporte& c : contours)
        if (!calques.contains(c.calque, Qt::CaseInsensitive))
            calques << c.calque;
    const QString crlf = QStringLiteral("\r\n");
    QString& t = res.Texte;
    t = QStringLiteral("; importé de %1, %2 %3, unité %4, %5")
            .arg(Ansi(options.NomFichier),
                 options.Calque.isEmpty() && calques.size() > 1 ? QStringLiteral("calques")
                                                                : QStringLiteral("calque"),
                 Ansi(options.Calque.isEmpty() ? calques.join(QStringLiteral(", ")) : options.Calque), unite,
                 options.OrigineCentre ? QStringLiteral("origine au centre de gravité")
                                       : QStringLiteral("origine du dessin"))
        + crlf;
    if (options.OrigineCentre)
        t += QStringLiteral("; centre de gravité dans le dessin : X = %1 m, Y = %2 m")
                 .arg(Coordonnee(res.XG), Coordonnee(res.YG))
             + crlf;
    // The first contour in ordre has no parent and so depth 0; it is written without a marker.
    // Each later contour is preceded by PLEIN for even depth or VIDE for odd depth.
    bool premier = true;
    for (int i : ordre) {
        const TContourImporte& c = contours[static_cast<std::size_t>(i)];
        if (!premier)
            t += (c.profondeur % 2 == 0 ? QStringLiteral("PLEIN") : QStringLiteral("VIDE")) + crlf;
        premier = false;
        for (std::size_t j = 0; j < c.pts.size(); ++j) {
            t += Coordonnee(c.pts[j].x - origine.x) + QLatin1Char(' ') + Coordonnee(c.pts[j].y - origine.y);
            // Only the first vertex line carries the contour's name, after « ; ».
            if (j == 0)
                t += QStringLiteral(" ; ") + Ansi(c.nom);
            t += crlf;
        }
    }
    res.NbContours = static_cast<int>(contours.size());
    res.Ok = true;
    return res;
}

} // namespace

bool UniteDessinDxf(const TDessinDxf& dessin, QString& unite, QString& erreur)
{
    // Header codes −1 and 0 mean no unit. Codes 1, 4, 5 and 6 map to inch, mm, cm and m. Any other
    // code is an error telling the user to change the unit.
    switch (dessin.Insunits) {
    case -1:
    case 0:
        unite.clear();
        return true;
    case 1:
        unite = QStringLiteral("pouce");
        return true;
    case 4:
        unite = QStringLiteral("mm");
        return true;
    case 5:
        unite = QStringLiteral("cm");
        return true;
    case 6:
        unite = QStringLiteral("m");
        return true;
    default:
        erreur = QStringLiteral("unité du dessin non prise en charge ($INSUNITS = %1) : mm, cm, m ou pouce "
                                "attendus ; changez l'unité du dessin dans le logiciel de DAO")
                     .arg(dessin.Insunits);
        return false;
    }
}

TResultatImportDxf ImporterDxf(const TDessinDxf& dessin, const TOptionsImportDxf& options)
{
    // Only EImport is turned into an error result; any other exception passes through to the
    // caller.
    try {
        return Importer(dessin, options);
    } catch (const EImport& e) {
        TResultatImportDxf r;
        r.Erreur = e.message;
        return r;
    }
}

bool LireFichierDxf(const QString& chemin, TDessinDxf& dessin, QString& erreur)
{
    const QFileInfo info(chemin);
    // Checks run in order: existence, then directory or open failure, then read error, then DXF
    // parsing. A parse error is prefixed with the file name.
    if (!info.exists()) {
        erreur = QStringLiteral("fichier introuvable : %1").arg(chemin);
        return false;
    }
    QFile f(chemin);
    if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("impossible de lire le fichier %1%2")
                     .arg(chemin, info.isDir() ? QStringLiteral(" : c'est un dossier")
                                               : QStringLiteral(" : ") + f.errorString());
        return false;
    }
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        erreur = QStringLiteral("erreur de lecture de %1 : %2").arg(chemin, f.errorString());
        return false;
    }
    if (!LireDessinDxf(octets, dessin, erreur)) {
        erreur = QStringLiteral("%1 : %2").arg(info.fileName(), erreur);
        return false;
    }
    return true;
}

TResultatImportDxf ImporterFichierDxf(const QString& chemin, TOptionsImportDxf options)
{
    TDessinDxf dessin;
    TResultatImportDxf r;
    if (!LireFichierDxf(chemin, dessin, r.Erreur))
        return r;
    // Unless the caller gave a name, the file name without its folder is used in messages and in
    // the header line.
    if (options.NomFichier.isEmpty())
        options.NomFichier = QFileInfo(chemin).fileName();
    return ImporterDxf(dessin, options);
}
