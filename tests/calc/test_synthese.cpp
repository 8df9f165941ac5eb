// Synthèse d'un calcul : part comprimée, excentricités et plus grande
// contrainte, contrôlées sur les formes fermées du rectangle en flexion
// composée ; lignes et textes du récapitulatif d'un document.
#include "calc/UFenetreSansEcran.h"
#include "calc/URecapitulatif.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <ostream>

namespace {

// Rectangle B × H (X × Y) de coin bas gauche (x0, y0), sens horaire.
QString Rectangle(double B, double H, double x0 = 0.0, double y0 = 0.0)
{
    auto p = [](double x, double y) {
        return QString::number(x, 'g', 17) + QLatin1Char(' ') + QString::number(y, 'g', 17)
               + QStringLiteral("\r\n");
    };
    return p(x0, y0) + p(x0, y0 + H) + p(x0 + B, y0 + H) + p(x0 + B, y0);
}

void Preparer(TDonneesAppli& DA, const QString& coo, double N, double Mx, double My)
{
    DA.InitDA();
    DA.Data.txtcoo = coo;
    DA.Data.TN = N;
    DA.Data.TMx = Mx;
    DA.Data.TMy = My;
}

struct CasRectangle {
    const char* nom;
    double B, H;  // m
    double x0, y0; // coin bas gauche
    double N;     // kN
    double e;     // excentricité par rapport au centre, le long de X (m)
};

void PrintTo(const CasRectangle& k, std::ostream* os)
{
    *os << k.nom;
}

class SyntheseRectangle : public ::testing::TestWithParam<CasRectangle> {};

// Flexion composée d'un rectangle selon X, charge à e du centre : dans le
// noyau (e ≤ B/6) toute la section est comprimée et σmax = N/(BH)·(1 + 6e/B) ;
// au-delà, la largeur comprimée est 3(B/2 − e) et σmax = 2N / (3H(B/2 − e)),
// sur le bord X = x0 + B.
TEST_P(SyntheseRectangle, FormesFermees)
{
    const CasRectangle& k = GetParam();
    const double xc = k.x0 + k.B / 2, yc = k.y0 + k.H / 2;
    TDonneesAppli DA;
    // Moments à l'origine d'une charge passant par (xc + e, yc).
    Preparer(DA, Rectangle(k.B, k.H, k.x0, k.y0), k.N, -k.N * yc, k.N * (xc + k.e));
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();

    const TSyntheseCalcul s = SyntheseCalcul(DA);
    ASSERT_TRUE(s.resolu);
    const bool noyau = k.e <= k.B / 6;
    const double part = noyau ? 100.0 : 100.0 * 3.0 * (k.B / 2 - k.e) / k.B;
    const double ctrmax = (noyau ? k.N / (k.B * k.H) * (1 + 6 * k.e / k.B)
                                 : 2 * k.N / (3 * k.H * (k.B / 2 - k.e)))
                          / 1000.0;
    EXPECT_NEAR(s.aire_section, k.B * k.H, 1e-9 * k.B * k.H);
    EXPECT_NEAR(s.part_comprimee, part, 1e-4);
    EXPECT_NEAR(s.aire_comprimee, part / 100.0 * k.B * k.H, 1e-6 * k.B * k.H);
    EXPECT_LE(s.part_comprimee, 100.0);
    EXPECT_NEAR(s.ctrmax, ctrmax, 1e-5 * ctrmax);
    EXPECT_EQ(s.ctrmax, DA.Data.contours.ctrmax);
    EXPECT_NEAR(s.point_ctrmax.X, k.x0 + k.B, 1e-9);
    EXPECT_TRUE(std::fabs(s.point_ctrmax.Y - k.y0) < 1e-9 || std::fabs(s.point_ctrmax.Y - k.y0 - k.H) < 1e-9)
        << s.point_ctrmax.Y;
    ASSERT_TRUE(s.exc_definie);
    EXPECT_NEAR(s.ex, xc + k.e, 1e-12);
    EXPECT_NEAR(s.ey, yc, 1e-12);
    EXPECT_EQ(TexteZoneComprimee(s), QStringLiteral(" ; zone comprimée %1 %").arg(std::lround(part)));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SyntheseRectangle,
    ::testing::Values(CasRectangle{"hors_noyau_e_B_4", 2.0, 1.5, -1.0, -0.75, 300, 0.5},
                      CasRectangle{"hors_noyau_e_B_3", 1.0, 1.0, -0.5, -0.5, 100, 0.3},
                      CasRectangle{"hors_noyau_loin_origine", 3.0, 2.0, 1000.0, 500.0, 800, 0.9},
                      CasRectangle{"hors_noyau_presque_au_bord", 2.0, 1.0, -1.0, -0.5, 100, 0.9},
                      CasRectangle{"dans_noyau_e_B_12", 2.0, 1.5, -1.0, -0.75, 300, 2.0 / 12},
                      CasRectangle{"dans_noyau_e_0_05", 1.0, 1.0, -0.5, -0.5, 100, 0.05}));

TEST(Synthese, SectionEvideeToutEntiereComprimee)
{
    // Carré de 2 m percé d'un vide de 0.6 m, charge au centre : la part se
    // rapporte à l'aire nette (4 − 0.36 m²), pas à celle du contour plein.
    TDonneesAppli DA;
    Preparer(DA,
             QStringLiteral("-1 -1\r\n-1 1\r\n1 1\r\n1 -1\r\nVIDE\r\n-0.3 -0.3\r\n-0.3 0.3\r\n0.3 0.3\r\n0.3 -0.3"),
             364, 0, 0);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();
    const TSyntheseCalcul s = SyntheseCalcul(DA);
    EXPECT_NEAR(s.aire_section, 3.64, 1e-12);
    EXPECT_NEAR(s.part_comprimee, 100.0, 1e-6);
    EXPECT_NEAR(s.ctrmax, 0.1, 1e-6);
    EXPECT_EQ(TexteZoneComprimee(s), QStringLiteral(" ; zone comprimée 100 %"));
}

TEST(Synthese, SansSolutionNiCharge)
{
    // Charge hors de la section : pas de zone comprimée, mais les
    // excentricités restent celles des données ; N = 0 n'en a pas.
    TDonneesAppli DA;
    Preparer(DA, Rectangle(1, 1, -0.5, -0.5), 100, 20, 80);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    TSyntheseCalcul s = SyntheseCalcul(DA);
    EXPECT_FALSE(s.resolu);
    EXPECT_EQ(s.part_comprimee, 0.0);
    EXPECT_EQ(s.ctrmax, 0.0);
    ASSERT_TRUE(s.exc_definie);
    EXPECT_DOUBLE_EQ(s.ex, 0.8);
    EXPECT_DOUBLE_EQ(s.ey, -0.2);

    DA.Data.TN = 0.0;
    s = SyntheseCalcul(DA);
    EXPECT_FALSE(s.exc_definie);
}

// ---------------------------------------------------------------- Récapitulatif

TDonneesAppli* Nouveau(std::vector<std::unique_ptr<TDonneesAppli>>& pile, const QString& repere,
                       const QString& coo, double N, double Mx, double My)
{
    pile.push_back(std::make_unique<TDonneesAppli>());
    TDonneesAppli* DA = pile.back().get();
    Preparer(*DA, coo, N, Mx, My);
    DA->Repere = repere;
    return DA;
}

class Recapitulatif : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString carre = Rectangle(1, 1, -0.5, -0.5);
        // Dans le noyau, hors du noyau, charge hors de la section, données que
        // la fenêtre refuse (maxiter lu d'un fichier), calcul illisible.
        R.lignes << LigneRecap(QStringLiteral("S1"), *Nouveau(pile, QStringLiteral("P1"), carre, 100, 0, 5))
                 << LigneRecap(QStringLiteral("S2"), *Nouveau(pile, QStringLiteral("P2"), carre, 100, 0, 30));
        R.lignes << LigneRecap(QStringLiteral("S3"), *Nouveau(pile, QStringLiteral("P3"), carre, 100, 0, 80));
        TDonneesAppli* refuse = Nouveau(pile, QStringLiteral("P;4"), carre, 100, 0, 5);
        refuse->Data.maxiter = 1;
        R.lignes << LigneRecap(QStringLiteral("S4"), *refuse);
        R.lignes << LigneIllisible(QStringLiteral("S5"), QStringLiteral("nombre illisible"));
    }

    std::vector<std::unique_ptr<TDonneesAppli>> pile;
    TRecapitulatif R;
};

TEST_F(Recapitulatif, EtatsEtGrandeursDesLignes)
{
    ASSERT_EQ(R.lignes.size(), 5);
    const TEtatRecap attendus[] = {TEtatRecap::Solution, TEtatRecap::Solution, TEtatRecap::PasDeSolution,
                                   TEtatRecap::DonneesRefusees, TEtatRecap::Illisible};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(R.lignes[i].etat, attendus[i]) << i << " " << R.lignes[i].statut.toStdString();
    EXPECT_NEAR(R.lignes[0].synthese.ctrmax, 0.130, 1e-6);
    EXPECT_NEAR(R.lignes[0].synthese.part_comprimee, 100.0, 1e-6);
    EXPECT_NEAR(R.lignes[1].synthese.ctrmax, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(R.lignes[1].synthese.part_comprimee, 60.0, 1e-4);
    EXPECT_EQ(R.lignes[2].statut, QStringLiteral("PAS DE SOLUTION"));
    // La ligne ne touche pas à l'enregistrement.
    for (const auto& DA : pile) {
        EXPECT_EQ(DA->ResultatCalcul(), 0);
        EXPECT_FALSE(DA->Data.calcul_ok);
    }
    EXPECT_EQ(R.IndexCtrMax(), 1);
    EXPECT_EQ(R.IndexPartMin(), 1);
}

TEST_F(Recapitulatif, ContrainteAdmissibleEtDefaillances)
{
    // Sans σadm : seules les lignes sans solution sont défaillantes.
    EXPECT_EQ(R.Entete().size(), 10);
    EXPECT_FALSE(R.Defaillante(R.lignes[0]));
    EXPECT_FALSE(R.Defaillante(R.lignes[1]));
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(R.Defaillante(R.lignes[i])) << i;
    EXPECT_FALSE(R.Rapport(R.lignes[1]).has_value());

    R.sigmaAdm = 0.2;
    ASSERT_EQ(R.Entete().size(), 11);
    EXPECT_EQ(R.Entete().last(), QStringLiteral("σmax/σadm"));
    EXPECT_NEAR(*R.Rapport(R.lignes[0]), 0.65, 1e-6);
    EXPECT_FALSE(R.Defaillante(R.lignes[0]));
    EXPECT_TRUE(R.Defaillante(R.lignes[1])); // 0.333 > 0.2
    EXPECT_EQ(R.Cellules(R.lignes[1]).last(), QStringLiteral("1.67"));
    EXPECT_EQ(R.Cellules(R.lignes[2]).last(), QString());

    R.lignes = R.lignes.mid(0, 2);
    EXPECT_FALSE(R.Conforme());
    R.sigmaAdm = 1.0 / 3.0 + 1e-6;
    EXPECT_TRUE(R.Conforme());
    R.sigmaAdm.reset();
    EXPECT_TRUE(R.Conforme());
}

// Une charge dans la boîte englobante d'une équerre mais hors de son
// enveloppe convexe : ni l'itération ni le complément ne convergent. La
// ligne le dit (et non « pas de solution »), sans σmax, et compte comme
// défaillante même sans σadm.
TEST(RecapitulatifPasDeConvergence, EtatStatutEtDefaillance)
{
    TDonneesAppli DA;
    Preparer(DA, QStringLiteral("0 0\r\n0 3\r\n0.5 3\r\n0.5 0.5\r\n2 0.5\r\n2 0"), 100, -180, 130);
    TRecapitulatif R;
    R.lignes << LigneRecap(QStringLiteral("E1"), DA);
    const TLigneRecap& l = R.lignes[0];
    EXPECT_EQ(l.etat, TEtatRecap::PasDeConvergence);
    EXPECT_EQ(l.statut, QStringLiteral("pas de convergence, contrôlez le résultat"));
    EXPECT_TRUE(R.Defaillante(l));
    EXPECT_FALSE(R.Conforme());
    const QStringList c = R.Cellules(l);
    ASSERT_EQ(c.size(), 10);
    EXPECT_EQ(c[9], QStringLiteral("pas de convergence")); // état
    EXPECT_EQ(c[7], QString());                           // σmax
    EXPECT_EQ(R.Json()[0].toObject()[QStringLiteral("etat")].toString(), QStringLiteral("pas de convergence"));
}

TEST_F(Recapitulatif, TextesPourTableurCsvEtJson)
{
    R.sigmaAdm = 0.5;
    const QStringList tab = R.TexteTabule().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(tab.size(), 6);
    EXPECT_EQ(tab[0], QStringLiteral("onglet\trepère\tN (kN)\tMx (kN.m)\tMy (kN.m)\tex (m)\tey (m)\t"
                                     "σmax (MPa)\tzone comprimée (%)\tétat\tσmax/σadm"));
    EXPECT_EQ(tab[1], QStringLiteral("S1\tP1\t100.00\t0.00\t5.00\t0.050\t0.000\t0.130\t100.0\tsolution\t0.26"));
    EXPECT_EQ(tab[2], QStringLiteral("S2\tP2\t100.00\t0.00\t30.00\t0.300\t0.000\t0.333\t60.0\tsolution\t0.67"));
    EXPECT_EQ(tab[3], QStringLiteral("S3\tP3\t100.00\t0.00\t80.00\t0.800\t0.000\t\t\tpas de solution\t"));
    EXPECT_EQ(tab[5], QStringLiteral("S5\t\t\t\t\t\t\t\t\tillisible\t"));

    const QStringList csv = R.TexteCsv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 6);
    const QString citee = QStringLiteral("S4;") + QLatin1Char('"') + QStringLiteral("P;4") + QLatin1Char('"');
    EXPECT_TRUE(csv[4].startsWith(citee + QStringLiteral(";100.00;"))) << csv[4].toStdString();
    EXPECT_TRUE(csv[4].endsWith(QStringLiteral(";données refusées;")));

    const QStringList aligne = R.TexteAligne().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(aligne.size(), 6);
    // Les colonnes numériques sont cadrées à droite : σmax finit au même
    // endroit sur chaque ligne résolue.
    const qsizetype fin = aligne[0].indexOf(QStringLiteral("σmax (MPa)")) + 10;
    EXPECT_EQ(aligne[1].mid(fin - 5, 5), QStringLiteral("0.130"));
    EXPECT_EQ(aligne[2].mid(fin - 5, 5), QStringLiteral("0.333"));

    const QJsonArray j = R.Json();
    ASSERT_EQ(j.size(), 5);
    const QJsonObject o = j[1].toObject();
    EXPECT_EQ(o[QStringLiteral("etat")].toString(), QStringLiteral("solution"));
    EXPECT_NEAR(o[QStringLiteral("part_comprimee")].toDouble(), 60.0, 1e-4);
    EXPECT_NEAR(o[QStringLiteral("point_ctrmax")].toArray()[0].toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(o[QStringLiteral("rapport_sigma_adm")].toDouble(), 2.0 / 3.0, 1e-6);
    EXPECT_FALSE(o[QStringLiteral("depasse")].toBool());
    const QJsonObject sans = j[2].toObject();
    EXPECT_TRUE(sans[QStringLiteral("ctrmax")].isNull());
    EXPECT_TRUE(sans[QStringLiteral("depasse")].toBool());
    EXPECT_TRUE(j[4].toObject()[QStringLiteral("N")].isNull());

    EXPECT_EQ(R.TexteExtremes(),
              QStringLiteral("σmax la plus grande : 0.333 MPa (onglet « S2 »), 0.67 de σadm ; "
                             "zone comprimée la plus petite : 60.0 % (onglet « S2 »)"));
}

TEST(ContrainteAdmissible, Lecture)
{
    struct Cas {
        const char* texte;
        bool valide;
        bool valeur;
    };
    const Cas cas[] = {{"", true, false},     {"  ", true, false},   {"0.25", true, true},
                       {"2E-1", true, true},  {"0", false, false},   {"-0.3", false, false},
                       {"0,25", false, false}, {"abc", false, false}, {"1E400", false, false}};
    for (const Cas& c : cas) {
        const QString t = QString::fromLatin1(c.texte);
        EXPECT_EQ(ContrainteAdmissibleValide(t), c.valide) << c.texte;
        EXPECT_EQ(LireContrainteAdmissible(t).has_value(), c.valeur) << c.texte;
    }
    EXPECT_DOUBLE_EQ(*LireContrainteAdmissible(QStringLiteral("2E-1")), 0.2);
}

} // namespace
