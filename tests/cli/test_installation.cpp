// L'installation du programme en lot (cmake --install, composant « lot »)
// dans un préfixe vide : le programme installé trouve ses exemples et écrit
// le rapport PDF d'un exemple, une page par calcul au moins.
#include "OutilsCli.h"
#include "TextePdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

// Installs only the lot component into an empty temporary prefix, then runs the installed program
// on an installed example and reads back the PDF it wrote.
TEST(Installation, PrefixeVidePuisRapportDUnExemple)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The test stops before installing when either cmake or pdftotext is missing from PATH.
    ASSERT_FALSE(cmake.isEmpty());
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext manque (poppler-utils, scripts/setup)";
    QTemporaryDir prefixe;
    ASSERT_TRUE(prefixe.isValid());
    QProcess installation;
    // Merged channels let readAll in the failure message show both the output and the errors of
    // cmake.
    installation.setProcessChannelMode(QProcess::MergedChannels);
    installation.start(cmake, {QStringLiteral("--install"), QStringLiteral(KALVORA_DOSSIER_BINAIRES),
                               QStringLiteral("--prefix"), prefixe.path(), QStringLiteral("--component"),
                               QStringLiteral("lot")});
    // Waits at most 120 s; a timeout fails the test like an install that did not finish.
    ASSERT_TRUE(installation.waitForFinished(120000));
    ASSERT_EQ(installation.exitCode(), 0) << installation.readAll().toStdString();

    const QString programme = prefixe.filePath(QStringLiteral("bin/kalvora-calc"));
    const QString exemple = prefixe.filePath(QStringLiteral("share/kalvora/examples/semelle_biaxiale.KVR"));
    ASSERT_TRUE(QFileInfo(programme).isExecutable());
    ASSERT_TRUE(QFileInfo(exemple).isFile());
    // Les textes des sorties sont à côté de l'exécutable réel.
    EXPECT_TRUE(QFileInfo(QFileInfo(programme).canonicalPath() + QStringLiteral("/textesndc.txt")).isFile());

    const QString pdf = prefixe.filePath(QStringLiteral("rapport.pdf"));
    QProcess calcul;
    // The working directory is the prefix, so the relative name rapport.pdf lands on the path that
    // is read just after.
    calcul.setWorkingDirectory(prefixe.path());
    calcul.start(programme, {exemple, QStringLiteral("--pdf"), QStringLiteral("rapport.pdf")});
    ASSERT_TRUE(calcul.waitForFinished(120000));
    EXPECT_EQ(calcul.exitCode(), 0) << calcul.readAllStandardError().toStdString();
    const QString sortie = QString::fromUtf8(calcul.readAllStandardOutput());

    const TTextePdf texte = LirePdf(pdf);
    // Le mémo, le récapitulatif puis les trois calculs de l'exemple, chacun
    // sur sa page.
    EXPECT_EQ(texte.pages, 5);
    // The title appears once per calculation page, three times for this example.
    EXPECT_EQ(texte.texte.count(QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE")), 3);
    LignesDeLaSortieDansLePdf(sortie, texte);
}

namespace {

// Runs a tool with the current environment plus NAME=value overrides, split at the first =.
// LC_ALL=C.UTF-8 sets LC_ALL to C.UTF-8, and NAME= sets an empty value. Output and errors are
// merged and trimmed, and code gets -1 when the process did not exit normally.
QString Executer(const QString& programme, const QStringList& args, const QStringList& environnement,
                 int* code = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : environnement)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll()).trimmed();
}

} // namespace

// L'entrée de bureau est valide, et le type des documents, mis dans une base
// MIME à part, est celui que le bureau donne à un document (par son nom, et
// par sa ligne de signature quand le nom ne dit rien).
TEST(Installation, EntreeDeBureauEtTypeDesDocuments)
{
    // Two levels above the test data is the folder that holds bureau and examples.
    const QString racine = QStringLiteral(KALVORA_DONNEES_TEST "/../..");
    for (const char* outil : {"desktop-file-validate", "update-mime-database", "xdg-mime"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty())
            << outil << " manque (scripts/setup)";
    int code = -1;
    const QString avis = Executer(QStringLiteral("desktop-file-validate"),
                                  {racine + QStringLiteral("/bureau/kalvora.desktop")}, {}, &code);
    // desktop-file-validate must exit with 0 and print nothing at all, so even a warning fails the
    // test.
    EXPECT_EQ(code, 0) << avis.toStdString();
    EXPECT_TRUE(avis.isEmpty()) << avis.toStdString();

    QTemporaryDir donnees;
    const QString mime = donnees.filePath(QStringLiteral("mime"));
    // A private MIME base: the package file is copied into mime/packages and update-mime-database
    // builds the base in the temporary folder.
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(racine + QStringLiteral("/bureau/kalvora-mime.xml"),
                            mime + QStringLiteral("/packages/kalvora.xml")));
    Executer(QStringLiteral("update-mime-database"), {mime}, {}, &code);
    ASSERT_EQ(code, 0);
    // The private base comes first among the data folders, with /usr/share after it for the
    // standard types.
    const QStringList env{QStringLiteral("XDG_DATA_HOME=") + donnees.path(),
                          QStringLiteral("XDG_DATA_DIRS=") + donnees.path() + QStringLiteral(":/usr/share"),
                          QStringLiteral("XDG_CURRENT_DESKTOP=")};
    const QString exemple = racine + QStringLiteral("/examples/mur_en_T.KVR");
    const QString renomme = donnees.filePath(QStringLiteral("mur sans extension"));
    ASSERT_TRUE(QFile::copy(exemple, renomme));
    const QString minuscules = donnees.filePath(QStringLiteral("mur.kvr"));
    ASSERT_TRUE(QFile::copy(exemple, minuscules));
    // Three files have the same content: the example, a copy with no extension that only its
    // signature line can identify, and a copy ending in lower-case .kvr. Each must get
    // application/x-kalvora.
    for (const QString& f : {exemple, renomme, minuscules})
        EXPECT_EQ(Executer(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), f}, env),
                  QStringLiteral("application/x-kalvora"))
            << f.toStdString();
}

// Installation complète dans un préfixe vide : les pages de manuel en
// français, compressées, que man affiche, et la fiche AppStream, valide, qui
// désigne l'entrée de bureau installée.
TEST(Installation, PagesDeManuelEtFicheAppStream)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    QTemporaryDir prefixe;
    int code = -1;
    // A full install with no component named, so every installed file is present.
    const QString journal = Executer(cmake, {QStringLiteral("--install"), QStringLiteral(KALVORA_DOSSIER_BINAIRES),
                                             QStringLiteral("--prefix"), prefixe.path()},
                                     {}, &code);
    ASSERT_EQ(code, 0) << journal.toStdString();

    const QString racine = QStringLiteral(KALVORA_DONNEES_TEST "/../..");
    struct Page {
        const char* nom;
        const char* titre;
    };
    // For each page, the gzip file must exist and its decompressed bytes must equal the source in
    // bureau/man. man -l must then render it with code 0, and the result must hold the title and
    // no warning.
    for (const Page& p : {Page{"kalvora", "kalvora - contraintes dans une section plane"},
                          Page{"kalvora-calc", "kalvora-calc - calculs de Kalvora sans écran"}}) {
        SCOPED_TRACE(p.nom);
        const QString gz = prefixe.filePath(QStringLiteral("share/man/man1/%1.1.gz").arg(QString::fromLatin1(p.nom)));
        ASSERT_TRUE(QFileInfo(gz).isFile());
        // Le texte installé est celui du dépôt.
        QFile source(racine + QStringLiteral("/bureau/man/%1.1").arg(QString::fromLatin1(p.nom)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QProcess zcat;
        // gzip -dc writes the decompressed bytes to standard output and leaves the .gz file in
        // place.
        zcat.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), gz});
        ASSERT_TRUE(zcat.waitForFinished(30000));
        EXPECT_EQ(zcat.readAllStandardOutput(), source.readAll());
        // man la met en page sans avertissement de groff.
        const QString page = Executer(QStringLiteral("man"), {QStringLiteral("-l"), gz},
                                      {QStringLiteral("MANWIDTH=80"), QStringLiteral("MAN_KEEP_FORMATTING="),
                                       QStringLiteral("LC_ALL=C.UTF-8")},
                                      &code);
        EXPECT_EQ(code, 0) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8(p.titre))) << page.toStdString();
        // Executer merges both streams, so this also catches a warning printed on the error
        // stream.
        EXPECT_FALSE(page.contains(QStringLiteral("warning"))) << page.toStdString();
    }

    const QString fiche = prefixe.filePath(QStringLiteral("share/metainfo/fr.vorn.kalvora.metainfo.xml"));
    ASSERT_TRUE(QFileInfo(fiche).isFile());
    QFile f(fiche);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    // The desktop id named by the first launchable element must be a file installed under
    // share/applications.
    const QRegularExpression lancement(QStringLiteral("<launchable type=\"desktop-id\">([^<]+)</launchable>"));
    const QRegularExpressionMatch m = lancement.match(xml);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(QFileInfo(prefixe.filePath(QStringLiteral("share/applications/") + m.captured(1))).isFile());
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    // Without appstreamcli the test is skipped, after the file and launchable checks have already
    // run.
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli manque (paquet appstream, scripts/setup)";
    // --no-net keeps the validation from reaching the network.
    const QString avis = Executer(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), fiche}, {}, &code);
    EXPECT_EQ(code, 0) << avis.toStdString();
}

// Le paquet Debian passe lintian sans erreur (les avertissements qui
// restent sont expliqués dans le README).
TEST(Installation, PaquetDebianSansErreurDeLintian)
{
    // Skipped when lintian or cpack is missing, or when the desktop program has not been built.
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
    if (lintian.isEmpty() || cpack.isEmpty())
        GTEST_SKIP() << "lintian ou cpack manque (scripts/setup les installe)";
    if (!QFileInfo(QStringLiteral(KALVORA_DOSSIER_BINAIRES "/app/kalvora")).isExecutable())
        GTEST_SKIP() << "programme de bureau non construit";
    QTemporaryDir sortie;
    int code = -1;
    // cpack builds a DEB package into a temporary folder from the configuration in the build
    // folder.
    const QString journal = Executer(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"),
                                             sortie.path(), QStringLiteral("--config"),
                                             QStringLiteral(KALVORA_DOSSIER_BINAIRES "/CPackConfig.cmake")},
                                     {}, &code);
    ASSERT_EQ(code, 0) << journal.toStdString();
    const QStringList paquets = QDir(sortie.path()).entryList({QStringLiteral("kalvora_*.deb")}, QDir::Files);
    // Exactly one kalvora_*.deb must come out; otherwise the cpack log is shown.
    ASSERT_EQ(paquets.size(), 1) << journal.toStdString();
    // With a display limit of 0, lintian lists every occurrence of a repeated tag.
    const QString rapport = Executer(lintian, {QStringLiteral("--tag-display-limit"), QStringLiteral("0"),
                                               sortie.filePath(paquets.first())},
                                     {}, &code);
    // Only lines beginning with E: count as errors; warnings and lintian's own exit code are
    // ignored.
    QStringList erreurs;
    for (const QString& l : rapport.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("E: ")))
            erreurs << l;
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(QLatin1Char('\n')).toStdString();
}
