// Encodage JPEG par libjpeg : l'image relue par le lecteur de Qt est la même
// aux pertes du format près, en couleur ; les échecs sont signalés par un
// message, jamais par un arrêt du programme.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "ui/DessinSection.h"
#include "ui/EncodeurJpeg.h"
#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdlib>

namespace {

QImage Relire(const QByteArray& jpeg)
{
    QBuffer tampon;
    tampon.setData(jpeg);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    EXPECT_EQ(lecteur.format(), QByteArray("jpeg"));
    return lecteur.read();
}

// Écart moyen et plus grand écart des trois composantes, pixel à pixel.
struct TEcarts {
    double moyen = 0;
    int maximum = 0;
};

TEcarts Ecarts(const QImage& a, const QImage& b)
{
    TEcarts e;
    long long somme = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                somme += std::abs(d);
                e.maximum = std::max(e.maximum, std::abs(d));
            }
        }
    e.moyen = static_cast<double>(somme) / (3.0 * a.width() * a.height());
    return e;
}

// Quatre aplats de couleur pure et un trait rouge d'un pixel sur du blanc.
QImage Mire(int L, int H)
{
    QImage image(L, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, L / 2, H / 2, QColor(220, 30, 30));
    p.fillRect(L / 2, 0, L - L / 2, H / 2, QColor(30, 160, 40));
    p.fillRect(0, H / 2, L / 2, H / 4, QColor(30, 40, 200));
    p.setPen(QColor(255, 0, 0));
    p.drawLine(L / 2, H - 4, L - 1, H - 4);
    p.end();
    return image;
}

TEST(EncodeurJpeg, LeDessinReluEstLeMemeEnCouleur)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = QStringLiteral("0 0\r\n0 1\r\n2 1\r\n2 0\r\nVIDE\r\n0.6 0.2\r\n0.6 0.8\r\n1.4 0.8\r\n1.4 0.2");
    DA.Data.TN = 100;
    DA.Data.TMx = -60;
    DA.Data.TMy = 120;
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_TRUE(DA.Data.calcul_ok);
    const QImage dessin = ImageSection(&DA, 550, 450, false);

    QByteArray jpeg;
    QString erreur;
    ASSERT_TRUE(EncoderJpeg(dessin, jpeg, erreur)) << erreur.toStdString();
    EXPECT_TRUE(erreur.isEmpty());
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));

    const QImage relue = Relire(jpeg);
    ASSERT_EQ(relue.size(), dessin.size());
    EXPECT_FALSE(relue.isGrayscale());
    const TEcarts e = Ecarts(dessin, relue);
    EXPECT_LT(e.moyen, 2.0);
    // Les traits d'un pixel restent de leur couleur : le rouge du contour
    // comprimé, le bleu d'un côté du vide qui ne l'est pas (sous-échantillonner
    // la chrominance les délaverait).
    const QRgb rouge = relue.pixel(275, 100);
    EXPECT_GT(qRed(rouge), 200);
    EXPECT_LT(qGreen(rouge), 90);
    EXPECT_LT(qBlue(rouge), 90);
    EXPECT_GT(qRed(relue.pixel(100, 225)), 200);
}

TEST(EncodeurJpeg, AplatsDeCouleurEtDimensionsQuelconques)
{
    // Des tailles qui ne sont pas des multiples des blocs de 8 ou 16 pixels.
    for (const QSize taille : {QSize(1, 1), QSize(17, 9), QSize(64, 48), QSize(301, 203)}) {
        SCOPED_TRACE(testing::Message() << taille.width() << "x" << taille.height());
        const QImage mire = Mire(taille.width(), taille.height());
        QByteArray jpeg;
        QString erreur;
        ASSERT_TRUE(EncoderJpeg(mire, jpeg, erreur)) << erreur.toStdString();
        const QImage relue = Relire(jpeg);
        ASSERT_EQ(relue.size(), taille);
        const TEcarts e = Ecarts(mire, relue);
        EXPECT_LT(e.moyen, 4.0);
        if (taille.width() >= 64) {
            // Au cœur des aplats, la couleur à quelques unités près.
            const struct {
                QPoint p;
                QColor c;
            } points[] = {{{taille.width() / 4, taille.height() / 4}, QColor(220, 30, 30)},
                          {{3 * taille.width() / 4, taille.height() / 4}, QColor(30, 160, 40)},
                          {{taille.width() / 4, 5 * taille.height() / 8}, QColor(30, 40, 200)},
                          {{3 * taille.width() / 4, 5 * taille.height() / 8}, QColor(Qt::white)}};
            for (const auto& pt : points) {
                const QColor lu = relue.pixelColor(pt.p);
                EXPECT_NEAR(lu.red(), pt.c.red(), 6);
                EXPECT_NEAR(lu.green(), pt.c.green(), 6);
                EXPECT_NEAR(lu.blue(), pt.c.blue(), 6);
            }
        }
    }
}

TEST(EncodeurJpeg, QualiteEtFormatsDEntree)
{
    const QImage mire = Mire(128, 96);
    QByteArray basse, haute;
    QString erreur;
    ASSERT_TRUE(EncoderJpeg(mire, basse, erreur, 10));
    ASSERT_TRUE(EncoderJpeg(mire, haute, erreur, 100));
    EXPECT_LT(basse.size(), haute.size());
    EXPECT_LT(Ecarts(mire, Relire(haute)).moyen, Ecarts(mire, Relire(basse)).moyen);

    // Les autres formats de Qt donnent la même image.
    QByteArray rvb32;
    ASSERT_TRUE(EncoderJpeg(mire, rvb32, erreur));
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGB16, QImage::Format_BGR888}) {
        QByteArray jpeg;
        ASSERT_TRUE(EncoderJpeg(mire.convertToFormat(format), jpeg, erreur)) << format;
        EXPECT_LT(Ecarts(mire, Relire(jpeg)).moyen, 4.0) << format;
    }

    // Une transparence est posée sur du blanc, le fond du dessin.
    QImage transparente(32, 32, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    QByteArray jpeg;
    ASSERT_TRUE(EncoderJpeg(transparente, jpeg, erreur));
    const QColor lu = Relire(jpeg).pixelColor(16, 16);
    EXPECT_GT(lu.red(), 250);
    EXPECT_GT(lu.green(), 250);
    EXPECT_GT(lu.blue(), 250);
}

TEST(EncodeurJpeg, EchecsSignales)
{
    struct Cas {
        const char* nom;
        QImage image;
        const char* debutMessage;
    };
    const Cas cas[] = {
        {"image nulle", QImage(), "image vide"},
        {"trop large pour le format", QImage(65501, 1, QImage::Format_RGB32), "image trop grande"},
        {"trop haute pour le format", QImage(2, 65501, QImage::Format_RGB32), "image trop grande"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QByteArray jpeg("reste d'un appel précédent");
        QString erreur;
        EXPECT_FALSE(EncoderJpeg(c.image, jpeg, erreur));
        EXPECT_TRUE(jpeg.isEmpty());
        EXPECT_TRUE(erreur.startsWith(QString::fromUtf8(c.debutMessage))) << erreur.toStdString();
    }
    // La plus grande taille admise passe.
    QImage limite(65500, 1, QImage::Format_RGB32);
    limite.fill(Qt::red);
    QByteArray jpeg;
    QString erreur;
    EXPECT_TRUE(EncoderJpeg(limite, jpeg, erreur)) << erreur.toStdString();
    EXPECT_EQ(Relire(jpeg).size(), QSize(65500, 1));

    // Une qualité hors de 1 à 100 est une faute du programme appelant.
    EXPECT_THROW(EncoderJpeg(Mire(8, 8), jpeg, erreur, 0), EErrAffectation);
    EXPECT_THROW(EncoderJpeg(Mire(8, 8), jpeg, erreur, 101), EErrAffectation);
}

// Un manque de mémoire pendant l'agrandissement du tampon de sortie : échec
// signalé en français, puis l'encodage suivant réussit. Sous AddressSanitizer
// le test vérifie aussi qu'aucun tampon n'est libéré deux fois ni perdu.
TEST(EncodeurJpeg, ManqueDeMemoireEnCoursDEncodage)
{
    // Du bruit se compresse mal : plusieurs agrandissements sont nécessaires.
    QImage bruit(400, 300, QImage::Format_RGB32);
    quint32 graine = 12345;
    for (int y = 0; y < bruit.height(); ++y)
        for (int x = 0; x < bruit.width(); ++x) {
            graine = graine * 1103515245u + 12345u;
            bruit.setPixel(x, y, graine >> 8);
        }
    for (int agrandissement : {1, 2, 3}) {
        SCOPED_TRACE(agrandissement);
        SimulerManqueMemoireJpeg(agrandissement);
        QByteArray jpeg("reste");
        QString erreur;
        EXPECT_FALSE(EncoderJpeg(bruit, jpeg, erreur));
        EXPECT_TRUE(jpeg.isEmpty());
        EXPECT_EQ(erreur, QStringLiteral("mémoire insuffisante pour encoder l'image en JPEG"));
    }
    SimulerManqueMemoireJpeg(0);
    QByteArray jpeg;
    QString erreur;
    ASSERT_TRUE(EncoderJpeg(bruit, jpeg, erreur)) << erreur.toStdString();
    EXPECT_GT(jpeg.size(), 4 * 16384);
    EXPECT_EQ(Relire(jpeg).size(), QSize(400, 300));
}

TEST(EncodeurJpeg, EcritureSurUnPeripherique)
{
    const QImage mire = Mire(40, 30);
    QString erreur;

    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(EcrireJpeg(mire, tampon, erreur)) << erreur.toStdString();
    QByteArray attendu;
    ASSERT_TRUE(EncoderJpeg(mire, attendu, erreur));
    EXPECT_EQ(tampon.data(), attendu);

    // Un périphérique qui refuse l'écriture : faux et un message.
    QBuffer lectureSeule;
    lectureSeule.open(QIODevice::ReadOnly);
    EXPECT_FALSE(EcrireJpeg(mire, lectureSeule, erreur));
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("échec de l'écriture de l'image JPEG"))) << erreur.toStdString();

    // L'échec de l'encodage passe avant toute écriture.
    QBuffer vide;
    vide.open(QIODevice::WriteOnly);
    EXPECT_FALSE(EcrireJpeg(QImage(), vide, erreur));
    EXPECT_TRUE(vide.data().isEmpty());
}

} // namespace
