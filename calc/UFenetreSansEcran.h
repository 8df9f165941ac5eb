#pragma once
// Fenêtre de calcul sans écran : le programme en lot et les tests. Ses
// « champs » sont des textes, validés selon les mêmes règles que ceux de la
// fenêtre de bureau ; le mémo des résultats et la ligne d'état sont des
// textes que l'appelant lit.
#include "calc/UinterfaceAppli.h"

#include <QString>

class TFenetreCalculSansEcran : public TFenetreCalcul {
public:
    // Textes des champs, tels que montrés ou tapés.
    QString GEdRepere;
    QString GedMaxIter;
    QString GedPrec; // la précision multipliée par 10 000
    QString MmCoo;
    QString GEdN;
    QString GEdMx;
    QString GEdMy;

    // Mémo des résultats et ligne d'état.
    QString M;
    QString PnInfo;
    // Nombre de demandes de dessin de la section.
    int NbDessins = 0;
    // Dernier enregistrement montré ; non possédé.
    TDonneesAppli* DAactif = nullptr;

    void MontrerDonnees(TDonneesAppli& DA) override;
    void LireChamps(TDonneesAppli& DA) override;
    bool ChampValide(TChampFiche champ) override;
    void AfficherResultats(const QString& texte) override;
    void AfficherStatut(const QString& texte) override;
    void RedessinerSection() override;
};
