#pragma once
// Contrôleur de données d'une fenêtre et contrôles de saisie liés.
//
// Le contrôleur porte les boutons d'annulation et de rétablissement et mène
// tout le trafic entre les objets édités de la fenêtre et ses contrôles
// liés : affichage (toujours différé au prochain moment de repos), lecture
// des contrôles changés dans chaque objet édité avec un enregistrement
// d'annulation des valeurs d'avant, exécution des annulations et des
// rétablissements, sélection multiple (un contrôle ne montre une valeur que
// si tous les objets s'accordent, sinon il est « multiple »).
//
// Les piles d'annulation sont des textes : enregistrements séparés par
// U+0001 (le plus récent en tête), champs par U+0002, valeurs par objet
// suivies chacune de U+0003. Un enregistrement est un caractère de nature
// suivi du nom, U+0002, d'un second champ, U+0002, puis du reste :
//   « 0 » opération d'onglets (reste : la charge que la barre d'onglets
//         exécute elle-même) ;
//   « 1 » lecture de contrôles changés (second champ : identités des objets
//         lus ; reste : pour chaque relais changé, son identité, U+0002, ses
//         valeurs d'avant, U+0002) ;
//   « 2 » changement fait par une procédure (reste : identité de la
//         procédure, U+0002, données codées en lettres) ;
//   « 3 » dernière action d'un contrôleur enfant (reste : son identité).
// Les identités sont des adresses écrites en hexadécimal majuscule ; elles
// ne valent que pendant l'exécution et ne sont relues qu'en les cherchant
// parmi les relais, contrôleurs et procédures vivants.
#include "expr/CGenEdit.h"
#include "util/ObjTab.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QMimeData;
class QResizeEvent;
class QToolButton;
class TDataControl;
class TdcBaseRelais;

// Codes des deux sens d'exécution d'un enregistrement.
constexpr int urAnnuler = 11;
constexpr int urRetablir = 12;

// Séparateurs des piles d'annulation.
namespace SepUR {
inline constexpr QChar Enreg(0x0001);
inline constexpr QChar Champ(0x0002);
inline constexpr QChar Valeur(0x0003);
// Échappement des séparateurs (et de lui-même) dans les valeurs d'avant :
// un texte de mémo ou de repère peut tout contenir.
inline constexpr QChar Echap(0x0010);
}  // namespace SepUR

// Indication d'un champ vide parce que les objets édités n'y ont pas la
// même valeur.
QString TexteValeursDifferentes();

// Valeur échappée pour une pile d'annulation, et l'inverse.
QString EchapperValeurUR(const QString& v);
QString RestaurerValeurUR(const QString& v);

// Ce que le contrôleur attend de la barre d'onglets qui lui donne les objets
// à éditer : les objets des onglets sélectionnés (dans l'ordre des onglets),
// la sélection d'objets, l'exécution de ses propres enregistrements « 0 ».
// À sa destruction, elle se retire de tout contrôleur qui la désigne.
class TTabControl {
public:
    virtual ~TTabControl();
    virtual ArrayOfPointer ObjTabsSel() const = 0;
    virtual void SetObjSel(const ArrayOfPointer& ap) = 0;
    // UR : urAnnuler ou urRetablir ; payload : la charge de l'enregistrement.
    // Le gestionnaire empile lui-même l'enregistrement inverse
    // (ComposerAction puis EmpilerInverse).
    virtual void AnnulerRetablir(int UR, const QString& payload) = 0;
};

// Événements du contrôleur (un objet nul dans OnAfficher : rien à montrer).
using TAffLireDataEvent = std::function<void(void* Pdata)>;
using TGetObjetsAEditerEvent = std::function<ArrayOfPointer()>;
using TSetSelectionObjetsEvent = std::function<void(const ArrayOfPointer& Objs)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;
// Procédure d'annulation d'une action « 2 » : elle défait (UR 11) ou refait
// (UR 12) et laisse dans URdata ce dont l'opération inverse aura besoin.
using TUndoRedoProc = void (*)(TDataControl* Sender, int UR, QString& URdata);

// Choix dans la liste déroulante d'annulation : index (à partir de 0) de la
// ligne choisie ou -1. Installé par la liste déroulante ; sans lui, les
// boutons de liste ne font rien.
using TChoisirDansListeUR = std::function<int(const QPoint& point, const QString& texte,
                                              int hauteur, int largeurMin, int largeurMax)>;
TChoisirDansListeUR InstallerChoixListeUR(TChoisirDansListeUR choix);

class TDataControl : public QWidget {
    Q_OBJECT
public:
    explicit TDataControl(QWidget* parent = nullptr);
    ~TDataControl() override;

    // ---- Événements publiés
    TAffLireDataEvent OnAfficher;
    TAffLireDataEvent OnLireFiche;
    TNotifyEvent OnDataChanged;
    TGetObjetsAEditerEvent OnGetObjetsAEditer;
    TSetSelectionObjetsEvent OnSetSelectionObjets;
    TNotifyEvent OnDebutAffichage;
    TNotifyEvent OnFinAffichage;
    TNotifyEvent OnDebutLecture;
    TNotifyEvent OnFinLecture;
    // L'utilisateur vient de taper dans un contrôle lié, avant que la
    // saisie soit lue (elle l'est quand le contrôle perd le focus, ou par
    // TerminerSaisie) : une fois par saisie, pour qu'une commande comme
    // Enregistrer soit permise aussitôt.
    TNotifyEvent OnSaisie;

    // ---- Opérations publiques
    // Contrôle des changements : lit les contrôles changés dans les objets
    // et enregistre l'action, seulement quand la fenêtre est active.
    void EnregistrerChangements();
    // La saisie en cours est prise (même si la fenêtre n'est pas active :
    // une boîte de choix de fichier peut la précéder) ; à appeler avant
    // d'écrire, fermer ou remplacer un document.
    void TerminerSaisie();
    // Appelé par les contrôles liés quand l'utilisateur y tape : OnSaisie,
    // hors affichage et annulation.
    void SignalerSaisie();
    // Demande un affichage au prochain moment de repos ; n'affiche jamais
    // tout de suite. Plusieurs demandes donnent un seul affichage.
    void Afficher();
    void Clear();
    void Init();
    void InitFiche();
    bool CanUndo() const { return !FaDefaire.isEmpty(); }
    bool CanRedo() const { return !FaRefaire.isEmpty(); }
    void Undo();
    void Redo();
    int NbObjets() const;
    void DCdatachange(TUndoRedoProc proc, const QString& URtext_, const QString& URdata);
    void DCdatachange(TDataControl* DC, const QString& URtext_);
    void SelChange(const QString& URtext_, const QString& URdata);
    void DebutModifParBouton(const QString& texteUR);
    void FinModifParBouton();
    // Cycle d'affichage, tout de suite (la liste déroulante d'annulation
    // l'appelle après chaque pas).
    void Rafraichir();
    // Exécute l'enregistrement le plus récent de la pile d'annulation (11)
    // ou de rétablissement (12), sans demander d'affichage.
    void ExecuterUndoRedo(int UR);
    // Liste déroulante des noms d'une pile, puis autant d'annulations ou de
    // rétablissements que la ligne choisie l'indique.
    void ListeUndoRedo(int UR);

    // Objets édités (onglets sélectionnés ou OnGetObjetsAEditer) et leur
    // sélection.
    ArrayOfPointer ObjetsAEditer() const;
    void SelectionnerObjets(const ArrayOfPointer& objs);

    // ---- Enregistrements des opérations d'onglets
    // Empile un enregistrement « 0 » comme nouvelle action.
    void EnregistrerActionOnglets(const QString& nom, const QString& payload);
    // nature, nom, U+0002, second champ, U+0002, reste.
    static QString ComposerAction(QChar nature, const QString& nom, const QString& second,
                                  const QString& reste);
    // Empile sur la pile opposée à celle d'où vient UR : rétablissement pour
    // 11, annulation sinon. L'autre pile n'est pas touchée.
    void EmpilerInverse(int UR, const QString& enreg);
    // Les deux piles, telles quelles.
    const QString& PileDefaire() const { return FaDefaire; }
    const QString& PileRefaire() const { return FaRefaire; }
    // Nom d'un enregistrement, tel qu'il est gardé dans les piles.
    static QString NomAction(const QString& enreg);
    // Ce que l'utilisateur lit d'un enregistrement (listes déroulantes,
    // menu Edition) : OnNomAffiche quand il est donné et répond, sinon le
    // nom gardé.
    QString NomAffiche(const QString& enreg) const;
    // Nom lu de l'enregistrement le plus récent de la pile d'annulation (11)
    // ou de rétablissement (12) ; vide quand elle est vide.
    QString NomProchaineAction(int UR) const;
    // Texte lisible d'un enregistrement ; vide pour garder le nom gardé.
    std::function<QString(const QString& enreg)> OnNomAffiche;

    // ---- Propriétés
    bool DC_listes() const { return FVoirListes; }
    void SetDC_listes(bool v);
    TTabControl* TabControl() const { return FTabControl; }
    void SetTabControl(TTabControl* tc) { FTabControl = tc; }
    QWidget* BtEnreg() const { return FBtEnreg; }
    void SetBtEnreg(QWidget* bt);
    TDataControl* DCparent() const { return FDCparent; }
    void SetDCparent(TDataControl* dc) { FDCparent = dc; }
    QString URtext() const { return FURtext; }
    void SetURtext(const QString& t) { FURtext = t; }
    bool DebutAffichage() const { return FDebutAffichage; }
    bool AffichageEnCours() const { return FAffichageEnCours; }
    bool UndoRedoEnCours() const { return FUndoRedoEnCours; }
    bool DemandeRaff() const { return FDemandeRaff; }
    qint32 NumRaff() const { return FNumRaff; }
    // Boutons 1 à 4 : annuler, liste d'annulation, rétablir, liste de
    // rétablissement.
    QToolButton* Bouton(int n) const;

    void setVisible(bool visible) override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // Les piles ou l'état d'exécution ont changé : les commandes qui les
    // suivent (menu Edition) se remettent à jour.
    void PilesChangees();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void DemanderRaffraichissement();
    void SurRepos();
    void VerifierChangements(bool exigerFenetreActive);
    bool LireSaisies();
    void EmpilerNouvelleAction(const QString& enreg);
    void MajBoutons();
    void DisposerBoutons();
    void NommerBoutons();
    void CliquerBouton(int n);
    void ExecuterLecture(int UR, const QString& second, QString reste, const QString& nom);

    QToolButton* FSBundo = nullptr;
    QToolButton* FSBundoL = nullptr;
    QToolButton* FSBredo = nullptr;
    QToolButton* FSBredoL = nullptr;
    QString FURtext;
    QString FaDefaire;
    QString FaRefaire;
    bool FDebutAffichage = false;
    bool FAffichageEnCours = false;
    bool FUndoRedoEnCours = false;
    bool FVoirListes = false;
    TTabControl* FTabControl = nullptr;
    QPointer<QWidget> FBtEnreg;
    QPointer<TDataControl> FDCparent;
    bool FDemandeRaff = false;
    bool FAppelPoste = false;
    qint32 FNumRaff = 1;
};

// Tous les contrôleurs vivants, dans l'ordre de création.
const QList<TDataControl*>& ListeDataControls();
// Tous les relais des contrôles liés vivants, dans l'ordre de création.
const QList<TdcBaseRelais*>& ListeRelais();
// Compteur des modifications par bouton en cours : au-dessus de 0, le
// contrôle des changements ne fait rien.
int NbModifParBouton();
// EnregistrerChangements de chaque contrôleur, dans l'ordre de la liste.
void EnregistrerTousChangements();

// ---------------------------------------------------------------- Relais

// Rappels d'un contrôle lié : montrer un texte, donner le texte présent,
// dire si le texte a changé depuis qu'il a été montré.
using TAfficherCdS = std::function<void(bool multiaff, const QString& value, bool init)>;
using TLireCdS = std::function<void(QString& value)>;
using TLireEtatCdS = std::function<void(bool& CdSchanged)>;
using TdcAfficherEvent = std::function<void(TdcBaseRelais* Sender)>;

// Relais d'un contrôle lié, possédé par lui : garde ce qui a été montré,
// détecte un changement, réunit plusieurs valeurs différentes en un état
// « multiple », recueille les valeurs d'avant pour l'annulation et rend,
// pendant une annulation, les valeurs gardées au lieu du texte du contrôle.
class TdcBaseRelais {
public:
    TdcBaseRelais(QWidget* ACdS, TAfficherCdS procAffCdS, TLireCdS procLirCdS,
                  TLireEtatCdS procLirEtaCds, TdcAfficherEvent procAfficher = {});
    ~TdcBaseRelais();
    TdcBaseRelais(const TdcBaseRelais&) = delete;
    TdcBaseRelais& operator=(const TdcBaseRelais&) = delete;

    void AfficherValeur(const QString& value);
    void LireValeur(QString& value, bool& valueOK);
    void ForcerPointDeRestauration();
    void InitAffichage();
    void SetModeUndoRedo(bool b);
    void PreparerValeurUndo();
    bool SaisieModifiee();
    bool AffichageMultiple() const { return FAffiMult; }
    bool Fundoing() const { return FUndoing; }

    // Ce que montre un affichage fusionné remplace le champ de l'objet, ce
    // qu'il laisse vide garde le champ propre de l'objet.
    static QString LectureFusionnee(const QString& Orig, const QString& Affi, QChar sep);
    // Les champs de Affi qui diffèrent de ceux de Data au même rang
    // deviennent vides.
    static QString AffichageFusionne(const QString& Affi, const QString& Data, QChar sep);

    QWidget* BRCdS;
    QPointer<TDataControl> BRDataControl;
    QString BRURtext;
    TdcAfficherEvent BROnAfficher;
    TAfficherCdS BROnAfficherCdS;
    TLireCdS BROnLireCdS;
    TLireEtatCdS BROnLireEtatCdS;
    QString BRValeurTexteTemp;
    QString BRZS;       // valeurs échappées, chacune suivie de U+0003
    QString BRValPrec;  // idem
    bool BRModeUndoRedo = false;
    qint32 BRNumRaff = 0;
    bool dcModif = false;

private:
    bool FUndoing = false;
    // Lu par une lecture depuis le dernier affichage, avec ce texte : un
    // second contrôle avant l'affichage ne compte que ce qui a changé
    // depuis (sinon il empilerait un enregistrement qui ne défait rien).
    bool FLu = false;
    QString FValeurLue;
    friend class TDataControl;
    bool FnvAffFiche = true;
    bool FinitAff = true;
    bool FAffiMult = false;
};

// ---------------------------------------------------------------- Contrôles liés

// Champ typé lié : sa valeur ne passe que par AfficherValeur… et
// LireValeur… ; son texte ne se lit ni ne s'écrit directement.
class TdcGenEdit : public TCustomGenEdit {
    Q_OBJECT
public:
    explicit TdcGenEdit(QWidget* parent = nullptr);
    ~TdcGenEdit() override;

    TDataControl* DataControl() const;
    void SetDataControl(TDataControl* dc);
    QString URtext() const;
    void SetURtext(const QString& t);
    bool RefuserSaisieMult() const { return FRefuserSaisieMult; }
    void SetRefuserSaisieMult(bool r) { FRefuserSaisieMult = r; }
    void SetOndcAfficher(TdcAfficherEvent e);
    TdcBaseRelais* Relais() const { return FBRel.get(); }

    void AfficherValeurI(qint32 value);
    void AfficherValeurD(double value);
    void AfficherValeurDT(double value);
    void AfficherValeurS(const QString& value);
    // Une valeur affichée qui ne se convertit pas lève EErrConversion.
    void LireValeurI(qint32& value);
    void LireValeurD(double& value);
    void LireValeurDT(double& value);
    void LireValeurS(QString& value);
    // Comme si l'utilisateur avait tapé le texte puis quitté le champ.
    void TypeText(const QString& text);
    bool AffichageMultiple() const;
    bool ValOK() const override;

    // Accès interdits au texte : lèvent EErreur « <nom> : l'accès à la
    // propriété Text est interdit ».
    QString text() const;
    void setText(const QString& t);
    QString Text() const;
    void SetText(const QString& t);

protected:
    void ApresCollage() override;
    // Le contrôleur enregistre la valeur calculée aussitôt que la fenêtre
    // du champ est de nouveau active (la boîte de saisie vient de la
    // quitter).
    void ApresExpression() override;
    bool VideSansErreur() const override { return FMultiple; }

private:
    std::unique_ptr<TdcBaseRelais> FBRel;
    bool FRefuserSaisieMult = false;
    // Montré « multiple » : valeurs différentes entre les objets édités.
    bool FMultiple = false;
    QString savAff;
    QPointer<QObject> FAttenteActivation;
    bool FSaisieSignalee = false;
};

// Mémo lié. Son texte voyage avec des fins de ligne CR LF et se lit brut
// (les espaces insécables restent).
class TdcMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TdcMemo(QWidget* parent = nullptr);
    ~TdcMemo() override;

    TDataControl* DataControl() const;
    void SetDataControl(TDataControl* dc);
    QString URtext() const;
    void SetURtext(const QString& t);
    bool RefuserSaisieMult() const { return FRefuserSaisieMult; }
    void SetRefuserSaisieMult(bool r) { FRefuserSaisieMult = r; }
    TdcBaseRelais* Relais() const { return FBRel.get(); }

    void AfficherValeur(const QString& value);
    void LireValeur(QString& value);
    // Écrit le texte puis fait enregistrer le changement aussitôt.
    void TypeText(const QString& texte);
    bool AffichageMultiple() const;

    // Accès interdits : lèvent EErreur « <nom> : l'accès à la propriété
    // Lines est interdit ».
    QString toPlainText() const;
    void setPlainText(const QString& t);
    QString Text() const;
    void SetText(const QString& t);
    QStringList Lines() const;

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Écrit le texte, fins de ligne LF ; rend le texte du document.
    QString EcrireTexteBrut(const QString& texte);
    // Texte du document, fins de ligne LF.
    QString TexteDocument() const;
    // Texte du document, fins de ligne CR LF.
    QString LireTexteBrut() const;

    std::unique_ptr<TdcBaseRelais> FBRel;
    // Texte montré, fins de ligne LF.
    QString savAff;
    // Texte du document (LF) tant qu'il ne change pas, et le texte écrit
    // qui l'a donné : le relire d'un document de milliers de lignes à
    // chaque affichage et à chaque contrôle des changements coûterait plus
    // que le calcul.
    mutable QString FTexteConnu;
    mutable bool FTexteConnuValide = false;
    mutable QString FDernierEcrit;
    bool FRefuserSaisieMult = false;
    bool FSaisieSignalee = false;
};
