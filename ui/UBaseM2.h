#pragma once
// Fenêtre de base : les menus, la barre d'outils avec les commandes des
// documents et les boutons d'annulation du contrôleur de données, la barre
// d'onglets (le mémo du document, puis un calcul par onglet) et la zone des
// pages où se montre le mémo ou la fenêtre de calcul. Elle possède le
// gestionnaire de documents, le composant de réglages et le contrôleur de
// données, et crée, lit, écrit et libère le document courant pour le
// gestionnaire.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QPrinter;
class QGroupBox;
class QKeyEvent;
class QMenuBar;
class QLabel;
class QPlainTextEdit;
class QMenu;
class QStackedWidget;
class QToolBar;
class TCtrlFic;
class TDataControl;
class TDocFich;
class TDoUndo;
class TFKalvora;
class TFichPb;
class TMenuNouveau;
class TMenuRecents;
class TWinReg;
struct TDocumentRapport;
struct TRecapitulatif;
class QSplitter;
class TPnRecap;
class TdcMemo;
class TdcTabControl;

class TFBaseM2 : public QMainWindow {
    Q_OBJECT
public:
    explicit TFBaseM2(QWidget* parent = nullptr);
    ~TFBaseM2() override;

    // Démarrage, une fois les deux fenêtres faites : réglages du
    // gestionnaire, premier onglet, menus, puis le démarrage du gestionnaire
    // (réglages, ligne de commande, document à ouvrir).
    void DebutAppli(TFKalvora* fenetreCalcul);

    // ---- Composants
    TWinReg* WR = nullptr;
    TDocFich* DF = nullptr;
    TDataControl* DC = nullptr;
    TdcTabControl* TC = nullptr;
    TFKalvora* FKalvora = nullptr;
    TMenuRecents* MenuRecents = nullptr;
    TMenuNouveau* MenuNouveau = nullptr;

    // ---- Contrôles
    QToolBar* TBrEdit = nullptr;
    QWidget* PnTC = nullptr;
    QStackedWidget* PnPgs = nullptr;
    QWidget* PnData = nullptr;
    QGroupBox* PnPG = nullptr;
    QGroupBox* PnIllisible = nullptr;
    QLabel* LbIllisible = nullptr;
    QPlainTextEdit* MmIllisible = nullptr;
    QWidget* PnVide = nullptr;
    TdcMemo* MemoFich = nullptr;
    // Sous le mémo : contrainte admissible et récapitulatif des calculs.
    QSplitter* SplitterPG = nullptr;
    TPnRecap* PnRecap = nullptr;
    QMenu* PPmTab = nullptr;

    // ---- Actions et éléments de menu
    QAction* AcFichNv = nullptr;
    QAction* AcFichOuv = nullptr;
    QAction* AcFichEnr = nullptr;
    QAction* AcFichEnrSous = nullptr;
    QAction* AcFichFerm = nullptr;
    QAction* MiRecents = nullptr;
    QAction* MiImportDxf = nullptr;
    QAction* MiImprimer = nullptr;
    QAction* MiExporterPdf = nullptr;
    QAction* MiQuitter = nullptr;
    QAction* MiProprietes = nullptr;
    QAction* MiDefaire = nullptr;
    QAction* MiRefaire = nullptr;
    QAction* MiCalcul = nullptr;
    QAction* MiOptions = nullptr;
    QAction* MiLangue = nullptr;
    QAction* MiIndexAide = nullptr;
    QAction* MiAidePerso = nullptr;
    QAction* MiAPropos = nullptr;
    QMenu* MnAidePerso = nullptr;
    // Menu des onglets
    QAction* MiCouper = nullptr;
    QAction* MiCopier = nullptr;
    QAction* MiCollerAvant = nullptr;
    QAction* MiCollerEnFin = nullptr;
    QAction* MiDupliquerEnFin = nullptr;
    QAction* MiSupprimer = nullptr;
    QAction* MiAjouter = nullptr;
    QAction* MiInserer = nullptr;
    QAction* MiRenommer = nullptr;
    QAction* MiOngletDefaut = nullptr;
    // Menu « Calcul » : le calcul de tout le document, les commandes des
    // onglets (les mêmes que celles du menu des onglets, avec raccourcis) et
    // le passage d'un onglet à l'autre.
    QMenu* MnCalcul = nullptr;
    QAction* MiCalculAjouter = nullptr;
    QAction* MiCalculInserer = nullptr;
    QAction* MiCalculDupliquer = nullptr;
    QAction* MiCalculRenommer = nullptr;
    QAction* MiCalculSupprimer = nullptr;
    QAction* MiCalculCouper = nullptr;
    QAction* MiCalculCopier = nullptr;
    QAction* MiCalculColler = nullptr;
    QAction* MiCalculCollerAvant = nullptr;
    QAction* MiOngletPrecedent = nullptr;
    QAction* MiOngletSuivant = nullptr;

    // ---- Document courant (nul sans document)
    TFichPb* Document() const { return FDoc.get(); }

    // ---- Opérations de la fenêtre
    void AfficherTitre();
    void MajCommandes();
    // Le bouton Enregistrer de la barre d'outils suit aussi la commande.
    void MajBoutonEnregistrer();
    // « F » : page de calcul ; « T » : page du mémo ; « I » : texte d'un
    // calcul illisible ; autre : aucune page.
    void MontrerPage(QChar p);
    QChar PageMontree() const;
    void MajListeCalculs();
    // Récapitulatif de la page du mémo : refait aussitôt, ou au prochain
    // tour de boucle (un seul pour plusieurs demandes).
    void ActualiserRecap();
    void DemanderRecap();
    // Le récapitulatif des onglets de calcul, dans leur ordre ; onglets
    // reçoit l'index de l'onglet de chaque ligne.
    TRecapitulatif RecapOnglets(QList<int>* onglets = nullptr);
    bool ValiderLesDonnees();
    void CalculerLesResultats(bool tout, bool AvecValidation);

    // ---- Événements du gestionnaire de documents
    void DFInit();
    void DFNouveau(const QString& PathModele, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok);
    void DFLire(const QString& PF, TCtrlFic* HF, int mode, TDoUndo*& DU, bool& ok, bool& modif);
    void DFEcrire(const QString& PF, TCtrlFic* HF, int mode, TDoUndo*& DU, bool& ok, bool& modif);
    void DFDebutAppli();
    void DFMaj();

    // ---- Événements du contrôleur de données
    void DCAfficher(void* Pdata);
    void DCLireFiche(void* Pdata);
    void DCDataChanged();

    // ---- Événements de la barre d'onglets
    void TCChangeSel();
    void TCChange();
    void TCSelectTab(int ix, bool& CanSelect);
    void PPmTabPopup();
    // États des commandes des onglets (menu des onglets et menu « Calcul »).
    // Avec valider, les données montrées sont d'abord validées : couper,
    // copier, dupliquer et coller attendent des données valides ; ajouter,
    // insérer, renommer et supprimer restent offerts. Rend la validation.
    bool MajCommandesOnglets(bool valider);
    // Une commande du menu « Calcul » : saisie en cours prise, états
    // revus avec validation, puis la commande du menu des onglets quand elle
    // est permise (un bip sinon).
    void CommandeCalcul(QAction* element);
    // Ctrl+PgPréc / Ctrl+PgSuiv : l'onglet d'à côté (sens -1 ou +1).
    void ChangerOnglet(int sens);
    // Défaire (11) ou refaire (12) depuis le menu ou le clavier : la saisie
    // en cours est d'abord prise, et devient ainsi l'action défaite.
    void DefaireRefaire(int UR);
    // Menu Edition : suit les piles et nomme l'action.
    void MajEdition();
    // Ce que l'utilisateur lit d'une action des piles (liste déroulante,
    // menu Edition) ; vide pour garder le nom gardé.
    QString NomActionAffiche(const QString& enreg) const;
    // Commande du menu des onglets (par son nom d'élément).
    void CommandeOnglets(QAction* element);

    // ---- Rapport imprimé ou PDF
    // Les onglets de calcul sélectionnés, ou tout le document (mémo compris)
    // quand c'est l'onglet du mémo qui l'est ; les saisies en cours sont
    // d'abord lues. Faux sans document.
    bool PreparerRapport(TDocumentRapport& rapport, bool& selection);
    // « Imprimer... » : l'aperçu, dont le bouton d'impression ouvre le
    // dialogue d'impression ; l'imprimante du réglage « Imprimante » par
    // défaut.
    void Imprimer();
    // Le rapport peint sur une imprimante déjà réglée, sans dialogue.
    bool ImprimerSansDialogue(QPrinter& imprimante, bool selection);
    // « Exporter en PDF... » : nom demandé, puis le rapport écrit.
    void ExporterPdf();
    // Le rapport du document dans un PDF, sans dialogue (aussi pour les
    // essais) ; faux avec le message de l'échec.
    bool EcrireRapportPdf(const QString& chemin, bool selection, QString& erreur);

    // ---- Ouverture par dépôt et reprise après un arrêt anormal
    // Ouvre un document déposé sur la fenêtre, par le gestionnaire (avec sa
    // question sur le document en cours).
    void OuvrirDepose(const QString& chemin);
    // Au démarrage sans document : propose la copie automatique d'un
    // document jamais enregistré laissée par un arrêt anormal.
    void ProposerCopieSansNom();
    // Copie automatique reprise à la place du document (vide sinon) : elle
    // est supprimée quand le document est enregistré.
    QString CopieReprise() const { return FCopieReprise; }

    // ---- Réglages
    void WRChargeReg();
    void WRRangeReg();

    // Crochets des fenêtres de dialogue faites à part (options, propriétés,
    // langue, aide, révision) : vides, l'élément de menu ne fait rien.
    std::function<void()> OuvrirOptions;
    std::function<void()> OuvrirProprietes;
    std::function<void()> ChoisirLangue;
    std::function<void()> OuvrirIndexAide;
    std::function<void()> MontrerRevision;
    // « Enregistrer l'onglet comme défaut » : sans effet dans ce programme.
    std::function<void(void* calcul)> OngletCommeDefaut;
    // Démarrage : menu d'aide personnelle (sous MnAidePerso), textes de
    // langue (MiLangue : libellé, ou invisible quand ils manquent), fenêtres
    // faites au démarrage du gestionnaire (révision, propriétés), révision
    // montrée au démarrage quand elle doit l'être.
    std::function<void()> ConstruireAidePerso;
    std::function<void()> ChargerLangues;
    std::function<void()> PreparerDialogues;
    std::function<void()> RevisionAuDemarrage;
    // Notification de fin de réinitialisation (DFInit).
    std::function<void()> OnInit;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TFichPb> FDoc;
    bool FFermetureAcceptee = false;
    QString FCopieReprise;
    // Une saisie tapée et pas encore lue : Enregistrer est permis.
    bool FSaisieEnAttente = false;
    bool FNotificationInstallee = false;
    bool FRecapDemande = false;
    // Modèle imposé au prochain DFNouveau (copie d'un document sans nom).
    QString FModeleImpose;

    void Construire();
    void ConstruireMenus();
    void ConstruireOnglets();
    void ConstruireMenuCalcul(QMenuBar* barre);
    // Le raccourci d'une commande de la fenêtre (défaire, refaire, menu
    // « Calcul ») passe avant celui d'un champ qui le prendrait.
    bool RaccourciDeLaFenetre(const QKeyEvent* touche, int& UR) const;
    // Exécute une commande venue de la boucle d'événements : une erreur est
    // montrée, jamais transmise à Qt.
    void Commande(const std::function<void()>& f);
    // Libère le document courant et remet la fenêtre comme sans document.
    void LibererDocument();
    void PrendreCalculsDuDocument();
};

// Texte d'une action sans ses « & » (nom accessible).
QString SansEsperluette(const QString& texte);
