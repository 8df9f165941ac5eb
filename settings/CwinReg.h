#pragma once
// Composant de réglages d'une fenêtre (« WR ») : un QObject enfant de sa
// fenêtre, qui retient la place de la fenêtre et ses propres valeurs d'une
// session à l'autre. Toutes les valeurs vivent dans le magasin du composant
// de la fenêtre principale ; les autres composants y lisent et y écrivent.
// Les messages et les questions passent par le port d'interaction.
#include "settings/Associer.h"
#include "settings/MagasinReg.h"
#include "settings/ParamINI.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>


class TWinReg : public QObject {
    Q_OBJECT
public:
    // `owner` doit être une fenêtre (widget de premier niveau) ; sinon le
    // message « WinReg : Owner <> TForm : » suivi de son nom est montré et
    // le composant reste sans fenêtre.
    explicit TWinReg(QObject* owner);
    ~TWinReg() override;

    // ------------------------------------------------------------ Propriétés
    QString NomAppli;             // vide : nom de l'exécutable sans extension
    QString CleFiche;             // clé de la fenêtre (son objectName)
    QString CleConfig;            // « CONFIG_n », vide pour la configuration 0
    int NumConfig = 0;
    bool fichierINI = false;
    QString PathINILecGenerique;
    bool OuvrirReduit = false;
    int PixelsPerInchDsgn = 96;
    TAutoFile AutoFile1, AutoFile2, AutoFile3;
    // Dossier des fichiers INI : celui de l'exécutable (les tests en donnent
    // un autre).
    QString DossierINI;
    // Fenêtre faite au démarrage : ChargeReg et RangeReg la visitent. Vrai
    // pour un composant créé avant le ChargeReg du détenteur, faux après
    // (fenêtres faites à la demande, qui se chargent et se rangent seules).
    bool FenetreDeDemarrage = true;

    // ------------------------------------------------------------ Événements
    std::function<void()> OnChargeReg;
    std::function<void()> OnRangeReg;
    std::function<void(int index, void* pdata)> OnMajFiche;

    // ------------------------------------------------------------ État
    bool LoadOK() const { return FLoadOK; }
    bool InitAlign() const;
    QWidget* Fenetre() const { return FFenetre; }
    // Le détenteur du magasin (composant de la fenêtre principale).
    TWinReg* mainWR() const;
    TMagasinReg& Magasin();
    // NomAppli, ou le nom de l'exécutable sans extension quand il est vide.
    QString NomAppliEffectif() const;
    // Le lieu des réglages de la configuration courante.
    TLieuReglages Lieu() const;

    // ------------------------------------------------------------ Valeurs
    // Valeurs de la fenêtre (clé CleFiche) dans le magasin, en mémoire
    // seulement jusqu'à la prochaine sauvegarde. Un texte qui n'est pas un
    // nombre se lit comme le défaut ; PutDouble d'un réel non fini lève
    // EErrArithmetique.
    QString GetStr(const QString& NomValeur) const;
    int GetLong(const QString& NomValeur, int defaut) const;
    double GetDouble(const QString& NomValeur, double defaut) const;
    void PutStr(const QString& NomValeur, const QString& DonneesValeur);
    void PutLong(const QString& NomValeur, int DonneesValeur);
    void PutDouble(const QString& NomValeur, double DonneesValeur);
    // PutStr, puis cette seule valeur écrite tout de suite là où vivent les
    // réglages (registre ; en INI, le fichier entier), une fois le magasin
    // chargé. Un échec d'écriture est montré.
    void PutStrAussitot(const QString& NomValeur, const QString& DonneesValeur);

    // ------------------------------------------------------------ Chargement et sauvegarde
    // Au démarrage, sur le composant de la fenêtre principale : lit tout le
    // magasin de la configuration `numcfg` puis charge chaque fenêtre faite
    // au démarrage, dans l'ordre de création. Les erreurs sont montrées.
    void ChargeReg(int numcfg);
    // À la fin : range chaque fenêtre faite au démarrage puis écrit tout le
    // magasin ; `numcfg` négatif garde la configuration. Rien avant un
    // chargement réussi. Rend faux quand l'écriture a échoué (erreur
    // montrée), vrai sinon, même quand il n'y avait rien à écrire.
    bool RangeReg(int numcfg);
    // Une fenêtre seule, entre le magasin et la fenêtre ; les erreurs sont
    // tues.
    void ChargeFenReg(const QString& CleFicheForcee = QString());
    void RangeFenReg();
    // Une fenêtre faite à la demande : chargement depuis le magasin ;
    // rangement puis écriture de tout le magasin (seulement s'il a été
    // chargé en entier), même valeur rendue que RangeReg.
    void ChargeRegLocal(int numcfg);
    bool RangeRegLocal(int numcfg);

    // ------------------------------------------------------------ Divers
    // Enregistre AutoFile1 à 3 auprès du bureau (settings/Associer.h).
    void Associer();
    // OnMajFiche du premier composant de chaque fenêtre ; l'erreur d'une
    // fenêtre est montrée (« nom : message ») et la suivante est appelée.
    void MettreAJourFiches(int index, void* pdata);
    // Clé de la fenêtre sans espaces, ou son nom quand elle est vide.
    void SetCleFiche(const QString& cle);

    // Accès directs à la clé d'application, hors du magasin ; PutAsyncStr
    // écrit aussitôt (EErrEntreeSortie en cas d'échec) et met à jour la
    // valeur propre du magasin qui en venait.
    QString GetAsyncStr(const QString& NomValeur) const;
    void PutAsyncStr(const QString& NomValeur, const QString& DonneesValeur);
    bool ExisteCleAppli() const;
    static QString GetGLBStr(const QString& NomValeur);
    static void PutGLBStr(const QString& NomValeur, const QString& DonneesValeur);
    static void UpdateGLB(bool verbose);

    bool LoadINI(const QString& NF);
    void SaveINI(const QString& NF);
    QString GetINIStr(const QString& NomValeur) const;
    void PutINIStr(const QString& NomValeur, const QString& DonneesValeur);

    // ------------------------------------------------------------ Points d'accroche
    // Touche Ctrl enfoncée au chargement (l'une ou l'autre : Qt ne les
    // distingue pas). Rend le précédent ; vide rétablit le vrai test.
    using TTestCtrl = std::function<bool()>;
    static TTestCtrl InstallerTestCtrl(TTestCtrl test);
    // Fenêtre principale : par défaut celle du premier composant encore en
    // vie. nullptr rétablit ce choix.
    static void DefinirFenetrePrincipale(QWidget* fenetre);
    static QWidget* FenetrePrincipale();

    // Rectangle intérieur `r` d'une fenêtre (sans son cadre `cadre`) ramené
    // dans la zone utile `zone` d'un écran, cadre et barre de titre compris :
    // réduit à la zone (jamais sous `minimum`), puis déplacé ; le haut passe
    // en dernier, la barre de titre reste à portée.
    static QRect RamenerDansZone(QRect r, const QMargins& cadre, const QRect& zone, const QSize& minimum);
    // Zone utile de l'écran où tombe le rectangle `r` (cadre compris) :
    // l'écran de son centre, sinon celui qu'il couvre le plus, sinon
    // l'écran principal (rectangle rangé sur un écran débranché).
    static QRect ZoneUtile(const QRect& r);
    // Cadre d'une fenêtre pas encore montrée (le système ne le donne qu'une
    // fois la fenêtre affichée).
    static QMargins CadreEstime();
    // Ramène une fenêtre de premier niveau sur l'écran où elle tombe.
    static void RamenerSurEcran(QWidget* fenetre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QPointer<QWidget> FFenetre;
    QPointer<TWinReg> FMainWR;
    TMagasinReg FMagasin;
    TParamINI FPrmIni;
    bool FLoadOK = false;
    bool FInitAlign = false;
    bool FDetenteur = false;  // a fait le ChargeReg : détient le magasin

    TWinReg* Detenteur();
    void ChargerLeRegistre();
    void RangerLeRegistre();
    // Chargement et sauvegarde d'une fenêtre qui laissent passer les erreurs.
    void ChargerFenetre(const QString& CleFicheForcee);
    void RangerFenetre();
    // Le détenteur écrit tout le magasin, s'il a été chargé ; une erreur est
    // montrée et rend faux.
    bool EcrireMagasin();
    void FixerConfig(int numcfg);
    QString NomFenetre() const;
    QList<TWinReg*> ComposantsDeDemarrage() const;
};
