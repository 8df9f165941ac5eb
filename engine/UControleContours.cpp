#include "engine/UControleContours.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

struct TCote {
    TV2R g; // extrémité la plus petite dans l'ordre (X, Y)
    TV2R d;
    std::size_t k = 0;
};

bool AvantXY(const TV2R& p, const TV2R& q)
{
    return p.X < q.X || (p.X == q.X && p.Y < q.Y);
}

// Signe du déterminant (b − a) ^ (c − a) : 1 à gauche, −1 à droite, 0 aligné
// aux arrondis près.
int Orientation(const TV2R& a, const TV2R& b, const TV2R& c)
{
    const double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - a.X, vy = c.Y - a.Y;
    const double det = ux * vy - uy * vx;
    const double echelle = std::fabs(ux * vy) + std::fabs(uy * vx);
    if (!(std::fabs(det) > 1e-12 * echelle))
        return 0;
    return det > 0 ? 1 : -1;
}

class TBalayage {
public:
    explicit TBalayage(const TPointsContour& pts) : FN(pts.size())
    {
        FCotes.reserve(FN);
        for (std::size_t k = 0; k < FN; ++k) {
            const TV2R& p = pts[k].copt;
            const TV2R& q = pts[(k + 1) % FN].copt;
            FCotes.push_back(AvantXY(q, p) ? TCote{q, p, k} : TCote{p, q, k});
        }
    }

    std::optional<TCotesCroises> Chercher()
    {
        if (FN < 4)
            return std::nullopt;
        // Événements : entrée du côté à son extrémité g, sortie à son
        // extrémité d ; à un même point, les entrées d'abord.
        struct TEvenement {
            TV2R p;
            bool sortie;
            std::size_t k;
        };
        std::vector<TEvenement> ev;
        ev.reserve(2 * FN);
        for (const TCote& c : FCotes) {
            // Côté de longueur nulle (point répété) : rien à croiser.
            if (c.g.X == c.d.X && c.g.Y == c.d.Y)
                continue;
            ev.push_back({c.g, false, c.k});
            ev.push_back({c.d, true, c.k});
        }
        std::sort(ev.begin(), ev.end(), [](const TEvenement& a, const TEvenement& b) {
            if (a.p.X != b.p.X)
                return a.p.X < b.p.X;
            if (a.p.Y != b.p.Y)
                return a.p.Y < b.p.Y;
            return a.sortie < b.sortie;
        });

        const auto dessous = [this](std::size_t a, std::size_t b) { return Dessous(a, b); };
        std::set<std::size_t, decltype(dessous)> actifs(dessous);
        std::vector<std::set<std::size_t, decltype(dessous)>::iterator> place(FN, actifs.end());
        for (const TEvenement& e : ev) {
            if (!e.sortie) {
                const auto it = actifs.insert(e.k).first;
                place[e.k] = it;
                if (it != actifs.begin())
                    if (auto r = Croisement(*std::prev(it), e.k))
                        return r;
                if (const auto suivant = std::next(it); suivant != actifs.end())
                    if (auto r = Croisement(e.k, *suivant))
                        return r;
            } else {
                const auto it = place[e.k];
                if (it == actifs.end())
                    continue;
                const auto suivant = std::next(it);
                if (it != actifs.begin() && suivant != actifs.end())
                    if (auto r = Croisement(*std::prev(it), *suivant))
                        return r;
                actifs.erase(it);
                place[e.k] = actifs.end();
            }
        }
        return std::nullopt;
    }

private:
    // Ordre des côtés actifs de bas en haut, au point où le dernier entré
    // commence : tant que rien ne s'est croisé à gauche du balayage, il ne
    // change pas.
    bool Dessous(std::size_t ia, std::size_t ib) const
    {
        if (ia == ib)
            return false;
        const TCote& a = FCotes[ia];
        const TCote& b = FCotes[ib];
        if (AvantXY(b.g, a.g)) {
            int o = Orientation(b.g, b.d, a.g);
            if (o == 0)
                o = Orientation(b.g, b.d, a.d);
            return o == 0 ? ia < ib : o < 0;
        }
        if (AvantXY(a.g, b.g)) {
            int o = Orientation(a.g, a.d, b.g);
            if (o == 0)
                o = Orientation(a.g, a.d, b.d);
            return o == 0 ? ia < ib : o > 0;
        }
        const int o = Orientation(a.g, a.d, b.d);
        return o == 0 ? ia < ib : o > 0;
    }

    bool Voisins(std::size_t a, std::size_t b) const
    {
        const std::size_t i = std::min(a, b), j = std::max(a, b);
        return j - i == 1 || (i == 0 && j == FN - 1);
    }

    std::optional<TCotesCroises> Croisement(std::size_t ia, std::size_t ib) const
    {
        if (Voisins(ia, ib))
            return std::nullopt;
        const TCote& a = FCotes[ia];
        const TCote& b = FCotes[ib];
        if (Orientation(a.g, a.d, b.g) * Orientation(a.g, a.d, b.d) < 0
            && Orientation(b.g, b.d, a.g) * Orientation(b.g, b.d, a.d) < 0)
            return TCotesCroises{std::min(ia, ib), std::max(ia, ib)};
        return std::nullopt;
    }

    std::size_t FN;
    std::vector<TCote> FCotes;
};

} // namespace

double AireHoraire(const TPointsContour& pts)
{
    const std::size_t n = pts.size();
    if (n < 3)
        return 0.0;
    // Coordonnées rapportées au premier point : l'aire d'un petit contour
    // loin de l'origine ne se perd pas dans les arrondis.
    const TV2R o = pts[0].copt;
    double s = 0.0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const TV2R& p = pts[k].copt;
        const TV2R& q = pts[k + 1].copt;
        s += (p.X - o.X) * (q.Y - o.Y) - (q.X - o.X) * (p.Y - o.Y);
    }
    return -s / 2;
}

std::optional<TCotesCroises> CroisementContour(const TPointsContour& pts)
{
    return TBalayage(pts).Chercher();
}
