// L'installation du programme en lot (cmake --install, composant « lot »)
// dans un préfixe vide : le programme installé trouve ses exemples et écrit
// le rapport PDF d'un exemple, une page par calcul au moins.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(Installation, PrefixeVidePuisRapportDUnExemple)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(cmake.isEmpty());
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext manque (poppler-utils, scripts/setup)";
    QTemporaryDir prefixe;
    ASSERT_TRUE(prefixe.isValid());
    QProcess installation;
    installation.setProcessChannelMode(QProcess::MergedChannels);
    installation.start(cmake, {QStringLiteral("--install"), QStringLiteral(KALVORA_DOSSIER_BINAIRES),
                               QStringLiteral("--prefix"), prefixe.path(), QStringLiteral("--component"),
                               QStringLiteral("lot")});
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
    calcul.setWorkingDirectory(prefixe.path());
    calcul.start(programme, {exemple, QStringLiteral("--pdf"), QStringLiteral("rapport.pdf")});
    ASSERT_TRUE(calcul.waitForFinished(120000));
    EXPECT_EQ(calcul.exitCode(), 0) << calcul.readAllStandardError().toStdString();
    const QString sortie = QString::fromUtf8(calcul.readAllStandardOutput());

    QProcess texte;
    texte.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texte.waitForFinished(60000));
    const QString contenu = QString::fromUtf8(texte.readAllStandardOutput());
    QSet<QString> lignes;
    for (const QString& l : contenu.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        lignes.insert(l.simplified());
    // Le mémo puis les trois calculs de l'exemple, chacun sur sa page.
    EXPECT_EQ(contenu.count(QLatin1Char('\f')), 4);
    EXPECT_EQ(contenu.count(QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE")), 3);
    for (const QString& l : sortie.split(QLatin1Char('\n'))) {
        const QString c = l.simplified();
        if (!c.isEmpty()) {
            EXPECT_TRUE(lignes.contains(c) || lignes.contains(QStringLiteral("État du calcul : ") + c))
                << c.toStdString();
        }
    }
}
