#pragma once
// Récapitulatif des calculs sur la page du mémo : la contrainte admissible
// du sol du document (champ lié au contrôleur de données, donc annulable),
// un tableau d'une ligne par calcul dans l'ordre des onglets (triable ; un
// double clic ou Entrée ouvre le calcul ; lignes défaillantes en rouge), le
// bouton « Copier » (texte tabulé pour un tableur) et, dessous, la plus
// grande contrainte et la plus petite part comprimée.
#include "calc/URecapitulatif.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TCustomTabsZK;
class TDataControl;
class TdcGenEdit;

class TPnRecap : public QWidget {
    Q_OBJECT
public:
    explicit TPnRecap(QWidget* parent = nullptr);

    void LierControleur(TDataControl* DC);

    // La ligne d'un calcul, refaite seulement quand son enregistrement a
    // changé depuis la dernière demande.
    TLigneRecap Ligne(const QString& nomtab, const TDonneesAppli& DA);
    // Remplit le tableau ; onglets[i] est l'index de l'onglet de la ligne i.
    void Montrer(const TRecapitulatif& recap, const QList<int>& onglets);
    // Sans document : tableau et champ vides.
    void Vider();
    // Dit à côté du champ qu'un texte tapé pour σadm est refusé ; le texte
    // vide efface le message.
    void MontrerRefus(const QString& texte);

    // Le tableau tel que montré (ordre du tri compris), pour un tableur.
    QString TexteCopie() const;
    // « Copier » : le texte au presse-papiers ; faux sans ligne.
    bool BtCopierRecapClick();

    const TRecapitulatif& Recap() const { return FRecap; }

    // Double clic ou Entrée sur une ligne : l'index de son onglet.
    std::function<void(int onglet)> OnOuvrirOnglet;

    QLabel* LbSigmaAdm = nullptr;
    TdcGenEdit* GEdSigmaAdm = nullptr;
    QLabel* LbRefusSigmaAdm = nullptr;
    QPushButton* BtCopierRecap = nullptr;
    QTableWidget* TbRecap = nullptr;
    QLabel* LbExtremes = nullptr;

private:
    TRecapitulatif FRecap;
    QList<int> FOnglets;
    // Lignes déjà calculées, par texte d'enregistrement.
    QHash<QString, TLigneRecap> FCache;
};

// Sélectionne le seul onglet ix comme un clic sur lui (la sélection peut
// être refusée, comme celle d'un clic).
void SelectionnerOnglet(TCustomTabsZK& TC, int ix);
