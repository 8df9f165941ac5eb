#pragma once
// Fenêtre « à propos » : la révision de l'exécutable et quelques lignes sur
// le programme. Elle se montre une fois au démarrage après chaque changement
// de révision, jusqu'à ce que l'utilisateur coche de ne plus la voir : ce
// choix est rangé sous le texte de la révision elle-même, si bien qu'un
// nouvel exécutable la remontre.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TWinReg;

// Texte de révision d'une version « a.b.c.d » (celle du projet, donnée à
// l'application) : « Révision a.b.c.d ». Les numéros manquants valent 0 ;
// une version vide ou illisible (plus de quatre numéros, numéro hors de 0 à
// 65535) donne « informations de révision non accessibles ».
QString TexteRevision(const QString& version);

class TFinfoRev : public QDialog {
    Q_OBJECT
public:
    // Sans argument : la fenêtre n'a pas de quoi se remplir ; message puis
    // fin du programme.
    TFinfoRev();
    // Fenêtre de premier niveau, sans propriétaire, pour la version donnée
    // (celle de l'application au démarrage) ; ses réglages sont lus aussitôt.
    explicit TFinfoRev(const QString& version);
    ~TFinfoRev() override;

    TWinReg* WR = nullptr;
    QLabel* LbRev = nullptr;
    QPlainTextEdit* MemoRev = nullptr;
    QCheckBox* CkBxNoAffi = nullptr;
    QPushButton* BtOK = nullptr;

    // Vrai entre la lecture des réglages et la décision du démarrage.
    bool initial = false;

    // Au démarrage : la fenêtre se montre si elle le doit, une seule fois.
    void InitialShow();
    // Commande « à propos » : toujours montrée.
    void MontrerAPropos();
    bool NoAffInfo() const;
    QString GetNumRevision() const { return FRevision; }

    void WRChargeReg();
    void WRRangeReg();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString FRevision;

    void Construire();
    void MontrerModal();
};
