#pragma once
// Port des échanges avec l'utilisateur depuis le code non visuel : messages,
// questions, saisie d'un texte, choix d'un nom de fichier. L'interface
// graphique installe son implémentation ; le programme en lot garde celle
// par défaut (messages sur la sortie d'erreur, réponse négative aux
// questions) ; les tests installent TInteractionScriptee.
#include <QList>
#include <QString>
#include <QStringList>

enum class TReponse { Oui, Non, Annuler };

class TInteraction {
public:
    virtual ~TInteraction() = default;
    // Boîte de message d'information ou d'erreur.
    virtual void Message(const QString& texte) = 0;
    // Question à deux boutons Oui / Non ; vrai pour Oui.
    virtual bool QuestionOuiNon(const QString& texte) = 0;
    // Question à trois boutons Oui / Non / Annuler.
    virtual TReponse QuestionOuiNonAnnuler(const QString& texte) = 0;
    // Boîte de saisie d'un texte ; faux quand l'utilisateur renonce.
    virtual bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) = 0;
    // Choix d'un fichier à ouvrir ou à enregistrer ; vide quand l'utilisateur
    // renonce.
    virtual QString NomFichierOuvrir(const QString& titre, const QString& dossier,
                                     const QString& filtre) = 0;
    // Le dialogue d'enregistrement part du dossier donné avec le nom proposé
    // et l'extension par défaut (sans point). `indexFiltre` (compté à partir
    // de 1) donne l'entrée du filtre montrée d'abord et reçoit celle que
    // l'utilisateur a choisie : le nom final en prend l'extension. Le
    // dialogue ne demande rien quand le fichier existe (l'appelant pose sa
    // propre question), refuse un fichier en lecture seule et reconnaît les
    // motifs du filtre sans distinction de casse (*.KVR trouve mur.kvr).
    virtual QString NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                          const QString& nomPropose, const QString& filtre,
                                          const QString& extensionDefaut, int& indexFiltre)
        = 0;
};

// L'implémentation en service (jamais nulle).
TInteraction& Interaction();
// Installe une implémentation, qui reste à la charge de l'appelant ; nullptr
// rétablit celle par défaut. Rend la précédente.
TInteraction* InstallerInteraction(TInteraction* interaction);

// Implémentation sans écran : messages sur la sortie d'erreur, Non aux
// questions, renoncement aux saisies.
class TInteractionSansEcran : public TInteraction {
public:
    void Message(const QString& texte) override;
    bool QuestionOuiNon(const QString& texte) override;
    TReponse QuestionOuiNonAnnuler(const QString& texte) override;
    bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) override;
    QString NomFichierOuvrir(const QString& titre, const QString& dossier,
                             const QString& filtre) override;
    QString NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                  const QString& nomPropose, const QString& filtre,
                                  const QString& extensionDefaut, int& indexFiltre) override;
};

// Ce qu'un dialogue de fichier a reçu, tel que le note TInteractionScriptee.
struct TDialogueFichier {
    QString nature;  // « ouvrir » ou « enregistrer »
    QString titre;
    QString dossier;
    QString nomPropose;
    QString filtre;
    QString extensionDefaut;
    int indexFiltre = 0;  // entrée proposée (enregistrement)
};

// Implémentation des tests : note chaque échange dans `Journal` (« message:
// texte », « question: texte », …) et répond dans l'ordre par les réponses
// préparées. Une question sans réponse préparée reçoit Non / Annuler / rien
// et est notée dans `Imprevus`, que le test peut vérifier vide.
class TInteractionScriptee : public TInteraction {
public:
    TInteractionScriptee();
    ~TInteractionScriptee() override;

    QStringList Journal;
    QStringList Imprevus;
    QList<TReponse> Reponses;      // questions Oui/Non et Oui/Non/Annuler
    QStringList Saisies;           // saisies de texte et noms de fichiers ; "\x1B" = renoncer
    QList<int> IndexFiltres;       // entrées de filtre choisies à l'enregistrement ; à défaut,
                                   // celle proposée
    QList<TDialogueFichier> Dialogues;  // chaque dialogue de fichier, dans l'ordre

    QStringList Messages() const;  // textes des seuls messages, dans l'ordre

    void Message(const QString& texte) override;
    bool QuestionOuiNon(const QString& texte) override;
    TReponse QuestionOuiNonAnnuler(const QString& texte) override;
    bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) override;
    QString NomFichierOuvrir(const QString& titre, const QString& dossier,
                             const QString& filtre) override;
    QString NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                  const QString& nomPropose, const QString& filtre,
                                  const QString& extensionDefaut, int& indexFiltre) override;

private:
    TInteraction* FPrecedente;
    bool ProchaineSaisie(const QString& nature, const QString& texte, QString& valeur);
};
