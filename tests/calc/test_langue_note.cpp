// Note de calcul et ligne d'état dans la langue choisie : le fichier livré
// (français identique aux textes du programme, anglais complet), le repli
// sur le texte français ligne par ligne, un fichier illisible, une langue
// ajoutée par l'utilisateur.
#include "LangueInventee.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "calc/UTextesNdc.h"
#include "calc/UTextesSorties.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

namespace {

const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5 ; angle\r\n0.5 -0.5");
const QString CarreEvide = QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0\r\nVIDE\r\n0.5 0.5\r\n0.5 1.5\r\n"
                                          "1.5 1.5\r\n1.5 0.5\r\n");

class LangueDesSorties : public ::testing::Test {
protected:
    QTemporaryDir Dossier;

    QString Chemin() const { return Dossier.filePath(QStringLiteral("textesndc.txt")); }

    // Écrit le fichier des textes et le lit.
    bool Charger(const QString& contenu)
    {
        QFile f(Chemin());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(contenu.toUtf8());
        f.close();
        DefinirFichierTextesNdc(Chemin());
        return ChargerTextesNdc(false);
    }

    // Les autres tests du programme attendent les textes du programme : le
    // fichier est oublié à la fin (une lecture manquée ne donne plus rien).
    void TearDown() override
    {
        DefinirFichierTextesNdc(Dossier.filePath(QStringLiteral("absent.txt")));
        ChargerTextesNdc(false);
        DefinirFichierTextesNdc(QString());
    }

    // Un calcul fait : la note et la ligne d'état dans la langue courante.
    static QString Note(const QString& coo, double N, double Mx, double My, QString* statut = nullptr)
    {
        TDonneesAppli DA;
        DA.InitDA();
        DA.Repere = QStringLiteral("S1");
        DA.Data.txtcoo = coo;
        DA.Data.TN = N;
        DA.Data.TMx = Mx;
        DA.Data.TMy = My;
        TFenetreCalculSansEcran F;
        Calculer(DA, F);
        if (statut)
            *statut = F.PnInfo;
        return TexteNdc(QStringLiteral("Calcul 1"), DA);
    }
};

// Un fichier écrit sur une ligne, « / » séparant ses lignes.
QString Lignes(const QString& s)
{
    return QString(s).replace(QStringLiteral(" / "), QStringLiteral("\r\n"));
}

// Le fichier livré donne pour « français » exactement les textes du
// programme, et pour « english » un texte utilisable (mêmes champs) à chaque
// numéro ; il n'a aucun numéro que le programme ne lit pas.
TEST_F(LangueDesSorties, FichierLivreFrancaisIdentiqueAnglaisComplet)
{
    ASSERT_TRUE(Charger(TextesLivres()));
    ASSERT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
    QSet<int> connus;
    for (const TTexteSortie t : TextesSorties()) {
        SCOPED_TRACE(int(t));
        connus.insert(int(t));
        const QStringList lignes = TexteNdcNumero(int(t)).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lignes.size(), 3); // deux langues, chacune finie par CR LF
        EXPECT_EQ(lignes[0], TexteFrancais(t));
        ChoisirLangueNdc(QStringLiteral("english"));
        EXPECT_EQ(TexteSortie(t), lignes[1]);
        ChoisirLangueNdc(QStringLiteral("français"));
    }
    for (const int n : TableTextesNdc().keys())
        EXPECT_TRUE(connus.contains(n)) << "numéro inconnu du programme : " << n;

    // En français, la note est celle que le programme écrit sans fichier.
    const QString avecFichier = Note(CarreEvide, 100, -130, 160);
    ASSERT_TRUE(Charger(QString()) == false);
    EXPECT_EQ(Note(CarreEvide, 100, -130, 160), avecFichier);
}

// En anglais, chaque ligne de texte de la note change ; les nombres gardent
// le point décimal et les unités restent celles du système international.
TEST_F(LangueDesSorties, NoteAnglaiseDuCarreEvide)
{
    ASSERT_TRUE(Charger(TextesLivres()));
    QString statut;
    const QStringList fr = Note(CarreEvide, 100, -130, 160, &statut).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(statut.startsWith(QStringLiteral("Solution trouvée en "))) << statut.toStdString();
    const QString nbiter = statut.section(QLatin1Char(' '), 3, 3);
    ChoisirLangueNdc(QStringLiteral("ENGLISH"));
    const QString note = Note(CarreEvide, 100, -130, 160, &statut);
    EXPECT_EQ(statut, QStringLiteral("Solution found in %1 iterations").arg(nbiter));
    const QString attendu = QStringLiteral(
        "STRESSES IN A SECTION OF ARBITRARY SHAPE\r\n"
        "WITH NO TENSILE STRENGTH\r\n"
        "\r\n"
        "Page reference: Calcul 1\r\n"
        "Mark of the element: S1\r\n"
        "\r\n"
        "DATA:\r\n"
        "  Coordinates (m) of the points of the section outline:\r\n"
        "    X       Y\r\n"
        "SOLID\r\n"
        "  0.000   0.000 \r\n"
        "  0.000   2.000 \r\n"
        "  2.000   2.000 \r\n"
        "  2.000   0.000 \r\n"
        "VOID\r\n"
        "  0.500   0.500 \r\n"
        "  0.500   1.500 \r\n"
        "  1.500   1.500 \r\n"
        "  1.500   0.500 \r\n"
        "\r\n"
        "Forces (kN, kN.m) at the origin:\r\n"
        "   N  =     100.00\r\n"
        "   Mx =    -130.00\r\n"
        "   My =     160.00\r\n"
        "NB: the calculation assumes a triangular distribution of compressive stresses,\r\n"
        "and applies to any section that cannot take tension (masonry)\r\n"
        "\r\n"
        "RESULTS:\r\n"
        "\r\n");
    ASSERT_TRUE(note.startsWith(attendu)) << note.toStdString();
    const QStringList suite = note.mid(attendu.size()).split(QStringLiteral("\r\n"));
    ASSERT_GE(suite.size(), 7);
    EXPECT_EQ(suite[0], QStringLiteral("Result in %1 iterations").arg(nbiter));
    EXPECT_EQ(suite[1], QStringLiteral("Equation of the neutral axis:"));
    EXPECT_EQ(suite[3], QStringLiteral("Mechanical properties of the compressed section (cm):"));
    EXPECT_TRUE(suite[4].startsWith(QStringLiteral("Area = "))) << suite[4].toStdString();
    EXPECT_EQ(suite[5], QStringLiteral(
        "  Coordinates (m) of the points of the compressed outline and stress at each point:"));
    EXPECT_EQ(suite[6], QStringLiteral("        X              Y           stress (MPa)"));

    // Les nombres sont ceux de la note française, au caractère près.
    const QStringList en = note.split(QStringLiteral("\r\n"));
    ASSERT_EQ(fr.size(), en.size());
    const qsizetype equation = fr.indexOf(QStringLiteral("Equation de l'axe neutre :")) + 1;
    EXPECT_EQ(en[equation], fr[equation]);
    EXPECT_EQ(en[equation + 2].mid(QStringLiteral("Area").size()),
              fr[equation + 2].mid(QStringLiteral("Aire").size()));
    for (qsizetype i = equation + 5; i < fr.size(); ++i)
        EXPECT_EQ(en[i], fr[i]);
}

// Ligne par ligne, un texte inutilisable de la langue choisie laisse la
// place au texte français du programme : numéro absent, ligne blanche,
// champ perdu ou en trop. Un texte aux champs dans un autre ordre est pris.
TEST_F(LangueDesSorties, RepliSurLeFrancaisLigneParLigne)
{
    ASSERT_TRUE(Charger(Lignes(QStringLiteral(
        "français / english /  / "
        "1 / >CALCUL< / >STRESSES< / "
        "3 / >Référence : < / >   < / "                        // blanche
        "21 / >Résultat en %1< / >Result in< / "               // %1 perdu
        "27 / >%1 itérations< / >%1 iterations %2< / "         // %2 en trop
        "40 / >Trouvée en %1< / >Found in %1< / "
        "24 / >Aire = %1, Hx = %2, Hy = %3, Jx = %4, Jy = %5, Jxy = %6< / "
        ">Jxy = %6, Jy = %5, Jx = %4, Hy = %3, Hx = %2, Area = %1<"))));
    ChoisirLangueNdc(QStringLiteral("english"));
    QString statut;
    const QStringList l = Note(Carre, 100, 0, 5, &statut).split(QStringLiteral("\r\n"));
    EXPECT_EQ(statut, QStringLiteral("Found in 23 itérations"));
    EXPECT_EQ(l[0], QStringLiteral("STRESSES"));
    EXPECT_EQ(l[1], QStringLiteral("SANS RESISTANCE A LA TRACTION")); // absent du fichier
    EXPECT_EQ(l[3], QStringLiteral("Référence de la page : Calcul 1"));
    EXPECT_EQ(l[6], QStringLiteral("DONNEES :"));
    EXPECT_EQ(l[24], QStringLiteral("Résultat en 23 itérations"));
    EXPECT_EQ(l[28], QStringLiteral("Jxy = 0, Jy = 8333333, Jx = 8333333, Hy = 0, Hx = 0, Area = 10000.0"));
    // En français, le fichier donne ses propres textes.
    ChoisirLangueNdc(QStringLiteral("français"));
    EXPECT_EQ(Note(Carre, 100, 0, 5, &statut).left(8), QStringLiteral("CALCUL\r\n"));
    EXPECT_EQ(statut, QStringLiteral("Trouvée en 23 itérations"));
}

// Un fichier illisible, ou qui ne se lit plus, ne donne aucun texte : la
// note est celle du programme, même pour la langue choisie avant.
TEST_F(LangueDesSorties, FichierIllisibleToutEnFrancais)
{
    const QString sansFichier = Note(Carre, 100, 0, 30);
    ASSERT_TRUE(Charger(TextesLivres()));
    ChoisirLangueNdc(QStringLiteral("english"));
    ASSERT_NE(Note(Carre, 100, 0, 30), sansFichier);

    ASSERT_FALSE(Charger(Lignes(QStringLiteral("english / français /  / 1 / >STRESSES< / >CALCUL< / 2 / >X<"))));
    ChoisirLangueNdc(QStringLiteral("english"));
    EXPECT_EQ(Note(Carre, 100, 0, 30), sansFichier);
    QString statut;
    Note(Carre, 100, 0, 80, &statut);
    EXPECT_EQ(statut, QStringLiteral("PAS DE SOLUTION"));
}

// Les lignes d'état d'échec et la mention des pas de Newton suivent la
// langue choisie.
TEST_F(LangueDesSorties, LignesDEtatAnglaises)
{
    ASSERT_TRUE(Charger(TextesLivres()));
    ChoisirLangueNdc(QStringLiteral("english"));
    struct Cas {
        const char* nom;
        QString coo;
        double N, My;
        QString statut;
    };
    // Charge au coin du carré de 0 à 2 : aucune zone comprimée ne la porte.
    const QString carreAuCoin = QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0");
    const QList<Cas> cas{
        {"hors de la section", Carre, 100, 80, QStringLiteral("NO SOLUTION")},
        {"charge au coin", carreAuCoin, 150, 0, QStringLiteral("no compressed zone found")},
        {"près du bord", QStringLiteral("-1 -0.75\r\n-1 0.75\r\n1 0.75\r\n1 -0.75"), 100, 98,
         QStringLiteral("Solution found in 100 iterations + 13 Newton steps")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QString statut;
        const QString note = Note(c.coo, c.N, 0, c.My, &statut);
        EXPECT_EQ(statut, c.statut);
        if (c.statut.contains(QStringLiteral("Newton"))) {
            EXPECT_TRUE(note.contains(QStringLiteral("\r\nResult in 100 iterations + 13 Newton steps\r\n")));
        }
    }
}

// Une langue ajoutée au fichier par l'utilisateur sert sans rien
// reconstruire : son nom est lu en minuscules, chaque ligne de la note et
// la ligne d'état prennent ses textes.
TEST_F(LangueDesSorties, LangueAjouteeParLUtilisateur)
{
    ASSERT_TRUE(Charger(AvecLangueInventee(TextesLivres())));
    ASSERT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish\r\nzorvéen"));
    ChoisirLangueNdc(NomLangueInventee());
    ASSERT_EQ(LangueNdc(), QStringLiteral("zorvéen"));
    QString statut;
    const QStringList l = Note(CarreEvide, 100, -130, 160, &statut).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(statut.startsWith(QStringLiteral("zv SOLUTION FOUND IN zv "))) << statut.toStdString();
    EXPECT_TRUE(statut.endsWith(QStringLiteral(" ITERATIONS"))) << statut.toStdString();
    EXPECT_EQ(l[0], QStringLiteral("zv STRESSES IN A SECTION OF ARBITRARY SHAPE"));
    EXPECT_EQ(l[3], QStringLiteral("zv PAGE REFERENCE: Calcul 1"));
    EXPECT_EQ(l[9], QStringLiteral("zv SOLID"));
    EXPECT_EQ(l[14], QStringLiteral("zv VOID"));
    EXPECT_TRUE(l.contains(QStringLiteral("zv RESULT IN ") + statut.mid(QStringLiteral("zv SOLUTION FOUND IN ").size())));
    EXPECT_TRUE(l.contains(QStringLiteral("zv         X              Y           STRESS (MPA)")));
    // Aucune ligne de texte n'est restée en français ou en anglais.
    for (const QString& ligne : l)
        EXPECT_FALSE(ligne.contains(QStringLiteral("Coordonnées")) || ligne.contains(QStringLiteral("Coordinates")))
            << ligne.toStdString();
}

} // namespace
