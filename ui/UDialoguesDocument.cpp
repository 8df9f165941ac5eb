#include "ui/UDialoguesDocument.h"

#include "binding/CDataControl.h"

#include "binding/CDoUndo.h"
#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"
#include "ui/UAidePerso.h"
#include "ui/UBaseM2.h"
#include "ui/UPropEdit.h"
#include "ui/Uinforev.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace {

// Détient les deux dialogues pour la vie de la fenêtre de base. La fenêtre
// de révision n'a pas de propriétaire Qt (fenêtre de premier niveau) : elle
// est libérée avec ce détenteur.
class TDialoguesDocument : public QObject {
public:
    explicit TDialoguesDocument(TFBaseM2& base) : QObject(&base) { setObjectName(QStringLiteral("DialoguesDocument")); }
    std::unique_ptr<TFinfoRev> InfoRev;
    QPointer<TFPropEdit> PropEdit;
};

TDialoguesDocument* Detenteur(TFBaseM2& base)
{
    return base.findChild<TDialoguesDocument*>(QStringLiteral("DialoguesDocument"), Qt::FindDirectChildrenOnly);
}

TDialoguesDocument& DetenteurFait(TFBaseM2& base)
{
    if (TDialoguesDocument* d = Detenteur(base))
        return *d;
    return *new TDialoguesDocument(base);
}

void Preparer(TFBaseM2& base)
{
    TDialoguesDocument& d = DetenteurFait(base);
    if (!d.InfoRev) {
        d.InfoRev = std::make_unique<TFinfoRev>(QCoreApplication::applicationVersion());
        d.InfoRev->setWindowTitle(QStringLiteral("Kalvora"));
        d.InfoRev->MemoRev->setPlainText(
            QStringLiteral("08/2017 : version 64 bits\nKalvora - Calcul des contraintes dans une section sans "
                           "résistance en traction"));
    }
    if (!d.PropEdit)
        d.PropEdit = new TFPropEdit(&base);
}

// Annulation ou rétablissement d'une contrainte admissible changée dans les
// propriétés : URdata tient la valeur à remettre, et reçoit celle qu'elle
// remplace pour l'opération inverse.
void ProcContrainteAdmissible(TDataControl* Sender, int, QString& URdata)
{
    auto* base = Sender ? qobject_cast<TFBaseM2*>(Sender->window()) : nullptr;
    TFichPb* doc = base ? base->Document() : nullptr;
    if (!doc || !doc->FH)
        return;
    const QString remplacee = TexteContrainteAdmissible(*doc->FH);
    if (SetContrainteAdmissible(*doc->FH, URdata)) {
        URdata = remplacee;
        if (doc->DU)
            doc->DU->ModifSvg();
        base->DemanderRecap();
        base->MajCommandes();
    }
}

void OuvrirProprietes(TFBaseM2& base)
{
    TFichPb* doc = base.Document();
    if (!doc || !doc->FH)
        return;
    TFPropEdit* dialogue = DialogueProprietes(base);
    if (!dialogue) {
        Preparer(base);
        dialogue = DialogueProprietes(base);
    }
    const QStringList avant = doc->FH->Strings();
    const QString sigmaAvant = TexteContrainteAdmissible(*doc->FH);
    if (dialogue->Executer(*doc->FH, QString())) {
        // La contrainte admissible s'annule comme quand elle est tapée sur la
        // page du mémo (les autres propriétés de l'en-tête, comme avant, non).
        if (base.DC && TexteContrainteAdmissible(*doc->FH) != sigmaAvant)
            base.DC->DCdatachange(&ProcContrainteAdmissible, QStringLiteral("GEdSigmaAdm"), sigmaAvant);
        // Un changement des propriétés compte pour la copie automatique
        // comme toute autre modification ; Enregistrer suit l'état du
        // document, en-tête compris.
        if (doc->FH->Strings() != avant && doc->DU)
            doc->DU->ModifSvg();
        base.MajCommandes();
        // La contrainte admissible a pu changer : la page du mémo la remontre
        // avec son récapitulatif.
        if (doc->FH->Strings() != avant && base.DC)
            base.DC->Afficher();
    }
}

} // namespace

TFPropEdit* DialogueProprietes(TFBaseM2& base)
{
    TDialoguesDocument* d = Detenteur(base);
    return d ? d->PropEdit.data() : nullptr;
}

TFinfoRev* FenetreRevision(TFBaseM2& base)
{
    TDialoguesDocument* d = Detenteur(base);
    return d ? d->InfoRev.get() : nullptr;
}

void InstallerDialoguesDocument(TFBaseM2& base)
{
    TFBaseM2* b = &base;
    base.ConstruireAidePerso = [b] { CreerMenuAidePerso(b->MnAidePerso, QStringLiteral("*.*")); };
    base.OuvrirIndexAide = [] { OuvrirAide(); };
    base.PreparerDialogues = [b] { Preparer(*b); };
    base.RevisionAuDemarrage = [b] {
        if (TFinfoRev* f = FenetreRevision(*b))
            f->InitialShow();
    };
    base.MontrerRevision = [b] {
        if (!FenetreRevision(*b))
            Preparer(*b);
        FenetreRevision(*b)->MontrerAPropos();
    };
    base.OuvrirProprietes = [b] { OuvrirProprietes(*b); };
}
