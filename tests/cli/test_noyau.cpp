// Noyau central dans les sorties de kalvora-calc : sommets et position de la
// charge dans le JSON (formes fermées), tracé dans l'image sur demande
// seulement.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

// Builds an n-vertex polygon on a circle of radius R, one "x y" line per vertex; the angle −2πi/n
// decreases, so the contour runs clockwise (R = 2, n = 4 gives (2, 0), (0, −2), (−2, 0), (0, 2) up
// to rounding).
QByteArray Cercle(double R, int n)
{
    QByteArray t;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * std::numbers::pi * i / n;
        // 17 significant digits keep each coordinate exact through the text round trip, so the
        // 2e-5 tolerance below measures the computation, not the printing.
        t += QByteArray::number(R * std::cos(a), 'g', 17) + ' '
             + QByteArray::number(R * std::sin(a), 'g', 17) + '\n';
    }
    return t;
}

// Feeds the coordinates on standard input ("-") with --json plus the load options and returns the
// parsed object, or an empty object if the output is not a JSON object.
QJsonObject Json(const QByteArray& coo, const QStringList& charge)
{
    const TResultatCli r = LancerCli(QStringList{"--coo", "-", "--json"} + charge, coo);
    // Codes 0 and 1 are both accepted so that a load outside the core or a section without a
    // solution still yields JSON to inspect; EXPECT rather than ASSERT lets the parse be tried
    // anyway.
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.erreurs.toStdString();
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(r.sortie.toUtf8(), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << r.sortie.toStdString();
    return doc.object();
}

// Aire signée des sommets : négative pour un parcours horaire.
double AireSignee(const QJsonArray& s)
{
    // Shoelace sum: the clockwise unit square (0,0), (0,1), (1,1), (1,0) gives 0 − 1 − 1 + 0 = −2,
    // so −1.
    double a = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The modulo closes the polygon by pairing the last vertex with the first.
        const QJsonArray p = s[i].toArray(), q = s[(i + 1) % s.size()].toArray();
        a += p[0].toDouble() * q[1].toDouble() - q[0].toDouble() * p[1].toDouble();
    }
    return a / 2;
}

// The core of a B × L rectangle is a rhombus with half-diagonals B/6 = 0.5 and L/6 = 0.2 around
// the centroid.
TEST(NoyauCli, RectangleLosangeEtChargeDedansOuDehors)
{
    // B = 3, L = 1.2, centré en (1.5, 0.6) : demi-diagonales 0.5 et 0.2.
    const QByteArray coo = "0 0\n0 1.2\n3 1.2\n3 0\n";
    struct Cas {
        const char* My;
        const char* Mx;
        bool dedans;
    };
    // Charges par (My/N, −Mx/N) : le centre, un sommet du noyau (bord
    // compris), un peu au-delà, le milieu d'un côté du noyau, au-delà.
    for (const Cas& k : {Cas{"150", "-60", true}, Cas{"200", "-60", true}, Cas{"201", "-60", false},
                         Cas{"175", "-70", true}, Cas{"176", "-70", false}}) {
        SCOPED_TRACE(std::string("My ") + k.My + " Mx " + k.Mx);
        const QJsonObject o = Json(coo, {"--N", "100", "--My", k.My, "--Mx", k.Mx});
        // The default passed to toBool is the opposite of the expectation, so a missing key fails
        // the test.
        EXPECT_EQ(o["charge_dans_noyau"].toBool(!k.dedans), k.dedans);
        // The "?" default makes a missing key fail: the status must be present and empty when a
        // core exists.
        EXPECT_EQ(o["noyau_statut"].toString(QStringLiteral("?")), QString());
        const QJsonArray s = o["noyau"].toArray();
        // ASSERT stops the case before the vertex loop can index a wrong-sized array.
        ASSERT_EQ(s.size(), 4);
        EXPECT_LT(AireSignee(s), 0);
        for (const QJsonValue& v : s) {
            const double dx = std::fabs(v.toArray()[0].toDouble() - 1.5);
            const double dy = std::fabs(v.toArray()[1].toDouble() - 0.6);
            // Each vertex must sit on an axis through the centre at exactly a half-diagonal: (1.5
            // ± 0.5, 0.6) or (1.5, 0.6 ± 0.2).
            EXPECT_TRUE((dy < 1e-12 && std::fabs(dx - 0.5) < 1e-12)
                        || (dx < 1e-12 && std::fabs(dy - 0.2) < 1e-12))
                << dx << " " << dy;
        }
    }
}

// For a disc or annulus the expected core radius is (R² + r²)/(4R): 4/8 = 0.5 for R = 2, r = 0,
// and 5.44/8 = 0.68 for r = 1.2.
TEST(NoyauCli, CercleEtCouronne)
{
    struct Cas {
        double R, r;
    };
    for (const Cas& k : {Cas{2, 0}, Cas{2, 1.2}}) {
        QByteArray coo = Cercle(k.R, 720);
        if (k.r > 0)
            coo += "VIDE\n" + Cercle(k.r, 720);
        // An eccentricity of 1/100 = 0.01 m lies well inside either core, hence charge_dans_noyau
        // true.
        const QJsonObject o = Json(coo, {"--N", "100", "--My", "1"});
        const QJsonArray s = o["noyau"].toArray();
        // One core vertex per section vertex: 720 in, 720 out.
        ASSERT_EQ(s.size(), 720);
        const double attendu = (k.R * k.R + k.r * k.r) / (4 * k.R);
        for (const QJsonValue& v : s)
            EXPECT_NEAR(std::hypot(v.toArray()[0].toDouble(), v.toArray()[1].toDouble()), attendu,
                        2e-5 * attendu);
        EXPECT_LT(AireSignee(s), 0);
        EXPECT_TRUE(o["charge_dans_noyau"].toBool());
    }
}

TEST(NoyauCli, SectionSansNoyau)
{
    // Saisie dans le sens trigonométrique : pas de solution, pas de noyau,
    // et un statut qui le dit.
    const QJsonObject o = Json("0 0\n1 0\n1 1\n0 1\n", {"--N", "100", "--My", "50", "--Mx", "-50"});
    EXPECT_TRUE(o["noyau"].isArray());
    EXPECT_TRUE(o["noyau"].toArray().isEmpty());
    // A default of true makes a missing key fail.
    EXPECT_FALSE(o["charge_dans_noyau"].toBool(true));
    EXPECT_TRUE(o["noyau_statut"].toString().startsWith(QStringLiteral("pas de noyau central : aire")))
        << o["noyau_statut"].toString().toStdString();
}

// Counts pixels that are clearly green with little red or blue; the test with no --noyau expects
// none of them, so they mark the core drawing.
int PixelsNoyau(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.green() > 100 && c.red() < 60 && c.blue() < 60;
        }
    return n;
}

TEST(NoyauCli, ImageAvecEtSansNoyau)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString coo = dossier.filePath(QStringLiteral("carre.coo"));
    QFile f(coo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A 1 m square centred on the origin, written to a file with CRLF line endings.
    f.write("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5\r\n");
    f.close();
    // --png takes a directory, and the image inside it is named after the .coo file; one directory
    // per run keeps both images.
    const auto image = [&](bool noyau) {
        const QString sortie = dossier.filePath(noyau ? QStringLiteral("avec") : QStringLiteral("sans"));
        QStringList args{"--coo", coo, "--N", "100", "--My", "5", "--png", sortie};
        if (noyau)
            args << QStringLiteral("--noyau");
        const TResultatCli r = LancerCli(args);
        EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
        return QImage(sortie + QStringLiteral("/carre.png"));
    };
    const QImage sans = image(false), avec = image(true);
    ASSERT_EQ(avec.size(), QSize(550, 450));
    EXPECT_EQ(PixelsNoyau(sans), 0);
    // Losange de demi-diagonales 1/6 m à 400 pixels par mètre, centré en
    // (275, 225) : ses sommets (342, 225), (275, 158)… ; en tirets.
    EXPECT_GT(PixelsNoyau(avec), 100);
    const auto vert = [&](int x, int y) {
        const QColor c = avec.pixelColor(x, y);
        return c.green() > 100 && c.red() < 60 && c.blue() < 60;
    };
    // Côté haut droit, de (275, 158) à (342, 225) : une diagonale exacte.
    int surLeBord = 0;
    // 68 pixels on the exact diagonal from (275, 158) to (342, 225).
    for (int i = 0; i <= 67; ++i)
        surLeBord += vert(275 + i, 158 + i);
    EXPECT_GT(surLeBord, 20);
    // A dashed line covers only part of the diagonal: more than 20 of 68 pixels but fewer than 60.
    EXPECT_LT(surLeBord, 60) << "tirets, pas un trait plein";
    // En dehors du noyau et des tracés ordinaires, les deux images sont
    // identiques.
    int differents = 0;
    // Pixels that differ between the two images are counted, except in the band 64 to 70 pixels in
    // Manhattan distance from (275, 225); the rhombus edges lie at about 66.7 (1/6 m × 400).
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 550; ++x)
            differents += avec.pixel(x, y) != sans.pixel(x, y)
                          && !(std::abs(x - 275) + std::abs(y - 225) >= 64
                               && std::abs(x - 275) + std::abs(y - 225) <= 70);
    EXPECT_EQ(differents, 0);
}

TEST(NoyauCli, NoyauSansPngEstRefuse)
{
    // --noyau without --png is a usage error: code 2 and the message, checked before any
    // calculation.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--noyau"}, "0 0\n0 1\n1 1\n1 0\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("l'option --noyau demande --png DOSSIER")))
        << r.erreurs.toStdString();
}

} // namespace
