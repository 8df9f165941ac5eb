// kalvora-calc --pdf : le rapport PDF des deux modes, lu par pdftotext
// (poppler-utils) comme le lirait un utilisateur qui y cherche une ligne.
#include "OutilsCli.h"
#include "TextePdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <unistd.h>

namespace {

// The trailing slash lets example file names be appended directly.
const QString Exemples = QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/");

} // namespace

TEST(RapportPdf, DocumentUnePageParCalculPlusLeMemo)
{
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("rapport.pdf"));
    const QString doc = Exemples + QStringLiteral("semelle_biaxiale.KVR");
    // A first run with no --pdf gives the reference text output.
    const TResultatCli texte = LancerCli({doc});
    const TResultatCli r = LancerCli({doc, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    // La sortie standard ne change pas avec --pdf.
    EXPECT_EQ(r.sortie, texte.sortie);
    const TTextePdf t = LirePdf(pdf);
    // Le mémo, le récapitulatif, puis trois calculs d'une page chacun (note
    // et dessin).
    EXPECT_EQ(t.pages, 5);
    // The count returned by LignesDeLaSortieDansLePdf for the plain text output must exceed 20.
    EXPECT_GT(LignesDeLaSortieDansLePdf(texte.sortie, t), 20);
    // Every page carries its "page n / 5" footer.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(t.lignes.contains(QStringLiteral("page %1 / 5").arg(n))) << n;
    // Le récapitulatif est celui de --recap.
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Récapitulatif des calculs")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("RECAPITULATIF DES CALCULS")));
    const TResultatCli recap = LancerCli({doc, QStringLiteral("--recap")});
    // Each non-empty --recap line, after simplified() collapses its alignment spaces, must appear
    // as a whole PDF line.
    for (const QString& l : recap.sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(t.lignes.contains(l.simplified())) << l.toStdString();
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Onglet : Hors tiers central")));
    EXPECT_TRUE(t.texte.contains(QStringLiteral("Comparer la contrainte maximale")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Document : ") + QFileInfo(doc).absoluteFilePath()));
}

TEST(RapportPdf, CooSansSolutionDonneSesDonneesEtSaLigneDEtat)
{
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("coo.pdf"));
    // Un effort de traction : aucune zone comprimée ne l'équilibre.
    const QByteArray carre = "0 0\n0 1\n1 1\n1 0\n";
    // N = −100 is a tension load: code 1, but the PDF is still written with the data and the
    // status.
    const TResultatCli r = LancerCli({QStringLiteral("--coo"), QStringLiteral("-"), QStringLiteral("--N"),
                                      QStringLiteral("-100"), QStringLiteral("--pdf"), pdf},
                                     carre);
    ASSERT_EQ(r.code, 1) << r.erreurs.toStdString();
    // The status is the first line of standard output; the PDF must repeat it after "État du
    // calcul : ".
    const QString statut = r.sortie.section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(statut.isEmpty());
    const TTextePdf t = LirePdf(pdf);
    EXPECT_EQ(t.pages, 1);
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("État du calcul : ") + statut)) << t.texte.toStdString();
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("N = -100.00")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("1.000 1.000")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Document : (entrée standard)")));
}

// Une section de beaucoup de points : la note passe sur plusieurs pages,
// sans perdre une ligne, et le dessin suit.
TEST(RapportPdf, LongueNoteSurPlusieursPages)
{
    QTemporaryDir dossier;
    QByteArray coo;
    // Un polygone de 160 sommets (sens horaire), rayon 2 m.
    for (int i = 0; i < 160; ++i) {
        // Same clockwise order as elsewhere; coordinates are rounded to 3 decimals, and each line
        // keeps a "; sommet i" remark.
        const double a = -2 * 3.14159265358979 * i / 160;
        coo += QByteArray::number(2 * std::cos(a), 'f', 3) + ' ' + QByteArray::number(2 * std::sin(a), 'f', 3)
               + " ; sommet " + QByteArray::number(i) + '\n';
    }
    const QString pdf = dossier.filePath(QStringLiteral("long.pdf"));
    // An eccentricity of 150/100 = 1.5 m, inside the 2 m polygon, gives a solution.
    const TResultatCli r = LancerCli({QStringLiteral("--coo"), QStringLiteral("-"), QStringLiteral("--N"),
                                      QStringLiteral("100"), QStringLiteral("--My"), QStringLiteral("150"),
                                      QStringLiteral("--pdf"), pdf},
                                     coo);
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const TTextePdf t = LirePdf(pdf);
    ASSERT_GE(t.pages, 3);
    for (int i = 0; i < 160; ++i)
        EXPECT_TRUE(t.texte.contains(QStringLiteral("; sommet %1\n").arg(i))) << i;
    // The last page number equals the page count.
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("page %1 / %1").arg(t.pages)));
    EXPECT_TRUE(t.texte.contains(QStringLiteral("État du calcul : Solution trouvée")));
}

// Les erreurs d'usage sont dites avant tout calcul, et rien n'est écrit.
TEST(RapportPdf, ErreursDUsage)
{
    QTemporaryDir dossier;
    const QString doc = Exemples + QStringLiteral("semelle_biaxiale.KVR");
    struct Cas {
        QStringList args;
        QString message;
    };
    // Its parent directory "absent" is never created.
    const QString absent = dossier.filePath(QStringLiteral("absent/r.pdf"));
    const QString a = dossier.filePath(QStringLiteral("a.pdf"));
    // Missing parent directory, a directory as target, --pdf given twice, no value, an empty name:
    // each must be refused with its message.
    const QList<Cas> cas{
        {{doc, QStringLiteral("--pdf"), absent}, QStringLiteral("n'existe pas")},
        {{doc, QStringLiteral("--pdf"), dossier.path()}, QStringLiteral("est un dossier")},
        {{doc, QStringLiteral("--pdf"), a, QStringLiteral("--pdf"), a}, QStringLiteral("plusieurs fois")},
        {{doc, QStringLiteral("--pdf")}, QStringLiteral("valeur manquante après --pdf")},
        {{QStringLiteral("--coo"), doc, QStringLiteral("--N"), QStringLiteral("1"), QStringLiteral("--pdf"),
          QString()},
         QStringLiteral("nom de fichier vide")},
    };
    for (const Cas& c : cas) {
        const TResultatCli r = LancerCli(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.erreurs.contains(c.message)) << r.erreurs.toStdString();
        // Nothing on standard output: the refusal comes before any calculation.
        EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
    }
    // a.pdf, although named twice in one case, is never created.
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// Un PDF qui ne peut être écrit (dossier en lecture seule) laisse l'ancien
// intact et finit en erreur.
TEST(RapportPdf, EcritureImpossibleLaisseLAncien)
{
    // Root ignores the permission bits, so the failure cannot be produced.
    if (geteuid() == 0)
        GTEST_SKIP() << "l'administrateur écrit partout";
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("r.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ancien");
    f.close();
    // Only the directory loses write permission; r.pdf itself stays writable, yet the run must
    // still fail and keep "ancien".
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TResultatCli r = LancerCli({Exemples + QStringLiteral("semelle_biaxiale.KVR"), QStringLiteral("--pdf"), pdf});
    // Permissions are restored before any ASSERT can return, so QTemporaryDir can still delete the
    // directory.
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("impossible d'écrire"))) << r.erreurs.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ancien"));
}
