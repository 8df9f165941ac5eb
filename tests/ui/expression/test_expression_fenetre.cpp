// Saisie des expressions et listes d'annulation dans la vraie fenêtre de
// calcul, logée dans la fenêtre de base avec un document ouvert : vraies
// touches et clics, le calcul refait, l'enregistrement écrit.
#include "../../settings/EnvReglages.h"
#include "OutilsBoite.h"
#include "QuandFenetre.h"

#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "binding/USelUR.h"
#include "calc/UinterfaceAppli.h"
#include "docs/CDocFich.h"
#include "expr/UEvalExp.h"
#include "expr/UMiniInput.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Un carré de 1 m sous un petit moment My : avec N = 150 toute la section
// est comprimée, avec N = 6 la charge sort du noyau central ; les deux se
// calculent.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

// Fixture that writes a three-calculation document to a temporary folder, opens it in a real base
// window with a real calculation page, and shows the first calculation before each test. Tests
// enter values through the expression box with real keys and clicks. TearDown closes the document
// and resets to null every hook that points into the window.
class FenetreExpression : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the window is built; TearDown resets InstallerSaisieExpression and
        // InstallerChoixListeUR to null.
        InstallerSaisieEtListesUR();
        chemin = dossier.filePath(QStringLiteral("essai.KVR"));
        {
            // The document and its calculations live only in this scope. Once the file is written,
            // the window gets its data from disk alone.
            TFichPb doc;
            std::vector<std::unique_ptr<TCalcul>> calculs;
            // The tabs become N150, N100 and N200, so Calcul(0), Calcul(1) and Calcul(2) start
            // with TN 150, 100 and 200. Later tests check these exact values.
            for (const double n : {150.0, 100.0, 200.0}) {
                auto c = std::make_unique<TCalcul>();
                c->nomtab = QStringLiteral("N") + QString::number(n);
                c->DAP->Data.txtcoo = Carre;
                c->DAP->Data.TN = n;
                c->DAP->Data.TMy = 2.0;
                doc.AddCalcul(c.get());
                calculs.push_back(std::move(c));
            }
            doc.Ecrire(chemin);
        }
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        // The file path is passed as the command-line argument, so DebutAppli opens this document.
        base->DF->ArgumentsLC = QStringList{chemin};
        calcul = new TFKalvora;
        base->DebutAppli(calcul);
        base->resize(1000, 700);
        base->show();
        // Real key and mouse events only reach the fields if the window is active, so stop here if
        // it is not.
        ASSERT_TRUE(Activer(base.get()));
        ASSERT_NE(base->Document(), nullptr);
        ASSERT_EQ(base->Document()->Calculs.size(), 3);
        // Tab 0 is the memo page, so tab 1 shows Calcul(0). Its N of 150 displays with two
        // decimals as "150.00".
        Selectionner({1});
        ASSERT_EQ(calcul->GEdN->ReadText(), QStringLiteral("150.00"));
    }

    void TearDown() override
    {
        // The document is closed before the window is destroyed, and only if SetUp got far enough
        // to create the window.
        if (base) {
            base->DF->Fermer(false);
            base.reset();
        }
        // Les crochets de la fenêtre de calcul ne survivent pas à la fenêtre.
        InstallerNotificationResultat(nullptr);
        InstallerFenetreCalcul(nullptr);
        TWinReg::DefinirFenetrePrincipale(nullptr);
        InstallerSaisieExpression(nullptr);
        InstallerChoixListeUR(nullptr);
    }

    static void Repos()
    {
        // Several passes let events posted while earlier events were handled, such as the
        // recalculation, also run.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Onglets sélectionnés (1 : le premier calcul).
    void Selectionner(std::initializer_list<int> onglets)
    {
        // Clearing first means only the listed tabs end up selected; ChangeSel then applies the
        // new selection to the page.
        base->TC->DeSelect();
        for (int i : onglets)
            base->TC->SetSelection(i, true);
        base->TC->ChangeSel();
        Repos();
    }

    TCalcul* Calcul(int i) const { return base->Document()->Calculs.at(i); }

    void Focus(TdcGenEdit* champ)
    {
        // A real click in the middle of the field. The focus check makes sure later key events
        // reach this field.
        QTest::mouseClick(champ, Qt::LeftButton, {}, QPoint(champ->width() / 2, champ->height() / 2));
        ASSERT_TRUE(champ->hasFocus());
    }

    bool Expression(TdcGenEdit* champ, const QString& texte)
    {
        // Returns what EgalDansLeChamp reports. The callback captures the box into boite before
        // typing, then records any refusal reason in raison.
        return EgalDansLeChamp(champ, base.get(), [&](TFMiniInput* f) {
            boite = f->grab();
            TaperEtConfirmer(f, texte);
            // Refusée, l'expression garde la boîte ouverte avec sa raison ;
            // Échap la ferme.
            raison = f->isVisible() ? f->LbErreur->text() : QString();
            if (f->isVisible())
                QTest::keyClick(f->Ed, Qt::Key_Escape);
        });
    }

    QStringList ListeAnnulation(int bouton)
    {
        QStringList lignes;
        // The handler is armed before the click, so it is already waiting when the undo list
        // appears. It copies the lines and closes the list with Escape.
        Quand<TFSelUR>(&minuteries, [&](TFSelUR* f) {
            for (int i = 0; i < f->LB->count(); ++i)
                lignes << f->LB->item(i)->text();
            QTest::keyClick(f->LB, Qt::Key_Escape);
        });
        QToolButton* b = base->DC->Bouton(bouton);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
        // Any timers left on minuteries are deleted, so an unused handler cannot fire during a
        // later step.
        qDeleteAll(minuteries.findChildren<QTimer*>());
        Repos();
        return lignes;
    }

    EnvReglages env;
    QTemporaryDir dossier;
    QString chemin;
    std::unique_ptr<TFBaseM2> base;
    TFKalvora* calcul = nullptr;
    // Parent of the timers created by Quand; it is emptied after each undo-list check.
    QObject minuteries;
    TInteractionScriptee interaction;
    QPixmap boite;
    // Raison du refus montrée par la boîte, vide quand elle s'est fermée.
    QString raison;
};

// Entering 2*3 sets N to 6 and recalculates. Undo then restores 150 and exactly the same result
// text.
TEST_F(FenetreExpression, EffortNormalCalculeRecalculeEtAnnule)
{
    const QString avant = calcul->M->toPlainText();
    ASSERT_FALSE(avant.isEmpty()) << calcul->LbInfo->text().toStdString();
    Focus(calcul->GEdN);
    ASSERT_TRUE(Expression(calcul->GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("6.00"));
    EXPECT_DOUBLE_EQ(Calcul(0)->DAP->Data.TN, 6.0);
    // Les contraintes ont été recalculées avec la nouvelle valeur.
    const QString apres = calcul->M->toPlainText();
    EXPECT_FALSE(apres.isEmpty()) << calcul->LbInfo->text().toStdString();
    EXPECT_NE(apres, avant);
    EXPECT_TRUE(Calcul(0)->DAP->Data.calcul_ok);
    // La liste lit « N » ; l'enregistrement garde le nom du champ.
    EXPECT_EQ(ListeAnnulation(2), QStringList{QStringLiteral("N")});
    // The stack stores the internal control name, dcGenEdit1, while the list shows the readable
    // name N.
    EXPECT_EQ(TDataControl::NomAction(base->DC->PileDefaire()), QStringLiteral("dcGenEdit1"));
    QToolButton* annuler = base->DC->Bouton(1);
    QTest::mouseClick(annuler, Qt::LeftButton, {}, QPoint(annuler->width() / 2, annuler->height() / 2));
    Repos();
    EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("150.00"));
    EXPECT_DOUBLE_EQ(Calcul(0)->DAP->Data.TN, 150.0);
    EXPECT_EQ(calcul->M->toPlainText(), avant);
    EXPECT_TRUE(interaction.Messages().isEmpty()) << interaction.Messages().join(QLatin1Char('\n')).toStdString();
}

// Une frappe avant « = » ne revient pas au repos suivant, et le bouton
// Enregistrer de la barre d'outils écrit la valeur calculée.
TEST_F(FenetreExpression, FrappeAvantEgalPuisEnregistrement)
{
    Focus(calcul->GEdN);
    calcul->GEdN->selectAll();
    // The stray "1" does not remain: the field reads 6.00, not the 36.00 that "12*3" would give.
    QTest::keyClicks(calcul->GEdN, QStringLiteral("1"));
    ASSERT_TRUE(Expression(calcul->GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("6.00"));
    QWidget* enregistrer = base->TBrEdit->widgetForAction(base->AcFichEnr);
    ASSERT_TRUE(enregistrer);
    ASSERT_TRUE(enregistrer->isEnabled());
    QTest::mouseClick(enregistrer, Qt::LeftButton, {}, QPoint(enregistrer->width() / 2, enregistrer->height() / 2));
    Repos();
    TFichPb relu;
    bool ok = false, modif = false;
    // Rereading the file from disk shows that the toolbar button really wrote the value.
    relu.Lire(chemin, ok, modif);
    ASSERT_TRUE(ok) << relu.ErreurLecture.toStdString();
    ASSERT_EQ(relu.Calculs.size(), 3);
    EXPECT_DOUBLE_EQ(relu.Calculs.at(0)->DAP->Data.TN, 6.0);
}

TEST_F(FenetreExpression, PrecisionEtNombreDIterations)
{
    Focus(calcul->GedPrec);
    ASSERT_TRUE(Expression(calcul->GedPrec, QStringLiteral("5")));
    Repos();
    EXPECT_EQ(calcul->GedPrec->ReadText(), QStringLiteral("5"));
    // The entered value 5 is stored as 0.0005, which is 5 divided by 10000.
    EXPECT_DOUBLE_EQ(Calcul(0)->DAP->Data.precision, 0.0005);

    Focus(calcul->GedMaxIter);
    // 2^10 evaluates to 1024, and it is kept as a whole number with no decimals.
    ASSERT_TRUE(Expression(calcul->GedMaxIter, QStringLiteral("2^10")));
    Repos();
    EXPECT_EQ(calcul->GedMaxIter->ReadText(), QStringLiteral("1024"));
    EXPECT_EQ(Calcul(0)->DAP->Data.maxiter, 1024);
    // The undo stack is saved so the next step can show that a refused entry adds nothing to it.
    const QString pile = base->DC->PileDefaire();

    Focus(calcul->GedMaxIter);
    // 100000*100000 is 10^10, which is above the 32-bit maximum of 2147483647. The box refuses it
    // without showing a message, and the field, data and stack are left unchanged.
    ASSERT_TRUE(Expression(calcul->GedMaxIter, QStringLiteral("100000*100000")));
    Repos();
    EXPECT_EQ(raison, MessagesEval::HorsEntier32);
    EXPECT_TRUE(interaction.Messages().isEmpty());
    EXPECT_EQ(calcul->GedMaxIter->ReadText(), QStringLiteral("1024"));
    EXPECT_EQ(Calcul(0)->DAP->Data.maxiter, 1024);
    EXPECT_EQ(base->DC->PileDefaire(), pile);
}

TEST_F(FenetreExpression, ExpressionsRefuseesEtRepere)
{
    struct Cas {
        const char* expression;
        QString raison;
    };
    const Cas cas[] = {
        {"2,5", QStringLiteral("virgule décimale : écrivez 2.5")},
        {"1/0", QStringLiteral("division par zéro")},
        {"'a'", QStringLiteral("impossible d'affecter la valeur à cette variable")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.expression);
        // The journal is cleared on every pass, so each case checks only its own messages.
        interaction.Journal.clear();
        Focus(calcul->GEdN);
        ASSERT_TRUE(Expression(calcul->GEdN, QString::fromUtf8(c.expression)));
        Repos();
        EXPECT_EQ(raison, c.raison);
        EXPECT_TRUE(interaction.Messages().isEmpty());
        EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("150.00"));
        EXPECT_DOUBLE_EQ(Calcul(0)->DAP->Data.TN, 150.0);
        // A refused expression leaves both the undo and redo stacks empty.
        EXPECT_TRUE(base->DC->PileDefaire().isEmpty());
        EXPECT_TRUE(base->DC->PileRefaire().isEmpty());
    }
    // Le repère est un texte : « = » y est un caractère comme un autre.
    Focus(calcul->GEdRepere);
    calcul->GEdRepere->selectAll();
    // No expression box opens, so Expression returns false. The selected text is replaced by the
    // literal "=" and the 7 is never typed.
    EXPECT_FALSE(Expression(calcul->GEdRepere, QStringLiteral("7")));
    EXPECT_EQ(calcul->GEdRepere->ReadText(), QStringLiteral("="));
}

TEST_F(FenetreExpression, DeuxOngletsUneSaisieUneAnnulation)
{
    // Tabs 2 and 3 show Calcul(1) and Calcul(2), which hold N 100 and 200, so the field shows
    // several values at once.
    Selectionner({2, 3});
    ASSERT_TRUE(calcul->GEdN->AffichageMultiple());
    Focus(calcul->GEdN);
    ASSERT_TRUE(Expression(calcul->GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_DOUBLE_EQ(Calcul(1)->DAP->Data.TN, 6.0);
    EXPECT_DOUBLE_EQ(Calcul(2)->DAP->Data.TN, 6.0);
    EXPECT_EQ(calcul->GEdN->ReadText(), QStringLiteral("6.00"));
    // A single Undo restores each calculation to its own earlier value: 100 and 200, not one
    // shared value.
    base->DC->Undo();
    Repos();
    EXPECT_DOUBLE_EQ(Calcul(1)->DAP->Data.TN, 100.0);
    EXPECT_DOUBLE_EQ(Calcul(2)->DAP->Data.TN, 200.0);
}

} // namespace
