// Dessin de la section dans une QImage : cadrage et position des axes, traits
// des contours pleins et vides, croix de la charge, contour comprimé et
// étiquettes des contraintes selon l'état du calcul, cas sans rien à dessiner.
// Les vérifications portent sur des pixels de couleur pure (traits sans
// anticrénelage) et jamais sur la forme des caractères.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "ui/DessinSection.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cmath>
#include <memory>

namespace {

const QRgb Blanc = qRgb(255, 255, 255);
const QRgb Noir = qRgb(0, 0, 0);
const QRgb Bleu = qRgb(0, 0, 255);
const QRgb Rouge = qRgb(255, 0, 0);

// Rectangle de (0, 0) à (2, 1), dans le sens horaire. Sur 550 x 450 pixels :
// 250 pixels par mètre, origine au pixel (25, 350), coin (2, 1) en (525, 100).
const QString Rectangle = QStringLiteral("0 0\r\n0 1\r\n2 1\r\n2 0");
// Le même avec un vide de (0.6, 0.2) à (1.4, 0.8) : pixels x 175 à 375,
// y 300 à 150.
const QString RectangleEvide = Rectangle + QStringLiteral("\r\nVIDE\r\n0.6 0.2\r\n0.6 0.8\r\n1.4 0.8\r\n1.4 0.2");

std::unique_ptr<TDonneesAppli> Calcule(const QString& coo, double N, double Mx, double My)
{
    auto DA = std::make_unique<TDonneesAppli>();
    DA->InitDA();
    DA->Data.txtcoo = coo;
    DA->Data.TN = N;
    DA->Data.TMx = Mx;
    DA->Data.TMy = My;
    TFenetreCalculSansEcran F;
    Calculer(*DA, F);
    return DA;
}

// Section comprimée au-dessus de l'axe Y = 0.5 (σ = Y − 0.5 en MPa), comme
// après un calcul réussi, charge en (1.2, 0.6) ; chaque cas règle ensuite
// les drapeaux.
std::unique_ptr<TDonneesAppli> ComprimeAuDessusDeMiHauteur(const QString& coo = Rectangle)
{
    auto DA = std::make_unique<TDonneesAppli>();
    DA->InitDA();
    TContours& c = DA->Data.contours;
    c.LoadFromString(coo);
    EXPECT_TRUE(c.CarMecaContoursComprimes(Drt(0, 1000, -500), Pt(1.2, 0.6)));
    c.CalculerContraintes();
    EXPECT_NEAR(c.ctrmax, 0.5, 1e-12);
    TData& d = DA->Data;
    d.section_ok = d.exc_ok = d.calcul_ok = true;
    d.exc_x = 1.2;
    d.exc_y = 0.6;
    return DA;
}

QImage Dessin(const TDonneesAppli* DA, bool sansContraintes = false, int L = 550, int H = 450)
{
    QImage image = ImageSection(DA, L, H, sansContraintes);
    EXPECT_EQ(image.size(), QSize(L, H));
    return image;
}

int Compter(const QImage& image, QRgb couleur, const QRect& zone)
{
    int n = 0;
    const QRect r = zone.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == couleur;
    return n;
}

int Compter(const QImage& image, QRgb couleur)
{
    return Compter(image, couleur, image.rect());
}

// Pixels du texte des étiquettes (noir ou gris anticrénelé) : ni fond ni
// trait de couleur.
int CompterEcriture(const QImage& image, const QRect& zone)
{
    const QRect r = zone.intersected(image.rect());
    return r.width() * r.height() - Compter(image, Blanc, r) - Compter(image, Rouge, r) -
           Compter(image, Bleu, r);
}

// Croix de la charge au point (1.2, 0.6) : pixel (325, 200), 5 pixels de
// chaque côté.
const QRect ZoneCroix(320, 195, 11, 11);

bool CroixPresente(const QImage& image)
{
    for (const QPoint p : {QPoint(325, 200), QPoint(320, 195), QPoint(330, 205), QPoint(330, 195),
                           QPoint(320, 205), QPoint(323, 198), QPoint(327, 198)})
        if (image.pixel(p) != Rouge)
            return false;
    return true;
}

// ---------------------------------------------------------------------------

TEST(CadrageSection, EchelleCentreEtOrigine)
{
    struct Cas {
        const char* nom;
        double xmin, ymin, xmax, ymax;
        int L, H;
        double k;
        QPoint centre, origine;
    };
    const Cas cas[] = {
        // Le cas de référence : k = min(500/2, 400/1).
        {"2x1 sur 550x450", 0, 0, 2, 1, 550, 450, 250, {275, 225}, {25, 350}},
        // Section haute : la hauteur commande, k = min(500/1, 400/4).
        {"1x4 sur 550x450", 0, 0, 1, 4, 550, 450, 100, {275, 225}, {225, 425}},
        // Dimensions impaires : le centre est arrondi vers le bas ;
        // k = min(501/4, 401/2).
        {"4x2 sur 551x451", -1, -1, 3, 1, 551, 451, 125.25, {275, 225}, {150, 225}},
        // Origine hors de la boîte : elle sort de l'image.
        {"décalée", 1, 1, 3, 2, 550, 450, 250, {275, 225}, {275 - 500, 225 + 375}},
        // Les deux directions donnent la même échelle.
        {"égalité", -1, -1, 1, 1, 250, 250, 100, {125, 125}, {125, 125}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TCadrageSection cadre(c.xmin, c.ymin, c.xmax, c.ymax, c.L, c.H);
        ASSERT_TRUE(cadre.Valide);
        EXPECT_DOUBLE_EQ(cadre.k, c.k);
        EXPECT_EQ(cadre.Pixel((c.xmin + c.xmax) / 2, (c.ymin + c.ymax) / 2), c.centre);
        EXPECT_EQ(cadre.Pixel(0, 0), c.origine);
    }
}

TEST(CadrageSection, ArrondiAuPlusProche)
{
    // 1/3 m à 250 px/m = 83.33 px -> 83 ; 0.9 m -> 225 ; 0.998 m -> 249.5 -> 250.
    const TCadrageSection cadre(0, 0, 2, 1, 550, 450);
    EXPECT_EQ(cadre.Pixel(1 + 1.0 / 3, 0.5), QPoint(275 + 83, 225));
    EXPECT_EQ(cadre.Pixel(1, 0.5 - 0.9 / 2.5), QPoint(275, 225 + 90));
    EXPECT_EQ(cadre.Pixel(1.998, 0.5), QPoint(275 + 250, 225));
    EXPECT_EQ(cadre.Pixel(0.002, 0.5), QPoint(275 - 250, 225));
}

TEST(CadrageSection, RienADessiner)
{
    struct Cas {
        const char* nom;
        double xmin, ymin, xmax, ymax;
        int L, H;
    };
    const double max = 1.7976931348623157e308;
    const Cas cas[] = {
        {"points sur une horizontale", 0, 1, 2, 1, 550, 450},
        {"points sur une verticale", 3, 0, 3, 5, 550, 450},
        {"boîte initiale sans aucun point", max, max, -max, -max, 550, 450},
        {"étendue infinie", -max, 0, max, 1, 550, 450},
        // Moins de 50 pixels : l'échelle serait négative et la section
        // retournée.
        {"surface trop étroite", 0, 0, 2, 1, 40, 450},
        {"surface juste de la marge", 0, 0, 2, 1, 550, 50},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(TCadrageSection(c.xmin, c.ymin, c.xmax, c.ymax, c.L, c.H).Valide);
    }
}

// ---------------------------------------------------------------------------

TEST(DessinSection, AxesSeCroisentALOrigine)
{
    const auto DA = Calcule(Rectangle, 100, -60, 120);
    ASSERT_TRUE(DA->Data.section_ok);
    const QImage image = Dessin(DA.get(), true);

    // L'axe horizontal est la ligne y = 350 sur toute la largeur hors de la
    // section, l'axe vertical la colonne x = 25 sur toute la hauteur.
    for (int x : {0, 10, 24, 526, 549})
        EXPECT_EQ(image.pixel(x, 350), Noir) << "x = " << x;
    for (int y : {0, 50, 99, 351, 449})
        EXPECT_EQ(image.pixel(25, y), Noir) << "y = " << y;
    EXPECT_EQ(Compter(image, Noir, QRect(0, 349, 25, 1)), 0);
    EXPECT_EQ(Compter(image, Noir, QRect(0, 351, 25, 1)), 0);
    EXPECT_EQ(Compter(image, Noir, QRect(24, 0, 1, 100)), 0);
    EXPECT_EQ(Compter(image, Noir, QRect(26, 0, 1, 100)), 0);
    // Ailleurs, du blanc.
    EXPECT_EQ(image.pixel(0, 0), Blanc);
    EXPECT_EQ(image.pixel(549, 449), Blanc);
    EXPECT_EQ(Compter(image, Noir), 550 + 450 - 1 - (525 - 25 + 1) - (350 - 100));
}

TEST(DessinSection, BoiteEnglobanteCentree)
{
    const auto DA = Calcule(Rectangle, 100, -60, 120);
    const QImage image = Dessin(DA.get(), true);
    // Le contour en bleu plein : côtés y = 100 et y = 350, x = 25 et x = 525,
    // symétriques autour de (275, 225).
    EXPECT_EQ(Compter(image, Bleu, QRect(25, 100, 501, 1)), 501);
    EXPECT_EQ(Compter(image, Bleu, QRect(25, 350, 501, 1)), 501);
    EXPECT_EQ(Compter(image, Bleu, QRect(25, 100, 1, 251)), 251);
    EXPECT_EQ(Compter(image, Bleu, QRect(525, 100, 1, 251)), 251);
    EXPECT_EQ(Compter(image, Bleu), 2 * 501 + 2 * 249);
}

TEST(DessinSection, CroixDeLaCharge)
{
    // Excentricité (My/N, −Mx/N) = (1.2, 0.6).
    const auto DA = Calcule(Rectangle, 100, -60, 120);
    ASSERT_TRUE(DA->Data.exc_ok);
    const QImage image = Dessin(DA.get(), true);
    EXPECT_TRUE(CroixPresente(image));
    // Deux diagonales de 11 pixels qui partagent leur centre, rien d'autre.
    EXPECT_EQ(Compter(image, Rouge), 21);
    EXPECT_EQ(Compter(image, Rouge, ZoneCroix), 21);
    EXPECT_EQ(image.pixel(325, 195), Blanc);
}

TEST(DessinSection, ContourComprimeEtContraintesApresUnCalculReussi)
{
    const auto DA = Calcule(Rectangle, 100, -60, 120);
    ASSERT_TRUE(DA->Data.calcul_ok);
    ASSERT_GT(DA->Data.contours.ctrmax, 0);
    const QImage avec = Dessin(DA.get(), false);
    const QImage sans = Dessin(DA.get(), true);

    // Le contour comprimé suit le contour de la section là où il est
    // comprimé : le coin (2, 1), le plus chargé, est rouge.
    EXPECT_EQ(avec.pixel(525, 100), Rouge);
    EXPECT_EQ(sans.pixel(525, 100), Bleu);
    EXPECT_GT(Compter(avec, Rouge) - Compter(avec, Rouge, ZoneCroix), 200);

    // Case à cocher « ne pas dessiner les contraintes » : ni contour
    // comprimé ni étiquettes, mais contours, axes et croix restent.
    EXPECT_EQ(Compter(sans, Rouge) - Compter(sans, Rouge, ZoneCroix), 0);
    EXPECT_TRUE(CroixPresente(sans));
    EXPECT_EQ(sans.pixel(10, 350), Noir);
    EXPECT_EQ(sans.pixel(275, 100), Bleu);

    // Hors des traits, seules les étiquettes des contraintes distinguent les
    // deux images.
    int differences = 0;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 550; ++x)
            if (avec.pixel(x, y) != sans.pixel(x, y) && avec.pixel(x, y) != Rouge)
                ++differences;
    EXPECT_GT(differences, 20);
}

// Rectangle de l'axe Y = 0.5 : sommets comprimés (0, 0.5), (0, 1), (2, 1),
// (2, 0.5), aux pixels (25, 225), (25, 100), (525, 100), (525, 225).
TEST(DessinSection, EtiquettesVersLeCentreSurFondBlanc)
{
    const auto DA = ComprimeAuDessusDeMiHauteur();
    const QImage image = Dessin(DA.get());

    QImage essai(10, 10, QImage::Format_RGB32);
    QPainter peintre(&essai);
    ChoisirPoliceDessin(peintre);
    const QFontMetrics fm = peintre.fontMetrics();
    peintre.end();
    const int h = fm.height();
    const int l = fm.horizontalAdvance(QStringLiteral("0.00"));
    ASSERT_GT(h, 5);
    ASSERT_GT(l, 5);

    // Contour comprimé : l'axe neutre y = 225 et les côtés au-dessus.
    EXPECT_EQ(Compter(image, Rouge, QRect(70, 225, 400, 1)), 400);
    EXPECT_EQ(Compter(image, Rouge, QRect(70, 100, 400, 1)), 400);
    EXPECT_EQ(image.pixel(25, 150), Rouge);
    EXPECT_EQ(image.pixel(525, 150), Rouge);
    EXPECT_EQ(image.pixel(25, 300), Bleu);

    // Coin haut gauche des étiquettes de gauche : le sommet décalé de 10
    // pixels vers le centre dans chaque direction (décalage vertical nul ->
    // vers le haut, comme un décalage négatif). À droite, la même place
    // ferait déborder l'étiquette sur le côté x = 525 : elle est ailleurs
    // (EtiquettesDesContraintes).
    const QPoint coins[] = {{35, 215}, {35, 110}};
    for (const QPoint coin : coins) {
        SCOPED_TRACE(testing::Message() << "étiquette en " << coin.x() << ", " << coin.y());
        const QRect boite(coin, QSize(l, h));
        // Du texte dans la boîte, et aucun trait rouge : son fond est opaque,
        // bien que l'axe neutre ou un côté comprimé la traverse.
        EXPECT_GT(CompterEcriture(image, boite), 5);
        EXPECT_EQ(Compter(image, Rouge, boite), 0);
        // Pas d'écriture juste au-dessus ni juste à gauche du coin.
        EXPECT_EQ(CompterEcriture(image, QRect(coin.x(), coin.y() - 4, l, 4)), 0);
        EXPECT_EQ(CompterEcriture(image, QRect(coin.x() - 4, coin.y(), 4, h)), 0);
    }
}

TEST(DessinSection, TexteDesContraintes)
{
    const struct {
        double valeur;
        const char* texte;
    } cas[] = {
        {0.5, "0.50"},        {0.12499, "0.12"},   {1.005001, "1.01"},
        {-1e-17, "0.00"},     {-0.004, "0.00"},    {1e-17, "0.00"},
        {-0.006, "-0.01"},    {1234.5678, "1234.57"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TexteContrainte(c.valeur), QString::fromLatin1(c.texte)) << c.valeur;
}

// Chaque élément du dessin selon l'état de l'enregistrement et la case à
// cocher.
TEST(DessinSection, ConditionsDesElements)
{
    struct Cas {
        const char* nom;
        bool section_ok, exc_ok, calcul_ok;
        double ctrmax;
        bool sansContraintes;
        bool contours, croix, comprime;
    };
    const Cas cas[] = {
        {"calcul réussi", true, true, true, 0.5, false, true, true, true},
        {"contraintes supprimées", true, true, true, 0.5, true, true, true, false},
        {"sans solution", true, true, false, 0.5, false, true, true, false},
        {"aucune contrainte positive", true, true, true, 0.0, false, true, true, false},
        {"charge hors de la boîte", true, false, false, 0.5, false, true, false, false},
        {"réussi, charge non marquée", true, false, true, 0.5, false, true, false, true},
        {"section non validée", false, true, true, 0.5, false, false, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto DA = ComprimeAuDessusDeMiHauteur();
        TData& d = DA->Data;
        d.section_ok = c.section_ok;
        d.exc_ok = c.exc_ok;
        d.calcul_ok = c.calcul_ok;
        d.contours.ctrmax = c.ctrmax;
        const QImage image = Dessin(DA.get(), c.sansContraintes);

        // Les axes, toujours.
        EXPECT_EQ(image.pixel(10, 350), Noir);
        EXPECT_EQ(image.pixel(25, 50), Noir);
        EXPECT_EQ(image.pixel(25, 300) == Bleu, c.contours);
        EXPECT_EQ(Compter(image, Bleu) > 0, c.contours);
        EXPECT_EQ(CroixPresente(image), c.croix);
        EXPECT_EQ(Compter(image, Rouge, ZoneCroix), c.croix ? 21 : 0);
        EXPECT_EQ(image.pixel(275, 225) == Rouge, c.comprime);
        EXPECT_EQ(Compter(image, Rouge) - Compter(image, Rouge, ZoneCroix) > 0, c.comprime);
    }
}

TEST(DessinSection, VideEnTirets)
{
    const auto DA = Calcule(RectangleEvide, 100, -60, 120);
    ASSERT_TRUE(DA->Data.section_ok);
    const QImage image = Dessin(DA.get(), true);
    // Côtés du vide : y = 150 et y = 300, x = 175 et x = 375 ; ceux du plein
    // sont continus.
    const QRect cotesVide[] = {{176, 150, 199, 1}, {176, 300, 199, 1}, {175, 151, 1, 149},
                               {375, 151, 1, 149}};
    for (const QRect& cote : cotesVide) {
        const int n = cote.width() * cote.height();
        const int bleus = Compter(image, Bleu, cote);
        EXPECT_GT(bleus, n / 3);
        EXPECT_LT(bleus, n * 9 / 10);
        EXPECT_EQ(Compter(image, Blanc, cote), n - bleus);
        // Des tirets, pas une ligne coupée une fois : plusieurs reprises.
        int reprises = 0;
        QRgb precedent = Bleu;
        for (int y = cote.top(); y <= cote.bottom(); ++y)
            for (int x = cote.left(); x <= cote.right(); ++x) {
                reprises += image.pixel(x, y) == Bleu && precedent != Bleu;
                precedent = image.pixel(x, y);
            }
        EXPECT_GT(reprises, 10);
    }
    EXPECT_EQ(Compter(image, Bleu, QRect(25, 100, 501, 1)), 501);
}

TEST(DessinSection, VideHorsDeLaZoneComprimeeSansContourRouge)
{
    // Un vide sous l'axe Y = 0.5 (pixels y 250 à 325), un autre qui le
    // traverse (pixels y 150 à 300).
    const auto DA = ComprimeAuDessusDeMiHauteur(
        Rectangle + QStringLiteral("\r\nVIDE\r\n0.2 0.1\r\n0.2 0.4\r\n0.5 0.4\r\n0.5 0.1"
                                   "\r\nVIDE\r\n0.6 0.2\r\n0.6 0.8\r\n1.4 0.8\r\n1.4 0.2"));
    const QImage image = Dessin(DA.get());
    ASSERT_TRUE(DA->Data.contours.ctrs[1].ptspos.empty());
    // Le premier vide : tirets bleus, pas de rouge.
    EXPECT_EQ(Compter(image, Rouge, QRect(75, 250, 76, 76)), 0);
    EXPECT_GT(Compter(image, Bleu, QRect(75, 250, 76, 1)), 20);
    // Le second : sa partie comprimée est cernée d'un trait rouge continu,
    // par-dessus les tirets ; sous l'axe, ses tirets restent bleus.
    EXPECT_EQ(Compter(image, Rouge, QRect(176, 150, 199, 1)), 199);
    EXPECT_EQ(Compter(image, Rouge, QRect(176, 300, 199, 1)), 0);
    EXPECT_GT(Compter(image, Bleu, QRect(176, 300, 199, 1)), 60);
}

// Une image toute blanche : rien d'autre que le fond.
TEST(DessinSection, SeulementLeFond)
{
    struct Cas {
        const char* nom;
        QString coo;
        int L = 550, H = 450;
    };
    const Cas cas[] = {
        {"section sur une horizontale", QStringLiteral("0 0\r\n1 0\r\n2 0")},
        {"section sur une verticale", QStringLiteral("1 0\r\n1 1\r\n1 3")},
        {"un seul point", QStringLiteral("1 2")},
        {"contour sans point", QStringLiteral("PLEIN\r\nVIDE")},
        {"aucun contour", QStringLiteral("; rien\r\n")},
        {"étendue infinie", QStringLiteral("-1.7e308 0\r\n-1.7e308 1\r\n1.7e308 1\r\n1.7e308 0")},
        {"surface plus petite que la marge", Rectangle, 48, 450},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto DA = Calcule(c.coo, 100, 0, 0);
        // Drapeaux levés exprès : même ainsi rien ne se dessine.
        DA->Data.section_ok = DA->Data.exc_ok = DA->Data.calcul_ok = true;
        DA->Data.contours.ctrmax = 1;
        const QImage image = Dessin(DA.get(), false, c.L, c.H);
        EXPECT_EQ(Compter(image, Blanc), c.L * c.H);
    }
    const QImage vide = Dessin(nullptr);
    EXPECT_EQ(Compter(vide, Blanc), 550 * 450);
    EXPECT_TRUE(ImageSection(nullptr, 0, 450, false).isNull());
}

TEST(DessinSection, OrigineTresLoinHorsDeLImage)
{
    // Les axes tomberaient à des milliards de pixels : ils ne se voient pas
    // et ne débordent pas des entiers.
    const auto DA = Calcule(QStringLiteral("1e12 1e12\r\n1e12 1000000000001\r\n"
                                           "1000000000002 1000000000001\r\n1000000000002 1e12"),
                            100, 0, 0);
    ASSERT_TRUE(DA->Data.section_ok);
    const QImage image = Dessin(DA.get(), true);
    EXPECT_EQ(Compter(image, Noir), 0);
    EXPECT_EQ(Compter(image, Bleu), 2 * 501 + 2 * 249);
}

TEST(DessinSection, PeintSeulementSaSurface)
{
    // Le dessin dans une partie d'une image plus grande : le peintre est
    // déplacé, rien ne sort du rectangle de 550 x 450.
    const auto DA = ComprimeAuDessusDeMiHauteur();
    QImage grande(650, 550, QImage::Format_RGB32);
    const QRgb vert = qRgb(0, 255, 0);
    grande.fill(vert);
    QPainter peintre(&grande);
    ChoisirPoliceDessin(peintre);
    peintre.translate(50, 50);
    DessinerSection(peintre, DA.get(), 550, 450, false);
    peintre.end();
    EXPECT_EQ(Compter(grande, vert), 650 * 550 - 550 * 450);
    EXPECT_EQ(Compter(grande, vert, QRect(50, 50, 550, 450)), 0);
    EXPECT_EQ(grande.copy(50, 50, 550, 450), Dessin(DA.get()));
}

} // namespace

namespace {

QFontMetrics MetriquesDuDessin()
{
    QImage essai(10, 10, QImage::Format_RGB32);
    QPainter peintre(&essai);
    ChoisirPoliceDessin(peintre);
    const QFontMetrics fm = peintre.fontMetrics();
    peintre.end();
    return fm;
}

// Pixels des contours de la section, tracés seuls.
QImage ContoursSeuls(const TDonneesAppli& DA, int L, int H)
{
    auto copie = std::make_unique<TDonneesAppli>();
    copie->Data = DA.Data;
    copie->Data.exc_ok = copie->Data.calcul_ok = false;
    return ImageSection(copie.get(), L, H, true);
}

void VerifierEtiquettes(const TDonneesAppli& DA, int L, int H)
{
    const TContours& c = DA.Data.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, L, H);
    const QFontMetrics fm = MetriquesDuDessin();
    const std::vector<TEtiquetteContrainte> e = PlacerEtiquettes(c, cadre, fm, L, H);
    ASSERT_FALSE(e.empty());
    // La plus grande contrainte, entière dans la surface.
    EXPECT_EQ(e.front().texte, TexteContrainte(c.ctrmax));
    EXPECT_TRUE(QRect(0, 0, L, H).contains(e.front().rect));
    EXPECT_EQ(e.front().rect.width(), fm.horizontalAdvance(e.front().texte));
    const QImage contours = ContoursSeuls(DA, L, H);
    for (std::size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "étiquette " << i << " « " << e[i].texte.toStdString() << " »");
        // Aucune ne couvre une autre, ni un pixel de contour.
        // ni ne la touche : un blanc les sépare.
        for (std::size_t j = i + 1; j < e.size(); ++j)
            EXPECT_FALSE(e[i].rect.adjusted(-3, 0, 3, 0).intersects(e[j].rect)) << j;
        EXPECT_EQ(Compter(contours, Bleu, e[i].rect), 0);
        // Les plus fortes d'abord.
        if (i > 0) {
            EXPECT_LE(e[i].contrainte, e[i - 1].contrainte);
        }
    }
    // Le dessin n'efface aucun pixel de contour : tous les pixels bleus du
    // tracé seul sont bleus ou rouges (zone comprimée) sur le dessin entier.
    const QImage dessin = ImageSection(&DA, L, H, false);
    int effaces = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < L; ++x)
            if (contours.pixel(x, y) == Bleu && dessin.pixel(x, y) != Bleu && dessin.pixel(x, y) != Rouge)
                ++effaces;
    EXPECT_EQ(effaces, 0);
}

// Semelle de 3 m × 2 m, N 500, Mx 100, My 740 : l'étiquette 0.00 du bout de
// l'axe neutre tombait sur celle de la plus grande contrainte, dont on lisait
// « 0.001.23 ».
TEST(EtiquettesDesContraintes, SemelleSansRecouvrement)
{
    const auto DA = Calcule(QStringLiteral("-1.5 -1\r\n-1.5 1\r\n1.5 1\r\n1.5 -1"), 500, 100, 740);
    ASSERT_TRUE(DA->Data.calcul_ok) << DA->Data.statut.toStdString();
    for (const QSize taille : {QSize(550, 450), QSize(300, 200), QSize(900, 700)}) {
        SCOPED_TRACE(testing::Message() << taille.width() << "x" << taille.height());
        VerifierEtiquettes(*DA, taille.width(), taille.height());
    }
}

// Cercle de 10 000 sommets : les fonds des étiquettes effaçaient le tiers du
// contour ; les plus faibles sont maintenant omises faute de place.
TEST(EtiquettesDesContraintes, CercleDeDixMilleSommets)
{
    QString coo;
    for (int i = 0; i < 10000; ++i) {
        const double t = -2 * M_PI * i / 10000;
        coo += QString::asprintf("%.6f %.6f\r\n", 2 * std::cos(t), 2 * std::sin(t));
    }
    const auto DA = Calcule(coo, 1000, 0, 1200);
    ASSERT_TRUE(DA->Data.calcul_ok) << DA->Data.statut.toStdString();
    VerifierEtiquettes(*DA, 550, 450);
    const TContours& c = DA->Data.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, 550, 450);
    EXPECT_LT(PlacerEtiquettes(c, cadre, MetriquesDuDessin(), 550, 450).size(), 200u);
}

// Étiquettes si grandes (police de 40 pixels sur 120 × 100) que toute
// place de la plus grande contrainte couvre le contour ou sort de la
// surface : elle est écrite quand même, entière, et seule.
TEST(EtiquettesDesContraintes, PlusGrandeToujoursEcrite)
{
    const auto DA = ComprimeAuDessusDeMiHauteur();
    const TContours& c = DA->Data.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, 120, 100);
    ASSERT_TRUE(cadre.Valide);
    QFont grande(QStringLiteral("Arial"));
    grande.setPixelSize(40);
    const QFontMetrics fm(grande);
    const auto e = PlacerEtiquettes(c, cadre, fm, 120, 100);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.front().texte, QStringLiteral("0.50"));
    EXPECT_TRUE(QRect(0, 0, 120, 100).contains(e.front().rect));
}

} // namespace
