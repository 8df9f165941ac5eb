#pragma once
// Images PNG du dessin de la section, écrites par les modes du programme en
// lot : options --png DOSSIER, --taille LxH, --sans-contraintes et --noyau, noms de
// fichiers sûrs et uniques tirés des noms des onglets.
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class TDonneesAppli;

// Options d'images qui attendent une valeur (sans leurs tirets).
const QStringList& OptionsImagesAValeur();
// Leur ligne d'usage, à la suite de celle d'un mode.
const QString UsageImages =
    QStringLiteral(" [--png DOSSIER [--taille LxH] [--sans-contraintes] [--noyau]]");

// Nom de fichier (sans extension) tiré d'un nom d'onglet : ni séparateur de
// chemin, ni « .. », ni caractère de commande, ni point en tête, ni nom de
// périphérique réservé, longueur bornée ; jamais vide. Il ne peut désigner
// qu'un fichier du dossier choisi.
QString NomFichierSur(const QString& nom);

class TImagesCalcul {
public:
    // Taille par défaut, celle de la boîte à peindre de la fenêtre de calcul.
    static constexpr QSize TailleDefaut{550, 450};
    // Plus grand côté accepté, en pixels.
    static constexpr int CoteMax = 5000;

    QString Dossier; // vide : aucune image demandée
    QSize Taille = TailleDefaut;
    bool SansContraintes = false;
    // Le noyau central tracé en plus du dessin ordinaire.
    bool Noyau = false;

    // Déclare --png, --taille, --sans-contraintes et --noyau.
    static void AjouterOptions(QCommandLineParser& p);
    // Lit les options déclarées et crée le dossier s'il manque. Faux avec le
    // message d'une erreur d'usage.
    bool LireOptions(const QCommandLineParser& p, QString& erreur);
    bool Demandees() const { return !Dossier.isEmpty(); }

    // Écrit le dessin de l'enregistrement dans DOSSIER/<nom sûr>.png ; deux
    // noms qui donnent le même fichier au cours d'une exécution ne
    // s'écrasent pas : le second reçoit « (2) », puis « (3) »… Rend le
    // chemin écrit, ou une chaîne vide avec le message de l'échec.
    QString Ecrire(const TDonneesAppli& DA, const QString& nom, QString& erreur);

private:
    // Noms déjà écrits, sans distinction de casse (systèmes de fichiers qui
    // n'en font pas).
    QSet<QString> FNomsPris;
    QString NomUnique(const QString& base);
};
