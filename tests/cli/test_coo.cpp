// kalvora-calc --coo : calcul d'une section depuis un fichier de contours ou
// l'entrée standard, sortie texte ou JSON, codes de sortie et erreurs.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Unit square in clockwise order with LF line ends. Its area is 1 m² and its second moment about
// each centroidal axis is 1/12 m⁴; the worked numbers below use both.
const QByteArray CarreLF = "-0.5 -0.5\n-0.5 0.5\n0.5 0.5\n0.5 -0.5\n";
// The same square with CRLF line ends and no final line end, used to check that such standard
// input is read and that no carriage return reaches the output.
const QByteArray CarreCRLF = "-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5";
// Semelle de 2 m × 1.5 m ; équerre (âme 0.5 × 3 m, aile 2 × 0.5 m).
const QByteArray SemelleLF = "-1 -0.75\n-1 0.75\n1 0.75\n1 -0.75\n";
// Traced clockwise from the origin: the web runs along x = 0..0.5 up to y = 3, and the flange
// along y = 0..0.5 out to x = 2.
const QByteArray EquerreLF = "0 0\n0 3\n0.5 3\n0.5 0.5\n2 0.5\n2 0\n";

// Shared fixture for --coo runs. The parameterised suites below derive from it to reuse Fichier
// and the temporary directory.
class ModeCoo : public ::testing::Test {
protected:
    // Writes contenu into the temporary directory and returns its path. A failed open is reported
    // without stopping the test.
    QString Fichier(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = FDossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }

    QTemporaryDir FDossier;
};

TEST_F(ModeCoo, CarreEntierementComprimeDepuisUnFichierLF)
{
    const TResultatCli r = LancerCli({"--coo", Fichier("carre.coo", CarreLF), "--N", "100", "--My", "5"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, QStringLiteral("Solution trouvée en 23 itérations\n"
                                       "Résultat en 23 itérations\n"
                                       "Equation de l'axe neutre :\n"
                                       " 60 * X + 0 * Y + 100 = 0\n"
                                       "        X              Y           contrainte (MPa)\n"
                                       "       -0.500         -0.500          0.070\n"
                                       "       -0.500          0.500          0.070\n"
                                       "        0.500          0.500          0.130\n"
                                       "        0.500         -0.500          0.130\n"));
    EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
}

TEST_F(ModeCoo, EntreeStandardCRLFEtValeursNegatives)
{
    // La valeur d'une option peut commencer par un tiret ; « --N=100 » vaut
    // « --N 100 ».
    const TResultatCli r = LancerCli({"--coo", "-", "--N=100", "--My", "-30"}, CarreCRLF);
    EXPECT_EQ(r.code, 0);
    const QStringList l = r.sortie.split(QLatin1Char('\n'));
    ASSERT_GE(l.size(), 4);
    // e = 30 / 100 = 0.3 m exceeds 1/6 m, so only part of the section is compressed. That part is
    // 3·(0.5 − 0.3) = 0.6 m wide, with a peak of 2·100 / (3·0.2·1) ≈ 333.3 kN/m². The line -555.6
    // X + 55.56 is zero at x = 0.1 and reaches 333.3 at x = -0.5.
    EXPECT_EQ(l[0], QStringLiteral("Solution trouvée en 26 itérations"));
    // Index 3 is the equation line: it follows the status line, the result line and the "Equation
    // de l'axe neutre :" heading.
    EXPECT_EQ(l[3], QStringLiteral(" -555.6 * X + 0 * Y + 55.56 = 0"));
    EXPECT_FALSE(r.sortie.contains(QLatin1Char('\r')));
}

TEST_F(ModeCoo, LocaleFrancaiseSansEffetSurLesNombres)
{
    // French locale variables must not change how "0.0" is read or how numbers are printed. This
    // is the mirror of the previous case, with a peak of 0.333 MPa at x = 0.5.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--My", "30", "--Mx", "0.0"},
                                     CarreLF, {"LC_ALL=fr_FR.UTF-8", "LANG=fr_FR.UTF-8"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.sortie.contains(QStringLiteral(" 555.6 * X + 0 * Y + 55.56 = 0\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("        0.500          0.500          0.333\n")));
}

TEST_F(ModeCoo, FichierUtf8AvecMarqueEtCommentairesAccentues)
{
    // Starts with the UTF-8 byte-order mark, then has a full comment line and a trailing comment
    // after ';', both with accented letters. The result must match the plain square's 23
    // iterations.
    const QByteArray texte = "\xEF\xBB\xBF; semelle côté nord\n-0.5 -0.5 ; coin à gauche\n"
                             "-0.5 0.5\n0.5 0.5\n0.5 -0.5\n";
    const TResultatCli r = LancerCli({"--coo", Fichier("accents.coo", texte), "--N", "100", "--My", "5"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.sortie.startsWith(QStringLiteral("Solution trouvée en 23 itérations\n")));
}

// options is appended after "--coo -". statut is the whole expected standard output, without its
// final line end.
struct CasSansSolution {
    const char* nom;
    QByteArray coo;
    QStringList options;
    QString statut;
};

class SansSolution : public ModeCoo, public ::testing::WithParamInterface<CasSansSolution> {};

// Exit code 1 covers both rejected contours and a load with no solution. Standard output then
// holds only the status line.
TEST_P(SansSolution, LigneDEtatSeuleEtCodeUn)
{
    const CasSansSolution& k = GetParam();
    const TResultatCli r = LancerCli(QStringList{"--coo", "-"} + k.options, k.coo);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.sortie, k.statut + QStringLiteral("\n"));
}

// The lambda names each case after nom, so every nom must be a unique identifier. My 80 gives e =
// 0.8 m, beyond the 0.5 m half-width. N 0 is refused with the same message as a tensile N. 1E300
// and -2E9 fall outside the printed admissible ranges.
INSTANTIATE_TEST_SUITE_P(
    Cas, SansSolution,
    ::testing::Values(
        CasSansSolution{"charge_hors_section", CarreLF, {"--N", "100", "--My", "80"},
                        QStringLiteral("PAS DE SOLUTION")},
        CasSansSolution{"sens_trigonometrique", "-0.5 -0.5\n0.5 -0.5\n0.5 0.5\n-0.5 0.5\n",
                        {"--N", "100", "--My", "5"},
                        QStringLiteral("coordonnées, contour 1 (lignes 1 à 4) : saisi dans le sens inverse des "
                                       "aiguilles d'une montre")},
        // Texte des contours fautif : refusé, rien n'est calculé.
        CasSansSolution{"virgule_decimale", "0 0\n0 1\n1,5 1\n1 0\n", {"--N", "100"},
                        QStringLiteral("coordonnées, ligne 3 : « 1,5 » n'est pas un nombre (virgule décimale ? "
                                       "écrivez 1.5)")},
        CasSansSolution{"lettre", "0 0\n0 1\n1 a\n1 0\n", {"--N", "100"},
                        QStringLiteral("coordonnées, ligne 3 : « a » n'est pas un nombre")},
        CasSansSolution{"deux_mots", "abc def\n", {"--N", "100"},
                        QStringLiteral("coordonnées, ligne 1 : « abc » n'est pas un nombre")},
        CasSansSolution{"papillon", "0 0\n0 1\n1 0\n1 1\n", {"--N", "100", "--My", "50"},
                        QStringLiteral("coordonnées, contour 1 : le côté des lignes 2 et 3 croise celui des lignes "
                                       "4 et 1")},
        CasSansSolution{"N_demesure", CarreLF, {"--N", "1E300"},
                        QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9")},
        CasSansSolution{"Mx_demesure", CarreLF, {"--N", "100", "--Mx", "-2E9"},
                        QStringLiteral("données refusées : Mx (kNm) : -1E9 < (valeur admise) < 1E9")},
        CasSansSolution{"traction", CarreLF, {"--N", "-100", "--My", "30"},
                        QStringLiteral("PAS DE SOLUTION : N <= 0, la section ne reprend pas de traction")},
        // Hors de l'enveloppe convexe : ni l'itération moyennée ni la méthode
        // de Newton ne trouvent de champ.
        CasSansSolution{"hors_enveloppe", EquerreLF,
                        {"--N", "100", "--My", "130", "--Mx", "-180", "--maxiter", "1"},
                        QStringLiteral("pas de convergence, contrôlez le résultat")},
        CasSansSolution{"effort_nul", CarreLF, {"--N", "0", "--My", "5"},
                        QStringLiteral("PAS DE SOLUTION : N <= 0, la section ne reprend pas de traction")}),
    [](const auto& info) { return std::string(info.param.nom); });

// Une traction au cœur de la section : ni solution, ni charge « dans le
// noyau », ni contrainte.
TEST_F(ModeCoo, TractionSansSolutionEnJson)
{
    // A tensile N on the footing. JSON is still written, with exit code 1.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "-100", "--My", "30", "--json"}, SemelleLF);
    EXPECT_EQ(r.code, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
    EXPECT_EQ(o["statut"].toString(), QStringLiteral("PAS DE SOLUTION : N <= 0, la section ne reprend pas de traction"));
    // toBool(true) makes a missing key read as true, so each of these checks fails if the key is
    // absent instead of passing by default.
    EXPECT_FALSE(o["calcul_ok"].toBool(true));
    EXPECT_FALSE(o["charge_dans_noyau"].toBool(true));
    EXPECT_FALSE(o["exc_ok"].toBool(true));
    // The contours are still listed, but none of them carries stresses.
    for (const QJsonValue c : o["contours"].toArray())
        EXPECT_TRUE(c.toObject()["contraintes"].toArray().isEmpty());
}

TEST_F(ModeCoo, PrecisionEtIterationsSontCellesDeLEnregistrement)
{
    // Sur le carré, chaque itération fait la moitié du chemin : la précision
    // 1 (variation relative 1e-4) arrête à 13 itérations, la précision par
    // défaut 0.001 à 23.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--My", "5", "--precision", "1",
                                      "--maxiter", "13"},
                                     CarreLF);
    EXPECT_EQ(r.code, 0);
    // With maxiter 13 the averaged iteration has exactly enough steps to meet precision 1, so no
    // Newton step is needed.
    EXPECT_TRUE(r.sortie.startsWith(QStringLiteral("Solution trouvée en 13 itérations\n")));

    // Une de moins : l'itération moyennée n'a pas fini, la méthode de Newton
    // complète la recherche.
    const TResultatCli r12 = LancerCli({"--coo", "-", "--N", "100", "--My", "5", "--precision",
                                        "1", "--maxiter", "12"},
                                       CarreLF);
    EXPECT_EQ(r12.code, 0);
    // The count of Newton steps is left free (\d+); only the 12 averaged iterations and the
    // wording are pinned.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Solution trouvée en 12 itérations \\+ \\d+ pas de "
                                                  "Newton\nRésultat en 12 itérations \\+ \\d+ pas de "
                                                  "Newton\n"))
                    .match(r12.sortie)
                    .hasMatch())
        << r12.sortie.toStdString();
}

// The load is 1 − 0.98 = 0.02 m from the edge, giving a compressed band 3 × 0.02 = 0.06 m wide and
// a peak of 2·100 / (3·0.02·1.5) ≈ 2222 kN/m². The averaged method uses all 100 iterations, and
// Newton completes the search.
TEST_F(ModeCoo, ChargePresDuBordCompleteeParNewton)
{
    // e = 0.98 m sur la semelle de 2 m : bande comprimée de 0.06 m,
    // 2.222 MPa au bord, contrainte nulle sur x = 0.94.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--My", "98"}, SemelleLF);
    EXPECT_EQ(r.code, 0);
    // The number of Newton steps is captured so the rest of the output can be compared exactly
    // with that same number inserted.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Solution trouvée en 100 itérations \\+ (\\d+) pas de Newton\n"))
            .match(r.sortie);
    ASSERT_TRUE(m.hasMatch()) << r.sortie.toStdString();
    // mid(capturedLength()) drops the matched status line. The remaining lines are compared in
    // full.
    EXPECT_EQ(r.sortie.mid(m.capturedLength()),
              QStringLiteral("Résultat en 100 itérations + %1 pas de Newton\n"
                             "Equation de l'axe neutre :\n"
                             " 3.704E4 * X + 0 * Y + -3.481E4 = 0\n"
                             "        X              Y           contrainte (MPa)\n"
                             "        0.940          0.750          0.000\n"
                             "        1.000          0.750          2.222\n"
                             "        1.000         -0.750          2.222\n"
                             "        0.940         -0.750          0.000\n")
                  .arg(m.captured(1)));
}

TEST_F(ModeCoo, SansContourRienNEstCalcule)
{
    // Only a comment and a blank line, so no contour. Exit code 1, nothing on standard output, and
    // the reason on standard error.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100"}, "; rien\n\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.sortie.isEmpty());
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("aucun contour"))) << r.erreurs.toStdString();
}

// ------------------------------------------------------------ JSON

TEST_F(ModeCoo, JsonDUneSolution)
{
    // Unit square with an off-centre void covering x 0.1..0.3 and y -0.1..0.1. Together with a
    // small Mx, this tilts the neutral axis.
    const TResultatCli r =
        LancerCli({"--coo", "-", "--N", "100", "--My", "30", "--Mx", "-2", "--json"},
                  "-0.5 -0.5\n-0.5 0.5\n0.5 0.5\n0.5 -0.5\nVIDE\n0.1 -0.1\n0.1 0.1\n0.3 0.1\n"
                  "0.3 -0.1\n");
    ASSERT_EQ(r.code, 0) << r.sortie.toStdString();
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(r.sortie.toUtf8(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << r.sortie.toStdString();
    const QJsonObject o = doc.object();
    // QJsonObject::keys() returns keys in sorted order, so this list is alphabetical. Adding or
    // renaming a field in the output means updating it here.
    EXPECT_EQ(o.keys(), (QStringList{"aire_comprimee", "axe", "axe_contraintes", "calcul_ok",
                                     "charge_dans_noyau", "cm", "contours", "ctrmax", "ex", "exc_ok",
                                     "exc_x", "exc_y", "ey", "methode", "nbiter", "noyau", "noyau_statut",
                                     "part_comprimee", "pas_newton", "point_ctrmax", "section_ok",
                                     "statut"}));
    const int nbiter = o["nbiter"].toInt();
    EXPECT_GT(nbiter, 1);
    EXPECT_EQ(o["statut"].toString(), QStringLiteral("Solution trouvée en %1 itérations").arg(nbiter));
    EXPECT_EQ(o["methode"].toString(), QStringLiteral("moyenne"));
    EXPECT_EQ(o["pas_newton"].toInt(-1), 0);
    EXPECT_TRUE(o["section_ok"].toBool());
    EXPECT_TRUE(o["exc_ok"].toBool());
    EXPECT_TRUE(o["calcul_ok"].toBool());
    // exc_x = My / N = 30 / 100 = 0.3. exc_y is 0.02 with Mx = -2, so its sign is opposite to Mx /
    // N. Both are compared exactly.
    EXPECT_EQ(o["exc_x"].toDouble(), 0.3);
    EXPECT_EQ(o["exc_y"].toDouble(), 0.02);

    const QJsonObject cm = o["cm"].toObject();
    EXPECT_EQ(cm.keys(), (QStringList{"hx", "hy", "jx", "jxy", "jy", "sx", "sxy", "sy"}));

    // L'axe de l'équation et le champ des contraintes listées diffèrent à
    // peine à la convergence.
    const QJsonObject axe = o["axe"].toObject(), champ = o["axe_contraintes"].toObject();
    for (const char* k : {"a", "b", "c"})
        EXPECT_NEAR(axe[k].toDouble(), champ[k].toDouble(), 1e-3 * std::fabs(champ["a"].toDouble()));
    // A non-zero b shows the neutral axis is inclined, which this load and void must produce.
    EXPECT_NE(axe["b"].toDouble(), 0.0);

    const QJsonArray contours = o["contours"].toArray();
    ASSERT_EQ(contours.size(), 2);
    EXPECT_FALSE(contours[0].toObject()["vide"].toBool());
    EXPECT_TRUE(contours[1].toObject()["vide"].toBool());
    // Nombres écrits à la précision des doubles : les contraintes se
    // retrouvent exactement à partir des sommets et du champ écrits.
    const double a = champ["a"].toDouble(), b = champ["b"].toDouble(), c = champ["c"].toDouble();
    double ctrmax = 0;
    for (const QJsonValue& v : contours) {
        const QJsonArray pts = v.toObject()["ptspos"].toArray();
        const QJsonArray ctr = v.toObject()["contraintes"].toArray();
        // contraintes has one entry fewer than ptspos because the repeated closing point gets no
        // stress.
        ASSERT_EQ(ctr.size(), pts.size() - 1);
        ASSERT_GE(pts.size(), 4);
        EXPECT_EQ(pts.first(), pts.last());
        for (qsizetype j = 0; j < ctr.size(); ++j) {
            const QJsonArray p = pts[j].toArray();
            ASSERT_EQ(p.size(), 2);
            EXPECT_EQ(ctr[j].toDouble(), (a * p[0].toDouble() + b * p[1].toDouble() + c) / 1000.0);
            ctrmax = std::max(ctrmax, ctr[j].toDouble());
        }
    }
    // ctrmax must be exactly the largest of all listed stresses, across both contours.
    EXPECT_EQ(o["ctrmax"].toDouble(), ctrmax);
}

TEST_F(ModeCoo, JsonSansSolution)
{
    // My 80 places the load at 0.8 m, outside the square. The section is valid but the
    // eccentricity is not.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--My", "80", "--json"}, CarreLF);
    EXPECT_EQ(r.code, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
    EXPECT_EQ(o["statut"].toString(), QStringLiteral("PAS DE SOLUTION"));
    EXPECT_TRUE(o["section_ok"].toBool());
    EXPECT_FALSE(o["exc_ok"].toBool());
    EXPECT_FALSE(o["calcul_ok"].toBool());
    EXPECT_EQ(o["exc_x"].toDouble(), 0.8);
    EXPECT_EQ(o["axe"].toObject()["c"].toDouble(-1), 0.0);
    EXPECT_EQ(o["contours"].toArray().size(), 1);
    EXPECT_EQ(o["methode"].toString(), QStringLiteral("moyenne"));
    EXPECT_EQ(o["pas_newton"].toInt(-1), 0);
}

// Méthode et pas de Newton : une solution complétée, et un échec du
// complément (charge hors de l'enveloppe convexe).
struct CasJsonNewton {
    // calcul_ok selects the expected exit code (0 or 1) and which statut is checked.
    const char* nom;
    QByteArray coo;
    QStringList options;
    bool calcul_ok;
};

class JsonNewton : public ModeCoo, public ::testing::WithParamInterface<CasJsonNewton> {};

TEST_P(JsonNewton, MethodeEtPas)
{
    const CasJsonNewton& k = GetParam();
    // The case options follow --json, so each case only lists loads.
    const TResultatCli r = LancerCli(QStringList{"--coo", "-", "--json"} + k.options, k.coo);
    EXPECT_EQ(r.code, k.calcul_ok ? 0 : 1);
    const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
    EXPECT_EQ(o["calcul_ok"].toBool(), k.calcul_ok);
    EXPECT_EQ(o["methode"].toString(), QStringLiteral("newton"));
    // nbiter 100 means the averaged method ran its full 100 iterations before Newton took over, in
    // both cases.
    EXPECT_EQ(o["nbiter"].toInt(), 100);
    const int pas = o["pas_newton"].toInt(-1);
    // A solved case needs at least one Newton step. The bound of 50 is checked for both cases.
    EXPECT_GE(pas, k.calcul_ok ? 1 : 0);
    EXPECT_LE(pas, 50);
    if (!k.calcul_ok) {
        EXPECT_EQ(o["statut"].toString(), QStringLiteral("pas de convergence, contrôlez le résultat"));
        return;
    }
    EXPECT_EQ(o["statut"].toString(),
              QStringLiteral("Solution trouvée en 100 itérations + %1 pas de Newton").arg(pas));
    // L'axe de l'équation est celui de la dernière coupe, des contraintes.
    EXPECT_EQ(o["axe"].toObject(), o["axe_contraintes"].toObject());
    // Same geometry as the near-edge test: 2·100 / (3·1.5·0.02) kN/m², divided by 1000, gives
    // about 2.222 MPa.
    EXPECT_NEAR(o["ctrmax"].toDouble(), 2.0 * 100 / (3 * 1.5 * 0.02) / 1000, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, JsonNewton,
    ::testing::Values(CasJsonNewton{"solution", SemelleLF, {"--N", "100", "--My", "98"}, true},
                      CasJsonNewton{"echec", EquerreLF, {"--N", "100", "--My", "130", "--Mx", "-180"},
                                    false}),
    [](const auto& info) { return std::string(info.param.nom); });

// ------------------------------------------------------------ Erreurs d'usage

struct CasUsage {
    // args may hold the placeholders CARRE and DOSSIER. They are replaced at run time with the
    // fixture's file and directory paths, which are only known then.
    const char* nom;
    QStringList args;
    QString message;
};

class ErreursDUsage : public ModeCoo, public ::testing::WithParamInterface<CasUsage> {};

TEST_P(ErreursDUsage, MessageFrancaisEtCodeDeux)
{
    const CasUsage& k = GetParam();
    QStringList args = k.args;
    // Fichier writes the square file on every run, even for cases that never name CARRE.
    args.replaceInStrings(QStringLiteral("CARRE"), Fichier("carre.coo", CarreLF));
    args.replaceInStrings(QStringLiteral("DOSSIER"), FDossier.path());
    // The expected message gets the same directory substitution, so "DOSSIER est un dossier…"
    // names the real temporary path.
    const QString message = QString(k.message).replace(QStringLiteral("DOSSIER"), FDossier.path());
    // Standard input gets the square, although no case here reads from "-".
    const TResultatCli r = LancerCli(args, CarreLF);
    // Exit code 2 marks a usage error. Nothing goes to standard output, and standard error starts
    // with "kalvora-calc : " followed by the message.
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
    EXPECT_TRUE(r.erreurs.startsWith(QStringLiteral("kalvora-calc : ") + message))
        << r.erreurs.toStdString();
}

// --maxiter accepts only integers from 1 to 9999, so 0, 2.5 and 2147483647 (the largest 32-bit
// int) are all refused. Flags such as --json reject "=value". A repeated option is an error.
INSTANTIATE_TEST_SUITE_P(
    Cas, ErreursDUsage,
    ::testing::Values(
        CasUsage{"fichier_absent", {"--coo", "/nulle/part.coo", "--N", "1"},
                 "fichier introuvable : /nulle/part.coo"},
        CasUsage{"dossier", {"--coo", "DOSSIER", "--N", "1"},
                 "DOSSIER est un dossier, pas un fichier de contours"},
        CasUsage{"N_illisible", {"--coo", "CARRE", "--N", "1,5"},
                 "--N : « 1,5 » n'est pas un nombre"},
        CasUsage{"My_illisible", {"--coo", "CARRE", "--N", "1", "--My", "abc"},
                 "--My : « abc » n'est pas un nombre"},
        CasUsage{"option_inconnue", {"--coo", "CARRE", "--N", "1", "--Mz", "3"},
                 "option inconnue : --Mz"},
        CasUsage{"valeur_manquante", {"--coo", "CARRE", "--N"}, "valeur manquante après --N"},
        CasUsage{"N_absent", {"--coo", "CARRE", "--My", "1"}, "l'option --N est obligatoire"},
        CasUsage{"coo_sans_valeur", {"--N", "1", "--coo"}, "valeur manquante après --coo"},
        CasUsage{"maxiter_nul", {"--coo", "CARRE", "--N", "1", "--maxiter", "0"},
                 "--maxiter : « 0 » n'est pas un entier de 1 à 9999"},
        CasUsage{"maxiter_demesure", {"--coo", "CARRE", "--N", "1", "--maxiter", "2147483647"},
                 "--maxiter : « 2147483647 » n'est pas un entier de 1 à 9999"},
        CasUsage{"drapeau_avec_valeur", {"--coo", "CARRE", "--N", "1", "--json=1"},
                 "l'option --json ne prend pas de valeur"},
        CasUsage{"maxiter_reel", {"--coo", "CARRE", "--N", "1", "--maxiter", "2.5"},
                 "--maxiter : « 2.5 » n'est pas un entier de 1 à 9999"},
        CasUsage{"precision_negative", {"--coo", "CARRE", "--N", "1", "--precision", "-1"},
                 "--precision : « -1 » n'est pas un nombre positif"},
        CasUsage{"argument_en_trop", {"--coo", "CARRE", "--N", "1", "encore"},
                 "argument inattendu : encore"},
        CasUsage{"option_repetee", {"--coo", "CARRE", "--N", "1", "--N", "2"},
                 "l'option --N est donnée plusieurs fois"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ModeCoo, LExempleLivreSeCalcule)
{
    // KALVORA_DONNEES_TEST is a string macro pasted in front of the relative path. cleanPath
    // resolves the two ".." steps to reach the examples directory.
    const QString exemple =
        QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/semelle.coo"));
    ASSERT_TRUE(QFile::exists(exemple));
    const TResultatCli r = LancerCli({"--coo", exemple, "--N", "300", "--My", "150", "--Mx", "30"});
    EXPECT_EQ(r.code, 0);
    // Only the start of the status line is pinned, so the example can change without breaking this
    // test.
    EXPECT_TRUE(r.sortie.startsWith(QStringLiteral("Solution trouvée en ")));
}

} // namespace
