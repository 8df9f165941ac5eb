// Note de calcul : le texte complet d'un calcul convergé, celui d'un calcul
// jamais lancé, les contours pleins et vides, les formats des nombres.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

namespace {

// Unit square centred on the origin, points in clockwise order, lines separated by CRLF; the
// trailing "; angle" on the third point is kept after its formatted coordinates in the note.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5 ; angle\r\n0.5 -0.5");

// Splitting on CRLF leaves a last empty string when the note ends with CRLF, and the tests below
// expect that final empty element.
QStringList Lignes(const QString& note)
{
    return note.split(QStringLiteral("\r\n"));
}

// Fixed heading of every note, ending with the PLEIN marker placed before the first contour's
// points; an empty repere leaves nothing after its label.
QString Entete(const QString& nomtab, const QString& repere)
{
    return QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE\r\n"
                          "SANS RESISTANCE A LA TRACTION\r\n"
                          "\r\n"
                          "Référence de la page : ")
           + nomtab + QStringLiteral("\r\nRepère de l'élément étudié : ") + repere
           + QStringLiteral("\r\n\r\n"
                            "DONNEES :\r\n"
                            "  Coordonnées (en m) des points constituant le périmètre de la "
                            "section :\r\n"
                            "    X       Y\r\n"
                            "PLEIN\r\n");
}

// Text between the torsor block and the results, shared by the two full-text tests.
const QString NB = QStringLiteral(
    "NB : le calcul est fait en répartition triangulaire des contraintes de compression,\r\n"
    "et peut être utilisé pour toute section ne supportant pas la traction (maçonnerie)\r\n"
    "\r\n"
    "RESULTATS :\r\n"
    "\r\n");

const QString TitreCaracteristiques =
    QStringLiteral("Caractéristiques mécaniques de la section comprimée (cm) :\r\n");
const QString TitreContraintes = QStringLiteral(
    "  Coordonnées (en m) des points constituant le périmètre comprimé et contrainte en ce "
    "point :\r\n"
    "        X              Y           contrainte (MPa)\r\n");

// N = 100 kN with My = 5 kN.m puts the load 0.05 m from the centre, and the whole square is
// compressed: the axis 60·X + 100 gives N = 100 × 1 m² and My = 60 × 1/12, with stresses of 70 and
// 130 kN/m², printed as 0.070 and 0.130 MPa.
TEST(NoteDeCalcul, CarreConverge)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Repere = QStringLiteral("Semelle S1");
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 100;
    DA.Data.TMy = 5;
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    // The whole-text comparison below only makes sense for a converged result, hence the fatal
    // assertion.
    ASSERT_EQ(DA.ResultatCalcul(), 1);

    // Characteristics are printed in cm: 1 m² becomes 10000.0 and 1/12 m⁴ becomes 8333333 cm⁴,
    // with the area at one decimal and the others as integers.
    const QString attendu =
        Entete(QStringLiteral("Calcul 1"), QStringLiteral("Semelle S1"))
        + QStringLiteral(" -0.500  -0.500 \r\n"
                         " -0.500   0.500 \r\n"
                         "  0.500   0.500 ; angle\r\n"
                         "  0.500  -0.500 \r\n"
                         "\r\n"
                         "Torseur (en kN, kN.m) à l'origine :\r\n"
                         "   N  =     100.00\r\n"
                         "   Mx =       0.00\r\n"
                         "   My =       5.00\r\n")
        + NB
        + QStringLiteral("Résultat en 23 itérations\r\n"
                         "Equation de l'axe neutre :\r\n"
                         " 60 * X + 0 * Y + 100 = 0\r\n")
        + TitreCaracteristiques
        + QStringLiteral(
            "Aire = 10000.0, Hx = 0, Hy = 0, Jx = 8333333, Jy = 8333333, Jxy = 0\r\n")
        + TitreContraintes
        + QStringLiteral("       -0.500         -0.500          0.070\r\n"
                         "       -0.500          0.500          0.070\r\n"
                         "        0.500          0.500          0.130\r\n"
                         "        0.500         -0.500          0.130\r\n");
    EXPECT_EQ(TexteNdc(QStringLiteral("Calcul 1"), DA), attendu);
}

// Without Calculer the torsor is still listed, rounded to two decimals (−12.345 gives −12.35,
// 0.004 gives 0.00), while iterations, axis and characteristics stay at zero and no stress line
// follows the stress title.
TEST(NoteDeCalcul, CalculJamaisLance)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = Carre;
    DA.Data.TN = 1500.5;
    DA.Data.TMx = -12.345;
    DA.Data.TMy = 0.004;
    // Repere is never set in this test, so the heading expects it empty.
    const QString attendu =
        Entete(QStringLiteral("B"), QString())
        // Les contours ne sont lus qu'au calcul : aucun point encore.
        + QStringLiteral("\r\n"
                         "Torseur (en kN, kN.m) à l'origine :\r\n"
                         "   N  =    1500.50\r\n"
                         "   Mx =     -12.35\r\n"
                         "   My =       0.00\r\n")
        + NB
        + QStringLiteral("Résultat en 0 itérations\r\n"
                         "Equation de l'axe neutre :\r\n"
                         " 0 * X + 0 * Y + 0 = 0\r\n")
        + TitreCaracteristiques
        + QStringLiteral("Aire = 0.0, Hx = 0, Hy = 0, Jx = 0, Jy = 0, Jxy = 0\r\n")
        + TitreContraintes;
    EXPECT_EQ(TexteNdc(QStringLiteral("B"), DA), attendu);
}

// A 2 m square with a 1 m void, loaded with My/N = 5 m, far outside the section, so the search
// ends without a solution.
TEST(NoteDeCalcul, SectionAvecVideEtCalculSansSolution)
{
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0\r\nVIDE\r\n0.5 0.5\r\n0.5 1.5\r\n"
                                    "1.5 1.5\r\n1.5 0.5\r\n");
    DA.Data.TN = 100;
    DA.Data.TMy = 500; // charge hors de la section
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_EQ(DA.ResultatCalcul(), -1);
    const QStringList l = Lignes(TexteNdc(QStringLiteral("A"), DA));
    // At least 20 lines keep the slice taken below inside the note.
    ASSERT_GE(l.size(), 20);
    // PLEIN comes only from the heading; the typed text holds just the VIDE marker.
    EXPECT_EQ(l.count(QStringLiteral("PLEIN")), 1);
    // Index 9 is the PLEIN line after the nine heading lines; the eleven lines are the marker,
    // both contours and the blank separator.
    const QStringList donnees = l.mid(9, 11);
    EXPECT_EQ(donnees, (QStringList{"PLEIN", "  0.000   0.000 ", "  0.000   2.000 ",
                                    "  2.000   2.000 ", "  2.000   0.000 ", "VIDE",
                                    "  0.500   0.500 ", "  0.500   1.500 ", "  1.500   1.500 ",
                                    "  1.500   0.500 ", ""}));
    // Sans solution, les résultats se réduisent à la ligne d'état : rien de
    // la dernière itération ni d'un calcul d'avant.
    EXPECT_EQ(l.mid(l.size() - 4), (QStringList{"RESULTATS :", "", "PAS DE SOLUTION", ""}));
    EXPECT_FALSE(l.contains(QStringLiteral("Equation de l'axe neutre :")));
}

TEST(NoteDeCalcul, CaracteristiquesEnCentimetres)
{
    // Rectangle 0.3 x 0.2 décalé de l'origine, tout comprimé : les
    // caractéristiques autour des axes globaux, converties en cm.
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = QStringLiteral("1 2\r\n1 2.2\r\n1.3 2.2\r\n1.3 2");
    DA.Data.TN = 10;
    // With N = 10, My = 11.6 and Mx = −21 the load sits at (1.16, 2.1), and the characteristics
    // are those of the full rectangle.
    DA.Data.TMy = 11.6; // près du centre de gravité (1.15, 2.1)
    DA.Data.TMx = -21;
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();
    // A = 0.06 m², Hx = A·2.1 = 0.126 m³, Hy = A·1.15 = 0.069 m³,
    // Jx = 0.3·(2.2³ − 2³)/3, Jy = 0.2·(1.3³ − 1)/3, Jxy = A·1.15·2.1.
    const QStringList l = Lignes(TexteNdc(QString(), DA));
    const qsizetype i = l.indexOf(QStringLiteral(
        "Caractéristiques mécaniques de la section comprimée (cm) :"));
    ASSERT_GE(i, 0);
    // Conversion: 0.06 m² × 10⁴ = 600.0 cm², 0.126 m³ × 10⁶ = 126000 cm³, 0.2648 m⁴ × 10⁸ =
    // 26480000 cm⁴.
    EXPECT_EQ(l[i + 1], QStringLiteral("Aire = 600.0, Hx = 126000, Hy = 69000, Jx = 26480000, "
                                       "Jy = 7980000, Jxy = 14490000"));
}

// Résidus d'arrondi des caractéristiques (zone symétrique, aire d'une zone
// dégénérée) : jamais « -0.0 » ni « -0 » ; une vraie valeur négative garde
// son signe.
TEST(NoteDeCalcul, ResidusDArrondiSansSigne)
{
    // Judging by the third case, the first value feeds Aire and the last five feed Hx, Hy, Jx, Jy
    // and Jxy in order, scaled by 10⁴, 10⁶ and 10⁸.
    struct Cas {
        const char* nom;
        TCarMeca cm;
        QString ligne;
    } cas[] = {
        {"residus negatifs", {-1e-12, 0, 0, -1e-12, -1e-13, -1e-15, -1e-15, -1e-16},
         QStringLiteral("Aire = 0.0, Hx = 0, Hy = 0, Jx = 0, Jy = 0, Jxy = 0")},
        {"arrondi a zero par le format", {-0.000004, 0, 0, -0.0000004, 0, -0.000000004, 0, 0},
         QStringLiteral("Aire = 0.0, Hx = 0, Hy = 0, Jx = 0, Jy = 0, Jxy = 0")},
        {"valeurs negatives", {-0.001, 0, 0, -0.000002, 0.000001, 0.00000002, 0.00000001, -0.00000003},
         QStringLiteral("Aire = -10.0, Hx = -2, Hy = 1, Jx = 2, Jy = 1, Jxy = -3")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TDonneesAppli DA;
        DA.InitDA();
        // Characteristics are set directly with no calculation, so only the formatting is
        // exercised; in the second case −0.000004 m² becomes −0.04 cm², printed as 0.0 without its
        // sign.
        DA.Data.contours.cm = c.cm;
        const QStringList l = Lignes(TexteNdc(QString(), DA));
        const qsizetype i = l.indexOf(QStringLiteral(
            "Caractéristiques mécaniques de la section comprimée (cm) :"));
        ASSERT_GE(i, 0);
        EXPECT_EQ(l[i + 1], c.ligne);
    }
}

} // namespace
