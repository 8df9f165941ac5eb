// Saisie d'une expression dans un champ typé : « = » ouvre la boîte sur le
// champ, la valeur confirmée est calculée et montrée dans le format du
// champ ; un texte qui n'est pas une expression entière ne change rien.
#include "OutilsBoite.h"

#include "expr/CGenEdit.h"
#include "expr/UEvalExp.h"
#include "util/Interaction.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for every test in this file: a shown, activated window holding one TCustomGenEdit with
// the focus, while the box-based expression entry is installed for the test's whole run.
class SaisieExpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InstallerSaisieExpression hands back the handler it replaces; keeping it in precedent
        // lets TearDown put it back, so the global setting is the same after each test as before
        // it.
        precedent = InstallerSaisieExpression(SaisieExpressionParBoite);
        fenetre = std::make_unique<QWidget>();
        auto* disposition = new QVBoxLayout(fenetre.get());
        champ = new TCustomGenEdit(fenetre.get());
        champ->setObjectName(QStringLiteral("GEdTest"));
        champ->setMinimumWidth(180);
        disposition->addWidget(champ);
        fenetre->show();
        // ASSERT_TRUE stops SetUp at once if the window cannot be activated, since every test then
        // sends key presses into it.
        ASSERT_TRUE(Activer(fenetre.get()));
        // The focus is given only after activation, so the field is the focused widget when a test
        // starts typing.
        champ->setFocus(Qt::TabFocusReason);
    }
    void TearDown() override
    {
        // The window goes first, taking the field it parents with it; champ is left dangling and
        // must not be used after this line.
        fenetre.reset();
        // Reinstalled last, after the window and its field are gone.
        InstallerSaisieExpression(precedent);
    }

    // Makes the field a real field with a printf-style format and a display coefficient; with the
    // default coef of 1.0 the value shown and the value kept are equal.
    void Reel(const QString& format, double coef = 1.0)
    {
        champ->SetGE_TypeVal(_double);
        champ->SetGE_ChnFrmt(format);
        champ->SetGE_CoefAff(coef);
    }

    // « = » dans le champ, puis `action` dans la boîte ; rend vrai quand la
    // boîte s'est ouverte.
    bool Egal(std::function<void(TFMiniInput*)> action)
    {
        return EgalDansLeChamp(champ, fenetre.get(), action);
    }

    // Types texte into the box and confirms it; the result only says whether the box opened, not
    // whether the value was taken.
    bool Expression(const QString& texte)
    {
        return Egal([&](TFMiniInput* f) { TaperEtConfirmer(f, texte); });
    }

    TSaisieExpression precedent;
    std::unique_ptr<QWidget> fenetre;
    TCustomGenEdit* champ = nullptr;
    // Each test that checks Messages() expects it empty, so a refusal must be reported inside the
    // box and never through a separate message box.
    TInteractionScriptee interaction;
};

TEST_F(SaisieExpressionTest, BoitePoseeSurLeChampAvecSonAide)
{
    Reel(QStringLiteral("%.2f"));
    champ->SetHint(QStringLiteral("valeur >0, minimum 1kN"));
    champ->SetGE_ValMin(QStringLiteral("1"));
    QPoint coin;
    int largeurEd = 0;
    QString aide;
    ASSERT_TRUE(Egal([&](TFMiniInput* f) {
        coin = f->pos();
        largeurEd = f->Ed->width();
        aide = f->Pn->toolTip();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    }));
    // The box is expected 4 pixels left of and 14 pixels above the field's top-left corner in
    // screen coordinates, with its editor exactly as wide as the field.
    EXPECT_EQ(coin, champ->mapToGlobal(QPoint(0, 0)) - QPoint(4, 14));
    EXPECT_EQ(largeurEd, champ->width());
    // The tooltip is the field's own hint, a line break, then a range line built from the minimum
    // "1" and a missing maximum, which is written "(rien)".
    EXPECT_EQ(aide, QStringLiteral("valeur >0, minimum 1kN\n1 < (valeur admise) < (rien)"));
    EXPECT_FALSE(aide.contains(QLatin1Char('|')));
}

TEST_F(SaisieExpressionTest, ChampReelPrendLaValeurDansSonFormat)
{
    struct Cas {
        const char* expression;
        const char* format;
        double coef;
        const char* texte;
        double valeur;
    };
    // The value kept is the value shown divided by coef: "2*3" with coef 10000 shows "6" and keeps
    // 6 / 10000 = 0.0006. With an empty format, "-PI" shows 15 significant digits.
    const Cas cas[] = {
        {"2*3", "%.2f", 1.0, "6.00", 6.0},
        {"2.5", "%.2f", 1.0, "2.50", 2.5},
        {" 1 + 1 ", "%.2f", 1.0, "2.00", 2.0},
        {"-PI", "", 1.0, "-3.14159265358979", -3.14159265358979},
        // Précision de la fenêtre de calcul : 5 montré, 0.0005 gardé.
        {"5", "%.0f", 10000.0, "5", 0.0005},
        {"2*3", "%.0f", 10000.0, "6", 0.0006},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.expression);
        Reel(QString::fromUtf8(c.format), c.coef);
        // Each case starts from the text "1", so a value left by the previous case cannot make its
        // checks pass.
        champ->TypeText(QStringLiteral("1"));
        ASSERT_TRUE(Expression(QString::fromUtf8(c.expression)));
        EXPECT_EQ(champ->ReadText(), QString::fromUtf8(c.texte));
        // Both the field's own reading and the raw QLineEdit text must hold the formatted result.
        EXPECT_EQ(champ->QLineEdit::text(), QString::fromUtf8(c.texte));
        EXPECT_DOUBLE_EQ(champ->FValeurD, c.valeur);
        EXPECT_TRUE(champ->ValOK());
        // FCalculPrec keeps the expression exactly as typed, spaces included, as the " 1 + 1 "
        // case shows.
        EXPECT_EQ(champ->FCalculPrec, QString::fromUtf8(c.expression));
    }
    EXPECT_TRUE(interaction.Messages().isEmpty());
}

// Un texte qui ne donne pas de valeur garde la boîte ouverte, avec son
// texte et la raison en français ; Échap la ferme, le champ est inchangé et
// rien ne passe par une boîte de message.
struct CasRefus {
    TTypeVal type;
    const char* expression;
    QString message;
};

// Runs the same fixture once for each CasRefus value given below.
class ExpressionRefusee : public SaisieExpressionTest, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(ExpressionRefusee, BoiteOuverteAvecSaRaisonPuisEchap)
{
    const CasRefus& c = GetParam();
    champ->SetGE_TypeVal(c.type);
    // A real field gets "%.2f", so its starting text is "150.00"; an integer field gets no format
    // and starts at "150".
    champ->SetGE_ChnFrmt(c.type == _double ? QStringLiteral("%.2f") : QString());
    const QString avant = c.type == _double ? QStringLiteral("150.00") : QStringLiteral("150");
    champ->TypeText(avant);
    bool ouverteApresEntree = false;
    QString texte, raison;
    bool raisonVisible = false;
    ASSERT_TRUE(Egal([&](TFMiniInput* f) {
        TaperEtConfirmer(f, QString::fromUtf8(c.expression));
        // Read right after confirming: a refused text must leave the box visible, its editor still
        // holding what was typed.
        ouverteApresEntree = f->isVisible();
        texte = f->Ed->text();
        raison = f->LbErreur->text();
        raisonVisible = f->LbErreur->isVisible();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    }));
    EXPECT_TRUE(ouverteApresEntree);
    EXPECT_EQ(texte, QString::fromUtf8(c.expression));
    EXPECT_EQ(raison, c.message);
    EXPECT_TRUE(raisonVisible);
    // The field keeps both its text and its stored value, read from FValeurD or FValeurI according
    // to the field's type.
    EXPECT_EQ(champ->ReadText(), avant);
    if (c.type == _double)
        EXPECT_DOUBLE_EQ(champ->FValeurD, 150.0);
    else
        EXPECT_EQ(champ->FValeurI, 150);
    EXPECT_TRUE(interaction.Messages().isEmpty());
}

// The decimal-comma message repeats the whole text with each comma turned into a point ("1,5*200"
// gives "1.5*200"). "3abc" names only "abc". For integer fields 100000*100000 = 10000000000, 3E9,
// -3E9 and 1E300 all fall outside 32-bit integers and get HorsEntier32.
INSTANTIATE_TEST_SUITE_P(
    Cas, ExpressionRefusee,
    ::testing::Values(
        CasRefus{_double, "2,5", QStringLiteral("virgule décimale : écrivez 2.5")},
        CasRefus{_double, "1,5*200", QStringLiteral("virgule décimale : écrivez 1.5*200")},
        CasRefus{_double, "sqrt(2)", QStringLiteral("fonction inconnue : sqrt")},
        CasRefus{_double, "abc", QStringLiteral("nom inconnu : abc")},
        CasRefus{_double, "3abc", QStringLiteral("nom inconnu : abc")},
        CasRefus{_double, "2+", QStringLiteral("expression incomplète ou mal formée")},
        CasRefus{_double, "2*", QStringLiteral("expression incomplète ou mal formée")},
        CasRefus{_double, "1 2", QStringLiteral("texte en trop après l'expression : « 2 »")},
        CasRefus{_double, "", QStringLiteral("expression vide")},
        // Les erreurs de calcul aussi : dites dans la boîte.
        CasRefus{_double, "1/0", QStringLiteral("division par zéro")},
        CasRefus{_double, "'a'", QStringLiteral("impossible d'affecter la valeur à cette variable")},
        CasRefus{_double, "RAC2(-1)", QStringLiteral("opération en virgule flottante invalide")},
        CasRefus{_integer, "100000*100000", MessagesEval::HorsEntier32},
        CasRefus{_integer, "3E9", MessagesEval::HorsEntier32},
        CasRefus{_integer, "-3E9", MessagesEval::HorsEntier32},
        CasRefus{_integer, "1E300", MessagesEval::HorsEntier32},
        CasRefus{_integer, "1 DIV 0", QStringLiteral("division entière par zéro")}));

// Après un refus, le texte corrigé est pris : la boîte se ferme.
TEST_F(SaisieExpressionTest, TexteCorrigeApresUnRefus)
{
    // Both texts are confirmed in the same box: the first is refused and leaves it open, the
    // second gives 2.5*2 = 5, shown "5.00", and becomes FCalculPrec.
    Reel(QStringLiteral("%.2f"));
    champ->TypeText(QStringLiteral("150.00"));
    QString raison;
    ASSERT_TRUE(Egal([&](TFMiniInput* f) {
        TaperEtConfirmer(f, QStringLiteral("2,5*2"));
        raison = f->LbErreur->text();
        TaperEtConfirmer(f, QStringLiteral("2.5*2"));
    }));
    EXPECT_EQ(raison, QStringLiteral("virgule décimale : écrivez 2.5*2"));
    EXPECT_EQ(champ->ReadText(), QStringLiteral("5.00"));
    EXPECT_EQ(champ->FCalculPrec, QStringLiteral("2.5*2"));
}

TEST_F(SaisieExpressionTest, ChampEntierPrendLaPartieEntiere)
{
    champ->SetGE_TypeVal(_integer);
    // The bounds 100 and 9999 do not block anything here: 3, -7 and 2147483647 all lie outside
    // them and are still taken.
    champ->SetGE_ValMin(QStringLiteral("100"));
    champ->SetGE_ValMax(QStringLiteral("9999"));
    struct Cas {
        const char* expression;
        const char* texte;
    };
    // The integer part truncates toward zero: 7/2 = 3.5 gives 3, -7.9 gives -7. The last two cases
    // reach the two ends of the 32-bit range, the lower one written as -2147483647-1.
    const Cas cas[] = {
        {"2^10", "1024"},
        {"7/2", "3"},
        {"-7.9", "-7"},
        {"2147483647", "2147483647"},
        {"-2147483647-1", "-2147483648"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.expression);
        ASSERT_TRUE(Expression(QString::fromUtf8(c.expression)));
        EXPECT_EQ(champ->ReadText(), QString::fromUtf8(c.texte));
    }
    EXPECT_TRUE(interaction.Messages().isEmpty());
}

TEST_F(SaisieExpressionTest, EchapGardeValeurEtTexte)
{
    Reel(QStringLiteral("%.2f"));
    champ->TypeText(QStringLiteral("150.00"));
    // FCalculPrec is set by hand so the test can show that Escape leaves it alone even though
    // "9*9" was typed.
    champ->FCalculPrec = QStringLiteral("1+1");
    ASSERT_TRUE(Egal([](TFMiniInput* f) {
        QTest::keyClicks(f->Ed, QStringLiteral("9*9"));
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    }));
    EXPECT_EQ(champ->ReadText(), QStringLiteral("150.00"));
    EXPECT_DOUBLE_EQ(champ->FValeurD, 150.0);
    EXPECT_EQ(champ->FCalculPrec, QStringLiteral("1+1"));
}

// « = » n'ouvre la boîte que dans un champ numérique où l'on peut écrire :
// un texte le prend comme caractère, une date le refuse, un champ en
// lecture seule n'en fait rien.
TEST_F(SaisieExpressionTest, EgalHorsDesChampsNumeriquesModifiables)
{
    struct Cas {
        const char* nom;
        TTypeVal type;
        bool lectureSeule;
        const char* texte;
    };
    const Cas cas[] = {
        {"texte", _string, false, "a="},
        {"date", _date, false, "a"},
        {"réel en lecture seule", _double, true, "a"},
        {"entier en lecture seule", _integer, true, "a"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        champ->SetGE_TypeVal(c.type);
        // The field is made writable before TypeText and gets its read-only case back afterwards,
        // so each case starts from the text "a" whatever the previous case left.
        champ->setReadOnly(false);
        champ->TypeText(QStringLiteral("a"));
        // The cursor sits after "a", so a text field that accepts "=" as a character ends up
        // reading "a=".
        champ->setCursorPosition(1);
        champ->setReadOnly(c.lectureSeule);
        // Egal must report that no box opened: the text field takes "=", the date field drops it,
        // and a read-only field ignores it.
        EXPECT_FALSE(Egal([](TFMiniInput* f) { TaperEtConfirmer(f, QStringLiteral("7")); }));
        EXPECT_EQ(champ->ReadText(), QString::fromUtf8(c.texte));
    }
}

} // namespace
