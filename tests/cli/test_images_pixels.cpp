// Pixels des images écrites par kalvora-calc --png : le carré de 1 m
// entièrement comprimé (N = 100, My = 5) dans 550 × 450 pixels. Échelle
// min(500/1, 400/1) = 400 pixels par mètre, origine au centre (275, 225) :
// le côté X = -0.5 est la colonne 75, le côté Y = -0.5 la ligne 425, et la
// charge (0.05, 0) est au pixel (295, 225).
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

enum class TTeinte { Blanc, Noir, Rouge, Bleu, Autre };

TTeinte Teinte(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return TTeinte::Blanc;
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return TTeinte::Noir;
    if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
        return TTeinte::Rouge;
    if (c.blue() > 180 && c.red() < 80 && c.green() < 80)
        return TTeinte::Bleu;
    return TTeinte::Autre;
}

QImage Dessin(const QTemporaryDir& dossier, bool sansContraintes)
{
    const QString coo = dossier.filePath(QStringLiteral("carre.coo"));
    QFile f(coo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5\r\n");
    f.close();
    const QString sortie = dossier.filePath(sansContraintes ? QStringLiteral("sans")
                                                            : QStringLiteral("avec"));
    QStringList args{QStringLiteral("--coo"), coo, QStringLiteral("--N"), QStringLiteral("100"),
                     QStringLiteral("--My"), QStringLiteral("5"), QStringLiteral("--png"), sortie};
    if (sansContraintes)
        args << QStringLiteral("--sans-contraintes");
    const TResultatCli r = LancerCli(args);
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    return QImage(sortie + QStringLiteral("/carre.png"));
}

TEST(ImagesPixels, CarreComprimeAvecEtSansContraintes)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QImage avec = Dessin(dossier, false);
    const QImage sans = Dessin(dossier, true);
    ASSERT_EQ(avec.size(), QSize(550, 450));
    ASSERT_EQ(sans.size(), QSize(550, 450));

    // Fond, axes par l'origine, croix de la charge : dans les deux images.
    for (const QImage* image : {&avec, &sans}) {
        EXPECT_EQ(Teinte(*image, 10, 10), TTeinte::Blanc);
        EXPECT_EQ(Teinte(*image, 5, 225), TTeinte::Noir);   // axe horizontal, hors section
        EXPECT_EQ(Teinte(*image, 275, 440), TTeinte::Noir); // axe vertical, hors section
        EXPECT_EQ(Teinte(*image, 299, 221), TTeinte::Rouge); // branche de la croix
    }
    // Toute la section est comprimée : le contour comprimé (rouge) recouvre
    // le contour (bleu), que seule l'image sans contraintes laisse voir.
    EXPECT_EQ(Teinte(avec, 75, 300), TTeinte::Rouge);
    EXPECT_EQ(Teinte(sans, 75, 300), TTeinte::Bleu);
    EXPECT_EQ(Teinte(avec, 150, 425), TTeinte::Rouge);
    EXPECT_EQ(Teinte(sans, 150, 425), TTeinte::Bleu);
}

} // namespace
