// kalvora-calc --dxf : les contours d'un dessin DXF écrit par le test,
// calculés comme le même texte de contours par --coo ; --contour ; refus.
#include "DessinDxfTest.h"
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets its own fixture and so its own QTemporaryDir, which removes every file written
// into it when the fixture is destroyed.
class ModeDxf : public ::testing::Test {
protected:
    // Only builds a path inside the temporary directory and creates nothing, which is why it also
    // serves for the nonexistent absent.dxf.
    QString Chemin(const QString& nom) const { return FDossier.filePath(nom); }
    // A failed write is recorded as a non-fatal failure; the path is returned anyway, so the CLI
    // then runs on whatever is, or is not, on disk.
    QString Dessin(const QString& nom, const TDessinDxfTest& d)
    {
        EXPECT_TRUE(d.Ecrire(Chemin(nom)));
        return Chemin(nom);
    }
    // The QFile is closed when it goes out of scope on return, so the bytes are on disk before the
    // caller starts the CLI on the returned path.
    QString Texte(const QString& nom, const QByteArray& contenu)
    {
        QFile f(Chemin(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return Chemin(nom);
    }
    QTemporaryDir FDossier;
};

// Semelle 2 m × 1.5 m percée d'une réservation 0.4 × 0.3 m, dessinée en mm
// (le plein dans le sens trigonométrique), et le même texte de contours tapé
// en mètres dans le sens des aiguilles d'une montre.
TDessinDxfTest SemelleEvidee()
{
    // Both closed polylines sit on FONDATION, and the TEXT on COTES is the single entity the tests
    // expect to be reported as not imported. The hole spans 1200 to 1600 by 900 to 1200 in mm,
    // that is 0.4 × 0.3 m.
    return TDessinDxfTest(4)
        .Polyligne("2F", "FONDATION", {{0, 0}, {2000, 0}, {2000, 1500}, {0, 1500}})
        .Polyligne("30", "FONDATION", {{1200, 900}, {1200, 1200}, {1600, 1200}, {1600, 900}})
        .Autre("TEXT", "31", "COTES");
}
// The outer contour comes first, then VIDE introduces the hole, all in metres. Comparing this
// against the mm drawing shows that neither the unit nor the winding direction changes the result.
const QByteArray SemelleEvideeCoo = "0 0\n0 1.5\n2 1.5\n2 0\nVIDE\n1.2 0.9\n1.2 1.2\n1.6 1.2\n1.6 0.9\n";

TEST_F(ModeDxf, MemesResultatsQueLeTexteDesContours)
{
    const QString dxf = Dessin("semelle.dxf", SemelleEvidee());
    const QString coo = Texte("semelle.coo", SemelleEvideeCoo);
    // Three load sets, one of them with --json, so both output formats are compared between --dxf
    // and --coo.
    for (const QStringList& torseur : {QStringList{"--N", "300", "--My", "330", "--Mx", "-240"},
                                       QStringList{"--N", "500", "--Mx", "-40", "--json"},
                                       QStringList{"--N", "100", "--Mx", "-300"}}) {
        const TResultatCli parCoo = LancerCli(QStringList{"--coo", coo} + torseur);
        const TResultatCli parDxf = LancerCli(QStringList{"--dxf", dxf} + torseur);
        EXPECT_EQ(parDxf.code, parCoo.code);
        // Only the set containing My 330 must succeed; the other two need only give the same exit
        // code as the --coo run.
        if (torseur.contains("330")) {
            EXPECT_EQ(parDxf.code, 0) << parDxf.sortie.toStdString();
        }
        // Without this check, two runs that both print nothing would pass the equality below.
        EXPECT_FALSE(parCoo.sortie.isEmpty());
        EXPECT_EQ(parDxf.sortie, parCoo.sortie);
        // L'écarté est dit, sans empêcher le calcul.
        EXPECT_EQ(parDxf.erreurs, QStringLiteral("kalvora-calc : entités non importées : 1 TEXT\n"));
    }
    // Sur le seul calque des contours, plus rien à signaler.
    const TResultatCli calque =
        LancerCli({"--dxf", dxf, "--calque", "FONDATION", "--N", "300", "--My", "330", "--Mx", "-240"});
    // Restricting the import to FONDATION leaves the TEXT on COTES out, so the warning about
    // non-imported entities disappears.
    EXPECT_EQ(calque.code, 0);
    EXPECT_TRUE(calque.erreurs.isEmpty()) << calque.erreurs.toStdString();
}

TEST_F(ModeDxf, ContourSeulEtOrigineAuCentre)
{
    // A 40 × 40 square on layer 0, read as cm, is 0.4 m wide; its centroid (0.2, 0.2) becomes the
    // origin, giving corners at ±0.2 as expected below.
    const QString dxf = Dessin("carre.dxf", TDessinDxfTest(-1).Polyligne("", "0", {{0, 0}, {0, 40}, {40, 40}, {40, 0}}));
    // --contour prints the imported contour text instead of running a calculation.
    const TResultatCli r = LancerCli({"--dxf", dxf, "--unite", "cm", "--origine", "centre", "--contour"});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    // Header lines start with ';' and the first vertex carries the source entity as a trailing
    // comment; the reread below shows --coo accepts both.
    EXPECT_EQ(r.sortie, QStringLiteral("; importé de carre.dxf, calque 0, unité cm, origine au centre de gravité\n"
                                       "; centre de gravité dans le dessin : X = 0.2 m, Y = 0.2 m\n"
                                       "-0.2 -0.2 ; LWPOLYLINE n° 1, calque 0\n"
                                       "-0.2 0.2\n"
                                       "0.2 0.2\n"
                                       "0.2 -0.2\n"));
    // Le texte imprimé se relit par --coo : même calcul.
    const QString coo = Texte("carre.coo", r.sortie.toUtf8());
    const TResultatCli parCoo = LancerCli({"--coo", coo, "--N", "100", "--My", "5"});
    const TResultatCli parDxf =
        LancerCli({"--dxf", dxf, "--unite", "cm", "--origine", "centre", "--N", "100", "--My", "5"});
    EXPECT_EQ(parCoo.code, 0);
    // Equal output from both paths shows that the printed contour text loses nothing of the
    // drawing.
    EXPECT_EQ(parDxf.sortie, parCoo.sortie);
}

// Every refusal must exit with code 1, print nothing on standard output and give exactly one
// message.
TEST_F(ModeDxf, EchecsSansRienImporter)
{
    // The two squares overlap between 500 and 1000 on both axes, which triggers the crossing
    // refusal.
    const QString croises =
        Dessin("croises.dxf", TDessinDxfTest(4)
                                  .Polyligne("A1", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
                                  .Polyligne("B2", "POTEAU", {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}));
    // The final false argument leaves this three-vertex polyline open, so the drawing has no
    // closed contour at all.
    const QString ouverte =
        Dessin("ouverte.dxf", TDessinDxfTest(4).Polyligne("7", "MUR", {{0, 0}, {1000, 0}, {1000, 900}}, false));
    struct Cas {
        QStringList args;
        int code;
        QString message;
    };
    const QList<Cas> cas = {
        {{"--dxf", croises, "--N", "100"}, 1,
         "kalvora-calc : les contours LWPOLYLINE A1, calque MUR et LWPOLYLINE B2, calque POTEAU se coupent ou se "
         "touchent : import refusé\n"},
        {{"--dxf", croises, "--contour"}, 1,
         "kalvora-calc : les contours LWPOLYLINE A1, calque MUR et LWPOLYLINE B2, calque POTEAU se coupent ou se "
         "touchent : import refusé\n"},
        {{"--dxf", ouverte, "--N", "100"}, 1,
         "kalvora-calc : aucun contour fermé dans ouverte.dxf (entités non importées : 1 LWPOLYLINE ouverte)\n"},
        {{"--dxf", croises, "--calque", "DALLE", "--contour"}, 1,
         "kalvora-calc : aucune entité sur le calque « DALLE » (calques du dessin : MUR, POTEAU)\n"},
        {{"--dxf", croises, "--unite", "cm", "--contour"}, 1,
         "kalvora-calc : le dessin est en mm (en-tête, $INSUNITS) : l'unité cm ne s'applique qu'à un dessin sans "
         "unité\n"},
        {{"--dxf", Chemin("absent.dxf"), "--contour"}, 1,
         "kalvora-calc : fichier introuvable : " + Chemin("absent.dxf") + "\n"},
    };
    for (const Cas& k : cas) {
        // Labels any failure with the arguments of the case being run.
        SCOPED_TRACE(k.args.join(QLatin1Char(' ')).toStdString());
        const TResultatCli r = LancerCli(k.args);
        EXPECT_EQ(r.code, k.code);
        EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
        EXPECT_EQ(r.erreurs, k.message);
    }
}

// Usage errors exit with code 2; messages are checked only as a prefix, so further text may follow
// them.
TEST_F(ModeDxf, ErreursDUsage)
{
    const QString dxf = Dessin("s.dxf", SemelleEvidee());
    const QList<QPair<QStringList, QString>> cas = {
        {{"--dxf", dxf, "--unite", "km", "--N", "1"}, "--unite : « km » n'est ni mm, ni cm, ni m"},
        {{"--dxf", dxf, "--origine", "milieu", "--N", "1"}, "--origine : « milieu » n'est ni dessin ni centre"},
        {{"--dxf", dxf}, "l'option --N est obligatoire"},
        {{"--dxf", dxf, "--contour", "--json"}, "l'option --json ne va pas avec --contour"},
        {{"--coo", dxf, "--origine", "centre", "--N", "1"}, "l'option --origine ne va qu'avec --dxf"},
        {{"--coo", dxf, "--dxf", dxf, "--N", "1"}, "--coo et --dxf s'excluent"},
    };
    for (const auto& [args, message] : cas) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const TResultatCli r = LancerCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.sortie.isEmpty());
        EXPECT_TRUE(r.erreurs.startsWith("kalvora-calc : " + message + "\n")) << r.erreurs.toStdString();
    }
}

} // namespace
