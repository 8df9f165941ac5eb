// kalvora-calc, charge au centre de gravité : toute la section comprimée sous
// σ = N/A, en texte, en JSON, dans la note d'un document et dans l'image ;
// code de sortie 0.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cmath>

namespace {

// Unit square, 1 m by 1 m, with its vertices in clockwise order: up the left side, then right,
// then down. Its area is 1 m², so N = 150 kN gives a uniform σ = 150 kN/m², which the program
// prints as 0.150 MPa.
const QByteArray Carre = "-0.5 -0.5\n-0.5 0.5\n0.5 0.5\n0.5 -0.5\n";
// The same square with CRLF line ends and no final line end. This is the form it takes inside a
// document body, where a delimiter is appended right after it.
const QString CarreCRLF = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
// Carré de 2 m percé d'un vide centré de 0.6 m : A = 3.64 m².
const QByteArray CarreVide = "-1 -1\n-1 1\n1 1\n1 -1\nVIDE\n-0.3 -0.3\n-0.3 0.3\n0.3 0.3\n0.3 -0.3\n";

// Each test gets its own QTemporaryDir, removed together with the fixture, so file names such as
// carre.coo can repeat across tests.
class ChargeCentreeCli : public ::testing::Test {
protected:
    QTemporaryDir FDossier;

    // Writes contenu under the temporary directory and returns the full path, ready for the
    // command line. A failed open is only an EXPECT, so the test still goes on with that path.
    QString Fichier(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = FDossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
};

TEST_F(ChargeCentreeCli, TexteDuCarre)
{
    // Only N is given. The moments left out act as zero, which the equation line shows as 0 * X +
    // 0 * Y + 150.
    const TResultatCli r = LancerCli({"--coo", Fichier("carre.coo", Carre), "--N", "150"});
    EXPECT_EQ(r.code, 0);
    // The whole standard output is compared, so any change of wording, column width or iteration
    // count fails here. Each vertex row holds x, y and σ in MPa: 150 kN/m² / 1000 = 0.150.
    EXPECT_EQ(r.sortie, QStringLiteral("Solution trouvée en 23 itérations\n"
                                       "Résultat en 23 itérations\n"
                                       "Equation de l'axe neutre :\n"
                                       " 0 * X + 0 * Y + 150 = 0\n"
                                       "        X              Y           contrainte (MPa)\n"
                                       "       -0.500         -0.500          0.150\n"
                                       "       -0.500          0.500          0.150\n"
                                       "        0.500          0.500          0.150\n"
                                       "        0.500         -0.500          0.150\n"));
    EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
}

TEST_F(ChargeCentreeCli, JsonSectionEntiereSousContrainteUniforme)
{
    struct Cas {
        const char* nom;
        QByteArray coo;
        double aire;
    };
    const Cas cas[] = {{"carre", Carre, 1.0}, {"carre_evide", CarreVide, 3.64}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        // "-" makes the program read the contours from standard input, which is fed here with
        // k.coo. The moments are given explicitly as zero, unlike in the text test.
        const TResultatCli r = LancerCli({"--coo", "-", "--N", "150", "--Mx", "0", "--My", "0", "--json"}, k.coo);
        EXPECT_EQ(r.code, 0);
        QJsonParseError erreur;
        const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8(), &erreur).object();
        ASSERT_EQ(erreur.error, QJsonParseError::NoError) << r.sortie.toStdString();
        EXPECT_EQ(o.value("statut").toString(), QStringLiteral("Solution trouvée en 23 itérations"));
        EXPECT_TRUE(o.value("calcul_ok").toBool());
        EXPECT_EQ(o.value("nbiter").toInt(), 23);
        EXPECT_EQ(o.value("methode").toString(), QStringLiteral("moyenne"));
        EXPECT_EQ(o.value("pas_newton").toInt(), 0);
        EXPECT_TRUE(o.value("charge_dans_noyau").toBool());
        // Expected uniform stress in kN/m²: 150 / 1.0 = 150 for the square, and 150 / 3.64 ≈ 41.21
        // for the square with the void.
        const double sigma = 150.0 / k.aire;
        // Both the printed axis and the stress-field axis must be the flat plane 0·x + 0·y + σ.
        // Coefficients a and b are compared exactly; c is compared within a relative 1e-5.
        for (const char* axe : {"axe", "axe_contraintes"}) {
            const QJsonObject d = o.value(axe).toObject();
            EXPECT_EQ(d.value("a").toDouble(), 0.0) << axe;
            EXPECT_EQ(d.value("b").toDouble(), 0.0) << axe;
            EXPECT_NEAR(d.value("c").toDouble(), sigma, 1e-5 * sigma) << axe;
        }
        // cm.sxy must equal the area in m², 1.0 or 3.64, so the void's area is subtracted.
        EXPECT_NEAR(o.value("cm").toObject().value("sxy").toDouble(), k.aire, 1e-12);
        // ctrmax is in MPa, hence σ / 1000: 0.150 for the square and about 0.04121 with the void.
        EXPECT_NEAR(o.value("ctrmax").toDouble(), sigma / 1000.0, 1e-6 * sigma / 1000.0);
        // Chaque contour entier, refermé, chaque sommet à N/A.
        const QJsonArray contours = o.value("contours").toArray();
        // A "VIDE" line in the input starts a new contour. The hollow square therefore yields two
        // contours, the outer one and the void.
        ASSERT_EQ(contours.size(), k.coo.contains("VIDE") ? 2 : 1);
        for (const QJsonValue& v : contours) {
            const QJsonArray pts = v.toObject().value("ptspos").toArray();
            const QJsonArray ctr = v.toObject().value("contraintes").toArray();
            // Each contour here has four vertices. ptspos repeats the first point at the end,
            // giving five entries, while contraintes holds one value per distinct vertex, giving
            // four.
            ASSERT_EQ(pts.size(), 5);
            ASSERT_EQ(ctr.size(), 4);
            EXPECT_EQ(pts.first(), pts.last());
            for (const QJsonValue& s : ctr)
                EXPECT_NEAR(s.toDouble(), sigma / 1000.0, 1e-6 * sigma / 1000.0);
        }
    }
}

TEST_F(ChargeCentreeCli, NoteDUnDocumentEtCodeZero)
{
    // Deux onglets sur le carré : charge au centre, puis excentrée.
    const QString a = QStringLiteral("< délimstr A >\r\n");
    const QString b = QStringLiteral("< délimstr B >\r\n");
    // Header line and comments property, a blank line, then body version 5_3 with four A
    // delimiters. The memo slot between the first two delimiters is left empty.
    QString t = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210\r\ncomments=essai\r\n\r\n"
                               "5_3\r\n")
                + a + a + a + a;
    // One tab per moment value. My 0 keeps the load at the centroid; My 5 moves it 0.05 m off. The
    // tab name is what the page reference searched for below prints.
    for (const QString& My : {QStringLiteral("0"), QStringLiteral("5")})
        t += b + QStringLiteral("My ") + My + QStringLiteral("\r\n\r\n\r\nR\r\n") + a + CarreCRLF + a
             + QStringLiteral("150\r\n0\r\n") + My + QStringLiteral("\r\n100\r\n0.001\r\n") + b;
    const QString doc =
        Fichier("centre.KVR", QTextCodec::codecForName("Windows-1252")->fromUnicode(t));
    // A lone path argument, without --coo, runs the program in document mode.
    const TResultatCli r = LancerCli({doc});
    EXPECT_EQ(r.code, 0) << r.sortie.toStdString();
    // The centred tab's note is the slice from its page reference to the off-centre tab's. This
    // way the checks below cannot match text from the second note.
    const qsizetype centre = r.sortie.indexOf(QStringLiteral("Référence de la page : My 0\n"));
    const qsizetype excentre = r.sortie.indexOf(QStringLiteral("Référence de la page : My 5\n"));
    ASSERT_GE(centre, 0);
    ASSERT_GT(excentre, centre);
    const QString note = r.sortie.mid(centre, excentre - centre);
    // Section properties are printed in centimetres. 1 m² gives Aire = 10000.0 cm², and Jx = Jy =
    // 100⁴ / 12 = 8333333 cm⁴ for the 100 cm square.
    EXPECT_TRUE(note.contains(QStringLiteral("Résultat en 23 itérations\n"
                                             "Equation de l'axe neutre :\n"
                                             " 0 * X + 0 * Y + 150 = 0\n"
                                             "Caractéristiques mécaniques de la section comprimée "
                                             "(cm) :\n"
                                             "Aire = 10000.0, Hx = 0, Hy = 0, Jx = 8333333, "
                                             "Jy = 8333333, Jxy = 0\n")))
        << note.toStdString();
    // Each of the four vertex rows ends with the stress 0.150 MPa, so exactly four occurrences are
    // expected in this note.
    EXPECT_EQ(note.count(QStringLiteral("          0.150\n")), 4);
    EXPECT_TRUE(note.contains(QStringLiteral("Solution trouvée en 23 itérations")));
}

TEST_F(ChargeCentreeCli, ImageDuContourComprime)
{
    // "png" names a directory here. The program writes the image inside it as carre.png, named
    // after the contour file.
    const QString png = FDossier.filePath(QStringLiteral("png"));
    const TResultatCli r =
        LancerCli({"--coo", Fichier("carre.coo", Carre), "--N", "150", "--png", png});
    EXPECT_EQ(r.code, 0);
    const QImage image(QDir(png).filePath(QStringLiteral("carre.png")));
    ASSERT_FALSE(image.isNull());
    // Le contour comprimé, tout le périmètre du carré, est tracé en rouge ;
    // sans solution, seule la croix de la charge (une vingtaine de pixels)
    // le serait.
    int rouges = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as red when its red channel is above 200 and its green and blue
            // channels are both below 60.
            rouges += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    // 1000 lies well above the few pixels of the load cross, so only a drawn compressed contour
    // passes the threshold.
    EXPECT_GT(rouges, 1000);
}

} // namespace
