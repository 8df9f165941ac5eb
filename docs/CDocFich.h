#pragma once
// Gestionnaire des documents : la vie des documents sur le disque (début du
// programme et ligne de commande, nouveau document d'après un modèle,
// ouverture avec ses questions, fermeture, enregistrement avec copie de
// secours, enregistrer sous, fin du programme), avec les fichiers récents,
// le sous-menu des modèles et l'enregistrement automatique. Il ne regarde
// jamais dans un document : il appelle les événements de la fenêtre de base
// pour le créer, le lire, l'écrire et le libérer, et lit l'état modifié par
// le journal que la fenêtre lui rend. Un seul document ouvert à la fois.
//
// Toutes les questions, tous les messages et dialogues de fichiers passent
// par le port d'interaction (util/Interaction.h). Les menus sont des ports
// (TEltMenuRecents, TEltMenuNouveau) que la cible graphique
// (docs/MenusDocFich.h) réalise sur QMenu et QAction.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QTimer;
class TDoUndo;
class TInstanceUnique;

// Verrouillage des documents ouverts en écriture.
enum TSetVerr { vfAucun, vfNomPC, vfNomUtil };

// Fiche de contrôle d'un document ouvert, passée aux événements comme
// poignée opaque.
class TCtrlFic {
public:
    bool FModified = false;           // sans journal seulement
    QString FPathF;                   // vide pour un document jamais enregistré
    bool FDocNouveau = false;
    bool FLectureSeule = false;       // aucun verrou, l'enregistrement passe par « sous »
    TDoUndo* FCompDoUndo = nullptr;   // journal du document, rendu par la fenêtre
    qint64 NbModifsFichierSvg = 0;    // compte cumulé du journal à la dernière copie auto
    QString PathNv;                   // chemin proposé d'un nouveau document

    bool Modified() const;
    void SetModified(bool valeur);
};

// Port du menu des fichiers récents : les entrées suivent la liste du
// gestionnaire, la plus récente en tête. Une entrée déjà présente est
// déplacée, jamais détruite : elle peut être celle qu'on vient de cliquer.
class TEltMenuRecents {
public:
    virtual ~TEltMenuRecents() = default;
    // L'entrée de rang `ancien` (-1 : une nouvelle) passe en tête avec ce
    // chemin.
    virtual void EntreeEnTete(int ancien, const QString& PF) = 0;
    virtual void SupprimerEntree(int rang) = 0;
};

// Port du magasin de réglages, tel que le gestionnaire s'en sert : la cible
// graphique le réalise sur le composant de réglages de la fenêtre de base
// (docs/ReglagesDocFich.h).
class TReglagesDocFich {
public:
    virtual ~TReglagesDocFich() = default;
    // Charge tous les réglages de la configuration (les fenêtres lisent les
    // leurs, dont les fichiers récents).
    virtual void ChargeReg(int numcfg) = 0;
    // Range tous les réglages et écrit le magasin.
    virtual void RangeReg(int numcfg) = 0;
    virtual QString GetStr(const QString& NomValeur) = 0;
    virtual void PutStr(const QString& NomValeur, const QString& DonneesValeur) = 0;
    // Comme PutStr, puis la valeur est écrite tout de suite là où vivent les
    // réglages (elle survit à un arrêt brutal du programme).
    virtual void PutStrAussitot(const QString& NomValeur, const QString& DonneesValeur)
    {
        PutStr(NomValeur, DonneesValeur);
    }
};

// Port de l'élément Nouveau qui reçoit le sous-menu des modèles.
class TEltMenuNouveau {
public:
    virtual ~TEltMenuNouveau() = default;
    virtual void CreerSousMenu() = 0;
};

class TDocFich : public QObject {
public:
    using TProcEvent = std::function<void()>;
    using TNvEvent = std::function<void(const QString& PathModele, QString& PF, TCtrlFic* HF,
                                        TDoUndo*& DU, bool& ok)>;
    using TLecEcrEvent = std::function<void(const QString& PF, TCtrlFic* HF, int mode,
                                            TDoUndo*& DU, bool& ok, bool& modif)>;

    explicit TDocFich(QObject* AOwner = nullptr);
    ~TDocFich() override;

    // ------------------------------------------------------------ Réglages
    QString ExtensionFichiers;
    QString ExtBak() const { return FExtBak; }
    void SetExtBak(const QString& valeur) { FExtBak = valeur.trimmed(); }
    QString FiltreFichiers;
    QString FiltreFichiersEcriture;
    QString FormatNouveau;
    QString NomFicAide;
    QString TitDialOuv;
    QString TitDialEnr;
    TEltMenuNouveau* EltMenuNouveau = nullptr;
    TEltMenuRecents* EltMenuRecents = nullptr;
    int MaxHisto = 8;
    QString NomHisto;
    TReglagesDocFich* CompWinReg = nullptr;
    int DelaiSvgAuto() const { return FDelaiSvgAuto; }
    void SetDelaiSvgAuto(int minutes);
    TSetVerr VerrouillerAcces = vfAucun;
    bool AutoOuvrirRecent = false;
    bool EnregistrerNouveau = false;
    bool InstanceUnique = false;
    bool TransfererParam = false;
    // Seul le mode à un document existe ici.
    bool AppliSDI() const { return true; }
    QString FiltreModeles() const { return FFiltreModeles; }
    void SetFiltreModeles(const QString& valeur);
    QString DirDossDefaut() const { return FDirDossDefaut; }
    void SetDirDossDefaut(const QString& valeur);

    // Arguments lus par DebutAppli, sans le nom du programme ; par défaut
    // ceux du processus.
    QStringList ArgumentsLC;

    // ------------------------------------------------------------ État
    QString DirAppli() const { return FDirAppli; }
    QString DirInitial() const { return FDirInitial; }
    QString DirWin() const { return FDirWin; }
    QString DirWinTemp() const { return FDirWinTemp; }
    QString FichierAide() const { return FFichierAide; }
    QString PathFichier() const;
    QStringList ParamsLC() const { return FParamsLC; }
    int ConfigActive() const { return FConfigActive; }
    QString DocumentLC() const { return FDocLC; }
    bool DocNouveau() const;
    void SetDocNouveau(bool valeur);
    bool LectureSeule() const;
    void SetLectureSeule(bool valeur);
    bool Modified() const;
    void SetModified(bool valeur);
    // Fiche du document actif, nulle sans document.
    TCtrlFic* FicheActive() const { return FActif.get(); }
    // Chemins des entrées récentes, la plus récente en tête.
    QStringList Recents() const { return FRecents; }
    QString ModeleChoisi() const { return FModeleChoisi; }
    // Copies automatiques écrites pendant ce lancement.
    QStringList FichiersSvgAuto() const { return FFichiersSvg; }
    QTimer* MinuterieSvgAuto() const { return FTimer; }

    // ------------------------------------------------------------ Événements
    TNvEvent OnNouveau;
    TLecEcrEvent OnLire;
    TLecEcrEvent OnEcrire;
    TProcEvent OnInit;
    TProcEvent OnAfterLire;
    TProcEvent OnDebutAppli;
    TProcEvent OnMaj;

    // ------------------------------------------------------------ Opérations
    // Une erreur levée par un événement remonte à l'appelant (la commande de
    // la fenêtre la montre), sauf dans la question d'enregistrement, où elle
    // est montrée et vaut un refus. OnMaj est appelé à chaque sortie.
    void DebutAppli(QChar modeInstance = QLatin1Char(' '));
    void FinAppli();
    bool Nouveau();
    bool Ouvrir(const QString& Nom = QString());
    bool Fermer(bool CheckSiModifie);
    bool Enregistrer();
    bool EnregistrerSous();
    bool Renommer();
    bool AutoOuvrir(const QString& PF);
    void GetHistoF();
    void PutHistoF();
    // PutHistoF écrit tout de suite (après chaque ouverture ou
    // enregistrement) : la liste survit à un arrêt brutal.
    void PutHistoFAussitot();
    void CreerSousMenuNouveau();
    TCtrlFic* Path2HF(const QString& PF) const;
    bool DocActif() const { return FActif != nullptr; }
    bool Switch(const QString& nom) const;
    // Valeur d'un paramètre /NOM:valeur ; vide quand il manque.
    QString ValeurParam(const QString& nom) const;
    void AjouterRecent(const QString& PF);

    // ------------------------------------------------------------ Entrées des menus
    // Points d'entrée de la boucle d'événements : aucune erreur n'en sort,
    // elle est montrée ; OnMaj suit.
    // Clic d'une entrée récente : question sur le document actif, fermeture,
    // puis lecture du fichier.
    void CliquerRecent(const QString& PF);
    // Clic d'une entrée du sous-menu Nouveau : le modèle (vide : aucun) est
    // retenu pour les nouveaux documents suivants, puis la commande Nouveau
    // de la fenêtre (Nouveau() quand elle n'est pas donnée).
    void CliquerModele(const QString& nomModele, const std::function<void()>& commandeNouveau);
    // Noms (sans dossier) des fichiers qui répondent à FiltreModeles.
    QStringList FichiersModeles() const;
    // Message d'une autre instance : le document qu'elle transmet (vide :
    // seulement passer au premier plan).
    void MessageInstance(const QString& PF);

    // Battement de la minuterie : marque l'enregistrement automatique dû et
    // le fait faire au prochain moment libre.
    void TimSvgAutoTimer();

    // Forme « liste à virgules » des fichiers récents.
    static QString TexteVirgules(const QStringList& liste);
    static QStringList ListeVirgules(const QString& texte);
    // Nom final d'un enregistrer sous : nom du fichier en minuscules, son
    // extension remplacée par celle de l'entrée choisie (à partir de 1) du
    // filtre.
    static QString NomEnregistrerSous(const QString& choisi, const QString& filtre, int entree);

private:
    class TOperation;
    friend class TOperation;

    QString FExtBak;
    int FDelaiSvgAuto = 0;
    QString FFiltreModeles;
    QString FDirDossDefaut;
    QString FDirAppli, FDirInitial, FDirWin, FDirWinTemp, FFichierAide;
    QStringList FParamsLC;
    int FConfigActive = 0;
    QString FDocLC;

    std::unique_ptr<TCtrlFic> FActif;
    QStringList FFichiersSvg;
    int FCompteurNouveaux = 0;
    QString FModeleChoisi;
    QStringList FRecents;
    QTimer* FTimer = nullptr;
    bool FSvgDue = false;
    bool FPasLibrePrevu = false;
    int FOperations = 0;  // opérations et questions en cours
    QStringList FMessagesInstance;  // reçus pendant une opération
    std::unique_ptr<TInstanceUnique> FInstance;

    void Maj();
    void Montrer(const std::exception& e);
    void LireLigneCommande();
    bool EtapeInstanceUnique();
    bool DemanderEnregistrement();
    void FermerDocActif();
    bool LireFichier(const QString& PF);
    bool EnregistrerFic(TCtrlFic* HF);
    bool EcrireFichier(const QString& PF, TCtrlFic* HF);
    // Le .bak de PF, avec l'ancien contenu du document.
    bool FaireBak(const QString& PF, const QByteArray& ancien);
    bool AppelerEcrire(const QString& PF, TCtrlFic* HF, int mode, bool& modif);
    void SauvegardeAuto(TCtrlFic* HF);
    // Nom de la copie automatique du document (« non enregistré » sans
    // chemin) ; la supprimer quand elle est de cette session.
    QString NomCopieAuto(const TCtrlFic* HF) const;
    void SupprimerCopieAuto(const TCtrlFic* HF);
    void PrevoirMomentLibre();
    void MomentLibre();
    int ModeVerrou() const;
};
