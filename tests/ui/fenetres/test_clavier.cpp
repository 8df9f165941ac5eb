// Clavier, menus et annulation dans la fenêtre de base, hors écran, par de
// vrais événements du clavier et de la souris : défaire et refaire depuis
// un champ, menu Edition qui suit les piles, noms lus des actions, menu
// « Calcul » et ses raccourcis, barre d'onglets au clavier, touche Tab,
// tampon d'onglets d'un document à l'autre.
#include "FenetresTest.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

class ClavierTest : public TFenetresTest {
protected:
    void Ouvrir() { Demarrer({doc}); }

    // Tape un texte dans un champ qui a le focus, tout le texte d'avant
    // remplacé ; la saisie reste en cours (le focus ne part pas).
    void Remplacer(QWidget* champ, const QString& texte)
    {
        champ->setFocus();
        Repos();
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, texte);
    }

    static QColor Fond(QWidget* w) { return w->palette().color(QPalette::Base); }

    // Ce que la barre d'onglets montre, dans l'ordre.
    QStringList Onglets() const
    {
        QStringList n;
        for (int i = 0; i < base->TC->TabsCount(); ++i)
            n << base->TC->GetTab(i);
        return n;
    }

    // Ferme le prochain menu surgissant en notant lequel c'était.
    void NoterMenuSurgissant(QWidget*& ouvert)
    {
        QTimer::singleShot(50, base.get(), [&ouvert] {
            ouvert = QApplication::activePopupWidget();
            if (ouvert)
                ouvert->close();
        });
    }
};

// Ctrl+Z dans le champ en cours de saisie : la saisie est prise, puis
// défaite ; Ctrl+Y, Ctrl+Maj+Z et Alt+Retour arrière font de même. Le menu
// Edition suit les piles et nomme l'action.
TEST_F(ClavierTest, DefaireRefaireDepuisLeChampEtMenuEdition)
{
    Ouvrir();
    ClicOnglet(1);
    EXPECT_FALSE(base->MiDefaire->isEnabled());
    EXPECT_FALSE(base->MiRefaire->isEnabled());
    EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire"));

    Remplacer(calcul->GEdN, QStringLiteral("700"));
    QTest::keyClick(calcul->GEdN, Qt::Key_Z, Qt::ControlModifier);
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TN, 600.0);
    EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("600.00"));
    EXPECT_FALSE(base->MiDefaire->isEnabled());
    EXPECT_TRUE(base->MiRefaire->isEnabled());
    EXPECT_EQ(base->MiRefaire->text(), QStringLiteral("&Refaire : N"));

    QTest::keyClick(calcul->GEdN, Qt::Key_Y, Qt::ControlModifier);
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TN, 700.0);
    EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire : N"));
    EXPECT_FALSE(base->MiRefaire->isEnabled());

    QTest::keyClick(calcul->GEdN, Qt::Key_Backspace, Qt::AltModifier);
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TN, 600.0);
    QTest::keyClick(calcul->GEdN, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TN, 700.0);

    // Le menu fait la même chose que les touches.
    base->MiDefaire->trigger();
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TN, 600.0);
    EXPECT_TRUE(script->Imprevus.isEmpty()) << script->Imprevus.join(QLatin1Char('|')).toStdString();
}

// Les noms lus : chaque donnée sous le nom que l'utilisateur connaît, les
// opérations d'onglets avec leur onglet ; les piles gardent les noms des
// contrôles.
TEST_F(ClavierTest, NomsLusDesActions)
{
    Ouvrir();
    ClicOnglet(1);
    const struct {
        QWidget* champ;
        QString texte;
        const char* interne;
        const char* lu;
    } cas[] = {
        {calcul->GEdN, QStringLiteral("650"), "dcGenEdit1", "N"},
        {calcul->GEdMx, QStringLiteral("-50"), "dcGenEdit2", "Mx"},
        {calcul->GEdMy, QStringLiteral("80"), "dcGenEdit3", "My"},
        {calcul->GEdRepere, QStringLiteral("S2"), "GEdRepere", "repère"},
        {calcul->GedPrec, QStringLiteral("20"), "GedPrec", "précision"},
        {calcul->GedMaxIter, QStringLiteral("300"), "GedMaxIter", "itérations"},
        {calcul->MmCoo, QStringLiteral("0 0 ; un seul point"), "dcMemo1", "coordonnées"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lu);
        Remplacer(c.champ, c.texte);
        base->TC->setFocus();
        Repos();
        EXPECT_EQ(TDataControl::NomAction(base->DC->PileDefaire().section(QChar(1), 0, 0)),
                  QString::fromUtf8(c.interne));
        EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire : ") + QString::fromUtf8(c.lu));
    }
    ClicOnglet(0);
    Remplacer(base->MemoFich, QStringLiteral("note"));
    base->TC->setFocus();
    Repos();
    EXPECT_EQ(base->DC->NomProchaineAction(urAnnuler), QStringLiteral("mémo"));

    ClicOnglet(3);
    script->Saisies = QStringList{QStringLiteral("Un axe")};
    QTest::keyClick(base->TC, Qt::Key_F2);
    Repos();
    EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire : onglet renommé : Hors tiers, un axe → Un axe"));
    base->DC->Undo();
    Repos();
    EXPECT_EQ(base->MiRefaire->text(), QStringLiteral("&Refaire : onglet renommé : Hors tiers, un axe → Un axe"));
}

// Données refusées : supprimer et ajouter restent offerts (menu des onglets
// et menu « Calcul ») ; couper, copier et dupliquer attendent des données
// valides. Le raccourci de suppression marche depuis le champ refusé.
TEST_F(ClavierTest, DonneesRefuseesNeBloquentPasSupprimer)
{
    Ouvrir();
    ClicOnglet(2);
    Remplacer(calcul->GedMaxIter, QStringLiteral("5"));
    base->PPmTabPopup();
    EXPECT_TRUE(base->MiSupprimer->isEnabled());
    EXPECT_TRUE(base->MiAjouter->isEnabled());
    EXPECT_FALSE(base->MiCopier->isEnabled());
    EXPECT_FALSE(base->MiDupliquerEnFin->isEnabled());
    EXPECT_TRUE(base->MiCalculSupprimer->isEnabled());
    EXPECT_FALSE(base->MiCalculCopier->isEnabled());

    calcul->GedMaxIter->setFocus();
    Repos();
    QTest::keyClick(calcul->GedMaxIter, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    EXPECT_EQ(Onglets(), (QStringList{QStringLiteral("PG"), QStringLiteral("Tiers central"),
                                      QStringLiteral("Hors tiers, un axe")}));
    EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire : onglet supprimé : Hors tiers central"));
    // Copier une donnée refusée ne passe pas : un bip, rien dans le tampon.
    ClicOnglet(1);
    Remplacer(calcul->GedMaxIter, QStringLiteral("5"));
    QTest::keyClick(calcul->GedMaxIter, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    EXPECT_FALSE(base->TC->TabsAColler());
}

// Un calcul ajouté du menu « Calcul » prend le nom de son onglet pour
// repère : le champ n'est pas rouge. Dupliquer deux fois donne deux noms.
TEST_F(ClavierTest, AjouterEtDupliquerDuMenuCalcul)
{
    Ouvrir();
    script->Saisies = QStringList{QStringLiteral("Poteau P1")};
    base->MemoFich->setFocus();
    QTest::keyClick(base->MemoFich, Qt::Key_T, Qt::ControlModifier);
    Repos();
    ASSERT_EQ(base->TC->TabsCount(), 5);
    EXPECT_TRUE(base->TC->GetSelection(4));
    EXPECT_EQ(Calcul(4)->DAP->Repere, QStringLiteral("Poteau P1"));
    EXPECT_EQ(calcul->GEdRepere->ReadText(), QStringLiteral("Poteau P1"));
    // Le clavier est dans les coordonnées, à taper d'abord.
    EXPECT_EQ(QApplication::focusWidget(), calcul->MmCoo);
    EXPECT_NE(Fond(calcul->GEdRepere), QColor(Qt::red));
    EXPECT_EQ(base->MiDefaire->text(), QStringLiteral("&Défaire : onglet ajouté : Poteau P1"));

    ClicOnglet(1);
    calcul->GEdN->setFocus();
    QTest::keyClick(calcul->GEdN, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    ClicOnglet(1);
    base->MiCalculDupliquer->trigger();
    Repos();
    EXPECT_EQ(Onglets().mid(5), (QStringList{QStringLiteral("Tiers central(2)"), QStringLiteral("Tiers central(3)")}));
}

// Plusieurs onglets aux valeurs différentes : le champ vide garde la
// couleur normale et dit « valeurs différentes ».
TEST_F(ClavierTest, ValeursDifferentesSansRouge)
{
    Ouvrir();
    ClicOnglet(1);
    const QColor normal = Fond(calcul->GEdN);
    ClicOnglet(3, Qt::ControlModifier);
    ASSERT_TRUE(calcul->GEdN->AffichageMultiple());
    EXPECT_EQ(calcul->GEdN->ReadText(), QString());
    EXPECT_EQ(calcul->GEdN->placeholderText(), QStringLiteral("valeurs différentes"));
    EXPECT_EQ(Fond(calcul->GEdN), normal);
    EXPECT_NE(Fond(calcul->GEdRepere), QColor(Qt::red));
    // Les coordonnées sont les mêmes : pas d'indication.
    EXPECT_TRUE(calcul->MmCoo->placeholderText().isEmpty());
    // Une seule sélection : plus d'indication.
    ClicOnglet(1);
    EXPECT_TRUE(calcul->GEdN->placeholderText().isEmpty());
}

// Tab quitte les coordonnées pour N ; dans le mémo Tab reste un caractère
// et Ctrl+Tab en sort.
TEST_F(ClavierTest, ToucheTab)
{
    Ouvrir();
    ClicOnglet(1);
    calcul->MmCoo->setFocus();
    Repos();
    QTest::keyClick(calcul->MmCoo, Qt::Key_Tab);
    Repos();
    EXPECT_EQ(QApplication::focusWidget(), calcul->GEdN);
    EXPECT_FALSE(Calcul(1)->DAP->Data.txtcoo.contains(QLatin1Char('\t')));

    ClicOnglet(0);
    base->MemoFich->setFocus();
    Repos();
    QTest::keyClick(base->MemoFich, Qt::Key_Tab);
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(base->MemoFich)->toPlainText().contains(QLatin1Char('\t')));
    EXPECT_EQ(QApplication::focusWidget(), base->MemoFich);
    QTest::keyClick(base->MemoFich, Qt::Key_Tab, Qt::ControlModifier);
    Repos();
    EXPECT_NE(QApplication::focusWidget(), base->MemoFich);
}

// La barre d'onglets au clavier : Ctrl+PgSuiv depuis un champ, flèches
// quand elle a le focus, menu contextuel par sa touche et par Maj+F10.
TEST_F(ClavierTest, OngletsAuClavier)
{
    Ouvrir();
    ClicOnglet(1);
    calcul->GEdN->setFocus();
    Repos();
    QTest::keyClick(calcul->GEdN, Qt::Key_PageDown, Qt::ControlModifier);
    Repos();
    EXPECT_TRUE(base->TC->GetSelection(2));
    EXPECT_FALSE(base->TC->GetSelection(1));
    QTest::keyClick(calcul->GEdN, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(calcul->GEdN, Qt::Key_PageUp, Qt::ControlModifier);
    Repos();
    EXPECT_TRUE(base->TC->GetSelection(0));
    EXPECT_EQ(base->PageMontree(), QLatin1Char('T'));

    // Tab mène à la barre d'onglets ; les flèches y changent d'onglet.
    EXPECT_EQ(base->TC->focusPolicy(), Qt::TabFocus);
    base->TC->setFocus();
    Repos();
    QTest::keyClick(base->TC, Qt::Key_Right);
    QTest::keyClick(base->TC, Qt::Key_Right);
    Repos();
    EXPECT_TRUE(base->TC->GetSelection(2));
    QTest::keyClick(base->TC, Qt::Key_End);
    Repos();
    EXPECT_TRUE(base->TC->GetSelection(3));
    EXPECT_EQ(base->PageMontree(), QLatin1Char('F'));

    // Sur la barre, Ctrl+C, Ctrl+V et Suppr visent les onglets.
    QTest::keyClick(base->TC, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(base->TC, Qt::Key_V, Qt::ControlModifier);
    Repos();
    ASSERT_EQ(base->TC->TabsCount(), 5);
    EXPECT_EQ(base->TC->GetTab(4), QStringLiteral("Hors tiers, un axe(2)"));
    base->TC->SelectionnerOnglet(4);
    QTest::keyClick(base->TC, Qt::Key_Delete);
    Repos();
    EXPECT_EQ(base->TC->TabsCount(), 4);
    base->TC->SelectionnerOnglet(3);
    Repos();

    for (const auto& [touche, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                       std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        QWidget* ouvert = nullptr;
        NoterMenuSurgissant(ouvert);
        QTest::keyClick(base->TC, touche, mods);
        Repos();
        EXPECT_EQ(ouvert, base->PPmTab);
    }
}

// Copier un onglet, Ctrl+N, coller : le nouveau document le tient, après
// son mémo, avec ses données.
TEST_F(ClavierTest, TamponDOngletsVersUnNouveauDocument)
{
    Ouvrir();
    ClicOnglet(2);
    calcul->GEdN->setFocus();
    QTest::keyClick(calcul->GEdN, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    ASSERT_TRUE(base->TC->TabsAColler());
    QTest::keyClick(calcul->GEdN, Qt::Key_N, Qt::ControlModifier);
    Repos();
    ASSERT_NE(base->Document(), nullptr);
    EXPECT_TRUE(base->Document()->pathF != doc);
    EXPECT_EQ(Onglets(), QStringList{QStringLiteral("PG")});
    EXPECT_TRUE(base->MiCalculColler->isEnabled());
    base->MemoFich->setFocus();
    QTest::keyClick(base->MemoFich, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    Repos();
    EXPECT_EQ(Onglets(), (QStringList{QStringLiteral("PG"), QStringLiteral("Hors tiers central")}));
    ASSERT_NE(Calcul(1), nullptr);
    EXPECT_EQ(Calcul(1)->DAP->Data.TMy, 300.0);
    EXPECT_EQ(Calcul(1)->DAP->Repere, QStringLiteral("S1 - ELU vent"));
    EXPECT_EQ(base->Document()->Calculs.size(), 1);
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(script->Imprevus.isEmpty()) << script->Imprevus.join(QLatin1Char('|')).toStdString();
}

// La ligne d'état : rouge pour un échec, couleur du texte pour une solution.
TEST_F(ClavierTest, LigneDEtatRougeSeulementPourUnEchec)
{
    Ouvrir();
    ClicOnglet(1);
    ASSERT_TRUE(calcul->LbInfo->text().startsWith(QStringLiteral("Solution trouvée")));
    EXPECT_NE(calcul->LbInfo->palette().color(QPalette::WindowText), QColor(Qt::red));
    Remplacer(calcul->GEdMx, QStringLiteral("-100000"));
    base->TC->setFocus();
    Repos();
    ASSERT_FALSE(calcul->LbInfo->text().startsWith(QStringLiteral("Solution trouvée")));
    EXPECT_EQ(calcul->LbInfo->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Le document est le premier argument qui n'est pas un paramètre ; « Langue »
// a sa lettre d'accès ; Nouveau reste une commande.
TEST_F(ClavierTest, LigneDeCommandeEtMenus)
{
    Demarrer({QStringLiteral("/CFG:2"), doc});
    ASSERT_NE(base->Document(), nullptr);
    EXPECT_EQ(base->Document()->pathF, doc);
    EXPECT_EQ(base->DF->ConfigActive(), 2);
    EXPECT_TRUE(base->MiLangue->text().startsWith(QStringLiteral("&Langue")));
    EXPECT_EQ(base->AcFichNv->menu(), nullptr);
    EXPECT_TRUE(base->MnCalcul->menuAction()->isEnabled());
    for (QAction* a : {base->MiCalculAjouter, base->MiCalculRenommer, base->MiOngletSuivant})
        EXPECT_FALSE(a->shortcut().isEmpty()) << a->objectName().toStdString();
}

} // namespace
