// Contours d'une section tirés d'un dessin DXF : le texte produit est relu
// par la grammaire des contours, puis l'aire, le centre de gravité, le sens
// de parcours et la nature (PLEIN, VIDE) de chaque contour sont confrontés
// aux valeurs exactes de la géométrie dessinée.
#include "DessinDxfTest.h"

#include "engine/ImportDxf.h"
#include "engine/USectionComprimee.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

struct TSection {
    double aire = 0.0;
    double xg = 0.0, yg = 0.0;
    std::vector<bool> vides;
    bool toutHoraire = true;
};

// Aire et centre de gravité du texte des contours tel que le calcul le lit :
// un contour VIDE se retranche.
TSection Mesurer(const QString& texte)
{
    TContours c;
    c.LoadFromString(texte);
    TSection s;
    double mx = 0.0, my = 0.0;
    for (const TContour& ctr : c.ctrs) {
        double a = 0.0, sx = 0.0, sy = 0.0;
        const std::size_t n = ctr.pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TV2R p = ctr.pts[i].copt, q = ctr.pts[(i + 1) % n].copt;
            const double v = p.X * q.Y - q.X * p.Y;
            a += v / 2.0;
            sx += (p.X + q.X) * v / 6.0;
            sy += (p.Y + q.Y) * v / 6.0;
        }
        // Sens des aiguilles d'une montre : aire algébrique négative.
        s.toutHoraire = s.toutHoraire && a < 0.0;
        const double signe = ctr.ContourVide ? -1.0 : 1.0;
        s.aire += signe * std::abs(a);
        mx += signe * std::abs(a) * (sx / a);
        my += signe * std::abs(a) * (sy / a);
        s.vides.push_back(ctr.ContourVide);
    }
    s.xg = mx / s.aire;
    s.yg = my / s.aire;
    return s;
}

TResultatImportDxf Importer(const TDessinDxfTest& d, TOptionsImportDxf o = {})
{
    TDessinDxf dessin;
    QString erreur;
    EXPECT_TRUE(LireDessinDxf(d.Octets(), dessin, erreur)) << erreur.toStdString();
    if (o.NomFichier.isEmpty())
        o.NomFichier = QStringLiteral("essai.dxf");
    return ImporterDxf(dessin, o);
}

struct CasGeometrie {
    const char* nom;
    TDessinDxfTest dessin;
    QString unite;  // pour un dessin sans unité
    double aire, xg, yg;
    // Écart admis : 1e-6 pour les côtés droits ; pour les arcs, la flèche
    // maximale fois leur longueur (aire) et ce qu'elle déplace (centre).
    double tolAire, tolCentre;
    std::vector<bool> vides;
};

class GeometrieImportee : public ::testing::TestWithParam<int> {};

std::vector<CasGeometrie> CasGeometries()
{
    const double fleche = FlecheMaxDxf;
    std::vector<CasGeometrie> cas;
    // Semelle 2000 x 1000 mm percée d'une réservation 300 x 300 mm, le vide
    // dessiné dans l'autre sens que le plein.
    cas.push_back({"rectangle en mm avec vide rectangulaire",
                   TDessinDxfTest(4)
                       .Polyligne("2F", "FONDATION", {{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}})
                       .Polyligne("30", "FONDATION", {{500, 300}, {500, 600}, {800, 600}, {800, 300}}),
                   {}, 2.0 - 0.09, (2.0 * 1.0 - 0.09 * 0.65) / 1.91, (2.0 * 0.5 - 0.09 * 0.45) / 1.91, 1e-6,
                   1e-6, {false, true}});
    cas.push_back({"cercle en mm", TDessinDxfTest(4).Cercle("A1", "PILE", 1000, 2000, 500), {}, Pi * 0.25, 1.0,
                   2.0, 2 * Pi * 0.5 * fleche, 1e-6, {false}});
    cas.push_back({"couronne en m", TDessinDxfTest(6).Cercle("A1", "0", 0, 0, 0.6).Cercle("A2", "0", 0, 0, 1.0), {},
                   Pi * (1.0 - 0.36), 0.0, 0.0, 2 * Pi * 1.6 * fleche, 1e-6, {false, true}});
    // L de 3 m x 2 m, jambes de 1 m, en cm : six lignes dans le désordre,
    // certaines à rebours, raccords à 0.01 mm près.
    cas.push_back({"L fait de lignes en cm",
                   TDessinDxfTest(5)
                       .Ligne("10", "MUR", 300, 0, 300, 100)
                       .Ligne("11", "MUR", 0, 0, 300.001, 0)
                       .Ligne("12", "MUR", 100, 200, 0, 200)
                       .Ligne("13", "MUR", 100, 100, 300, 100)
                       .Ligne("14", "MUR", 0, 0, 0, 200)
                       .Ligne("15", "MUR", 100, 200, 100, 100),
                   {}, 4.0, (3.0 * 1.5 + 1.0 * 0.5) / 4.0, (3.0 * 0.5 + 1.0 * 1.5) / 4.0, 2e-7, 1e-6, {false}});
    // Oblong : rectangle 2 x 1 m fermé par deux demi-cercles (renflement 1).
    cas.push_back({"polyligne à renflements convexes",
                   TDessinDxfTest(6).Polyligne("5A", "0", {{0, 0}, {2, 0, 1.0}, {2, 1}, {0, 1, 1.0}}), {},
                   2.0 + Pi / 4.0, 1.0, 0.5, 2 * Pi * 0.5 * fleche, 1e-6, {false}});
    // Carré de 2 m entamé d'un demi-cercle rentrant (renflement −1), à
    // l'ancienne (POLYLINE et VERTEX).
    cas.push_back({"polyligne à renflement rentrant",
                   TDessinDxfTest(6).AnciennePolyligne("5B", "0", {{0, 0, -1.0}, {2, 0}, {2, 2}, {0, 2}}), {},
                   4.0 - Pi / 2.0, 1.0, (4.0 - 2.0 / 3.0) / (4.0 - Pi / 2.0), Pi * fleche, 1e-3, {false}});
    cas.push_back({"îlot dans un vide",
                   TDessinDxfTest(6)
                       .Polyligne("1", "0", {{4, 4}, {6, 4}, {6, 6}, {4, 6}})
                       .Polyligne("2", "0", {{0, 0}, {0, 10}, {10, 10}, {10, 0}})
                       .Polyligne("3", "0", {{2, 2}, {8, 2}, {8, 8}, {2, 8}}),
                   {}, 100.0 - 36.0 + 4.0, 5.0, 5.0, 1e-9, 1e-9, {false, true, false}});
    // Dessin sans unité : l'unité vient de l'utilisateur.
    cas.push_back({"dessin sans unité, en mm par défaut",
                   TDessinDxfTest(-1).Polyligne("", "0", {{0, 0}, {1000, 0}, {1000, 500}}), {}, 0.25, 2.0 / 3.0,
                   1.0 / 6.0, 1e-9, 1e-9, {false}});
    cas.push_back({"dessin sans unité, en cm choisis",
                   TDessinDxfTest(0).Polyligne("", "0", {{0, 0}, {100, 0}, {100, 50}}), QStringLiteral("cm"), 0.25,
                   2.0 / 3.0, 1.0 / 6.0, 1e-9, 1e-9, {false}});
    // Demi-disque : arc d'un repère miroir (extrusion −Z) fermé par son
    // diamètre ; dans le dessin, le demi-disque est du côté des X positifs.
    cas.push_back({"arc d'extrusion opposée fermé par une ligne",
                   TDessinDxfTest(6).Arc("20", "0", 0, 0, 1, 90, 270, true).Ligne("21", "0", 0, -1, 0, 1), {},
                   Pi / 2.0, 4.0 / (3.0 * Pi), 0.0, Pi * fleche, 2e-4, {false}});
    return cas;
}

TEST_P(GeometrieImportee, AireCentreSensEtNature)
{
    const CasGeometrie k = CasGeometries()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(k.nom);
    TOptionsImportDxf o;
    o.Unite = k.unite;
    const TResultatImportDxf r = Importer(k.dessin, o);
    ASSERT_TRUE(r.Ok) << r.Erreur.toStdString();
    EXPECT_TRUE(r.Avertissement.isEmpty()) << r.Avertissement.toStdString();
    const TSection s = Mesurer(r.Texte);
    EXPECT_NEAR(s.aire, k.aire, k.tolAire);
    EXPECT_NEAR(s.xg, k.xg, k.tolCentre);
    EXPECT_NEAR(s.yg, k.yg, k.tolCentre);
    EXPECT_TRUE(s.toutHoraire) << r.Texte.toStdString();
    EXPECT_EQ(s.vides, k.vides) << r.Texte.toStdString();
    EXPECT_NEAR(r.Aire, s.aire, 1e-9);
    // Le centre rendu avec le texte est celui de la section écrite.
    EXPECT_NEAR(r.XG, s.xg, 1e-9);
    EXPECT_NEAR(r.YG, s.yg, 1e-9);

    // Origine au centre de gravité : même section, centre en (0, 0).
    o.OrigineCentre = true;
    const TResultatImportDxf c = Importer(k.dessin, o);
    ASSERT_TRUE(c.Ok);
    const TSection sc = Mesurer(c.Texte);
    EXPECT_NEAR(sc.aire, s.aire, 1e-8);
    EXPECT_NEAR(sc.xg, 0.0, 1e-8);
    EXPECT_NEAR(sc.yg, 0.0, 1e-8);
    EXPECT_EQ(sc.vides, k.vides);
}

INSTANTIATE_TEST_SUITE_P(Dessins, GeometrieImportee,
                         ::testing::Range(0, static_cast<int>(CasGeometries().size())));

// Les arcs deviennent des cordes d'au moins 2 mm, à au plus 0.5 mm de l'arc ;
// sur un rayon de moins d'1.5 mm, où les deux ne se peuvent pas, la longueur
// l'emporte.
TEST(DecoupageDesArcs, FlecheEtLongueurDesCotes)
{
    for (const double r : {0.0013, 0.005, 0.05, 0.3, 2.0, 40.0}) {
        const TResultatImportDxf res = Importer(TDessinDxfTest(6).Cercle("C", "0", 3.0, -1.0, r));
        ASSERT_TRUE(res.Ok) << r << " " << res.Erreur.toStdString();
        TContours c;
        c.LoadFromString(res.Texte);
        ASSERT_EQ(c.ctrs.size(), 1u);
        const auto& pts = c.ctrs[0].pts;
        ASSERT_GE(pts.size(), 3u) << r;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const TV2R p = pts[i].copt, q = pts[(i + 1) % pts.size()].copt;
            EXPECT_NEAR(std::hypot(p.X - 3.0, p.Y + 1.0), r, 1e-9) << "sommet hors du cercle, r = " << r;
            const double corde = std::hypot(q.X - p.X, q.Y - p.Y);
            EXPECT_GE(corde, CoteMinDxf - 1e-9) << "r = " << r;
            const double fleche = r - std::sqrt(r * r - corde * corde / 4.0);
            if (r > 0.0015) {
                EXPECT_LE(fleche, FlecheMaxDxf + 1e-9) << "r = " << r;
            }
        }
    }
    // Un cercle trop petit pour trois côtés de 2 mm n'est pas un contour.
    const TResultatImportDxf minuscule = Importer(TDessinDxfTest(6).Cercle("C", "0", 0, 0, 0.001));
    EXPECT_FALSE(minuscule.Ok);
    EXPECT_TRUE(minuscule.Erreur.contains(QStringLiteral("1 CIRCLE trop petit"))) << minuscule.Erreur.toStdString();
}

TEST(TexteImporte, CommentairesDeTeteEtSourceDeChaqueContour)
{
    const TDessinDxfTest d = TDessinDxfTest(4)
                                 .Polyligne("2F", "FONDATION", {{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}})
                                 .Cercle("3C", "FONDATION", 1000, 500, 200)
                                 .Ligne("40", "COTES", 0, -100, 2000, -100);
    TOptionsImportDxf o;
    o.NomFichier = QStringLiteral("semelle.dxf");
    o.Calque = QStringLiteral("fondation");  // sans distinction de casse
    o.OrigineCentre = true;
    const TResultatImportDxf r = Importer(d, o);
    ASSERT_TRUE(r.Ok) << r.Erreur.toStdString();
    const QStringList lignes = r.Texte.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes.value(0),
              QStringLiteral("; importé de semelle.dxf, calque fondation, unité mm, origine au centre de gravité"));
    EXPECT_EQ(lignes.value(1), QStringLiteral("; centre de gravité dans le dessin : X = 1 m, Y = 0.5 m"));
    // Le plein d'abord, sans mot-clé, avec son entité en commentaire.
    EXPECT_EQ(lignes.value(2), QStringLiteral("-1 -0.5 ; LWPOLYLINE 2F, calque FONDATION"));
    EXPECT_EQ(lignes.value(6), QStringLiteral("VIDE"));
    EXPECT_TRUE(lignes.value(7).endsWith(QStringLiteral(" ; CIRCLE 3C, calque FONDATION")))
        << lignes.value(7).toStdString();
    EXPECT_TRUE(r.Texte.endsWith(QStringLiteral("\r\n")));
    // La ligne de cote est sur un autre calque : ni importée ni signalée.
    EXPECT_TRUE(r.Avertissement.isEmpty()) << r.Avertissement.toStdString();

    // Sans filtre : calques des contours, origine du dessin.
    const TResultatImportDxf tous = Importer(d);
    ASSERT_TRUE(tous.Ok);
    EXPECT_TRUE(tous.Texte.startsWith(
        QStringLiteral("; importé de essai.dxf, calque FONDATION, unité mm, origine du dessin\r\n0 0 ; LWPOLYLINE 2F")))
        << tous.Texte.toStdString();
    EXPECT_EQ(tous.Avertissement, QStringLiteral("entités non importées : 1 LINE hors d'un contour fermé"));
}

// Ce qui ne fait pas de contour fermé est dit, par type et nombre ; sans
// aucun contour, rien n'est importé.
TEST(EntitesEcartees, ListeesParTypeEtNombre)
{
    const TDessinDxfTest d = TDessinDxfTest(4)
                                 .Polyligne("1", "0", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
                                 .Polyligne("2", "0", {{0, 2000}, {1000, 2000}, {1000, 3000}}, false)
                                 .Autre("TEXT", "3", "0")
                                 .Autre("SPLINE", "4", "0")
                                 .Autre("TEXT", "5", "0")
                                 .Autre("ELLIPSE", "6", "0");
    const TResultatImportDxf r = Importer(d);
    ASSERT_TRUE(r.Ok) << r.Erreur.toStdString();
    EXPECT_EQ(r.NbContours, 1);
    EXPECT_EQ(r.Avertissement,
              QStringLiteral("entités non importées : 1 LWPOLYLINE ouverte, 2 TEXT, 1 SPLINE, 1 ELLIPSE"));

    const TResultatImportDxf ouverte =
        Importer(TDessinDxfTest(4).Polyligne("2", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}}, false));
    EXPECT_FALSE(ouverte.Ok);
    EXPECT_TRUE(ouverte.Texte.isEmpty());
    EXPECT_EQ(ouverte.Erreur,
              QStringLiteral("aucun contour fermé dans essai.dxf (entités non importées : 1 LWPOLYLINE ouverte)"));

    // Une polyligne dont le dernier sommet revient sur le premier est fermée.
    const TResultatImportDxf revenue =
        Importer(TDessinDxfTest(4).Polyligne("2", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}, false));
    ASSERT_TRUE(revenue.Ok) << revenue.Erreur.toStdString();
    EXPECT_NEAR(Mesurer(revenue.Texte).aire, 0.5, 1e-12);
}

// Les documents s'écrivent dans la page de code ANSI : un nom de calque ou
// de fichier qu'elle ne sait pas écrire ne doit pas rendre le document
// impossible à enregistrer.
TEST(TexteImporte, NomsHorsDeLaPageDeCodeRemplaces)
{
    TOptionsImportDxf o;
    o.NomFichier = QStringLiteral("опора.dxf");
    const TResultatImportDxf r =
        Importer(TDessinDxfTest(6).Polyligne("1", "Фундамент", {{0, 0}, {1, 0}, {0, 1}}), o);
    ASSERT_TRUE(r.Ok) << r.Erreur.toStdString();
    EXPECT_TRUE(EncodableEnAnsi(r.Texte)) << r.Texte.toStdString();
    EXPECT_TRUE(r.Texte.startsWith(QStringLiteral("; importé de ?????.dxf, calque ?????????, unité m")))
        << r.Texte.toStdString();
    // Le filtre du calque, lui, garde son nom.
    o.Calque = QStringLiteral("фундамент");
    EXPECT_TRUE(Importer(TDessinDxfTest(6).Polyligne("1", "Фундамент", {{0, 0}, {1, 0}, {0, 1}}), o).Ok);
}

// Le dessin d'exemple livré : en-tête, tables et poignées d'un vrai fichier ;
// semelle 2.40 x 1.80 m à l'angle arrondi (R 0.30), fourreau de 0.30 m et
// gaine de 0.40 x 0.20 m en quatre lignes, cote et texte sur un autre calque.
TEST(DessinDExemple, SemelleEvidee)
{
    TOptionsImportDxf o;
    o.Calque = QStringLiteral("FONDATION");
    const TResultatImportDxf r =
        ImporterFichierDxf(QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/semelle_evidee.dxf"), o);
    ASSERT_TRUE(r.Ok) << r.Erreur.toStdString();
    EXPECT_TRUE(r.Avertissement.isEmpty()) << r.Avertissement.toStdString();
    const TSection s = Mesurer(r.Texte);
    const double coin = 0.09 - Pi * 0.09 / 4.0, fourreau = Pi * 0.15 * 0.15, gaine = 0.08;
    EXPECT_NEAR(s.aire, 2.4 * 1.8 - coin - fourreau - gaine, (Pi * 0.15 + Pi * 0.3) * FlecheMaxDxf);
    EXPECT_EQ(s.vides, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(s.toutHoraire);
    // Sans filtre, la cote et le texte sont comptés.
    const TResultatImportDxf tous =
        ImporterFichierDxf(QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/semelle_evidee.dxf"), {});
    EXPECT_EQ(tous.Avertissement, QStringLiteral("entités non importées : 1 LINE hors d'un contour fermé, 1 TEXT"));
}

struct CasRefus {
    const char* nom;
    TDessinDxfTest dessin;
    QString calque, unite;
    QString message;
};

TEST(ImportRefuse, MessageQuiNommeLaCause)
{
    const std::vector<CasRefus> cas = {
        {"deux contours qui se coupent",
         TDessinDxfTest(4)
             .Polyligne("A1", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
             .Polyligne("B2", "POTEAU", {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}),
         {}, {},
         QStringLiteral("les contours LWPOLYLINE A1, calque MUR et LWPOLYLINE B2, calque POTEAU se coupent ou se "
                        "touchent : import refusé")},
        {"un vide qui touche le plein",
         TDessinDxfTest(4)
             .Polyligne("A1", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
             .Cercle("C3", "MUR", 500, 800, 200),
         {}, {},
         QStringLiteral("les contours LWPOLYLINE A1, calque MUR et CIRCLE C3, calque MUR se coupent ou se "
                        "touchent : import refusé")},
        {"un contour en huit",
         TDessinDxfTest(4).Polyligne("8", "0", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 2000}}), {}, {},
         QStringLiteral("le contour LWPOLYLINE 8, calque 0 se recoupe lui-même : import refusé")},
        {"dessin vide", TDessinDxfTest(4), {}, {}, QStringLiteral("aucun contour fermé dans essai.dxf")},
        {"calque absent",
         TDessinDxfTest(4).Polyligne("8", "MUR", {{0, 0}, {1000, 0}, {0, 1000}}), QStringLiteral("FONDATION"), {},
         QStringLiteral("aucune entité sur le calque « FONDATION » (calques du dessin : MUR)")},
        {"unité contraire à l'en-tête",
         TDessinDxfTest(6).Polyligne("8", "MUR", {{0, 0}, {1, 0}, {0, 1}}), {}, QStringLiteral("mm"),
         QStringLiteral("le dessin est en m (en-tête, $INSUNITS) : l'unité mm ne s'applique qu'à un dessin sans "
                        "unité")},
        {"unité d'en-tête non prise en charge",
         TDessinDxfTest(2).Polyligne("8", "MUR", {{0, 0}, {1, 0}, {0, 1}}), {}, {},
         QStringLiteral("unité du dessin non prise en charge ($INSUNITS = 2) : mm, cm, m ou pouce attendus ; "
                        "changez l'unité du dessin dans le logiciel de DAO")},
    };
    for (const CasRefus& k : cas) {
        SCOPED_TRACE(k.nom);
        TOptionsImportDxf o;
        o.Calque = k.calque;
        o.Unite = k.unite;
        const TResultatImportDxf r = Importer(k.dessin, o);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Texte.isEmpty());
        EXPECT_EQ(r.Erreur, k.message);
    }
}

TEST(LectureDxf, ContenuIlisibleRefuse)
{
    TDessinDxf d;
    QString erreur;
    EXPECT_FALSE(LireDessinDxf("%PDF-1.4\nbonjour\n", d, erreur));
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("ce n'est pas un fichier DXF texte lisible"))) << erreur.toStdString();
    EXPECT_FALSE(LireDessinDxf(QByteArray(), d, erreur));
    EXPECT_FALSE(LireDessinDxf("AutoCAD Binary DXF\r\n\x1a", d, erreur));
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("DXF binaire"))) << erreur.toStdString();
}

// Les entités des définitions de blocs ne sont pas celles du dessin.
TEST(LectureDxf, EntitesDesBlocsIgnorees)
{
    const QByteArray bloc = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB1\n70\n0\n10\n0\n20\n0\n"
                            "0\nCIRCLE\n5\n9A\n8\n0\n10\n0\n20\n0\n40\n5\n0\nENDBLK\n0\nENDSEC\n";
    const QByteArray entites = TDessinDxfTest(-1).Polyligne("1", "0", {{0, 0}, {10, 0}, {0, 10}}).Octets();
    TDessinDxf d;
    QString erreur;
    ASSERT_TRUE(LireDessinDxf(bloc + entites, d, erreur)) << erreur.toStdString();
    ASSERT_EQ(d.Entites.size(), 1u);
    EXPECT_EQ(d.Entites[0].Type, QStringLiteral("LWPOLYLINE"));
    EXPECT_EQ(d.Entites[0].Poignee, QStringLiteral("1"));
    EXPECT_TRUE(d.Autres.empty());
}

} // namespace
