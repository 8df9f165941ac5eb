// Le noyau central confronté à la recherche de l'axe neutre : sur une grille
// fine de points de passage, la section est entièrement comprimée
// exactement quand la charge est dans le noyau ; une charge sur son bord
// annule la contrainte du sommet de l'enveloppe qu'il touche.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "engine/UNoyauCentral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Section {
    const char* nom;
    const char* texte;
};

const Section Sections[] = {
    {"rectangle", "-1 -0.75\r\n-1 0.75\r\n1 0.75\r\n1 -0.75"},
    {"équerre", "0 0\r\n0 3\r\n1 3\r\n1 1\r\n3 1\r\n3 0"},
    {"T", "-3 -1\r\n-3 0\r\n-0.5 0\r\n-0.5 4\r\n0.5 4\r\n0.5 0\r\n3 0\r\n3 -1"},
    {"carré évidé excentré", "0 0\r\n0 4\r\n4 4\r\n4 0\r\nVIDE\r\n0.5 0.5\r\n0.5 2\r\n3 2\r\n3 0.5"},
};

class NoyauResolution : public testing::TestWithParam<Section> {
protected:
    void SetUp() override
    {
        DA.InitDA();
        DA.Data.txtcoo = QString::fromUtf8(GetParam().texte);
        DA.Data.TN = 100;
        ASSERT_TRUE(ChargerContours(DA));
        noyau = TNoyauCentral::Calculer(DA.Data.contours);
        ASSERT_TRUE(noyau.Valide) << noyau.Statut.toStdString();
        // Aire de la section entière, par la découpe d'un axe qui la laisse
        // toute du côté comprimé.
        TContours c = DA.Data.contours;
        const double ymin = c.XYmin.Y;
        ASSERT_TRUE(c.CarMecaContoursComprimes(TDroite2D{0, 1, -(ymin - 1)}, TV2R(0, ymin + 1)));
        aireTotale = c.cm.sxy;
    }

    // Calcule la charge passant par P ; vrai quand une solution est trouvée.
    bool Resoudre(const TV2R& P)
    {
        DA.Data.TMy = DA.Data.TN * P.X;
        DA.Data.TMx = -DA.Data.TN * P.Y;
        return ChercherSolution(DA, F);
    }

    TDonneesAppli DA;
    TFenetreCalculSansEcran F;
    TNoyauCentral noyau;
    double aireTotale = 0;
};

TEST_P(NoyauResolution, GrilleFine)
{
    const TContours& c = DA.Data.contours;
    constexpr int n = 60;
    int dedans = 0, dehors = 0;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const TV2R P(c.XYmin.X + (c.XYmax.X - c.XYmin.X) * i / n,
                         c.XYmin.Y + (c.XYmax.Y - c.XYmin.Y) * j / n);
            // Une bande étroite autour du bord est laissée à la précision de
            // la recherche.
            const double r = noyau.RapportContrainteMin(P);
            if (std::fabs(r) < 0.01)
                continue;
            const bool solution = Resoudre(P);
            const bool toutComprime =
                solution && std::fabs(DA.Data.contours.cm.sxy - aireTotale) <= 1e-9 * aireTotale;
            EXPECT_EQ(toutComprime, noyau.Contient(P))
                << "charge en (" << P.X << ", " << P.Y << "), rapport " << r << ", aire "
                << DA.Data.contours.cm.sxy << " / " << aireTotale;
            (noyau.Contient(P) ? dedans : dehors)++;
        }
    }
    // La grille traverse vraiment le noyau.
    EXPECT_GT(dedans, 20);
    EXPECT_GT(dehors, 20);
}

TEST_P(NoyauResolution, ChargeSurLeBord)
{
    // Recherche poussée : la variation relative d'arrêt est de 1e-10.
    DA.Data.precision = 0.000001;
    DA.Data.maxiter = 9999;
    const aryTV2R& s = noyau.sommets;
    const aryTV2R& h = noyau.enveloppe;
    const std::size_t m = s.size();
    for (std::size_t i = 0; i < m; ++i) {
        // Au sommet i, l'axe neutre porte le côté h[i] -> h[i+1] ; au milieu
        // du côté s[i] -> s[i+1] du noyau, il tourne autour de h[i+1].
        struct Cas {
            TV2R P;
            std::vector<TV2R> nuls;
        };
        const TV2R milieu((s[i].X + s[(i + 1) % m].X) / 2, (s[i].Y + s[(i + 1) % m].Y) / 2);
        for (const Cas& k : {Cas{s[i], {h[i], h[(i + 1) % m]}}, Cas{milieu, {h[(i + 1) % m]}}}) {
            SCOPED_TRACE(testing::Message() << "charge en (" << k.P.X << ", " << k.P.Y << ")");
            ASSERT_TRUE(Resoudre(k.P)) << F.PnInfo.toStdString();
            const TDroite2D& d = DA.Data.contours.AxN.drt;
            const auto sigma = [&d](const TV2R& q) { return d.a * q.X + d.b * q.Y + d.c; };
            double smax = 0;
            for (const TV2R& q : h)
                smax = std::max(smax, sigma(q));
            ASSERT_GT(smax, 0);
            for (const TV2R& q : k.nuls)
                EXPECT_NEAR(sigma(q) / smax, 0.0, 1e-6) << "sommet (" << q.X << ", " << q.Y << ")";
            for (const TV2R& q : h)
                EXPECT_GE(sigma(q) / smax, -1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, NoyauResolution, testing::ValuesIn(Sections),
                         [](const testing::TestParamInfo<Section>& i) {
                             return std::string("s") + std::to_string(i.index);
                         });

} // namespace
