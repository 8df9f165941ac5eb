#pragma once
// Rapport imprimé ou PDF d'un document : le mémo sur une première page quand
// il n'est pas vide, le récapitulatif des calculs quand tout le document est
// imprimé, puis, pour chaque calcul, une page (ou plus) avec un
// en-tête (chemin du document, onglet, repère, date), la note de calcul en
// police à pas fixe, sa ligne d'état et le dessin de la section peint en
// vecteurs sur le QPainter de l'imprimante ; « page n / m » au pied de
// chaque page. QtGui seulement : le programme en lot s'en sert aussi.
#include "calc/URecapitulatif.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class TDonneesAppli;

struct TCalculRapport {
    QString nomtab;
    // Non possédé ; lu seulement (note de l'état enregistré, dessin).
    const TDonneesAppli* DA = nullptr;
    // Ligne d'état du calcul, telle que la fenêtre de calcul la montre.
    QString statut;
};

struct TDocumentRapport {
    QString chemin;
    QString memo;
    QList<TCalculRapport> calculs;
    // Récapitulatif du document entier, après le mémo ; aucun pour une
    // sélection d'onglets.
    std::optional<TRecapitulatif> recap;
    QDateTime date = QDateTime::currentDateTime();
};

// Une page du rapport, avant d'être peinte : le mémo (calcul = PageMemo), le
// récapitulatif (PageRecap) ou un morceau d'un calcul.
constexpr int PageMemo = -1;
constexpr int PageRecap = -2;

struct TPageRapport {
    int calcul = PageMemo;
    QStringList lignes;
    // Zone du dessin en bas de page, en unités de la surface (0 : pas de
    // dessin sur cette page).
    int hauteurDessin = 0;
    // Taille en points de la police du corps.
    double taillePolice = 0;
    // Lignes à peindre en rouge (calculs défaillants du récapitulatif).
    QList<qsizetype> lignesRouges;
};

class TRapport {
public:
    explicit TRapport(TDocumentRapport doc);

    // Découpe le rapport en pages pour cette surface (taille, résolution),
    // puis les peint. La surface n'est pas encore peinte (QPdfWriter,
    // QPrinter prêt) ; rend faux quand le peintre n'a pu commencer.
    bool Peindre(QPagedPaintDevice& surface);

    // Pages de la dernière découpe.
    const QList<TPageRapport>& Pages() const { return FPages; }

    // Écrit le rapport en PDF A4 dans chemin, par un fichier temporaire
    // renommé à la fin (QSaveFile) : un échec laisse l'ancien fichier
    // intact. Faux avec le message de l'échec.
    bool EcrirePdf(const QString& chemin, QString& erreur);

    // Lignes de la note d'un calcul, sans les fins de ligne, suivies d'une
    // ligne vide et de sa ligne d'état.
    static QStringList LignesCalcul(const TCalculRapport& c);
    // Lignes du récapitulatif : titre, tableau aligné, extrêmes et contrainte
    // admissible ; rouges reçoit l'index des lignes des calculs défaillants.
    static QStringList LignesRecap(const TRecapitulatif& r, QList<qsizetype>* rouges = nullptr);

private:
    TDocumentRapport FDoc;
    QList<TPageRapport> FPages;

    void Decouper(QPagedPaintDevice& surface);
};

// Ligne d'état d'un calcul, obtenue en refaisant son calcul sur une copie de
// son enregistrement dans une fenêtre sans écran : l'enregistrement montré
// n'est pas touché.
QString StatutCalcul(const TDonneesAppli& DA);
