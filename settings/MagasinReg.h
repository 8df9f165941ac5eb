#pragma once
// Le magasin des réglages : toutes les valeurs de toutes les fenêtres, en
// mémoire, lues une fois au démarrage et écrites une fois à la fin, dans le
// registre (QSettings natif) ou dans un fichier texte INI du programme.
//
// Une clé est la clé de fenêtre, une tabulation et le nom de la valeur ; une
// clé sans tabulation est une valeur de la clé de configuration elle-même.
// Les clés se comparent sans égard à la casse ; les valeurs sont des textes.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// Où vivent les réglages d'une configuration.
struct TLieuReglages {
    QString NomAppli;            // nom de la clé d'application (jamais vide)
    QString CleConfig;           // « CONFIG_n », vide pour la configuration 0
    bool FichierINI = false;     // fichier texte au lieu du registre
    QString DossierINI;          // dossier des fichiers INI, séparateur final compris
    QString Utilisateur;         // nom de l'utilisateur, en majuscules
    QString PathINILecGenerique; // dernier fichier INI à lire quand aucun autre n'existe
};

class TMagasinReg {
public:
    // Clé d'une valeur d'une fenêtre.
    static QString Cle(const QString& cleFiche, const QString& nomValeur);

    // Valeur de la clé, texte vide quand elle manque.
    QString Lire(const QString& cle) const;
    bool Existe(const QString& cle) const;
    // Crée l'entrée au besoin ; une clé existante garde sa casse d'origine.
    void Ecrire(const QString& cle, const QString& valeur);
    void Vider();
    qsizetype Nombre() const { return FEntrees.size(); }
    // Les entrées (clé telle qu'écrite la première fois, valeur) dans l'ordre
    // des clés, sans égard à la casse.
    QList<QPair<QString, QString>> Entrees() const;

    // Lecture de tout le magasin (vidé d'abord). Mode INI : le premier
    // candidat non vide ; aucun : le registre. Registre : la clé de la
    // configuration, ou à défaut celle de l'application, avec un niveau de
    // sous-clés. Un registre illisible ou mal formé lève EErrEntreeSortie
    // (rien ne doit alors être réécrit par-dessus).
    void Charger(const TLieuReglages& lieu);
    // Écriture de tout le magasin : registre (chaque entrée de fenêtre sous
    // la configuration du lieu, les valeurs propres là d'où elles venaient)
    // ou fichier INI remplacé d'un bloc. Un échec lève EErrEntreeSortie.
    void Ranger(const TLieuReglages& lieu) const;
    // Écriture d'une seule entrée, là où Ranger l'écrirait ; en INI, le
    // fichier entier (il s'écrit d'un bloc). Un échec lève EErrEntreeSortie.
    void RangerEntree(const TLieuReglages& lieu, const QString& cle) const;

    // Texte INI du magasin : pour chaque entrée, la clé, CR LF, puis la
    // valeur en bloc délimité sur plusieurs lignes.
    QString TexteINI() const;
    // Ajoute au magasin les entrées d'un texte INI ; une ligne de clé vide
    // arrête la lecture.
    void LireTexteINI(QString texte);

    // Une valeur propre de la clé d'application vient d'y être écrite
    // directement : l'entrée qui en est venue la suit, pour que la fin de
    // la session ne remette pas l'ancienne.
    void SuivreValeurAppli(const QString& nomValeur, const QString& valeur);

    // Groupe (chemin QSettings) d'où les valeurs propres ont été lues : vide
    // pour la clé d'application, sinon la clé de configuration.
    QString GroupeRacine() const { return FGroupeRacine; }

private:
    struct TEntree {
        QString cle;
        QString valeur;
    };
    QMap<QString, TEntree> FEntrees;  // clé repliée -> entrée
    QString FGroupeRacine;
    bool FDuRegistre = false;         // lu dans le registre (et non en INI)

    static QString Replier(const QString& cle);
    void ChargerRegistre(const TLieuReglages& lieu);
    // `seule` non vide : cette clé seulement.
    void RangerRegistre(const TLieuReglages& lieu, const QString& seule = QString()) const;
};

// Nom du fichier INI d'une configuration : dossier + nom + « _ » +
// utilisateur (+ « _ » + configuration) + « .INI ».
QString NomFichierINI(const TLieuReglages& lieu);

// Texte d'une valeur lue par QSettings, quel qu'en soit le type : texte tel
// quel, entier en décimal, liste (virgule tapée sans guillemets) rejointe,
// tableau de 8 octets lu comme le réel fini qu'ils portent. Faux quand la
// valeur ne donne aucun texte (vide, autre tableau, réel non fini) : elle
// n'entre pas au magasin.
bool TexteValeurRegistre(const QVariant& valeur, QString& texte);
