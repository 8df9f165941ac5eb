// Boîte de saisie des expressions : place, aides, et les touches qui la
// ferment, au relâchement.
#include "OutilsBoite.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh shown window holding a line edit; minuteries is passed to every Quand
// call, and the lambda given with it inspects the open box and then closes it while Demander is
// still waiting.
class BoiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(QStringLiteral("FenetreEssai"));
        fenetre->resize(400, 200);
        // Le champ appelant, qui reprend le focus après la boîte.
        auto* champ = new QLineEdit(fenetre.get());
        champ->setGeometry(300, 100, 180, 24);
        fenetre->show();
        // Aborting here keeps a test from running when the window cannot be activated, since the
        // focus check in the first test relies on an active window.
        ASSERT_TRUE(Activer(fenetre.get()));
    }
    void TearDown() override { fenetre.reset(); }

    // La boîte demandée pour un champ en (300, 200) de 180 points.
    bool Demander(const QString& hint, QString& texte)
    {
        return DemanderExpression(300, 200, 180, hint, texte, fenetre.get());
    }

    std::unique_ptr<QWidget> fenetre;
    QObject minuteries;
};

TEST_F(BoiteTest, PlaceeSurLeChampAvecSesAidesEtDetruiteEnsuite)
{
    QPoint coin;
    int largeurPn = 0, largeurEd = 0, minEd = 0;
    QString aidePn, aideLabel, aideEd, libelle, texteEd, selection;
    bool focus = false;
    QPointer<TFMiniInput> boite;
    // The values are copied out by reference inside the lambda and compared only after Demander
    // returns, because the box must be closed (here by Escape) before DemanderExpression gives
    // control back.
    Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
        boite = f;
        coin = f->pos();
        largeurPn = f->Pn->width();
        largeurEd = f->Ed->width();
        minEd = f->Ed->minimumWidth();
        aidePn = f->Pn->toolTip();
        aideLabel = f->Label1->toolTip();
        aideEd = f->Ed->toolTip();
        libelle = f->Label1->text();
        texteEd = f->Ed->text();
        selection = f->Ed->selectedText();
        focus = f->Ed->hasFocus();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    });
    QString texte = QStringLiteral("2*3");
    EXPECT_FALSE(Demander(QString(), texte));
    // For a field at (300, 200) and 180 wide, the box sits 4 points left and 14 points up, and its
    // panel is 6 points wider than the 180-point editor.
    EXPECT_EQ(coin, QPoint(296, 186));
    EXPECT_EQ(largeurPn, 186);
    EXPECT_EQ(largeurEd, 180);
    EXPECT_EQ(minEd, 180);
    EXPECT_EQ(aidePn, QStringLiteral("tapez une expression à calculer"));
    EXPECT_EQ(aideLabel, QStringLiteral("tapez une expression à calculer"));
    EXPECT_EQ(libelle, QStringLiteral("expression ?"));
    EXPECT_EQ(aideEd, QStringLiteral("entrez une expression ; accepte +-*/()^\net les fonctions sin cos "
                                     "tan arcsin,cos,tan, sinh, ..., log10, ln"));
    // L'expression précédente est proposée, entièrement sélectionnée.
    EXPECT_EQ(texteEd, QStringLiteral("2*3"));
    EXPECT_EQ(selection, QStringLiteral("2*3"));
    EXPECT_TRUE(focus);
    EXPECT_EQ(texte, QStringLiteral("2*3"));
    // The QPointer becoming null, together with no TFMiniInput left under the window, shows that
    // the box was destroyed and not just hidden.
    EXPECT_TRUE(boite.isNull());
    EXPECT_TRUE(fenetre->findChildren<TFMiniInput*>().isEmpty());
}

TEST_F(BoiteTest, InfobulleLaPartieAvantLaBarreAvecSautDeLigne)
{
    QString aidePn, aideLabel;
    Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
        aidePn = f->Pn->toolTip();
        aideLabel = f->Label1->toolTip();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    });
    QString texte;
    // The hint holds a \r and a '|' separator: the expected tooltip keeps only the text before
    // '|', with the \r turned into a line break.
    Demander(QStringLiteral("valeur >0, minimum 1kN\r1 < (valeur admise) < (rien)|valeur >0, minimum 1kN"),
             texte);
    EXPECT_EQ(aidePn, QStringLiteral("valeur >0, minimum 1kN\n1 < (valeur admise) < (rien)"));
    EXPECT_EQ(aideLabel, aidePn);
}

TEST_F(BoiteTest, PetitChampBoiteAuMoinsLargeDeSonMinimum)
{
    int largeurPn = 0, largeurEd = 0;
    Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
        largeurPn = f->Pn->width();
        largeurEd = f->Ed->width();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    });
    QString texte;
    DemanderExpression(10, 40, 50, QString(), texte, fenetre.get());
    // A 50-point field still gets a 98-point panel, while the editor keeps the field's own width
    // of 50.
    EXPECT_EQ(largeurPn, 98);
    EXPECT_EQ(largeurEd, 50);
}

// Les touches qui ferment la boîte : Entrée (les deux) confirme, Échap
// renonce ; chacune agit au relâchement, pas à l'appui.
TEST_F(BoiteTest, EntreeEtEchapAuRelachement)
{
    struct Cas {
        const char* nom;
        Qt::Key touche;
        Qt::KeyboardModifiers modif;
        const char* frappe;
        bool confirme;
        const char* texte;
    };
    // Each case clears the editor, types frappe, then presses the key; with Escape, texte must
    // keep its caller value "avant", while an Enter on an empty line confirms and returns an empty
    // string.
    const Cas cas[] = {
        {"Entrée, ligne vide", Qt::Key_Return, Qt::NoModifier, "", true, ""},
        {"Entrée", Qt::Key_Return, Qt::NoModifier, "1+2", true, "1+2"},
        {"Entrée du pavé", Qt::Key_Enter, Qt::KeypadModifier, "7/2", true, "7/2"},
        {"Échap", Qt::Key_Escape, Qt::NoModifier, "9*9", false, "avant"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        bool ouverteApresAppui = false;
        Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
            f->Ed->selectAll();
            QTest::keyClick(f->Ed, Qt::Key_Delete);
            QTest::keyClicks(f->Ed, QString::fromUtf8(c.frappe));
            QTest::keyPress(f->Ed, c.touche, c.modif);
            // Reading visibility between press and release proves the box is still open after the
            // press, so it is the release that closes it.
            ouverteApresAppui = f->isVisible();
            QTest::keyRelease(f->Ed, c.touche, c.modif);
        });
        QString texte = QStringLiteral("avant");
        EXPECT_EQ(Demander(QString(), texte), c.confirme);
        EXPECT_TRUE(ouverteApresAppui);
        EXPECT_EQ(texte, QString::fromUtf8(c.texte));
        // Activation is restored after every case so the next one starts from the same state as
        // SetUp.
        ASSERT_TRUE(Activer(fenetre.get()));
    }
}

TEST_F(BoiteTest, FermeeAutrementQueParEntreeRendFaux)
{
    Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
        QTest::keyClicks(f->Ed, QStringLiteral("5"));
        // Closing the window directly, without Enter, must count as cancelling: Demander returns
        // false and the typed "5" never reaches texte.
        f->close();
    });
    QString texte = QStringLiteral("avant");
    EXPECT_FALSE(Demander(QString(), texte));
    EXPECT_EQ(texte, QStringLiteral("avant"));
}

} // namespace
