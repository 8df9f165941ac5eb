// Menus du gestionnaire de documents, hors écran, avec de vrais événements :
// entrées des fichiers récents, sous-menu Nouveau des modèles, fichiers
// récents rangés et relus par le composant de réglages des fenêtres.
#include "binding/CDoUndo.h"
#include "docs/CDocFich.h"
#include "docs/MenusDocFich.h"
#include "util/Interaction.h"

#ifdef KALVORA_AVEC_REGLAGES
#include "docs/ReglagesDocFich.h"
#include "settings/CwinReg.h"
#endif

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Creates the parent folders and a one-byte file. ASSERT_TRUE in this void helper only returns
// from the helper, not from the calling test.
void Creer(const QString& nom)
{
    QDir().mkpath(QFileInfo(nom).absolutePath());
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Une fenêtre de base réduite à son menu Fichiers, avec Nouveau et Récents.
class Menus : public ::testing::Test {
protected:
    QTemporaryDir Dossier;
    TInteractionScriptee Script;
    std::unique_ptr<QMainWindow> Fenetre;
    QMenu* MenuFichiers = nullptr;
    QMenu* MenuRecents = nullptr;
    QAction* MiNouveau = nullptr;
    TDocFich* DF = nullptr;
    TMenuRecents* Recents = nullptr;
    TMenuNouveau* Nouveau = nullptr;
    std::unique_ptr<TDoUndo> Journal;
    // Each path passed to OnLire, in call order.
    QStringList Lus;
    // The model argument of each OnNouveau call; a plain Nouveau adds an empty string.
    QStringList Modeles;
    // Counts the invocations of the command given to TMenuNouveau.
    int CommandesNouveau = 0;

    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        Fenetre = std::make_unique<QMainWindow>();
        Fenetre->setObjectName(QStringLiteral("FBaseM2"));
        MenuFichiers = Fenetre->menuBar()->addMenu(QStringLiteral("&Fichiers"));
        MiNouveau = MenuFichiers->addAction(QStringLiteral("&Nouveau"));
        MiNouveau->setObjectName(QStringLiteral("MiNouveau"));
        MenuRecents = MenuFichiers->addMenu(QStringLiteral("&Récents"));
        MenuRecents->setObjectName(QStringLiteral("MiRecents"));
        // DF has the window as Qt parent, so Fenetre.reset() in TearDown deletes it.
        DF = new TDocFich(Fenetre.get());
        DF->ArgumentsLC.clear();
        DF->ExtensionFichiers = QStringLiteral("KVR");
        DF->MaxHisto = 0;
        DF->NomHisto = QStringLiteral("HistoFichiers");
        DF->SetDirDossDefaut(Dossier.path());
        // OnLire accepts any file without reading it and gives DF a fresh journal, so an opened
        // document starts unmodified.
        DF->OnLire = [this](const QString& PF, TCtrlFic*, int, TDoUndo*& DU, bool& ok, bool&) {
            Journal = std::make_unique<TDoUndo>();
            DU = Journal.get();
            ok = true;
            Lus << PF;
        };
        DF->OnNouveau = [this](const QString& modele, QString&, TCtrlFic*, TDoUndo*& DU, bool&) {
            Journal = std::make_unique<TDoUndo>();
            DU = Journal.get();
            Modeles << modele;
        };
        DF->OnInit = [this] { Journal.reset(); };
        Recents = new TMenuRecents(DF, MenuRecents);
        Nouveau = new TMenuNouveau(DF, MiNouveau, [this] {
            ++CommandesNouveau;
            DF->Nouveau();
        });
        Fenetre->resize(400, 300);
        // Popups and mouse clicks are delivered as real events only once the window is shown and
        // active.
        Fenetre->show();
        QApplication::setActiveWindow(Fenetre.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Fenetre.get()));
    }

    void TearDown() override
    {
        // Closing without asking keeps an open document from consuming a scripted answer during
        // teardown.
        if (DF->DocActif())
            DF->Fermer(false);
        Fenetre.reset();
    }

    // Separators become "-" so that label comparisons also check where the separators sit.
    QStringList Libelles(QMenu* menu) const
    {
        QStringList l;
        for (QAction* a : menu->actions())
            l << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return l;
    }

    // Ouvre le menu et clique l'entrée, comme l'utilisateur. Le sous-menu
    // des modèles se refait à l'ouverture : l'entrée y est cherchée par sa
    // donnée une fois le menu ouvert.
    void Cliquer(QMenu* menu, QAction* entree, const QString& donnee = QString())
    {
        menu->popup(Fenetre->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // With no entry given, the last non-separator entry whose data equals donnee is chosen;
        // the lookup runs after the popup so that the rebuilt entries are the ones searched.
        if (!entree)
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->data().toString() == donnee)
                    entree = a;
        ASSERT_NE(entree, nullptr);
        const QRect r = menu->actionGeometry(entree);
        ASSERT_TRUE(r.isValid());
        QTest::mouseMove(menu, r.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
};

TEST_F(Menus, EntreesDesRecentsCheminDansLaDonneeEtEsperluetteDoublee)
{
    // "&" in a label marks a Qt mnemonic, so the text must show "&&" while data and statusTip keep
    // the real path.
    const QString rd = Dossier.filePath(QStringLiteral("R&D.kvr"));
    Creer(rd);
    ASSERT_TRUE(DF->Ouvrir(rd));
    ASSERT_EQ(Recents->Entrees().size(), 1);
    QAction* a = Recents->Entrees().first();
    EXPECT_EQ(a->text(), Dossier.filePath(QStringLiteral("R&&D.kvr")));
    EXPECT_EQ(a->data().toString(), rd);
    EXPECT_EQ(a->statusTip(), rd);
    EXPECT_EQ(MenuRecents->actions(), QList<QAction*>{a});
}

TEST_F(Menus, UnFichierRouvertAvecUneAutreCasseGardeUneSeuleEntree)
{
    const QString bas = Dossier.filePath(QStringLiteral("mur.kvr"));
    const QString haut = Dossier.filePath(QStringLiteral("Mur.kvr"));
    const QString autre = Dossier.filePath(QStringLiteral("autre.kvr"));
    for (const QString& f : {bas, haut, autre})
        Creer(f);
    ASSERT_TRUE(DF->Ouvrir(bas));
    ASSERT_TRUE(DF->Ouvrir(autre));
    // After opening bas then autre, autre is at index 0, so index 1 is the entry for mur.kvr.
    QAction* entreeMur = Recents->Entrees().at(1);
    // Mur.kvr differs from mur.kvr only by case: the existing entry moves to the top and takes the
    // new path, giving {haut, autre}.
    ASSERT_TRUE(DF->Ouvrir(haut));
    EXPECT_EQ(Libelles(MenuRecents), (QStringList{haut, autre}));
    // L'entrée a été déplacée, non refaite.
    EXPECT_EQ(Recents->Entrees().first(), entreeMur);
    EXPECT_EQ(entreeMur->data().toString(), haut);
}

TEST_F(Menus, CliquerLEntreeDuHautLaRouvre)
{
    const QString a = Dossier.filePath(QStringLiteral("a.kvr"));
    const QString b = Dossier.filePath(QStringLiteral("b.kvr"));
    Creer(a);
    Creer(b);
    ASSERT_TRUE(DF->Ouvrir(a));
    ASSERT_TRUE(DF->Ouvrir(b));
    QAction* haut = Recents->Entrees().first();
    Lus.clear();
    // The Fichiers menu is opened first so that Récents pops up from a visible parent, as with a
    // real user.
    MenuFichiers->popup(Fenetre->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MenuFichiers));
    Cliquer(MenuRecents, haut);
    // Clicking the already open file reads it again, exactly once.
    EXPECT_EQ(Lus, QStringList{b});
    EXPECT_EQ(DF->PathFichier(), b);
    EXPECT_EQ(Recents->Entrees(), MenuRecents->actions());
    EXPECT_EQ(Recents->Entrees().first(), haut);
    EXPECT_EQ(Libelles(MenuRecents), (QStringList{b, a}));

    // Une entrée plus bas remonte en tête.
    Cliquer(MenuRecents, Recents->Entrees().at(1));
    EXPECT_EQ(DF->PathFichier(), a);
    EXPECT_EQ(Libelles(MenuRecents), (QStringList{a, b}));
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

TEST_F(Menus, SousMenuNouveauRefaitAChaqueOuverture)
{
    DF->CreerSousMenuNouveau();
    QMenu* sous = Nouveau->SousMenu();
    ASSERT_NE(sous, nullptr);
    // Nouveau reste une commande ; les modèles suivent dans leur sous-menu.
    EXPECT_EQ(MiNouveau->menu(), nullptr);
    const QList<QAction*> fichiers = MenuFichiers->actions();
    ASSERT_TRUE(fichiers.contains(MiNouveau));
    // The models' submenu is inserted into the Fichiers menu immediately after the Nouveau
    // command, which itself gets no submenu.
    EXPECT_EQ(fichiers.value(fichiers.indexOf(MiNouveau) + 1), sous->menuAction());
    // Sans filtre de modèles : « Nouveau » seul.
    MenuFichiers->popup(Fenetre->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MenuFichiers));
    Cliquer(sous, sous->actions().first());
    EXPECT_EQ(Libelles(sous), QStringList{QStringLiteral("Nouveau")});
    EXPECT_EQ(CommandesNouveau, 1);
    // Without a model filter, Nouveau passes an empty model name to OnNouveau.
    EXPECT_EQ(Modeles, QStringList{QString()});

    Creer(Dossier.filePath(QStringLiteral("modeles/dalle.kvr")));
    Creer(Dossier.filePath(QStringLiteral("modeles/P&T.kvr")));
    // The filter is a path with a wildcard; the two files created just before are the only
    // matches.
    DF->SetFiltreModeles(Dossier.filePath(QStringLiteral("modeles/*.kvr")));
    sous->popup(Fenetre->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sous));
    sous->hide();
    // The labels are read after the submenu has been opened again following SetFiltreModeles,
    // since its entries are rebuilt each time it opens.
    sous->popup(Fenetre->mapToGlobal(QPoint(10, 10)));
    QStringList attendu = Libelles(sous);
    ASSERT_EQ(attendu.size(), 4);
    EXPECT_EQ(attendu.mid(0, 2), (QStringList{QStringLiteral("Nouveau"), QStringLiteral("-")}));
    attendu = attendu.mid(2);
    attendu.sort();
    // Sorting drops the order of the model entries, which is not checked; "P&T.kvr" shows as
    // "P&&T.kvr".
    EXPECT_EQ(attendu, (QStringList{QStringLiteral("P&&T.kvr"), QStringLiteral("dalle.kvr")}));
    sous->hide();

    // The entry's data is the model's file name; OnNouveau receives the full path, and
    // ModeleChoisi returns the name.
    Cliquer(sous, nullptr, QStringLiteral("dalle.kvr"));
    EXPECT_EQ(Modeles.last(), Dossier.filePath(QStringLiteral("modeles/dalle.kvr")));
    EXPECT_EQ(DF->ModeleChoisi(), QStringLiteral("dalle.kvr"));
    EXPECT_EQ(CommandesNouveau, 2);
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

#ifdef KALVORA_AVEC_REGLAGES

// Twenty files are opened in one session; only the first seventeen come back in the next session,
// in the same order.
TEST_F(Menus, VingtFichiersOuvertsDixSeptRangesEtRelusEntiers)
{
    const TWinReg::TTestCtrl ctrl = TWinReg::InstallerTestCtrl([] { return false; });
    TWinReg::DefinirFenetrePrincipale(Fenetre.get());
    TWinReg* wr = new TWinReg(Fenetre.get());
    wr->NomAppli = QStringLiteral("KalvoraTestDocs");
    wr->fichierINI = true;
    // The INI file is written inside the temporary folder, so the test leaves no settings behind.
    wr->DossierINI = Dossier.path() + QLatin1Char('/');
    wr->OnChargeReg = [this] { DF->GetHistoF(); };
    wr->OnRangeReg = [this] { DF->PutHistoF(); };
    new TReglagesWinReg(DF, wr);
    DF->DebutAppli();

    QStringList ouverts;
    // A space, a comma and quotes in the path check that the stored history keeps it intact.
    const QString etrange = Dossier.filePath(QStringLiteral("mes études/a,b \"c\".kvr"));
    // prepend builds the order etrange, f19, …, f1; opening from the end of the list leaves
    // etrange at the top of the recent files, matching ouverts.
    for (int i = 1; i <= 19; ++i)
        ouverts.prepend(Dossier.filePath(QStringLiteral("f%1.kvr").arg(i)));
    ouverts.prepend(etrange);
    for (qsizetype i = ouverts.size() - 1; i >= 0; --i) {
        Creer(ouverts[i]);
        ASSERT_TRUE(DF->Ouvrir(ouverts[i]));
    }
    // All twenty entries are kept in memory; the limit of seventeen appears only on reading back.
    EXPECT_EQ(Recents->Entrees().size(), 20);
    ASSERT_TRUE(DF->Fermer(true));
    DF->FinAppli();

    // Session suivante.
    QMainWindow fenetre2;
    fenetre2.setObjectName(QStringLiteral("FBaseM2"));
    QMenu* recents2 = fenetre2.menuBar()->addMenu(QStringLiteral("&Récents"));
    TWinReg::DefinirFenetrePrincipale(&fenetre2);
    auto* DF2 = new TDocFich(&fenetre2);
    DF2->ArgumentsLC.clear();
    DF2->NomHisto = QStringLiteral("HistoFichiers");
    DF2->MaxHisto = 0;
    auto* menu2 = new TMenuRecents(DF2, recents2);
    TWinReg* wr2 = new TWinReg(&fenetre2);
    wr2->NomAppli = QStringLiteral("KalvoraTestDocs");
    wr2->fichierINI = true;
    wr2->DossierINI = Dossier.path() + QLatin1Char('/');
    // Un autre lancement du programme : le composant de la première session
    // vit encore dans ce processus.
    wr2->FenetreDeDemarrage = true;
    wr2->OnChargeReg = [DF2] { DF2->GetHistoF(); };
    new TReglagesWinReg(DF2, wr2);
    DF2->DebutAppli();
    // Exactly the first seventeen paths are read back, etrange first.
    EXPECT_EQ(DF2->Recents(), ouverts.mid(0, 17));
    ASSERT_EQ(menu2->Entrees().size(), 17);
    EXPECT_EQ(menu2->Entrees().first()->data().toString(), etrange);
    // On failure, the unexpected messages are shown joined with "|".
    EXPECT_TRUE(Script.Messages().isEmpty()) << Script.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Script.Imprevus.isEmpty());
    // Restores the process-wide main window and test control so that later tests are not affected.
    TWinReg::DefinirFenetrePrincipale(nullptr);
    TWinReg::InstallerTestCtrl(ctrl);
}

#endif

} // namespace
