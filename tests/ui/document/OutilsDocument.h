#pragma once
// Outils des tests des dialogues du document : réglages isolés, port
// d'interaction qui note aussi la valeur de départ des saisies, action sur
// le prochain dialogue modal, session complète de la fenêtre de base.
#include "../../settings/EnvReglages.h"
#include "QuandFenetre.h"
#include "SessionFenetre.h"

#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/UDialoguesDocument.h"
#include "ui/Uinforev.h"
#include "util/Interaction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Note la valeur proposée par chaque boîte de saisie avant de répondre.
class TInteractionNotee : public TInteractionScriptee {
public:
    QStringList ValeursProposees;
    bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) override
    {
        ValeursProposees << valeur;
        return TInteractionScriptee::SaisirTexte(titre, invite, valeur);
    }
};

// Un document sans calcul écrit sur disque, avec ces lignes d'en-tête.
inline void EcrireDocument(const QString& chemin, const QStringList& proprietes, const QString& memo = {})
{
    TFichPb doc;
    doc.FH->Strings() = proprietes;
    doc.MemoFich = memo;
    doc.Ecrire(chemin);
}

// Une exécution du programme : fenêtre de base, dialogues branchés,
// démarrage avec cette version et ce document, puis fermeture qui écrit les
// réglages. La fenêtre de révision qui se montre au démarrage est fermée par
// `revision` (à défaut, par OK).
class TSession : public TSessionFenetre {
public:
    TSession(const QString& version, const QString& document,
             std::function<void(TFinfoRev*)> revision = {})
    {
        QCoreApplication::setApplicationVersion(version);
        Creer();
        InstallerDialoguesDocument(*base);
        base->DF->ArgumentsLC = document.isEmpty() ? QStringList() : QStringList{document};
        FRevision = std::move(revision);
        Quand<QDialog>(&FMinuteries, [this](QDialog* d) {
            auto* f = qobject_cast<TFinfoRev*>(d);
            RevisionMontreeAuDemarrage = f != nullptr;
            if (f && FRevision)
                FRevision(f);
            if (d->isVisible())
                d->accept();
        });
        base->DebutAppli(nullptr);
        // Rien ne reste à l'affût après le démarrage.
        qDeleteAll(FMinuteries.findChildren<QTimer*>());
        Montrer();
    }
    ~TSession() { Fermer(); }

    bool RevisionMontreeAuDemarrage = false;
    QObject FMinuteries;

private:
    std::function<void(TFinfoRev*)> FRevision;
};
