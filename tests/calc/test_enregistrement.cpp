// Enregistrement d'un calcul : bloc de texte dans les deux sens, versions
// anciennes, suivi des changements, copie, état du calcul et renvoi à la
// fenêtre de calcul.
#include "calc/UFenetreSansEcran.h"
#include "calc/UinterfaceAppli.h"
#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Four vertices listed clockwise: up the left side, across the top, then down the right. With N =
// 100 and My = 5 the calculation succeeds, so the tests below use it when they need a result
// (ResultatCalcul() == 1).
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

// Installe une fenêtre sans écran pour la durée d'un test.
class FenetreInstallee {
public:
    // The constructor keeps the window that was installed before, and the destructor puts it back.
    // A test that installs F therefore leaves the global window as it found it, even when an
    // assertion ends the test early.
    FenetreInstallee() { FPrecedente = InstallerFenetreCalcul(&F); }
    ~FenetreInstallee() { InstallerFenetreCalcul(FPrecedente); }
    TFenetreCalculSansEcran F;

private:
    TFenetreCalcul* FPrecedente = nullptr;
};

// Note chaque notification de l'état du calcul pour la durée d'un test.
class NotificationsNotees {
public:
    // The lambda captures this. The object must stay where it is for as long as the handler is
    // installed, and the destructor restores the previous handler before Etats goes away.
    NotificationsNotees()
    {
        FPrecedente = InstallerNotificationResultat(
            [this](TDonneesAppli& DA) { Etats.push_back(DA.ResultatCalcul()); });
    }
    ~NotificationsNotees() { InstallerNotificationResultat(FPrecedente); }
    // Each value of ResultatCalcul() seen by the handler, in the order the notifications arrived.
    std::vector<int> Etats;

private:
    TNotificationResultat FPrecedente;
};

// The default block holds, in order, three empty lines (indice, date, repère), then an empty
// coordinate text between two "A" delimiters. N, Mx and My follow at 0, then maxiter 100 and
// precision 0.001. A freshly initialised record counts as unmodified and has state 0.
TEST(Enregistrement, BlocParDefautEtNonModifie)
{
    TDonneesAppli DA;
    DA.InitDA();
    EXPECT_EQ(DA.DAToStr(), QStringLiteral("\r\n\r\n\r\n< délimstr A >\r\n< délimstr A >\r\n"
                                           "0\r\n0\r\n0\r\n100\r\n0.001\r\n"));
    EXPECT_FALSE(DA.Modified());
    EXPECT_EQ(DA.ResultatCalcul(), 0);
    EXPECT_EQ(DA.Data.maxiter, 100);
    EXPECT_EQ(DA.Data.precision, 0.001);
    EXPECT_TRUE(DA.Data.contours.ctrs.empty());
}

// InitDA does more than reset the inputs. A successful calculation is erased entirely: the state
// goes back to 0, the flags are cleared, there are no contours, and the lines and mechanical
// characteristics are zeroed.
TEST(Enregistrement, InitDAEffaceLeCalculPrecedent)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Repere = QStringLiteral("P1");
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    DA.Calculer();
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    DA.InitDA();
    EXPECT_EQ(DA.ResultatCalcul(), 0);
    EXPECT_TRUE(DA.Repere.isEmpty());
    EXPECT_FALSE(DA.Data.calcul_ok);
    EXPECT_FALSE(DA.Data.section_ok);
    EXPECT_EQ(DA.Data.nbiter, 0);
    EXPECT_TRUE(DA.Data.contours.ctrs.empty());
    EXPECT_EQ(DA.Data.contours.AxN.drt, TDroite2D{});
    EXPECT_EQ(DA.Data.contours.cm.sxy, 0.0);
    EXPECT_EQ(DA.Data.axe, TDroite2D{});
    EXPECT_FALSE(DA.Modified());
}

// ------------------------------------------------------------ Aller-retour

struct CasBloc {
    // Used by the name generator of the instantiation, so it must be a valid gtest name.
    const char* nom;
    QString indice, date, repere, coo;
    double N, Mx, My;
    int maxiter;
    double precision;
    // Texte attendu du bloc des coordonnées (délimiteurs compris) et des
    // nombres.
    QString blocCoo;
    QString nombres;
};

class BlocTexte : public ::testing::TestWithParam<CasBloc> {};

// Writes a record, checks the exact text, then reads it back from the head of a longer string. It
// compares every field and the checksum.
TEST_P(BlocTexte, EcritPuisRelitALIdentique)
{
    const CasBloc& k = GetParam();
    TDonneesAppli DA;
    DA.InitDA();
    DA.Indice = k.indice;
    DA.DateIndice = k.date;
    DA.Repere = k.repere;
    DA.Data.txtcoo = k.coo;
    DA.Data.TN = k.N;
    DA.Data.TMx = k.Mx;
    DA.Data.TMy = k.My;
    DA.Data.maxiter = k.maxiter;
    DA.Data.precision = k.precision;
    const QString bloc = DA.DAToStr();
    EXPECT_EQ(bloc, k.indice + "\r\n" + k.date + "\r\n" + k.repere + "\r\n" + k.blocCoo + k.nombres);

    // Lu en tête d'un texte plus long : la suite reste.
    QString S = bloc + QStringLiteral("SUITE\r\n");
    TDonneesAppli lu;
    lu.InitDA();
    // S is in/out: StrToDA consumes the block from the front and leaves whatever follows it in S.
    lu.StrToDA(S, VersionIA);
    EXPECT_EQ(S, QStringLiteral("SUITE\r\n"));
    EXPECT_EQ(lu.Indice, k.indice);
    EXPECT_EQ(lu.DateIndice, k.date);
    EXPECT_EQ(lu.Repere, k.repere);
    EXPECT_EQ(lu.Data.txtcoo, k.coo);
    EXPECT_EQ(lu.Data.TN, k.N);
    EXPECT_EQ(lu.Data.TMx, k.Mx);
    EXPECT_EQ(lu.Data.TMy, k.My);
    EXPECT_EQ(lu.Data.maxiter, k.maxiter);
    EXPECT_EQ(lu.Data.precision, k.precision);
    EXPECT_EQ(lu.DAToStr(), bloc);
    // StrToDA recalcule la somme : même texte, même somme.
    DA.CalCRC();
    EXPECT_EQ(lu.DA_CRC, DA.DA_CRC);
}

// The cases cover the following: - the closing delimiter glued to the text when it has no final CR
// LF; - the switch to "B" when "A" occurs in the text; - the "_A" form when every letter from A to
// Z is taken; - extreme numbers and accented text.
INSTANTIATE_TEST_SUITE_P(
    Cas, BlocTexte,
    ::testing::Values(
        CasBloc{"coordonnees_sans_fin_de_ligne", "B", "12/05/2024", "Semelle S1",
                "0 0\r\n0 1\r\n1 1", 1500.5, -12.5, 0.001, 250, 0.0005,
                "< délimstr A >\r\n0 0\r\n0 1\r\n1 1< délimstr A >\r\n",
                "1500.5\r\n-12.5\r\n0.001\r\n250\r\n0.0005\r\n"},
        // Le délimiteur se referme sur une nouvelle ligne seulement quand
        // le texte finit par CR LF.
        CasBloc{"coordonnees_finies_par_crlf", "", "", "P", "0 0\r\n0 1\r\n", 100, 0, 5, 100,
                0.001, "< délimstr A >\r\n0 0\r\n0 1\r\n< délimstr A >\r\n",
                "100\r\n0\r\n5\r\n100\r\n0.001\r\n"},
        CasBloc{"delimiteur_A_dans_le_texte", "", "", "", "; < délimstr A >\r\n1 2", 1E20,
                1E-6, -0.25, 9999, 1E-10,
                "< délimstr B >\r\n; < délimstr A >\r\n1 2< délimstr B >\r\n",
                "1E20\r\n1E-6\r\n-0.25\r\n9999\r\n1E-10\r\n"},
        CasBloc{"vingt_six_delimiteurs", "", "", "",
                [] {
                    // Builds a text that contains all 26 delimiters, so no single letter is free.
                    QString t;
                    for (char16_t x = u'A'; x <= u'Z'; ++x)
                        t += QStringLiteral("< délimstr ") + QChar(x) + QStringLiteral(" >");
                    return t;
                }(),
                1, 2, 3, 100, 0.001,
                [] {
                    // With A to Z all present in the text, the writer falls back to the "_A"
                    // delimiter.
                    QString t = QStringLiteral("< délimstr _A >\r\n");
                    for (char16_t x = u'A'; x <= u'Z'; ++x)
                        t += QStringLiteral("< délimstr ") + QChar(x) + QStringLiteral(" >");
                    return t + QStringLiteral("< délimstr _A >\r\n");
                }(),
                "1\r\n2\r\n3\r\n100\r\n0.001\r\n"},
        CasBloc{"nombres_a_15_chiffres", "", "", "é è", "", 0.3, 123456789012345.0,
                -1.5E-7, 1, 0.001, "< délimstr A >\r\n< délimstr A >\r\n",
                "0.3\r\n123456789012345\r\n-1.5E-7\r\n1\r\n0.001\r\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

// At 15 significant digits, 0.1 + 0.2 (0.30000000000000004) is written as 0.3 and 2/3 as
// 0.666666666666667. -1e308 is written as -1E308, with a capital E and no plus sign.
TEST(Enregistrement, ReelsEcritsAQuinzeChiffres)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.TN = 0.1 + 0.2;
    DA.Data.TMx = 2.0 / 3.0;
    DA.Data.TMy = -1e308;
    const QString bloc = DA.DAToStr();
    EXPECT_TRUE(bloc.contains(QStringLiteral("\r\n0.3\r\n0.666666666666667\r\n-1E308\r\n")))
        << bloc.toStdString();
}

// Version 2 has no maxiter or precision lines. maxiter keeps the 100 set by InitDA, while
// precision becomes 0.01 rather than InitDA's 0.001. Reading stops after My.
TEST(Enregistrement, AncienneVersionSansReglagesDuCalcul)
{
    QString S = QStringLiteral("2\r\n01/01/2003\r\nMur\r\n< délimstr A >\r\n0 0\r\n0 1\r\n"
                               "1 1\r\n< délimstr A >\r\n150\r\n2\r\n-3\r\nRESTE");
    TDonneesAppli DA;
    DA.InitDA();
    DA.StrToDA(S, 2);
    EXPECT_EQ(DA.Indice, QStringLiteral("2"));
    EXPECT_EQ(DA.DateIndice, QStringLiteral("01/01/2003"));
    EXPECT_EQ(DA.Repere, QStringLiteral("Mur"));
    // Le CR LF qui terminait les coordonnées n'appartient pas au texte.
    EXPECT_EQ(DA.Data.txtcoo, QStringLiteral("0 0\r\n0 1\r\n1 1"));
    EXPECT_EQ(DA.Data.TN, 150);
    EXPECT_EQ(DA.Data.TMx, 2);
    EXPECT_EQ(DA.Data.TMy, -3);
    EXPECT_EQ(DA.Data.maxiter, 100);
    EXPECT_EQ(DA.Data.precision, 0.01);
    // Rien n'est lu après My.
    EXPECT_EQ(S, QStringLiteral("RESTE"));
    // La somme suit le texte lu : le relire en version 3 donne la même.
    QString bloc = DA.DAToStr();
    // relu is not initialised with InitDA. Reading the current version still yields the same sum
    // as the version-2 read, because the sum depends only on the text.
    TDonneesAppli relu;
    relu.StrToDA(bloc, VersionIA);
    EXPECT_EQ(relu.DA_CRC, DA.DA_CRC);
}

// Reading a new block replaces the input fields only. The previous result, flags, iteration count
// and contours survive, so ResultatCalcul() stays 1 even though the coordinates are now empty.
TEST(Enregistrement, StrToDANeToucheNiDrapeauxNiResultats)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    DA.Calculer();
    ASSERT_TRUE(DA.Data.calcul_ok);
    const int nbiter = DA.Data.nbiter;
    const double ctrmax = DA.Data.contours.ctrmax;

    TDonneesAppli autre;
    autre.InitDA();
    QString S = autre.DAToStr();
    DA.StrToDA(S, VersionIA);
    EXPECT_TRUE(DA.Data.txtcoo.isEmpty());
    EXPECT_TRUE(DA.Data.calcul_ok);
    EXPECT_TRUE(DA.Data.section_ok);
    EXPECT_TRUE(DA.Data.exc_ok);
    EXPECT_EQ(DA.Data.nbiter, nbiter);
    EXPECT_EQ(DA.Data.contours.ctrmax, ctrmax);
    EXPECT_EQ(DA.Data.contours.ctrs.size(), 1u);
    EXPECT_EQ(DA.ResultatCalcul(), 1);
}

// ------------------------------------------------------------ Nombres illisibles

struct CasIllisible {
    const char* nom;
    QString bloc;
    // Ce que le lecteur a déjà rangé avant l'erreur.
    std::function<void(const TDonneesAppli&)> verifier;
};

class BlocIllisible : public ::testing::TestWithParam<CasIllisible> {};

// The exception is EErrConversion in every case, including a block that runs out of lines.
TEST_P(BlocIllisible, LeveUneErreurDeConversionEtGardeCeQuiEstLu)
{
    const CasIllisible& k = GetParam();
    TDonneesAppli DA;
    DA.InitDA();
    QString S = k.bloc;
    EXPECT_THROW(DA.StrToDA(S, VersionIA), EErrConversion);
    k.verifier(DA);
}

// A valid head: indice I, date D, repère R, coordinates "1 2". Each case then breaks a different
// number line.
const QString Tete = QStringLiteral("I\r\nD\r\nR\r\n< délimstr A >\r\n1 2< délimstr A >\r\n");

INSTANTIATE_TEST_SUITE_P(
    Cas, BlocIllisible,
    ::testing::Values(
        CasIllisible{"virgule_decimale", Tete + "1,5\r\n0\r\n0\r\n100\r\n0.001\r\n",
                     [](const TDonneesAppli& DA) {
                         EXPECT_EQ(DA.Repere, QStringLiteral("R"));
                         EXPECT_EQ(DA.Data.txtcoo, QStringLiteral("1 2"));
                         EXPECT_EQ(DA.Data.TN, 0.0);
                     }},
        CasIllisible{"moment_vide", Tete + "150\r\n\r\n0\r\n100\r\n0.001\r\n",
                     [](const TDonneesAppli& DA) {
                         EXPECT_EQ(DA.Data.TN, 150.0);
                         EXPECT_EQ(DA.Data.TMx, 0.0);
                     }},
        CasIllisible{"iterations_non_entieres", Tete + "150\r\n2\r\n3\r\n12.5\r\n0.001\r\n",
                     [](const TDonneesAppli& DA) {
                         EXPECT_EQ(DA.Data.TMy, 3.0);
                         // maxiter was never assigned because 12.5 is refused, so the InitDA value
                         // of 100 remains.
                         EXPECT_EQ(DA.Data.maxiter, 100);
                     }},
        CasIllisible{"precision_illisible", Tete + "150\r\n2\r\n3\r\n500\r\nabc\r\n",
                     [](const TDonneesAppli& DA) {
                         EXPECT_EQ(DA.Data.maxiter, 500);
                         EXPECT_EQ(DA.Data.precision, 0.001);
                     }},
        // Un bloc tronqué n'a plus de ligne à lire : l'erreur est la même.
        CasIllisible{"bloc_tronque", QStringLiteral("I\r\nD\r\nR\r\n< délimstr A >\r\n1 2"),
                     [](const TDonneesAppli& DA) {
                         EXPECT_EQ(DA.Data.txtcoo, QStringLiteral("1 2"));
                     }},
        CasIllisible{"nombre_hors_des_doubles", Tete + "1E400\r\n0\r\n0\r\n100\r\n0.001\r\n",
                     [](const TDonneesAppli& DA) { EXPECT_EQ(DA.Data.TN, 0.0); }}),
    [](const auto& info) { return std::string(info.param.nom); });

// ------------------------------------------------------------ Changements

struct CasModification {
    // changer makes one field differ; retablir restores the exact value that existed when the
    // checksum was last cleared.
    const char* nom;
    std::function<void(TDonneesAppli&)> changer;
    std::function<void(TDonneesAppli&)> retablir;
};

class SuiviDesChangements : public ::testing::TestWithParam<CasModification> {};

// Modified() compares the current sum with the saved one, so it depends on content and not on
// history. A change reverted to the original text counts as unmodified. A change as small as 100 →
// 100.000001 is still detected.
TEST_P(SuiviDesChangements, ChangerPuisRetablir)
{
    const CasModification& k = GetParam();
    TDonneesAppli DA;
    DA.InitDA();
    DA.Repere = QStringLiteral("S1");
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    DA.CalCRC();
    DA.ClearModified();
    ASSERT_FALSE(DA.Modified());

    k.changer(DA);
    DA.CalCRC();
    EXPECT_TRUE(DA.Modified());
    k.retablir(DA);
    DA.CalCRC();
    EXPECT_FALSE(DA.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Champs, SuiviDesChangements,
    ::testing::Values(
        CasModification{"Indice", [](TDonneesAppli& DA) { DA.Indice = "A"; },
                        [](TDonneesAppli& DA) { DA.Indice.clear(); }},
        CasModification{"DateIndice", [](TDonneesAppli& DA) { DA.DateIndice = "1/2/3"; },
                        [](TDonneesAppli& DA) { DA.DateIndice.clear(); }},
        CasModification{"Repere", [](TDonneesAppli& DA) { DA.Repere = "S2"; },
                        [](TDonneesAppli& DA) { DA.Repere = "S1"; }},
        CasModification{"txtcoo", [](TDonneesAppli& DA) { DA.Data.txtcoo += "\r\n"; },
                        [](TDonneesAppli& DA) { DA.Data.txtcoo = Carre; }},
        CasModification{"TN", [](TDonneesAppli& DA) { DA.Data.TN = 100.000001; },
                        [](TDonneesAppli& DA) { DA.Data.TN = 100; }},
        CasModification{"TMx", [](TDonneesAppli& DA) { DA.Data.TMx = -1; },
                        [](TDonneesAppli& DA) { DA.Data.TMx = 0; }},
        CasModification{"TMy", [](TDonneesAppli& DA) { DA.Data.TMy = 6; },
                        [](TDonneesAppli& DA) { DA.Data.TMy = 5; }},
        CasModification{"maxiter", [](TDonneesAppli& DA) { DA.Data.maxiter = 101; },
                        [](TDonneesAppli& DA) { DA.Data.maxiter = 100; }},
        CasModification{"precision", [](TDonneesAppli& DA) { DA.Data.precision = 0.0001; },
                        [](TDonneesAppli& DA) { DA.Data.precision = 0.001; }}),
    [](const auto& info) { return std::string(info.param.nom); });

// Calculation results and PremierAffichageFait do not enter the sum. Calculating and marking the
// first display leaves the record unmodified.
TEST(Enregistrement, DrapeauxEtResultatsNeModifientPas)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    DA.CalCRC();
    DA.ClearModified();
    DA.Calculer();
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    DA.PremierAffichageFait = true;
    DA.CalCRC();
    EXPECT_FALSE(DA.Modified());
}

// ------------------------------------------------------------ Copie

TEST(Enregistrement, CopierDACopieLeBlocEtLEtatModifie)
{
    // The source is edited and its sum recomputed without ClearModified, so its current and saved
    // sums differ.
    TDonneesAppli source;
    source.InitDA();
    source.Indice = "C";
    source.DateIndice = "3/4/2024";
    source.Repere = "Pile P2";
    source.Data.txtcoo = Carre;
    source.Data.TN = 100;
    source.Data.TMy = 30;
    source.Data.maxiter = 500;
    source.Data.precision = 0.0002;
    source.CalCRC();
    // La source est modifiée depuis son dernier enregistrement.
    ASSERT_TRUE(source.Modified());
    source.Calculer();
    ASSERT_EQ(source.ResultatCalcul(), 1);

    // The copy gets a calculation of its own first, to show that CopierDA discards it.
    TDonneesAppli copie;
    copie.InitDA();
    copie.Data.txtcoo = "1 1";
    copie.Data.TN = 7;
    copie.Calculer();
    // CopierDA copies the text block and both sums (DA_CRC and DA_CRCdsk), so the modified state
    // travels with them. Results, flags and contours do not.
    copie.CopierDA(source);
    EXPECT_EQ(copie.DAToStr(), source.DAToStr());
    EXPECT_EQ(copie.DA_CRC, source.DA_CRC);
    EXPECT_EQ(copie.DA_CRCdsk, source.DA_CRCdsk);
    EXPECT_TRUE(copie.Modified());
    // Seul le bloc de texte est copié.
    EXPECT_EQ(copie.ResultatCalcul(), 0);
    EXPECT_FALSE(copie.Data.calcul_ok);
    EXPECT_FALSE(copie.Data.section_ok);
    EXPECT_EQ(copie.Data.nbiter, 0);
    EXPECT_TRUE(copie.Data.contours.ctrs.empty());

    // Once the source is marked as saved, a second copy takes over its matching sums and is
    // unmodified too.
    source.ClearModified();
    copie.CopierDA(source);
    EXPECT_FALSE(copie.Modified());
}

// ------------------------------------------------------------ État du calcul

TEST(EtatDuCalcul, ChaqueChangementEstNotifie)
{
    // Built before f, so it is destroyed after it, and each restores its own previous installation
    // in reverse order.
    NotificationsNotees n;
    FenetreInstallee f;
    TDonneesAppli DA;
    DA.InitDA();
    // InitDA notifies once, with state 0.
    EXPECT_EQ(n.Etats, (std::vector<int>{0}));
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    // Calculer notifies -1 when it starts and 1 once a solution is found: two notifications.
    DA.Calculer();
    EXPECT_EQ(n.Etats, (std::vector<int>{0, -1, 1}));
    DA.Data.TMy = 80;
    // With My = 80, the calculation notifies -1 when it starts and never reaches 1, so no solution
    // was found.
    DA.Calculer();
    EXPECT_EQ(n.Etats, (std::vector<int>{0, -1, 1, -1}));
    // Setting -1 again while already at -1 still notifies, so each call counts, even without a
    // change.
    DA.SetResultatCalcul(-1);
    EXPECT_EQ(n.Etats.size(), 5u);
}

// ------------------------------------------------------------ Renvoi à la fenêtre

TEST(RenvoiALaFenetre, AfficherMontreValideEtCalcule)
{
    FenetreInstallee f;
    TDonneesAppli DA;
    DA.InitDA();
    DA.Repere = "S1";
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    // AfficherDonnees makes DA the window's active record, fills every field, and runs the
    // calculation (hence the status line and state 1). N and My are shown with two decimals.
    DA.AfficherDonnees();
    EXPECT_EQ(f.F.DAactif, &DA);
    EXPECT_EQ(f.F.GEdRepere, QStringLiteral("S1"));
    EXPECT_EQ(f.F.GedMaxIter, QStringLiteral("100"));
    // Precision is shown multiplied by 10000: 0.001 → "10". LireFiche divides back: "5" → 0.0005.
    EXPECT_EQ(f.F.GedPrec, QStringLiteral("10"));
    EXPECT_EQ(f.F.MmCoo, Carre);
    EXPECT_EQ(f.F.GEdN, QStringLiteral("100.00"));
    EXPECT_EQ(f.F.GEdMy, QStringLiteral("5.00"));
    EXPECT_EQ(f.F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    EXPECT_EQ(DA.ResultatCalcul(), 1);
    // Validation succeeds on these fields.
    EXPECT_TRUE(DA.ValiderDonnees());
    // La validation vide le mémo des résultats.
    EXPECT_TRUE(f.F.M.isEmpty());
}

TEST(RenvoiALaFenetre, LireFicheLitLesChampsEtRecalculeLaSomme)
{
    FenetreInstallee f;
    TDonneesAppli DA;
    DA.InitDA();
    DA.AfficherDonnees();
    f.F.GEdRepere = "Semelle";
    f.F.GedMaxIter = "250";
    f.F.GedPrec = "5";
    f.F.MmCoo = "0\t0\r\n0\t1 ; tab\r\n1 1";
    f.F.GEdN = "120";
    f.F.GEdMx = "-3.5";
    f.F.GEdMy = "2";
    // LireFiche parses every field back into DA and recomputes the sum, so the edits make the
    // record modified.
    DA.LireFiche();
    EXPECT_EQ(DA.Repere, QStringLiteral("Semelle"));
    EXPECT_EQ(DA.Data.maxiter, 250);
    EXPECT_DOUBLE_EQ(DA.Data.precision, 0.0005);
    // Les tabulations des colonnes collées deviennent des espaces.
    EXPECT_EQ(DA.Data.txtcoo, QStringLiteral("0 0\r\n0 1 ; tab\r\n1 1"));
    EXPECT_EQ(DA.Data.TN, 120);
    EXPECT_EQ(DA.Data.TMx, -3.5);
    EXPECT_EQ(DA.Data.TMy, 2);
    EXPECT_TRUE(DA.Modified());

    // Un champ invalide laisse la valeur en place.
    f.F.GedMaxIter = "50";
    f.F.GEdN = "abc";
    DA.LireFiche();
    EXPECT_EQ(DA.Data.maxiter, 250);
    EXPECT_EQ(DA.Data.TN, 120);
}

} // namespace
