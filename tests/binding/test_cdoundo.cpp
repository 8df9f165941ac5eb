/*
 * Checks the do/undo journal TDoUndo through a fixture that logs each callback call as "DO 3",
 * "UNDO 2" and so on, keyed by li1, and each state event as three digits. Tests drive DoAction,
 * UndoAction, RedoAction, MAJAction and grouping, then compare the logged calls, the done action
 * names (most recent first) and the two modification counters. The fixture's fields let a test
 * make chosen actions refuse their DO or throw on one call type. Parameterised suites cover
 * replacing an action against its file flag and inside an open group.
 */
#include "binding/CDoUndo.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Un document fictif : chaque action est repérée par li1, chaque appel de
// rappel est noté (« DO 1 », « UNDO 2 »…), chaque événement d'état aussi
// (« 110 » pour ChgFich, CanUndo, non CanRedo).
class Journal : public ::testing::Test {
protected:
    Journal()
    {
        DU.OnChgEtat = [this](bool chg, bool canUndo, bool canRedo) {
            // Digits are changed, can undo, can redo: "110" means modified, undo possible, nothing
            // to redo.
            Etats << QStringLiteral("%1%2%3").arg(int(chg)).arg(int(canUndo)).arg(int(canRedo));
        };
    }

    void Faire(qint64 id, bool grp = false, qint64 surFichier = 1)
    {
        // The name is "a" plus the id and li1 is the id, so Faire(3) logs "DO 3" and appears as
        // "a3".
        DU.DoAction(QStringLiteral("a%1").arg(id), Rappel, grp, surFichier, id);
    }

    QStringList NomsFaits() const
    {
        QList<TEntreeAction> liste;
        DU.DBGLireActions(liste);
        QStringList noms;
        for (const TEntreeAction& e : liste)
            noms << e.nom;
        return noms;
    }

    QStringList Vider(QStringList& liste)
    {
        QStringList copie = liste;
        liste.clear();
        return copie;
    }

    static QString Nom(TTypeAction t)
    {
        switch (t) {
        case duDO: return QStringLiteral("DO");
        case duUNDO: return QStringLiteral("UNDO");
        case duREDO: return QStringLiteral("REDO");
        case duDELETE: return QStringLiteral("DELETE");
        }
        return {};
    }

    // Déclarés avant le journal : son destructeur rappelle encore.
    QStringList Appels;
    QStringList Etats;
    QList<qint64> Refuser;              // actions dont duDO rend faux
    qint64 EchecId = -1;                // action dont le rappel lève…
    TTypeAction EchecType = duDO;       // … pour cet appel
    TInteractionScriptee Script;
    // Throws only when both li1 and the call type match the failure fields; for duDO the result is
    // false for ids in Refuser, and for other types r is left as the journal passed it.
    TDudAction Rappel = [this](TTypeAction t, TDUAction* a, bool& r) {
        Appels << Nom(t) + QLatin1Char(' ') + QString::number(a->li1);
        if (a->li1 == EchecId && t == EchecType)
            throw std::runtime_error("échec du rappel");
        if (t == duDO)
            r = !Refuser.contains(a->li1);
    };
    TDoUndo DU;
};

TEST_F(Journal, AnnulerEtRestaurerSansActionNeChangentRienMaisSignalentLEtat)
{
    DU.UndoAction();
    DU.RedoAction();
    EXPECT_TRUE(Appels.isEmpty());
    // Even with nothing to undo or redo, each call still emits one state event.
    EXPECT_EQ(Etats, (QStringList{"000", "000"}));
    EXPECT_EQ(DU.NbModifsFichier(), 0);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 0);
}

TEST_F(Journal, FaireAnnulerRestaurerUneActionAppelleLeRappelEtTientLEtat)
{
    Faire(1);
    EXPECT_EQ(Vider(Appels), QStringList{"DO 1"});
    DU.UndoAction();
    EXPECT_EQ(Vider(Appels), QStringList{"UNDO 1"});
    DU.RedoAction();
    EXPECT_EQ(Vider(Appels), QStringList{"REDO 1"});
    EXPECT_EQ(Etats, (QStringList{"110", "001", "110"}));
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    // The net count is back to one, while the cumulated count adds one for each of do, undo and
    // redo.
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 3);
}

TEST_F(Journal, UnGroupeSAnnuleEtSeRestaureEnUneFois)
{
    Faire(0);
    DU.DebutGroupement();
    Faire(1);
    // Passing grp false does not matter here: the open group links a2 to a1 anyway.
    Faire(2, /*grp=*/false);  // le groupe ouvert impose le lien
    Faire(3);
    DU.FinGroupement();
    Appels.clear();

    DU.UndoAction();
    EXPECT_EQ(Vider(Appels), (QStringList{"UNDO 3", "UNDO 2", "UNDO 1"}));
    EXPECT_EQ(NomsFaits(), QStringList{"a0"});
    DU.RedoAction();
    EXPECT_EQ(Vider(Appels), (QStringList{"REDO 1", "REDO 2", "REDO 3"}));
    EXPECT_EQ(NomsFaits(), (QStringList{"a3", "a2", "a1", "a0"}));
    // a0 plus the three grouped actions, all marked surFichier 1.
    EXPECT_EQ(DU.NbModifsFichier(), 4);
}

TEST_F(Journal, UneActionLieeHorsGroupeSAnnuleAvecLaPrecedente)
{
    Faire(1);
    Faire(2);
    // grp true outside a group links a3 to a2, so one undo reverses both.
    Faire(3, /*grp=*/true);
    Appels.clear();
    DU.UndoAction();
    EXPECT_EQ(Vider(Appels), (QStringList{"UNDO 3", "UNDO 2"}));
    EXPECT_EQ(NomsFaits(), QStringList{"a1"});
    // La restauration s'arrête à la prochaine action non liée.
    DU.UndoAction();
    DU.RedoAction();
    EXPECT_EQ(Vider(Appels), (QStringList{"UNDO 1", "REDO 1"}));
}

TEST_F(Journal, UneActionRefuseeDansUnGroupeNeLiePasLaSuivanteAuPasse)
{
    Faire(1);
    Refuser = {2};
    DU.DebutGroupement();
    Faire(2);  // refusée : la suivante reste la première du groupe
    Faire(3);
    Faire(4);
    DU.FinGroupement();
    Appels.clear();
    DU.UndoAction();
    // a2 never entered the journal, so a3 is the first of the group and the undo stops after it.
    EXPECT_EQ(Appels, (QStringList{"UNDO 4", "UNDO 3"}));
    EXPECT_EQ(NomsFaits(), QStringList{"a1"});
}

TEST_F(Journal, EnregistrerApresAnnulationOublieLesActionsAnnuleesUneSeuleFois)
{
    Faire(1);
    Faire(2);
    Faire(3);
    DU.UndoAction();
    DU.UndoAction();
    Appels.clear();
    Faire(4);
    // La liste de restauration est vidée de sa tête (2, annulée en dernier) à
    // sa queue, puis l'action est enregistrée.
    EXPECT_EQ(Vider(Appels), (QStringList{"DO 4", "DELETE 2", "DELETE 3"}));
    EXPECT_EQ(NomsFaits(), (QStringList{"a4", "a1"}));
    DU.RedoAction();
    // The redo list was emptied when a4 was recorded, so there is nothing left to redo.
    EXPECT_TRUE(Vider(Appels).isEmpty());
    DU.ClearActions();
    // Clearing deletes the done actions, most recent first.
    EXPECT_EQ(Appels, (QStringList{"DELETE 4", "DELETE 1"}));
}

TEST_F(Journal, UneActionRefuseeLaisseToutEnPlaceEtEstLiberee)
{
    Faire(1);
    Faire(2);
    DU.UndoAction();
    Etats.clear();
    Appels.clear();

    // The callback holds a copy of jeton; a use count of 1 afterwards shows that the journal kept
    // no copy of it.
    auto jeton = std::make_shared<int>(0);
    Refuser = {3};
    DU.DoAction(QStringLiteral("a3"), [this, jeton](TTypeAction t, TDUAction* a, bool& r) {
        Rappel(t, a, r);
    }, false, 1, 3);

    EXPECT_EQ(Appels, QStringList{"DO 3"});
    EXPECT_TRUE(Etats.isEmpty());
    EXPECT_EQ(jeton.use_count(), 1) << "l'action refusée doit être libérée";
    EXPECT_EQ(NomsFaits(), QStringList{"a1"});
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    // Cumulated is 3 from do 1, do 2 and undo 2; the refused do adds nothing and the redo list
    // still holds a2.
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 3);
    DU.RedoAction();
    EXPECT_EQ(Appels.last(), QStringLiteral("REDO 2"));
}

TEST_F(Journal, ComptesDesModificationsDuFichier)
{
    Faire(1);
    Faire(2);
    // Only surFichier 1 counts, so a9 and a8 change neither counter, even when undone.
    Faire(9, false, /*surFichier=*/0);
    Faire(8, false, /*surFichier=*/2);  // seul 1 compte
    DU.UndoAction();
    DU.UndoAction();
    DU.UndoAction();
    // Undoing a8 and a9 counts nothing and undoing a2 counts one, leaving a1 as the net count and
    // a cumulated total of 3.
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 3);
    EXPECT_TRUE(DU.Modified());

    // ModifSvg adds one to the cumulated count without touching the net count.
    DU.ModifSvg();
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 4);
    DU.UndoAction();
    EXPECT_EQ(DU.NbModifsFichier(), 0);
    EXPECT_FALSE(DU.Modified());
    // After the undo of a1 (cumulated 5), setting modified brings the net count back to 1 and adds
    // one more to the cumulated count.
    DU.SetModified(true);
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 6);
    EXPECT_TRUE(DU.Modified());
}

TEST_F(Journal, RevenirAuPointDEnregistrementVideToutEtPrevientLePropietaire)
{
    QObject* expediteur = nullptr;
    int effacements = 0;
    DU.OnClearModified = [&](QObject* sender) {
        expediteur = sender;
        ++effacements;
    };
    Faire(1);
    Faire(2);
    DU.UndoAction();
    Appels.clear();
    Etats.clear();

    // Going back to the saved point deletes the done list (a1) and then the redo list (a2), emits
    // two "000" events, calls the owner once with DU as sender and zeroes both counts.
    DU.SetModified(false);
    EXPECT_EQ(Appels, (QStringList{"DELETE 1", "DELETE 2"}));
    EXPECT_EQ(Etats, (QStringList{"000", "000"}));
    EXPECT_EQ(effacements, 1);
    EXPECT_EQ(expediteur, &DU);
    bool chg = true, canUndo = true, canRedo = true;
    DU.GetEtat(chg, canUndo, canRedo);
    EXPECT_FALSE(chg);
    EXPECT_FALSE(canUndo);
    EXPECT_FALSE(canRedo);
    EXPECT_EQ(DU.NbModifsFichier(), 0);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 0);
}

TEST_F(Journal, EtatModifieDemandeAuProprietaire)
{
    int demandes = 0;
    bool reponse = false;
    bool lectureInterne = true;
    // The owner is asked only when the journal itself sees no modification; the flag it gets
    // starts at false, and calling Modified again from inside the handler returns false without
    // asking a second time.
    DU.OnDemandeEtatExt = [&](bool& modifie) {
        ++demandes;
        EXPECT_FALSE(modifie) << "la question part de faux";
        lectureInterne = DU.Modified();  // relecture : faux, sans redemander
        modifie = reponse;
    };
    for (bool r : {true, false}) {
        reponse = r;
        EXPECT_EQ(DU.Modified(), r);
    }
    EXPECT_EQ(demandes, 2);
    EXPECT_FALSE(lectureInterne);

    // Avec des modifications vues par le journal, on ne demande rien.
    Faire(1);
    EXPECT_TRUE(DU.Modified());
    EXPECT_EQ(demandes, 2);
}

TEST_F(Journal, UneErreurDuProprietaireNeBloquePasLesQuestionsSuivantes)
{
    bool lever = true;
    DU.OnDemandeEtatExt = [&](bool& modifie) {
        if (lever)
            throw std::runtime_error("illisible");
        modifie = true;
    };
    // The owner's exception reaches the caller, and the next call asks the owner again as usual.
    EXPECT_THROW(DU.Modified(), std::runtime_error);
    lever = false;
    EXPECT_TRUE(DU.Modified());
}

TEST_F(Journal, MiseAJourDeLActionLaPlusRecente)
{
    // With an empty journal there is nothing to replace: no callback, no event and no count.
    DU.MAJAction(Rappel, false, 1, 7);
    EXPECT_TRUE(Appels.isEmpty());
    EXPECT_TRUE(Etats.isEmpty());
    EXPECT_EQ(DU.NbModifsFichier(), 0);

    auto jeton = std::make_shared<int>(0);
    DU.DoAction(QStringLiteral("saisie"), [this, jeton](TTypeAction t, TDUAction* a, bool& r) {
        Rappel(t, a, r);
    }, false, 1, 1);
    Appels.clear();
    // Replacing the newest action drops the old one without a DELETE call, does the new one under
    // the old name with the new str, keeps the net count and adds two to the cumulated count (1
    // becomes 3).
    DU.MAJAction(Rappel, false, 1, 2, 0, 0, 0, 0, QStringLiteral("nouveau"));

    // L'ancienne part sans rappel, la nouvelle est faite sous le même nom.
    EXPECT_EQ(Appels, QStringList{"DO 2"});
    EXPECT_EQ(jeton.use_count(), 1);
    QString nom;
    TDUAction* ac = nullptr;
    DU.PrecedenteAction(nom, ac);
    EXPECT_EQ(nom, QStringLiteral("saisie"));
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->li1, 2);
    EXPECT_EQ(ac->str, QStringLiteral("nouveau"));
    EXPECT_EQ(NomsFaits(), QStringList{"saisie"});
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 3);
}

struct CasMaj {
    qint64 ancienSurFichier;
    qint64 nouveauSurFichier;
    qint64 netAttendu;  // après la mise à jour
};

void PrintTo(const CasMaj& c, std::ostream* os)
{
    *os << "ancienne " << c.ancienSurFichier << ", nouvelle " << c.nouveauSurFichier;
}

class MiseAJourComptes : public Journal, public ::testing::WithParamInterface<CasMaj> {};

// Le compte net suit ce que le journal contient : annuler la nouvelle action
// ramène toujours à zéro, quel que soit le couple.
TEST_P(MiseAJourComptes, LeCompteNetSuitLActionRemplacee)
{
    const CasMaj c = GetParam();
    Faire(1, false, c.ancienSurFichier);
    DU.MAJAction(Rappel, false, c.nouveauSurFichier, 2);
    EXPECT_EQ(DU.NbModifsFichier(), c.netAttendu);
    EXPECT_EQ(DU.Modified(), c.netAttendu > 0);
    DU.UndoAction();
    EXPECT_EQ(DU.NbModifsFichier(), 0);
    EXPECT_FALSE(DU.Modified());
}

// Each case shows that the net count follows only the new action's surFichier: {1,0} gives 0 and
// {0,1} gives 1.
INSTANTIATE_TEST_SUITE_P(Couples, MiseAJourComptes,
                         ::testing::Values(CasMaj{1, 1, 1}, CasMaj{0, 1, 1}, CasMaj{1, 0, 0},
                                           CasMaj{0, 0, 0}));

// Remplacer une action dans un groupe ouvert : la remplaçante prend la place
// de l'ancienne, lien compris, et le groupe ne compte pas une action de plus.
// Script : « Fn » fait l'action n, « Mn » la remplace par n (grp donné faux),
// « Mn+ » de même avec grp donné vrai, « ( » et « ) » ouvrent et ferment le
// groupe.
struct CasMajGroupe {
    const char* nom;
    const char* script;
    QStringList annulations;   // appels d'un UndoAction
    QStringList restesFaits;   // noms encore faits ensuite
};

void PrintTo(const CasMajGroupe& c, std::ostream* os)
{
    *os << c.nom;
}

class MiseAJourDansUnGroupe : public Journal, public ::testing::WithParamInterface<CasMajGroupe> {
protected:
    void Jouer(const QString& script)
    {
        for (const QString& pas : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (pas == QLatin1String("("))
                DU.DebutGroupement();
            else if (pas == QLatin1String(")"))
                DU.FinGroupement();
            else if (pas.startsWith(QLatin1Char('F')))
                Faire(pas.mid(1).toLongLong());
            else if (pas.startsWith(QLatin1Char('M'))) {
                const bool lie = pas.endsWith(QLatin1Char('+'));
                // The number sits between 'M' and an optional '+', so "M4+" gives mid(1, 2) = "4".
                DU.MAJAction(Rappel, lie, 1, pas.mid(1, pas.size() - 1 - int(lie)).toLongLong());
            } else
                FAIL() << "pas inconnu : " << pas.toStdString();
        }
    }
};

TEST_P(MiseAJourDansUnGroupe, UneAnnulationNEmporteQueLeGroupe)
{
    const CasMajGroupe& c = GetParam();
    Jouer(QString::fromUtf8(c.script));
    Appels.clear();
    DU.UndoAction();
    EXPECT_EQ(Vider(Appels), c.annulations);
    EXPECT_EQ(NomsFaits(), c.restesFaits);
    // La restauration refait exactement ce qui a été annulé, dans l'autre
    // sens.
    QStringList restaurations;
    // Reversed, with UNDO turned into REDO: {"UNDO 3", "UNDO 2"} is expected back as {"REDO 2",
    // "REDO 3"}.
    for (qsizetype i = c.annulations.size() - 1; i >= 0; --i)
        restaurations << QString(c.annulations[i]).replace(QStringLiteral("UNDO"), QStringLiteral("REDO"));
    DU.RedoAction();
    EXPECT_EQ(Appels, restaurations);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, MiseAJourDansUnGroupe,
    ::testing::Values(
        CasMajGroupe{"premiere_du_groupe", "F0 ( F1 M2 )", {"UNDO 2"}, {"a0"}},
        CasMajGroupe{"premiere_puis_suite", "F0 ( F1 M2 F3 )", {"UNDO 3", "UNDO 2"}, {"a0"}},
        CasMajGroupe{"premiere_donnee_liee", "F0 ( F1 M2+ )", {"UNDO 2"}, {"a0"}},
        CasMajGroupe{"seconde_donnee_non_liee", "F0 ( F1 F2 M4 )", {"UNDO 4", "UNDO 1"}, {"a0"}},
        CasMajGroupe{"avant_le_groupe", "F0 ( M4+ F5 )", {"UNDO 5"}, {"a0"}}),
    [](const ::testing::TestParamInfo<CasMajGroupe>& info) { return std::string(info.param.nom); });

TEST_F(Journal, UneMiseAJourRefuseeOuEnErreurGardeLAncienneAction)
{
    Faire(1);
    Refuser = {2};
    // A refused replacement, a throwing one and one with an empty callback all leave a1 in place,
    // and only the empty callback produces a message.
    DU.MAJAction(Rappel, false, 1, 2);
    EchecId = 3;
    EXPECT_THROW(DU.MAJAction(Rappel, false, 1, 3), std::runtime_error);
    DU.MAJAction(TDudAction(), false, 1, 4);
    EXPECT_EQ(Script.Messages(), QStringList{"erreur conception: procDud=Nil"});

    QString nom;
    TDUAction* ac = nullptr;
    DU.PrecedenteAction(nom, ac);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->li1, 1);
    EXPECT_EQ(nom, QStringLiteral("a1"));
    EXPECT_EQ(DU.NbModifsFichier(), 1);
    Appels.clear();
    DU.UndoAction();
    // The undo reaches only a1, so none of the three attempts left an action behind.
    EXPECT_EQ(Appels, QStringList{"UNDO 1"});
}

TEST_F(Journal, ErreursDeConception)
{
    // An empty callback is reported and nothing is recorded: no entry, no count and no event.
    DU.DoAction(QStringLiteral("x"), TDudAction(), false, 1);
    EXPECT_TRUE(NomsFaits().isEmpty());
    EXPECT_EQ(DU.NbModifsFichier(), 0);
    EXPECT_TRUE(Etats.isEmpty());

    // An empty name is reported, but the action is still done and recorded under that empty name.
    DU.DoAction(QString(), Rappel, false, 1, 5);
    EXPECT_EQ(NomsFaits(), QStringList{QString()});
    EXPECT_EQ(Appels, QStringList{"DO 5"});
    EXPECT_EQ(Script.Messages(), (QStringList{"erreur conception: procDud=Nil",
                                              "erreur conception: nomAction ne peut être vierge"}));
}

TEST_F(Journal, UneErreurEnFaisantLaisseLeJournalIntact)
{
    Faire(1);
    DU.UndoAction();
    Etats.clear();
    EchecId = 2;
    auto jeton = std::make_shared<int>(0);
    // The action is released, nothing is recorded, no event fires and the redo list survives;
    // cumulated stays at 2 from do 1 and undo 1.
    EXPECT_THROW(DU.DoAction(QStringLiteral("a2"),
                             [this, jeton](TTypeAction t, TDUAction* a, bool& r) { Rappel(t, a, r); },
                             false, 1, 2),
                 std::runtime_error);
    EXPECT_EQ(jeton.use_count(), 1);
    EXPECT_TRUE(NomsFaits().isEmpty());
    EXPECT_TRUE(Etats.isEmpty());
    bool chg, canUndo, canRedo;
    DU.GetEtat(chg, canUndo, canRedo);
    EXPECT_TRUE(canRedo);
    EXPECT_EQ(DU.NbModifsFichierCumulees(), 2);
}

TEST_F(Journal, UneErreurEnAnnulantUnGroupeGardeLesActionsDejaDeplacees)
{
    DU.DebutGroupement();
    Faire(1);
    Faire(2);
    Faire(3);
    DU.FinGroupement();
    Etats.clear();
    EchecId = 2;
    EchecType = duUNDO;
    // a3 has already moved to the redo list and stays there, while a2 and a1 stay done; a single
    // "111" event reports that mixed state.
    EXPECT_THROW(DU.UndoAction(), std::runtime_error);
    // 3 est annulée, 2 a échoué et reste faite avec 1.
    EXPECT_EQ(NomsFaits(), (QStringList{"a2", "a1"}));
    EXPECT_EQ(DU.NbModifsFichier(), 2);
    EXPECT_EQ(Etats, QStringList{"111"});

    EchecType = duREDO;
    EchecId = 3;
    // A failing redo of a3 moves nothing, and one more "111" event is emitted.
    EXPECT_THROW(DU.RedoAction(), std::runtime_error);
    EXPECT_EQ(NomsFaits(), (QStringList{"a2", "a1"}));
    EXPECT_EQ(Etats, (QStringList{"111", "111"}));
}

TEST_F(Journal, UnRappelQuiRemanieLeJournalEstUneFauteDuProgramme)
{
    Faire(1);
    TDudAction intrus = [this](TTypeAction t, TDUAction*, bool& r) {
        if (t == duUNDO)
            DU.ClearActions();
        r = true;
    };
    DU.DoAction(QStringLiteral("intrus"), intrus, false, 1);
    // The callback clears the journal during its own undo, and the journal rejects this with
    // std::logic_error.
    EXPECT_THROW(DU.UndoAction(), std::logic_error);
    // L'action fautive reste en place et le journal reste utilisable.
    EXPECT_EQ(NomsFaits(), (QStringList{"intrus", "a1"}));
    EXPECT_EQ(DU.NbModifsFichier(), 2);
    // After the rejected undo, the journal still clears normally.
    DU.ClearActions();
    EXPECT_TRUE(NomsFaits().isEmpty());
}

TEST_F(Journal, PrecedenteActionEtCopieDuJournal)
{
    QString nom = QStringLiteral("reste");
    TDUAction bidon;
    TDUAction* ac = &bidon;
    // On an empty journal both outputs are overwritten: the name is emptied and the pointer is set
    // to null.
    DU.PrecedenteAction(nom, ac);
    EXPECT_TRUE(nom.isEmpty());
    EXPECT_EQ(ac, nullptr);

    // The arguments after surFichier are li1 to li5 and then str.
    DU.DoAction(QStringLiteral("premier"), Rappel, false, 0, 1, 2, 3, 4, 5, QStringLiteral("s"));
    Faire(6);
    QList<TEntreeAction> liste;
    liste.append(TEntreeAction{QStringLiteral("ancien"), nullptr});
    // The list given in is replaced, not appended to: "ancien" is gone and two entries remain.
    DU.DBGLireActions(liste);
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0].nom, QStringLiteral("a6"));
    EXPECT_EQ(liste[1].nom, QStringLiteral("premier"));
    const TDUAction& p = *liste[1].action;
    EXPECT_EQ(p.li1, 1);
    EXPECT_EQ(p.li2, 2);
    EXPECT_EQ(p.li3, 3);
    EXPECT_EQ(p.li4, 4);
    EXPECT_EQ(p.li5, 5);
    EXPECT_EQ(p.str, QStringLiteral("s"));
    EXPECT_EQ(p.SurFichier, 0);
}

TEST(JournalDestruction, LaDestructionOublieToutesLesActions)
{
    QStringList appels;
    TDudAction rappel = [&](TTypeAction t, TDUAction* a, bool& r) {
        if (t == duDELETE)
            appels << QString::number(a->li1);
        r = true;
    };
    {
        QObject proprietaire;
        // du is never deleted directly; the DELETE calls checked below happen when the owner
        // leaves the block.
        auto* du = new TDoUndo(&proprietaire);
        for (qint64 i = 1; i <= 4; ++i)
            du->DoAction(QStringLiteral("a"), rappel, false, 1, i);
        du->UndoAction();
        du->UndoAction();
    }
    // Faites d'abord (la plus récente en tête), puis annulées.
    EXPECT_EQ(appels, (QStringList{"2", "1", "3", "4"}));
}

} // namespace
