#pragma once
// Récapitulatif d'un document : une ligne par calcul, dans l'ordre des
// onglets (torseur, excentricités, plus grande contrainte, part comprimée,
// état) et, quand la contrainte admissible du sol est donnée, le rapport
// σmax/σadm. Ses textes servent à la fenêtre (copie vers un tableur), au
// programme en lot (texte aligné, CSV, JSON) et au rapport imprimé.
#include "calc/USynthese.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class TEtatRecap { Solution, PasDeSolution, PasDeConvergence, DonneesRefusees, Illisible };

// « solution », « pas de solution », « pas de convergence », « données
// refusées », « illisible ».
QString TexteEtat(TEtatRecap etat);
// Le même dans la langue des sorties (tableaux, rapport) ; TexteEtat reste
// le code des sorties JSON, le même dans toutes les langues.
QString TexteEtatSortie(TEtatRecap etat);

struct TLigneRecap {
    QString onglet;
    QString repere;
    double N = 0.0;
    double Mx = 0.0;
    double My = 0.0;
    TEtatRecap etat = TEtatRecap::PasDeSolution;
    // Ligne d'état du calcul, ou raison de l'illisibilité.
    QString statut;
    TSyntheseCalcul synthese;
};

// La ligne d'un calcul, refait sur une copie de son enregistrement comme
// quand la fenêtre de calcul le montre : les champs sont d'abord validés
// (un refus donne « données refusées »), puis le calcul est fait.
// L'enregistrement n'est pas touché.
TLigneRecap LigneRecap(const QString& nomtab, const TDonneesAppli& DA);
// La ligne d'un calcul du fichier qui n'a pu être lu.
TLigneRecap LigneIllisible(const QString& nomtab, const QString& raison);

// Contrainte admissible : un réel fini > 0 (MPa), point décimal. Le texte
// vide veut dire « non donnée » et se lit comme valide, sans valeur.
bool ContrainteAdmissibleValide(const QString& texte);
std::optional<double> LireContrainteAdmissible(const QString& texte);

struct TRecapitulatif {
    QList<TLigneRecap> lignes;
    std::optional<double> sigmaAdm; // MPa

    // σmax/σadm d'une ligne résolue, quand σadm est donnée.
    std::optional<double> Rapport(const TLigneRecap& l) const;
    // Ligne à signaler (en rouge) : sans solution, ou σmax > σadm.
    bool Defaillante(const TLigneRecap& l) const;
    // Vrai quand aucune ligne n'est défaillante.
    bool Conforme() const;
    // Index de la ligne résolue de plus grande σmax, de plus petite part
    // comprimée ; −1 sans ligne résolue.
    int IndexCtrMax() const;
    int IndexPartMin() const;

    // Titres des colonnes ; la dernière, « σmax/σadm », seulement quand σadm
    // est donnée.
    QStringList Entete() const;
    // Textes des cellules d'une ligne, point décimal ; vides pour une
    // grandeur sans valeur.
    QStringList Cellules(const TLigneRecap& l) const;
    // Vrai pour les colonnes de nombres (cadrées à droite).
    bool ColonneNumerique(int colonne) const;

    // Une ligne de titres puis une ligne par calcul, fins de ligne LF.
    QString TexteTabule() const;   // séparateur tabulation (tableur)
    QString TexteCsv() const;      // séparateur « ; », champs cités au besoin
    QString TexteAligne() const;   // colonnes alignées par des espaces
    // Un objet par calcul, nombres en pleine précision, null sans valeur.
    QJsonArray Json() const;
    // « σmax la plus grande : … ; zone comprimée la plus petite : … », vide
    // sans ligne résolue.
    QString TexteExtremes() const;
};
