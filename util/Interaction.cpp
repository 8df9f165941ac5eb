/*
 * Holds the single process-wide interaction port and its two implementations. Interaction()
 * returns whatever InstallerInteraction last set, and falls back to a headless instance that
 * writes to stderr and answers no. The scripted test implementation installs itself when
 * constructed and restores the previous port when destroyed, so nested instances must be destroyed
 * in reverse order of creation. Meanwhile it logs every exchange to Journal and takes prepared
 * answers from the front of its queues.
 */
#include "util/Interaction.h"

#include <cstdio>

namespace {

// Null means the default port is in use; the pointed-to object is never owned here.
TInteraction* gInteraction = nullptr;

// A function-local static is built on first use, so the fallback exists even before anything is
// installed.
TInteractionSansEcran& ParDefaut()
{
    static TInteractionSansEcran defaut;
    return defaut;
}

void EcrireErreur(const QString& texte)
{
    // A newline is appended and stderr is flushed at once, so the text is out before the caller
    // continues.
    const QByteArray octets = texte.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stderr);
    std::fflush(stderr);
}

// A scripted input equal to this escape character stands for the user cancelling.
const QString Renoncer = QStringLiteral("\x1B");

} // namespace

TInteraction& Interaction()
{
    return gInteraction ? *gInteraction : ParDefaut();
}

TInteraction* InstallerInteraction(TInteraction* interaction)
{
    TInteraction* precedente = gInteraction;
    gInteraction = interaction;
    return precedente;
}

void TInteractionSansEcran::Message(const QString& texte) { EcrireErreur(texte); }

bool TInteractionSansEcran::QuestionOuiNon(const QString& texte)
{
    EcrireErreur(texte);
    // The question is echoed to stderr, and the headless port always declines.
    return false;
}

TReponse TInteractionSansEcran::QuestionOuiNonAnnuler(const QString& texte)
{
    EcrireErreur(texte);
    return TReponse::Annuler;
}

bool TInteractionSansEcran::SaisirTexte(const QString&, const QString&, QString&) { return false; }

QString TInteractionSansEcran::NomFichierOuvrir(const QString&, const QString&, const QString&)
{
    return {};
}

QString TInteractionSansEcran::NomFichierEnregistrer(const QString&, const QString&,
                                                     const QString&, const QString&,
                                                     const QString&, int&)
{
    return {};
}

TInteractionScriptee::TInteractionScriptee()
    : FPrecedente(InstallerInteraction(this))
{
}

TInteractionScriptee::~TInteractionScriptee()
{
    InstallerInteraction(FPrecedente);
}

QStringList TInteractionScriptee::Messages() const
{
    QStringList resultat;
    const QString prefixe = QStringLiteral("message: ");
    // Strips the prefix that Message adds, so "message: Saved" yields "Saved"; question and input
    // lines are skipped.
    for (const QString& ligne : Journal)
        if (ligne.startsWith(prefixe))
            resultat << ligne.mid(prefixe.size());
    return resultat;
}

void TInteractionScriptee::Message(const QString& texte)
{
    Journal << QStringLiteral("message: ") + texte;
}

bool TInteractionScriptee::QuestionOuiNon(const QString& texte)
{
    Journal << QStringLiteral("question: ") + texte;
    // When the answers run out, the question is recorded in Imprevus and treated as No, so a test
    // can detect an unplanned question.
    if (Reponses.isEmpty()) {
        Imprevus << texte;
        return false;
    }
    return Reponses.takeFirst() == TReponse::Oui;
}

TReponse TInteractionScriptee::QuestionOuiNonAnnuler(const QString& texte)
{
    Journal << QStringLiteral("question3: ") + texte;
    if (Reponses.isEmpty()) {
        Imprevus << texte;
        return TReponse::Annuler;
    }
    return Reponses.takeFirst();
}

bool TInteractionScriptee::ProchaineSaisie(const QString& nature, const QString& texte,
                                           QString& valeur)
{
    // The Journal line is written before the queue is checked, so inputs that are unanswered or
    // cancelled are still logged.
    Journal << nature + QStringLiteral(": ") + texte;
    if (Saisies.isEmpty()) {
        Imprevus << texte;
        return false;
    }
    const QString reponse = Saisies.takeFirst();
    // Cancelling leaves valeur unchanged.
    if (reponse == Renoncer)
        return false;
    valeur = reponse;
    return true;
}

bool TInteractionScriptee::SaisirTexte(const QString& titre, const QString& invite, QString& valeur)
{
    return ProchaineSaisie(QStringLiteral("saisie"), titre + QStringLiteral(" / ") + invite, valeur);
}

QString TInteractionScriptee::NomFichierOuvrir(const QString& titre, const QString& dossier,
                                               const QString& filtre)
{
    // The dialogue is recorded before any answer is taken, so Dialogues keeps it even when the
    // input is cancelled.
    Dialogues << TDialogueFichier{QStringLiteral("ouvrir"), titre, dossier, QString(), filtre,
                                  QString(), 0};
    QString nom;
    return ProchaineSaisie(QStringLiteral("ouvrir"), titre, nom) ? nom : QString();
}

QString TInteractionScriptee::NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                                    const QString& nomPropose,
                                                    const QString& filtre,
                                                    const QString& extensionDefaut,
                                                    int& indexFiltre)
{
    Dialogues << TDialogueFichier{QStringLiteral("enregistrer"), titre, dossier, nomPropose,
                                  filtre, extensionDefaut, indexFiltre};
    QString nom;
    if (!ProchaineSaisie(QStringLiteral("enregistrer"), titre, nom))
        return {};
    // With no scripted index, indexFiltre keeps the proposed entry; on cancel it is never touched.
    if (!IndexFiltres.isEmpty())
        indexFiltre = IndexFiltres.takeFirst();
    return nom;
}
