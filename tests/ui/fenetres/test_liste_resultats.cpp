// Liste des résultats : le texte gardé tel quel, les colonnes de nombres
// resserrées à l'écran, seules les lignes visibles données à l'accessibilité,
// la sélection et la copie au clavier ; dans la fenêtre de calcul, la liste
// d'une grande section et le dessin refait quand ce qu'il montre change.
#include "FenetresTest.h"

#include "ui/UListeResultats.h"

#include <QAccessible>
#include <QClipboard>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

#include <cmath>

namespace {

// Une liste comme celle d'un calcul : en-tête, puis une ligne de trois
// nombres « %10.3f » par sommet.
QString Listing(int sommets)
{
    QString t = QStringLiteral("Résultat en 7 itérations\r\nEquation de l'axe neutre :\r\n"
                               " 0.5 * X + 0 * Y + 1 = 0\r\n"
                               "        X              Y           contrainte (MPa)\r\n");
    for (int i = 0; i < sommets; ++i)
        t += QString::asprintf("   %10.3f     %10.3f     %10.3f\r\n", -1.5 + i * 0.001, 0.25 * i,
                               i == 0 ? -12.5 : 0.125 * i);
    return t;
}

class ListeResultats : public ::testing::Test {
protected:
    void SetUp() override
    {
        Liste = std::make_unique<TListeResultats>();
        Liste->setObjectName(QStringLiteral("M"));
        Liste->setAccessibleName(QStringLiteral("Résultats"));
        Liste->resize(260, 160);
        Liste->show();
        QApplication::setActiveWindow(Liste.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Liste.get()));
    }

    QStringList NomsAccessibles() const
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Liste.get());
        QStringList noms;
        for (int i = 0; i < a->childCount(); ++i)
            noms << a->child(i)->text(QAccessible::Name);
        return noms;
    }

    std::unique_ptr<TListeResultats> Liste;
};

// Texte gardé à l'octet près, lignes comptées sans la fin de ligne finale.
TEST_F(ListeResultats, TexteGardeTelQuel)
{
    struct Cas {
        QString texte;
        QStringList lignes;
    };
    const Cas cas[] = {
        {QString(), {}},
        {QStringLiteral("seule"), {QStringLiteral("seule")}},
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\r\n\r\nc\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("c")}},
    };
    for (const Cas& c : cas) {
        Liste->SetTexte(c.texte);
        ASSERT_EQ(Liste->NbLignes(), c.lignes.size()) << c.texte.toStdString();
        for (int i = 0; i < Liste->NbLignes(); ++i)
            EXPECT_EQ(Liste->Ligne(i), c.lignes[i]);
        QString attendu = c.texte;
        attendu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(Liste->toPlainText(), attendu);
    }
}

// Les nombres d'une ligne du tableau restent les mêmes, dans le même ordre,
// cadrés à droite sur la plus large valeur de leur colonne ; l'en-tête suit
// les colonnes ; les autres lignes sont montrées telles quelles.
TEST_F(ListeResultats, ColonnesResserreesALEcran)
{
    const QString texte = Listing(30);
    Liste->SetTexte(texte);
    const int premiere = 4;
    const int largeur = int(Liste->LigneMontree(premiere).size());
    for (int i = premiere; i < Liste->NbLignes(); ++i) {
        const QString exacte = Liste->Ligne(i);
        const QString montree = Liste->LigneMontree(i);
        EXPECT_EQ(montree.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                  exacte.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        EXPECT_EQ(montree.size(), largeur) << "colonnes alignées";
        EXPECT_LT(montree.size(), exacte.size()) << "ligne resserrée";
    }
    // « -12.500 » est la plus large contrainte : une autre se cadre dessous.
    EXPECT_TRUE(Liste->LigneMontree(premiere).endsWith(QStringLiteral("-12.500")));
    EXPECT_TRUE(Liste->LigneMontree(premiere + 1).endsWith(QStringLiteral("  0.125")));
    // X et Y au-dessus de la fin de leur colonne.
    const QString entete = Liste->LigneMontree(3);
    const QString ligne = Liste->LigneMontree(premiere);
    const int finX = int(entete.indexOf(QLatin1Char('X')));
    EXPECT_NE(ligne[finX], QLatin1Char(' '));
    EXPECT_EQ(ligne[finX + 1], QLatin1Char(' '));
    EXPECT_TRUE(entete.contains(QStringLiteral("contrainte (MPa)")));
    EXPECT_EQ(Liste->LigneMontree(2), QStringLiteral(" 0.5 * X + 0 * Y + 1 = 0"));
    EXPECT_EQ(Liste->toPlainText(), QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Dix mille lignes : l'accessibilité n'en donne que les visibles, qui
// suivent le défilement ; celles d'un texte remplacé ne sont plus valides.
TEST_F(ListeResultats, AccessibiliteDesLignesVisibles)
{
    Liste->SetTexte(Listing(10000));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Liste.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::List);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Résultats"));
    const int visibles = a->childCount();
    EXPECT_GT(visibles, 3);
    EXPECT_LT(visibles, 30);
    EXPECT_EQ(visibles, Liste->NbLignesVisibles());
    EXPECT_EQ(a->child(0)->text(QAccessible::Name), QStringLiteral("Résultat en 7 itérations"));
    EXPECT_EQ(a->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(a->indexOfChild(a->child(2)), 2);

    QAccessibleInterface* ancienne = a->child(0);
    Liste->setFocus();
    QTest::keyClick(Liste.get(), Qt::Key_End);
    const int derniere = Liste->NbLignes() - 1;
    EXPECT_EQ(Liste->LigneCourante(), derniere);
    const QStringList noms = NomsAccessibles();
    ASSERT_FALSE(noms.isEmpty());
    EXPECT_EQ(noms.last(), Liste->LigneMontree(derniere).trimmed());
    EXPECT_TRUE(a->child(noms.size() - 1)->state().focused);
    EXPECT_TRUE(a->child(noms.size() - 1)->state().selected);

    Liste->SetTexte(QStringLiteral("autre\r\n"));
    EXPECT_FALSE(ancienne->isValid());
    EXPECT_EQ(NomsAccessibles(), QStringList{QStringLiteral("autre")});
}

// Sélection de lignes au clavier et à la souris ; la copie donne le texte
// exact des lignes, fins de ligne LF.
TEST_F(ListeResultats, SelectionEtCopie)
{
    Liste->SetTexte(Listing(50));
    Liste->setFocus();
    QTest::mouseClick(Liste->viewport(), Qt::LeftButton, Qt::NoModifier, Liste->RectLigne(4).center());
    EXPECT_EQ(Liste->LigneCourante(), 4);
    QTest::keyClick(Liste.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Liste.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Liste.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              Liste->Ligne(4) + QLatin1Char('\n') + Liste->Ligne(5) + QLatin1Char('\n') + Liste->Ligne(6)
                  + QLatin1Char('\n'));
    // Sans Maj, la sélection se réduit à la ligne courante.
    QTest::keyClick(Liste.get(), Qt::Key_Up);
    EXPECT_TRUE(Liste->LigneSelectionnee(5));
    EXPECT_FALSE(Liste->LigneSelectionnee(6));
    // Page suivante : la ligne courante reste visible.
    QTest::keyClick(Liste.get(), Qt::Key_PageDown);
    const int c = Liste->LigneCourante();
    EXPECT_GT(c, 5);
    EXPECT_GE(c, Liste->PremiereLigneVisible());
    EXPECT_LT(c, Liste->PremiereLigneVisible() + Liste->NbLignesVisibles());
    QTest::keyClick(Liste.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Liste.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Liste->toPlainText());
}

class ListeDansLaFenetre : public TFenetresTest {};

// Une section de 2000 sommets : la liste et la note ; le dessin gardé en
// image est refait quand la case « ne pas dessiner les contraintes » change
// ce qu'il montre, et pas autrement.
TEST_F(ListeDansLaFenetre, GrandeSectionListeNoteEtDessinRefait)
{
    Demarrer({doc});
    ClicOnglet(2);
    QString cercle;
    for (int i = 0; i < 2000; ++i) {
        const double th = -2 * 3.14159265358979 * i / 2000;
        cercle += QString::asprintf("%.6f %.6f\r\n", 2.0 * std::cos(th), 2.0 * std::sin(th));
    }
    calcul->MmCoo->TypeText(cercle);
    Repos();
    ASSERT_EQ(Calcul(2)->EtatCalcul(), 1) << calcul->LbInfo->text().toStdString();
    const QString liste = calcul->M->toPlainText();
    EXPECT_TRUE(liste.startsWith(QStringLiteral("Résultat en ")));
    EXPECT_GT(calcul->M->NbLignes(), 100);
    ASSERT_TRUE(calcul->BtResulPPClick());
    const QString note = QGuiApplication::clipboard()->text();
    // La note reprend les lignes exactes de la liste, pas celles de l'écran.
    const int premiere = int(calcul->M->NbLignes()) - 1;
    EXPECT_TRUE(note.contains(calcul->M->Ligne(premiere) + QLatin1Char('\n')));
    EXPECT_NE(calcul->M->LigneMontree(premiere), calcul->M->Ligne(premiere));

    const QImage avec = calcul->pb->grab().toImage();
    EXPECT_EQ(calcul->pb->grab().toImage(), avec);
    QTest::mouseClick(calcul->CkBxNoDessCtr, Qt::LeftButton);
    Repos();
    const QImage sans = calcul->pb->grab().toImage();
    EXPECT_NE(sans, avec);
    QTest::mouseClick(calcul->CkBxNoDessCtr, Qt::LeftButton);
    Repos();
    EXPECT_EQ(calcul->pb->grab().toImage(), avec);
}

} // namespace
