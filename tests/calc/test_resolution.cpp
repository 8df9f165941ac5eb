// Recherche itérative de l'axe neutre : les carrés de référence, les échecs
// et leurs messages, le critère de convergence, le système d'équilibre
// singulier, et la logique de la fenêtre (validation, affichage).
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Carré de 1 m de côté centré sur l'origine, dans le sens horaire.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
// Le même dans le sens trigonométrique.
const QString CarreTrigo = QStringLiteral("-0.5 -0.5\r\n0.5 -0.5\r\n0.5 0.5\r\n-0.5 0.5");
// Équerre : âme de 0.5 m sur 3 m, aile de 2 m sur 0.5 m.
const QString Equerre = QStringLiteral("0 0\r\n0 3\r\n0.5 3\r\n0.5 0.5\r\n2 0.5\r\n2 0");

class Resolution : public ::testing::Test {
protected:
    void SetUp() override { DA.InitDA(); }

    void Calculer(const QString& coo, double N, double Mx, double My)
    {
        DA.Data.txtcoo = coo;
        DA.Data.TN = N;
        DA.Data.TMx = Mx;
        DA.Data.TMy = My;
        ::Calculer(DA, F);
    }

    TDonneesAppli DA;
    TFenetreCalculSansEcran F;
};

TEST_F(Resolution, CarreEntierementComprime)
{
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    EXPECT_EQ(F.M, QStringLiteral("Résultat en 23 itérations\r\n"
                                  "Equation de l'axe neutre :\r\n"
                                  " 60 * X + 0 * Y + 100 = 0\r\n"
                                  "        X              Y           contrainte (MPa)\r\n"
                                  "       -0.500         -0.500          0.070\r\n"
                                  "       -0.500          0.500          0.070\r\n"
                                  "        0.500          0.500          0.130\r\n"
                                  "        0.500         -0.500          0.130\r\n"));
    EXPECT_TRUE(DA.Data.section_ok);
    EXPECT_TRUE(DA.Data.exc_ok);
    EXPECT_TRUE(DA.Data.calcul_ok);
    EXPECT_EQ(DA.Data.exc_x, 0.05);
    EXPECT_EQ(DA.Data.exc_y, 0.0);
    EXPECT_EQ(DA.Data.nbiter, 23);
    EXPECT_EQ(DA.ResultatCalcul(), 1);
    EXPECT_NEAR(DA.Data.axe.a, 60, 1e-4);
    EXPECT_EQ(DA.Data.axe.b, 0.0);
    EXPECT_NEAR(DA.Data.axe.c, 100, 1e-4);
    EXPECT_NEAR(DA.Data.contours.ctrmax, 0.13, 1e-6);
    EXPECT_EQ(F.NbDessins, 1);
}

TEST_F(Resolution, CarrePartiellementComprime)
{
    Calculer(Carre, 100, 0, 30);
    EXPECT_EQ(DA.ResultatCalcul(), 1);
    const QStringList lignes = F.M.split(QStringLiteral("\r\n"));
    ASSERT_GE(lignes.size(), 5);
    EXPECT_EQ(lignes[1], QStringLiteral("Equation de l'axe neutre :"));
    EXPECT_EQ(lignes[2], QStringLiteral(" 555.6 * X + 0 * Y + 55.56 = 0"));
    EXPECT_TRUE(F.M.endsWith(QStringLiteral("\r\n")));

    // Seule la partie X >= -0.1 est comprimée ; la liste commence et finit
    // sur l'axe neutre, où la contrainte est nulle aux arrondis près.
    const TContour& ctr = DA.Data.contours.ctrs.at(0);
    ASSERT_EQ(ctr.contraintes.size(), 4u);
    EXPECT_NEAR(ctr.ptspos.front().X, -0.1, 1e-5);
    EXPECT_NEAR(ctr.ptspos[3].X, -0.1, 1e-5);
    EXPECT_NEAR(ctr.contraintes.front(), 0.0, 1e-6);
    EXPECT_NEAR(ctr.contraintes.back(), 0.0, 1e-6);
    EXPECT_NEAR(DA.Data.contours.ctrmax, 1.0 / 3.0, 1e-5);
    EXPECT_TRUE(lignes[4].endsWith(QStringLiteral("0.000")));
    EXPECT_TRUE(lignes[5].endsWith(QStringLiteral("0.333")));
    EXPECT_NEAR(DA.Data.contours.cm.sxy, 0.6, 1e-5);
}

// Issues sans solution : message de la ligne d'état, drapeaux, état du
// calcul, mémo vide et dessin refait une fois.
struct CasEchec {
    const char* nom;
    QString coo;
    double N, Mx, My;
    int maxiter;
    QString statut;
    bool exc_ok;
};

class EchecsDeLaRecherche : public Resolution, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(EchecsDeLaRecherche, LigneDEtatEtDrapeaux)
{
    const CasEchec& k = GetParam();
    // Un calcul réussi auparavant : rien n'en doit survivre.
    Calculer(Carre, 100, 0, 5);
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    F.NbDessins = 0;
    DA.Data.maxiter = k.maxiter;

    Calculer(k.coo, k.N, k.Mx, k.My);
    EXPECT_EQ(F.PnInfo, k.statut);
    EXPECT_TRUE(F.M.isEmpty());
    EXPECT_TRUE(DA.Data.section_ok);
    EXPECT_EQ(DA.Data.exc_ok, k.exc_ok);
    EXPECT_FALSE(DA.Data.calcul_ok);
    EXPECT_EQ(DA.ResultatCalcul(), -1);
    EXPECT_EQ(DA.Data.axe, TDroite2D{});
    EXPECT_EQ(F.NbDessins, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EchecsDeLaRecherche,
    ::testing::Values(
        // Refusé avant toute itération, le contour nommé.
        CasEchec{"sens_trigonometrique", CarreTrigo, 100, 0, 5, 100,
                 QStringLiteral("coordonnées, contour 1 (lignes 1 à 4) : saisi dans le sens inverse des aiguilles d'une montre"), false},
        CasEchec{"charge_hors_section", Carre, 100, 0, 80, 100, QStringLiteral("PAS DE SOLUTION"),
                 false},
        CasEchec{"charge_hors_section_en_y", Carre, 100, 60, 0, 100,
                 QStringLiteral("PAS DE SOLUTION"), false},
        CasEchec{"effort_normal_nul", Carre, 0, 0, 5, 100, TextesCalcul::SansTraction, false},
        CasEchec{"traction", Carre, -100, 0, 30, 100, TextesCalcul::SansTraction, false},
        // Excentricité démesurée : le quotient My/N déborde.
        CasEchec{"excentricite_infinie", Carre, 1e-300, 0, 1e9, 100,
                 QStringLiteral("PAS DE SOLUTION"), false},
        CasEchec{"premier_contour_de_deux_points",
                 QStringLiteral("-0.5 -0.5\r\n0.5 0.5\r\nPLEIN\r\n-0.5 -0.5\r\n-0.5 0.5\r\n"
                                "0.5 0.5\r\n0.5 -0.5"),
                 100, 0, 5, 100, QStringLiteral("PAS DE SOLUTION"), true},
        // Dans la boîte englobante de l'équerre mais hors de son enveloppe
        // convexe : ni l'itération moyennée ni le complément par la méthode
        // de Newton ne trouvent de champ, avec une itération ou cent.
        CasEchec{"hors_enveloppe_une_iteration", Equerre, 100, -180, 130, 1,
                 QStringLiteral("pas de convergence, contrôlez le résultat"), true},
        CasEchec{"hors_enveloppe", Equerre, 100, -180, 130, 100,
                 QStringLiteral("pas de convergence, contrôlez le résultat"), true},
        // Vide plus large que la partie pleine (contours sécants, non
        // détectés) : l'inertie nette autour de l'axe Y est nulle, le
        // système d'équilibre est singulier dès le premier pas.
        CasEchec{"systeme_singulier",
                 QStringLiteral("-1 -1\r\n-1 1\r\n1 1\r\n1 -1\r\nVIDE\r\n-2 -0.125\r\n"
                                "-2 0.125\r\n2 0.125\r\n2 -0.125"),
                 100, 0, 10, 100, QStringLiteral("division par zéro"), true},
        // Coordonnées démesurées : les produits des caractéristiques
        // débordent les doubles.
        CasEchec{"depassement_dans_l_equilibre",
                 QStringLiteral("-1E60 -1E60\r\n-1E60 1E60\r\n1E60 1E60\r\n1E60 -1E60"), 100, 0,
                 5, 100, QStringLiteral("dépassement de capacité en virgule flottante"), true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Resolution, LesIterationsEpuiseesValentMaxIter)
{
    DA.Data.maxiter = 1;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.nbiter, 1);
    DA.Data.maxiter = 7;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.nbiter, 7);
}

TEST_F(Resolution, SansContourRienNEstCalcule)
{
    Calculer(Carre, 100, 0, 5);
    ASSERT_TRUE(DA.Data.calcul_ok);
    F.NbDessins = 0;
    F.PnInfo = QStringLiteral("état précédent");

    Calculer(QStringLiteral("; rien que des commentaires\r\n\r\n   \r\n"), 100, 0, 5);
    EXPECT_FALSE(DA.Data.section_ok);
    EXPECT_EQ(DA.ResultatCalcul(), -1);
    EXPECT_TRUE(F.M.isEmpty());
    // La ligne d'état, calcul_ok et le dessin restent tels quels.
    EXPECT_EQ(F.PnInfo, QStringLiteral("état précédent"));
    EXPECT_TRUE(DA.Data.calcul_ok);
    EXPECT_EQ(F.NbDessins, 0);
}

TEST_F(Resolution, VideRetrancheSectionEntierementComprimee)
{
    // Carré de 2 m percé d'un vide [0, 0.9] x [-0.5, 0.5] : charge dans le
    // noyau, toute la section reste comprimée et le champ est la solution
    // élastique de la section nette :
    //   A = 3.1, Hy = −0.405, Hx = 0, Jy = 4/3 − 0.243, Jxy = 0
    //   a·Jy + c·Hy = My ; a·Hy + c·A = N ; b = 0.
    Calculer(QStringLiteral("-1 -1\r\n-1 1\r\n1 1\r\n1 -1\r\nVIDE\r\n0 -0.5\r\n0 0.5\r\n"
                            "0.9 0.5\r\n0.9 -0.5"),
             100, 0, 10);
    ASSERT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();
    const double A = 3.1, Hy = -0.405, Jy = 4.0 / 3.0 - 0.243, N = 100, My = 10;
    const double a = (My * A - N * Hy) / (Jy * A - Hy * Hy);
    const double c = (N - a * Hy) / A;
    EXPECT_NEAR(DA.Data.axe.a, a, 1e-4 * std::fabs(a));
    EXPECT_NEAR(DA.Data.axe.b, 0.0, 1e-9);
    EXPECT_NEAR(DA.Data.axe.c, c, 1e-4 * c);
    ASSERT_EQ(DA.Data.contours.ctrs.size(), 2u);
    EXPECT_EQ(DA.Data.contours.ctrs[1].contraintes.size(), 4u);
    EXPECT_NEAR(DA.Data.contours.cm.sxy, A, 1e-9);
}

// Arrêt sur le déplacement des coefficients : la variation de
// E = |a| + |b| + |c| seule s'annule aussi quand a et c bougent en sens
// contraires, et des solutions fausses passaient pour convergées (0.19 % sur
// N pour le quadrilatère ; 470 % pour le L, annoncé convergé à l'itération
// 496). Toute solution annoncée doit équilibrer le torseur.
struct CasEquilibre {
    const char* nom;
    QString coo;
    double N, Mx, My;
    bool doitAboutir;
    // Ligne d'état attendue quand la recherche ne doit pas aboutir.
    QString statut = {};
};

class EquilibreDeLaSolution : public Resolution,
                              public ::testing::WithParamInterface<CasEquilibre> {};

TEST_P(EquilibreDeLaSolution, LeChampDeLaDerniereDecoupeRedonneLeTorseur)
{
    const CasEquilibre& k = GetParam();
    DA.Data.maxiter = 1000;
    Calculer(k.coo, k.N, k.Mx, k.My);
    if (!k.doitAboutir) {
        // Charge dans la boîte englobante mais hors de l'enveloppe convexe de
        // la section : aucun champ de compression n'y a sa résultante, la
        // recherche doit le dire et ne rien donner.
        EXPECT_FALSE(DA.Data.calcul_ok);
        EXPECT_EQ(F.PnInfo, k.statut);
        EXPECT_EQ(DA.ResultatCalcul(), -1);
        return;
    }
    ASSERT_TRUE(DA.Data.calcul_ok) << F.PnInfo.toStdString();
    const TDroite2D d = DA.Data.contours.AxN.drt;
    const TCarMeca& m = DA.Data.contours.cm;
    EXPECT_NEAR(d.a * m.hy + d.b * m.hx + d.c * m.sxy, k.N, 1e-5 * k.N);
    EXPECT_NEAR(d.a * m.jy + d.b * m.jxy + d.c * m.hy, k.My, 1e-5 * k.N);
    EXPECT_NEAR(d.a * m.jxy + d.b * m.jx + d.c * m.hx, -k.Mx, 1e-5 * k.N);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EquilibreDeLaSolution,
    ::testing::Values(
        CasEquilibre{"quadrilatere", QStringLiteral("0 0\r\n0.3 1\r\n1.7 0.8\r\n1 -0.2"), 100,
                     -61.6, 74.8, true},
        CasEquilibre{"equerre",
                     QStringLiteral("0 0\r\n0 3\r\n0.5 3\r\n0.5 0.5\r\n2 0.5\r\n2 0"), 100,
                     -100 * 1.2, 100 * 0.3, true},
        // Charge dans l'angle rentrant, hors de la matière mais dans
        // l'enveloppe convexe : les deux bouts de l'équerre la portent (le
        // complément par la méthode de Newton trouve ce que l'itération
        // moyennée manquait).
        CasEquilibre{"equerre_charge_dans_l_angle_rentrant", Equerre, 100,
                     -100 * 1.8600000000000003, 100 * 1.1200000000000001, true},
        // En 1000 itérations, l'axe moyenné finit par quitter la section.
        CasEquilibre{"equerre_charge_hors_enveloppe", Equerre, 100, -180, 130, false,
                     QStringLiteral("pas trouvé de zone comprimée")}),
    [](const auto& info) { return std::string(info.param.nom); });

// Critère d'arrêt : sur le carré entièrement comprimé, chaque pas fait la
// moitié du chemin vers la solution exacte (a, c) = (60, 100), donc
// E(k) = 160·(1 − 2^−k) ; la recherche s'arrête au premier k où la variation
// relative de E ne dépasse pas precision / 10 000.
class CritereDArret : public Resolution, public ::testing::WithParamInterface<double> {};

TEST_P(CritereDArret, NombreDIterations)
{
    const double precision = GetParam();
    int attendu = 0;
    for (int k = 2; k < 200 && attendu == 0; ++k) {
        const double E = 160 * (1 - std::ldexp(1.0, -k));
        const double E0 = 160 * (1 - std::ldexp(1.0, -(k - 1)));
        if (precision / 10000 >= (E - E0) / (E + E0))
            attendu = k;
    }
    DA.Data.precision = precision;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.nbiter, attendu);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en %1 itérations").arg(attendu));
}

INSTANTIATE_TEST_SUITE_P(Precisions, CritereDArret,
                         ::testing::Values(0.001, 0.0001, 0.01, 1.0, 1e-10));

// Seuils exacts de l'arrêt. À la première itération la variation relative
// vaut 1 : la précision 10 000 (seuil 1) arrête là, après une itération et
// non deux.
TEST_F(Resolution, PrecisionDixMilleArreteALaPremiereIteration)
{
    DA.Data.precision = 10000;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.nbiter, 1);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 1 itérations"));
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Moyenne);
    // Le premier pas moyenné : la moitié de la solution exacte (60, 0, 100).
    EXPECT_NEAR(DA.Data.axe.a, 30, 1e-9);
    EXPECT_NEAR(DA.Data.axe.c, 50, 1e-9);
}

// Le carré sous N = 100, My = 5 demande 23 itérations : avec maxiter = 23
// l'itération moyennée conclut ; avec 22 elle n'a pas fini, et c'est le
// complément par la méthode de Newton qui conclut.
TEST_F(Resolution, MaxIterEgalAuxIterationsNecessaires)
{
    DA.Data.maxiter = 23;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Moyenne);
    EXPECT_EQ(DA.Data.nbiter, 23);

    DA.Data.maxiter = 22;
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Newton);
    EXPECT_EQ(DA.Data.nbiter, 22);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 22 itérations + %1 pas de Newton")
                            .arg(DA.Data.pas_newton));
}

// ------------------------------------------------------------ Validation

TEST_F(Resolution, ValidationArreteAvantLesContoursQuandLesIterationsSontInvalides)
{
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    F.MontrerDonnees(DA);
    F.GedMaxIter = QStringLiteral("50");
    F.M = QStringLiteral("ancien résultat");
    EXPECT_FALSE(ValiderDonnees(DA, F));
    EXPECT_FALSE(DA.Data.section_ok);
    EXPECT_TRUE(DA.Data.contours.ctrs.empty());
    EXPECT_TRUE(F.M.isEmpty());
    // Le dessin est invalidé, puis redessiné sans résultat après le refus.
    EXPECT_EQ(F.NbDessins, 2);
    EXPECT_EQ(F.PnInfo, QStringLiteral("données refusées : Nb.Max.Iter. : 100 < (valeur admise) < 9999"));
}

struct CasValidation {
    const char* nom;
    std::function<void(TFenetreCalculSansEcran&)> saisir;
    bool valide;
    bool section_ok;
};

class Validation : public Resolution, public ::testing::WithParamInterface<CasValidation> {};

TEST_P(Validation, ReponseEtChargementDesContours)
{
    const CasValidation& k = GetParam();
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    F.MontrerDonnees(DA);
    k.saisir(F);
    LireFiche(DA, F);
    EXPECT_EQ(ValiderDonnees(DA, F), k.valide);
    EXPECT_EQ(DA.Data.section_ok, k.section_ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Validation,
    ::testing::Values(
        CasValidation{"tout_valide", [](TFenetreCalculSansEcran&) {}, true, true},
        CasValidation{"precision_hors_bornes",
                      [](TFenetreCalculSansEcran& f) { f.GedPrec = QStringLiteral("11"); }, false,
                      false},
        CasValidation{"iterations_au_dela_de_9999",
                      [](TFenetreCalculSansEcran& f) { f.GedMaxIter = QStringLiteral("10000"); },
                      false, false},
        CasValidation{"sans_contour",
                      [](TFenetreCalculSansEcran& f) { f.MmCoo = QStringLiteral(";vide"); }, false,
                      false},
        // Les contours sont chargés avant que N ne soit examiné.
        CasValidation{"N_sous_le_minimum",
                      [](TFenetreCalculSansEcran& f) { f.GEdN = QStringLiteral("0.5"); }, false,
                      true},
        CasValidation{"Mx_illisible",
                      [](TFenetreCalculSansEcran& f) { f.GEdMx = QStringLiteral("1,5"); }, false,
                      true},
        CasValidation{"My_illisible",
                      [](TFenetreCalculSansEcran& f) { f.GEdMy = QString(); }, false, true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Resolution, AfficherDesDonneesInvalidesNeCalculePas)
{
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 0.5;
    DA.Data.TMy = 5;
    F.PnInfo = QStringLiteral("état précédent");
    AfficherDonnees(DA, F);
    EXPECT_EQ(F.DAactif, &DA);
    EXPECT_TRUE(F.M.isEmpty());
    // L'état montré est celui des données : refusées, onglet rouge.
    EXPECT_EQ(F.PnInfo, QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9"));
    EXPECT_EQ(DA.ResultatCalcul(), -1);

    DA.Data.TN = 100;
    AfficherDonnees(DA, F);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    EXPECT_TRUE(F.M.startsWith(QStringLiteral("Résultat en 23 itérations\r\n")));
    EXPECT_EQ(DA.ResultatCalcul(), 1);
}

// ------------------------------------------------------------ Données refusées

// Données que le calcul refuse, dans un document ou le programme en lot :
// motif sur la ligne d'état, onglet rouge, rien d'un calcul d'avant.
struct CasRefus {
    const char* nom;
    QString coo;
    double N, Mx, My;
    QString statut;
    bool section_ok; // les contours restent dessinés
};

class Refus : public Resolution, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(Refus, MotifEtRienDuCalculPrecedent)
{
    const CasRefus& k = GetParam();
    Calculer(Carre, 100, 0, 30);
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    Calculer(k.coo, k.N, k.Mx, k.My);
    EXPECT_EQ(F.PnInfo, k.statut);
    EXPECT_EQ(DA.Data.statut, k.statut);
    EXPECT_EQ(DA.ResultatCalcul(), -1);
    EXPECT_TRUE(F.M.isEmpty());
    EXPECT_FALSE(DA.Data.calcul_ok);
    EXPECT_FALSE(DA.Data.exc_ok);
    EXPECT_EQ(DA.Data.section_ok, k.section_ok);
    EXPECT_EQ(DA.Data.contours.ctrmax, 0.0);
    for (const TContour& c : DA.Data.contours.ctrs) {
        EXPECT_TRUE(c.ptspos.empty());
        EXPECT_TRUE(c.contraintes.empty());
    }
    // La note : les données et le motif, sans axe ni contrainte.
    const QString note = TexteNdc(QStringLiteral("C1"), DA);
    EXPECT_TRUE(note.endsWith(QStringLiteral("RESULTATS :\r\n\r\n") + k.statut + QStringLiteral("\r\n")));
    EXPECT_FALSE(note.contains(QStringLiteral("Equation de l'axe neutre")));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Refus,
    ::testing::Values(
        CasRefus{"virgule", QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0,5 0.5\r\n0.5 -0.5"), 100, 0, 5,
                 QStringLiteral("coordonnées, ligne 3 : « 0,5 » n'est pas un nombre (virgule décimale ? écrivez 0.5)"),
                 false},
        CasRefus{"paste_virgule_en_tete", QStringLiteral(",5 1\r\n1 1\r\n1 0"), 100, 0, 0,
                 QStringLiteral("coordonnées, ligne 1 : « ,5 » n'est pas un nombre (virgule décimale ? écrivez .5)"),
                 false},
        CasRefus{"lettre", QStringLiteral("0 0\r\n1 a\r\n1 0"), 100, 0, 0,
                 QStringLiteral("coordonnées, ligne 2 : « a » n'est pas un nombre"), false},
        CasRefus{"y_manquant", QStringLiteral("; titre\r\n0 0\r\n0 1 \r\n1\r\n1 0"), 100, 0, 0,
                 QStringLiteral("coordonnées, ligne 4 : la coordonnée Y manque après « 1 »"), false},
        CasRefus{"vide_a_l_envers",
                 Carre + QStringLiteral("\r\nVIDE\r\n-0.1 -0.1\r\n0.1 -0.1\r\n0.1 0.1\r\n-0.1 0.1"), 100, 0,
                 5,
                 QStringLiteral("coordonnées, contour 2 (lignes 6 à 9) : saisi dans le sens inverse des aiguilles "
                                "d'une montre"),
                 true},
        CasRefus{"boucle", QStringLiteral("0 0\r\n0 3\r\n2 3\r\n2 1\r\n3 2\r\n1 2\r\n1 0"), 100, 0, 50,
                 QStringLiteral("coordonnées, contour 1 : le côté des lignes 3 et 4 croise celui des lignes 5 et 6"),
                 true},
        CasRefus{"N_demesure", Carre, 1e300, 0, 0,
                 QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9"), true},
        CasRefus{"My_demesure", Carre, 100, 0, -1.5e9,
                 QStringLiteral("données refusées : My (kNm) : -1E9 < (valeur admise) < 1E9"), true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Resolution, NoteDUnTexteFautifRecopieLeTexteTape)
{
    Calculer(QStringLiteral("0 0\r\n0 1\r\n1,5 1 ; coin\r\n1 0"), 100, 0, 0);
    const QString note = TexteNdc(QStringLiteral("C1"), DA);
    // Jamais (0, 1) pour « 1,5 1 ».
    EXPECT_TRUE(note.contains(QStringLiteral("PLEIN\r\n0 0\r\n0 1\r\n1,5 1 ; coin\r\n1 0\r\n\r\nTorseur")));
}

// La fenêtre : un champ refusé après une solution. L'état montré est celui
// des données, jamais celui du calcul d'avant.
struct CasChampRefuse {
    const char* nom;
    std::function<void(TFenetreCalculSansEcran&)> saisir;
    QString statut;
    int etat = -1; // onglet rouge ; 0, noir : pas encore de point
};

class ChampRefuse : public Resolution, public ::testing::WithParamInterface<CasChampRefuse> {};

TEST_P(ChampRefuse, EtatDesDonneesMontre)
{
    const CasChampRefuse& k = GetParam();
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 30;
    AfficherDonnees(DA, F);
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    // Le cycle d'affichage valide les champs tels que tapés.
    k.saisir(F);
    LireFiche(DA, F);
    EXPECT_FALSE(ValiderDonnees(DA, F));
    EXPECT_EQ(F.PnInfo, k.statut);
    EXPECT_EQ(DA.ResultatCalcul(), k.etat);
    EXPECT_TRUE(F.M.isEmpty());
    // Ni croix de la charge ni zone comprimée au dessin.
    EXPECT_FALSE(DA.Data.exc_ok);
    EXPECT_FALSE(DA.Data.calcul_ok);
    const QString note = TexteNdc(QStringLiteral("C1"), DA);
    EXPECT_FALSE(note.contains(QStringLiteral("555.6")));
    EXPECT_TRUE(note.endsWith(k.statut + QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ChampRefuse,
    ::testing::Values(
        CasChampRefuse{"N_negatif", [](TFenetreCalculSansEcran& f) { f.GEdN = QStringLiteral("-100"); },
                       QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9")},
        CasChampRefuse{"N_demesure", [](TFenetreCalculSansEcran& f) { f.GEdN = QStringLiteral("1E300"); },
                       QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9")},
        CasChampRefuse{"Mx_au_dela", [](TFenetreCalculSansEcran& f) { f.GEdMx = QStringLiteral("1000000001"); },
                       QStringLiteral("données refusées : Mx (kNm) : -1E9 < (valeur admise) < 1E9")},
        CasChampRefuse{"coordonnees", [](TFenetreCalculSansEcran& f) { f.MmCoo = QStringLiteral("1 a"); },
                       QStringLiteral("coordonnées, ligne 1 : « a » n'est pas un nombre")},
        CasChampRefuse{"sans_point", [](TFenetreCalculSansEcran& f) { f.MmCoo = QStringLiteral("; rien"); },
                       QStringLiteral("coordonnées : aucun point"), 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// Les bornes sont comprises : 1E9 est admis, au-delà refusé.
TEST_F(Resolution, BornesDuTorseurComprises)
{
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 1e9;
    DA.Data.TMx = -1e9;
    DA.Data.TMy = 1e9;
    F.MontrerDonnees(DA);
    EXPECT_TRUE(ValiderDonnees(DA, F));
    DA.Data.TMx = 0;
    DA.Data.TMy = 1e8;
    ::Calculer(DA, F);
    EXPECT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();
}

} // namespace
