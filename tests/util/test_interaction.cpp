/*
 * Checks that a TInteractionScriptee is what Interaction() returns while it exists, and that the
 * previous object comes back once it is destroyed. While installed, it answers yes/no questions
 * and text prompts from its queued Reponses and Saisies in order, and it records the messages it
 * is shown. TObjTab::Assign from a source named PG gives the copy the nomtab PG(2).
 */
#include "util/Interaction.h"
#include "util/ObjTab.h"

#include <gtest/gtest.h>

namespace {

TEST(InteractionScriptee, RepondDansLOrdreEtNoteLesImprevus)
{
    TInteractionScriptee script;
    script.Reponses = {TReponse::Oui, TReponse::Annuler};
    script.Saisies = {QStringLiteral("calcul 2")};

    EXPECT_TRUE(Interaction().QuestionOuiNon(QStringLiteral("Enregistrer ?")));
    EXPECT_EQ(Interaction().QuestionOuiNonAnnuler(QStringLiteral("Fermer ?")), TReponse::Annuler);
    QString nom;
    EXPECT_TRUE(Interaction().SaisirTexte(QStringLiteral("Onglet"), QStringLiteral("Nom"), nom));
    EXPECT_EQ(nom, QStringLiteral("calcul 2"));
    Interaction().Message(QStringLiteral("fini"));
    EXPECT_TRUE(script.Imprevus.isEmpty());
    // The two scripted answers are used up, so this question returns false and its text is
    // recorded in Imprevus.
    EXPECT_FALSE(Interaction().QuestionOuiNon(QStringLiteral("encore ?")));
    EXPECT_EQ(script.Imprevus, QStringList{QStringLiteral("encore ?")});
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("fini")});
}

TEST(InteractionScriptee, RetablitLImplementationPrecedente)
{
    TInteraction* avant = &Interaction();
    {
        TInteractionScriptee script;
        EXPECT_EQ(&Interaction(), &script);
    }
    EXPECT_EQ(&Interaction(), avant);
}

TEST(ObjTab, AssignDeLaBaseAjouteLeSuffixe)
{
    TObjTab source(QStringLiteral("PG"));
    TObjTab copie;
    copie.Assign(&source);
    EXPECT_EQ(copie.nomtab, QStringLiteral("PG(2)"));
}

} // namespace
