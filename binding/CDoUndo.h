#pragma once
// Journal des actions d'un document et compte de ses modifications.
// Chaque action porte un nom et un rappel qui sait la faire, l'annuler, la
// refaire et l'oublier ; l'annulation et la restauration parcourent le
// journal et rappellent. À côté du journal, l'état modifié du document : le
// nombre net de modifications du fichier depuis le point d'enregistrement,
// complété par une question au propriétaire pour ce que le journal ne voit
// pas.
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

// Nature de l'appel fait au rappel d'une action.
enum TTypeAction { duDO, duUNDO, duREDO, duDELETE };

class TDUAction;

// Rappel d'une action. `Result` ne compte que pour duDO, où le rappel doit le
// fixer : vrai garde l'action, faux l'écarte.
using TDudAction = std::function<void(TTypeAction TypeAction, TDUAction* Action, bool& Result)>;

// Une entrée du journal.
class TDUAction {
public:
    bool grp = false;          // liée à l'action précédente (plus ancienne)
    TDudAction procDud;
    qint64 SurFichier = 0;     // 1 : modifie le fichier et compte dans l'état modifié
    qint64 li1 = 0;
    qint64 li2 = 0;
    qint64 li3 = 0;
    qint64 li4 = 0;
    qint64 li5 = 0;
    QString str;
};

// Une action du journal avec son nom, telle que la rend DBGLireActions.
struct TEntreeAction {
    QString nom;
    TDUAction* action;
};

class TDoUndo : public QObject {
public:
    using TChgEtatEvent = std::function<void(bool ChgFich, bool CanUndo, bool CanRedo)>;
    using TDemandeEtatExtEvent = std::function<void(bool& Modified)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TDoUndo(QObject* AOwner = nullptr);
    ~TDoUndo() override;

    // Fait l'action et l'enregistre en tête du journal.
    void DoAction(const QString& nomAction, const TDudAction& procDud, bool grp,
                  qint64 SurFichier, qint64 li1 = 0, qint64 li2 = 0, qint64 li3 = 0,
                  qint64 li4 = 0, qint64 li5 = 0, const QString& str = QString());
    // Remplace l'action la plus récente par une nouvelle sous le même nom.
    void MAJAction(const TDudAction& procDud, bool grp, qint64 SurFichier, qint64 li1 = 0,
                   qint64 li2 = 0, qint64 li3 = 0, qint64 li4 = 0, qint64 li5 = 0,
                   const QString& str = QString());
    // L'action faite la plus récente et son nom ; nullptr et "" sans action.
    // L'action reste au journal.
    void PrecedenteAction(QString& nomAction, TDUAction*& Ac) const;

    void UndoAction();
    void RedoAction();
    // Vide le journal et revient au point d'enregistrement.
    void ClearActions();

    void GetEtat(bool& ChgFich, bool& CanUndo, bool& CanRedo) const;
    void RafraichirEtat();
    // Copie de la liste des actions faites, la plus récente d'abord.
    void DBGLireActions(QList<TEntreeAction>& SL) const;

    void ModifSvg() { ++FNbModifsFCum; }
    void DebutGroupement() { FEtatGroupement = 1; }
    void FinGroupement() { FEtatGroupement = 0; }

    bool Modified();
    void SetModified(bool valeur);
    qint64 NbModifsFichier() const { return FNbModifsF; }
    qint64 NbModifsFichierCumulees() const { return FNbModifsFCum; }

    TDemandeEtatExtEvent OnDemandeEtatExt;
    TChgEtatEvent OnChgEtat;
    TNotifyEvent OnClearModified;

private:
    struct TEntree {
        QString nom;
        std::unique_ptr<TDUAction> action;
    };
    using TListe = std::deque<TEntree>;

    qint64 FNbModifsF = 0;
    qint64 FNbModifsFCum = 0;
    TListe DoneActions;    // la plus récente en tête
    TListe UndoneActions;  // la plus récemment annulée en tête
    bool DemandeEtatEnCours = false;
    qint64 FEtatGroupement = 0;
    int FRappelsEnCours = 0;

    void FireEtat();
    void VerifierHorsRappel(const char* operation) const;
    void Rappeler(TDUAction& action, TTypeAction type, bool& resultat);
    // Vide une liste : duDELETE à chaque action, de la tête à la queue, puis
    // libération. Une erreur d'un rappel n'arrête pas les suivants ; la
    // première est rendue pour être relancée quand le journal est cohérent.
    std::exception_ptr Vider(TListe& liste);
    // Fait et enregistre une action ; `enregistree` dit si elle est entrée au
    // journal, y compris quand une erreur remonte ensuite. Une action de
    // remplacement garde le lien `grp` donné même dans un groupe ouvert et
    // n'y compte pas.
    void FaireAction(const QString& nomAction, const TDudAction& procDud, bool grp,
                     qint64 SurFichier, qint64 li1, qint64 li2, qint64 li3, qint64 li4,
                     qint64 li5, const QString& str, bool remplacement, bool& enregistree);
    void Restaurer(TEntree ancienne, bool surFichier);
};
