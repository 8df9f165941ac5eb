#include "binding/CDoUndo.h"

#include "util/Interaction.h"

#include <stdexcept>
#include <utility>

namespace {

// Remet un drapeau ou un compteur à sa valeur en sortie de portée, même sur
// une erreur.
template <typename T>
class TRestaurer {
public:
    TRestaurer(T& variable, T valeur) : FVariable(variable), FAncienne(variable)
    {
        FVariable = valeur;
    }
    ~TRestaurer() { FVariable = FAncienne; }
    TRestaurer(const TRestaurer&) = delete;
    TRestaurer& operator=(const TRestaurer&) = delete;

private:
    T& FVariable;
    T FAncienne;
};

} // namespace

TDoUndo::TDoUndo(QObject* AOwner) : QObject(AOwner) {}

TDoUndo::~TDoUndo()
{
    // Un destructeur ne relance rien : les erreurs des rappels duDELETE sont
    // perdues ici, les actions sont libérées quoi qu'il arrive.
    (void)Vider(DoneActions);
    (void)Vider(UndoneActions);
}

void TDoUndo::VerifierHorsRappel(const char* operation) const
{
    // Un rappel qui remanie le journal pendant qu'on le parcourt détruirait
    // l'action en cours d'appel : faute du programme, on refuse.
    if (FRappelsEnCours > 0)
        throw std::logic_error(std::string("erreur conception: TDoUndo::") + operation
                               + " appelé depuis le rappel d'une action");
}

void TDoUndo::Rappeler(TDUAction& action, TTypeAction type, bool& resultat)
{
    TRestaurer<int> garde(FRappelsEnCours, FRappelsEnCours + 1);
    action.procDud(type, &action, resultat);
}

std::exception_ptr TDoUndo::Vider(TListe& liste)
{
    // La liste est détachée d'abord : les rappels voient le journal dans son
    // état final et rien ne peut la modifier pendant le parcours.
    TListe detachee;
    detachee.swap(liste);
    std::exception_ptr premiere;
    for (TEntree& entree : detachee) {
        bool ignore = false;
        try {
            if (entree.action->procDud)
                Rappeler(*entree.action, duDELETE, ignore);
        } catch (...) {
            if (!premiere)
                premiere = std::current_exception();
        }
    }
    return premiere;
}

void TDoUndo::FireEtat()
{
    if (!OnChgEtat)
        return;
    bool chgFich = false;
    bool canUndo = false;
    bool canRedo = false;
    GetEtat(chgFich, canUndo, canRedo);
    OnChgEtat(chgFich, canUndo, canRedo);
}

void TDoUndo::FaireAction(const QString& nomAction, const TDudAction& procDud, bool grp,
                          qint64 SurFichier, qint64 li1, qint64 li2, qint64 li3, qint64 li4,
                          qint64 li5, const QString& str, bool remplacement,
                          bool& enregistree)
{
    enregistree = false;
    if (!procDud) {
        Interaction().Message(QStringLiteral("erreur conception: procDud=Nil"));
        return;
    }
    if (nomAction.isEmpty())
        Interaction().Message(QStringLiteral("erreur conception: nomAction ne peut être vierge"));

    auto action = std::make_unique<TDUAction>();
    // Dans un groupe ouvert, la première action ne se lie à rien, les
    // suivantes à leur précédente. Une action qui en remplace une autre
    // prend sa place dans le groupe : son lien est déjà fixé par l'appelant
    // et le groupe ne compte pas une action de plus.
    const bool compteDansGroupe = FEtatGroupement > 0 && !remplacement;
    action->grp = compteDansGroupe ? FEtatGroupement > 1 : grp;
    action->procDud = procDud;
    action->SurFichier = SurFichier;
    action->li1 = li1;
    action->li2 = li2;
    action->li3 = li3;
    action->li4 = li4;
    action->li5 = li5;
    action->str = str;

    bool garder = false;
    Rappeler(*action, duDO, garder);  // une erreur libère l'action et remonte
    if (!garder)
        return;
    // Le groupe ne compte que les actions enregistrées : une action refusée
    // ne doit pas lier la suivante à une action d'avant le groupe.
    if (compteDansGroupe)
        ++FEtatGroupement;

    const std::exception_ptr erreur = Vider(UndoneActions);
    const bool surFichier = action->SurFichier == 1;
    DoneActions.push_front(TEntree{nomAction, std::move(action)});
    enregistree = true;
    if (surFichier) {
        ++FNbModifsF;
        ++FNbModifsFCum;
    }
    FireEtat();
    if (erreur)
        std::rethrow_exception(erreur);
}

void TDoUndo::DoAction(const QString& nomAction, const TDudAction& procDud, bool grp,
                       qint64 SurFichier, qint64 li1, qint64 li2, qint64 li3, qint64 li4,
                       qint64 li5, const QString& str)
{
    VerifierHorsRappel("DoAction");
    bool enregistree = false;
    FaireAction(nomAction, procDud, grp, SurFichier, li1, li2, li3, li4, li5, str,
                /*remplacement=*/false, enregistree);
}

void TDoUndo::MAJAction(const TDudAction& procDud, bool grp, qint64 SurFichier, qint64 li1,
                        qint64 li2, qint64 li3, qint64 li4, qint64 li5, const QString& str)
{
    VerifierHorsRappel("MAJAction");
    if (DoneActions.empty())
        return;
    TEntree ancienne = std::move(DoneActions.front());
    DoneActions.pop_front();
    // C'est l'action retirée qui sort du compte net ; la nouvelle y entre par
    // son propre enregistrement. Décompter sur la nouvelle fausserait l'état
    // modifié dès que les deux diffèrent sur ce point.
    const bool ancienneSurFichier = ancienne.action->SurFichier == 1;
    if (ancienneSurFichier) {
        --FNbModifsF;
        ++FNbModifsFCum;
    }
    // Dans un groupe ouvert, la remplaçante garde le lien de l'action
    // remplacée : prendre le compteur du groupe lierait la première action du
    // groupe à celle d'avant, qu'une annulation emporterait avec elle.
    const bool grpRemplacante = FEtatGroupement > 0 ? ancienne.action->grp : grp;
    bool enregistree = false;
    try {
        FaireAction(ancienne.nom, procDud, grpRemplacante, SurFichier, li1, li2, li3, li4, li5,
                    str, /*remplacement=*/true, enregistree);
    } catch (...) {
        if (!enregistree)
            Restaurer(std::move(ancienne), ancienneSurFichier);
        throw;
    }
    if (!enregistree)
        Restaurer(std::move(ancienne), ancienneSurFichier);
}

void TDoUndo::Restaurer(TEntree ancienne, bool surFichier)
{
    // Nouvelle action refusée ou en erreur : le journal redevient tel qu'il
    // était, comme pour DoAction.
    DoneActions.push_front(std::move(ancienne));
    if (surFichier)
        ++FNbModifsF;
}

void TDoUndo::PrecedenteAction(QString& nomAction, TDUAction*& Ac) const
{
    if (DoneActions.empty()) {
        nomAction.clear();
        Ac = nullptr;
        return;
    }
    nomAction = DoneActions.front().nom;
    Ac = DoneActions.front().action.get();
}

void TDoUndo::UndoAction()
{
    VerifierHorsRappel("UndoAction");
    try {
        while (!DoneActions.empty()) {
            TDUAction& a = *DoneActions.front().action;
            bool ignore = false;
            Rappeler(a, duUNDO, ignore);
            if (a.SurFichier == 1) {
                --FNbModifsF;
                ++FNbModifsFCum;
            }
            UndoneActions.push_front(std::move(DoneActions.front()));
            DoneActions.pop_front();
            if (!a.grp)
                break;
        }
    } catch (...) {
        FireEtat();
        throw;
    }
    FireEtat();
}

void TDoUndo::RedoAction()
{
    VerifierHorsRappel("RedoAction");
    try {
        bool premierPassage = true;
        while (!UndoneActions.empty()) {
            TDUAction& a = *UndoneActions.front().action;
            if (!premierPassage && !a.grp)
                break;
            bool ignore = false;
            Rappeler(a, duREDO, ignore);
            if (a.SurFichier == 1) {
                ++FNbModifsF;
                ++FNbModifsFCum;
            }
            DoneActions.push_front(std::move(UndoneActions.front()));
            UndoneActions.pop_front();
            premierPassage = false;
        }
    } catch (...) {
        FireEtat();
        throw;
    }
    FireEtat();
}

void TDoUndo::ClearActions()
{
    VerifierHorsRappel("ClearActions");
    const std::exception_ptr erreurFaites = Vider(DoneActions);
    FNbModifsF = 0;
    FNbModifsFCum = 0;
    const std::exception_ptr erreurDefaites = Vider(UndoneActions);
    if (OnClearModified)
        OnClearModified(this);
    FireEtat();
    if (erreurFaites)
        std::rethrow_exception(erreurFaites);
    if (erreurDefaites)
        std::rethrow_exception(erreurDefaites);
}

void TDoUndo::GetEtat(bool& ChgFich, bool& CanUndo, bool& CanRedo) const
{
    ChgFich = FNbModifsF > 0;
    CanUndo = !DoneActions.empty();
    CanRedo = !UndoneActions.empty();
}

void TDoUndo::RafraichirEtat()
{
    FireEtat();
}

void TDoUndo::DBGLireActions(QList<TEntreeAction>& SL) const
{
    SL.clear();
    for (const TEntree& entree : DoneActions)
        SL.append(TEntreeAction{entree.nom, entree.action.get()});
}

bool TDoUndo::Modified()
{
    if (FNbModifsF > 0)
        return true;
    // Une lecture faite depuis le gestionnaire lui-même répond faux sans
    // redemander.
    if (DemandeEtatEnCours || !OnDemandeEtatExt)
        return false;
    TRestaurer<bool> garde(DemandeEtatEnCours, true);
    bool modifie = false;
    OnDemandeEtatExt(modifie);
    return modifie;
}

void TDoUndo::SetModified(bool valeur)
{
    if (valeur) {
        ++FNbModifsF;
        ++FNbModifsFCum;
    } else {
        ClearActions();
    }
    FireEtat();
}
