// Saisie d'une expression dans un champ lié : la valeur calculée arrive au
// contrôleur aussitôt (un seul enregistrement, annulable), rien n'arrive
// d'une expression refusée ou en erreur, rien dans un champ en lecture
// seule.
#include "test_selur_outils.h"

#include "expr/UEvalExp.h"

namespace {

using namespace essai;

using ExpressionLiee = FenetreEdition;

TEST_F(ExpressionLiee, ValeurEnregistreeAussitotEtAnnulable)
{
    ASSERT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));
    Focus(GEdN);
    ASSERT_TRUE(Expression(GEdN, QStringLiteral("2*3")));
    // Avant tout moment de repos : l'objet a déjà la valeur.
    EXPECT_DOUBLE_EQ(A->N, 6.0);
    EXPECT_EQ(Noms(DC->PileDefaire()), QStringList{QStringLiteral("dcGenEdit1")});
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("6.00"));
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    DC->Undo();
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));
    EXPECT_DOUBLE_EQ(A->N, 150.0);
    EXPECT_TRUE(interaction.Messages().isEmpty());
}

// Une frappe avant « = » ne doit pas revenir : le champ montre la valeur
// calculée après le repos et l'objet l'a.
TEST_F(ExpressionLiee, FrappeAvantEgalRemplaceeParLaValeurCalculee)
{
    Focus(GEdN);
    GEdN->selectAll();
    QTest::keyClicks(GEdN, QStringLiteral("1"));
    ASSERT_TRUE(Expression(GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("6.00"));
    EXPECT_DOUBLE_EQ(A->N, 6.0);
    // Ce qu'une fermeture ou un enregistrement prendrait.
    DC->TerminerSaisie();
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 6.0);
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("6.00"));
    DC->Undo();
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 150.0);
}

TEST_F(ExpressionLiee, ChampEntierEtDepassementDes32Bits)
{
    Focus(GedMaxIter);
    ASSERT_TRUE(Expression(GedMaxIter, QStringLiteral("2^10")));
    Repos();
    EXPECT_EQ(GedMaxIter->ReadText(), QStringLiteral("1024"));
    EXPECT_EQ(A->maxiter, 1024);
    const QString pile = DC->PileDefaire();
    Focus(GedMaxIter);
    ASSERT_TRUE(Expression(GedMaxIter, QStringLiteral("100000*100000")));
    Repos();
    // La raison est dite dans la boîte, restée ouverte, pas par un message.
    EXPECT_EQ(raison, MessagesEval::HorsEntier32);
    EXPECT_TRUE(interaction.Messages().isEmpty());
    EXPECT_EQ(GedMaxIter->ReadText(), QStringLiteral("1024"));
    EXPECT_EQ(A->maxiter, 1024);
    EXPECT_EQ(DC->PileDefaire(), pile);
}

// Refusée, en erreur ou abandonnée : ni le champ, ni l'objet, ni les piles
// ne changent.
TEST_F(ExpressionLiee, ExpressionRefuseeOuEnErreurNeChangeRien)
{
    Saisir(GEdMx, QStringLiteral("5"));
    const QString defaire = DC->PileDefaire();
    ASSERT_EQ(NbEnregistrements(defaire), 1);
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
        interaction.Journal.clear();
        Focus(GEdN);
        ASSERT_TRUE(Expression(GEdN, QString::fromUtf8(c.expression)));
        Repos();
        EXPECT_EQ(raison, c.raison);
        EXPECT_TRUE(interaction.Messages().isEmpty());
        EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));
        EXPECT_DOUBLE_EQ(A->N, 150.0);
        EXPECT_EQ(DC->PileDefaire(), defaire);
        EXPECT_TRUE(DC->PileRefaire().isEmpty());
    }
    // L'expression refusée est proposée de nouveau ; Échap ne change rien.
    Focus(GEdN);
    ASSERT_TRUE(Expression(GEdN, QStringLiteral("2,5")));
    QString propose;
    ASSERT_TRUE(Egal(GEdN, [&](TFMiniInput* f) {
        propose = f->Ed->text();
        QTest::keyClick(f->Ed, Qt::Key_Escape);
    }));
    EXPECT_EQ(propose, QStringLiteral("2,5"));
    ASSERT_TRUE(Expression(GEdN, QStringLiteral("2.5")));
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("2.50"));
    EXPECT_DOUBLE_EQ(A->N, 2.5);
}

TEST_F(ExpressionLiee, DeuxObjetsUnEnregistrementUneAnnulation)
{
    Montrer({A.get(), B.get()});
    ASSERT_TRUE(GEdN->AffichageMultiple());
    Focus(GEdN);
    ASSERT_TRUE(Expression(GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 6.0);
    EXPECT_DOUBLE_EQ(B->N, 6.0);
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("6.00"));
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    DC->Undo();
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 150.0);
    EXPECT_DOUBLE_EQ(B->N, 200.0);
}

// Un champ « multiple » qui refuse la saisie est en lecture seule : « = »
// n'y ouvre pas la boîte et n'écrit dans aucun objet.
TEST_F(ExpressionLiee, ChampMultipleQuiRefuseLaSaisie)
{
    GEdN->SetRefuserSaisieMult(true);
    Montrer({A.get(), B.get()});
    ASSERT_TRUE(GEdN->isReadOnly());
    Focus(GEdN);
    EXPECT_FALSE(Expression(GEdN, QStringLiteral("2*3")));
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 150.0);
    EXPECT_DOUBLE_EQ(B->N, 200.0);
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
}

// Un second contrôle des changements avant l'affichage n'enregistre que ce
// qui a changé depuis la lecture : pas d'enregistrement qui ne défait rien.
TEST_F(ExpressionLiee, SecondControleAvantLAffichage)
{
    Focus(GEdN);
    GEdN->selectAll();
    QTest::keyClicks(GEdN, QStringLiteral("7"));
    DC->EnregistrerChangements();
    DC->EnregistrerChangements();
    DC->TerminerSaisie();
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_DOUBLE_EQ(A->N, 7.0);
    // Une frappe de plus avant l'affichage est bien une nouvelle saisie.
    QTest::keyClicks(GEdN, QStringLiteral("8"));
    DC->EnregistrerChangements();
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 2);
    EXPECT_DOUBLE_EQ(A->N, 78.0);
    Repos();
    DC->Undo();
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 7.0);
    DC->Undo();
    Repos();
    EXPECT_DOUBLE_EQ(A->N, 150.0);
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));
}

} // namespace
