#pragma once
// Opérations générales sur les dossiers, les fichiers, l'identité de
// l'utilisateur, le curseur de la souris et le bureau : la couche qui parle
// au système. Tout tourne sur le fil de l'interface. Le curseur et
// l'ouverture d'un document par le bureau passent par des fonctions que
// l'interface graphique installe : la bibliothèque reste sur QtCore.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QDate;
class QIODevice;

// ---------------------------------------------------------------- Dossiers et chemins

// Dossier de l'exécutable, terminé par le séparateur.
QString DossierAppli();
// Forme absolue et nettoyée du chemin (relatif au dossier courant). Il n'y a
// pas de lettre de lecteur ici : le chemin absolu est déjà le même pour tous
// les utilisateurs d'un partage monté au même endroit. Vide pour un chemin
// vide.
QString CheminAbsoluReseau(const QString& chemin);
// Dossier sous une forme unique : texte vide -> dossier courant ; forme
// absolue nettoyée ; sans séparateur final, sauf pour la racine.
QString NormaliserDossier(const QString& texte);

// Morceaux d'un chemin : lecteur (toujours vide ici), dossier avec son
// séparateur final, nom sans extension, extension sans son point.
struct TPartiesChemin {
    QString lecteur;
    QString dossier;
    QString nom;
    QString extension;
};
TPartiesChemin DecomposerChemin(const QString& chemin);

// ---------------------------------------------------------------- Fichiers

// Vrai quand les droits du fichier n'accordent l'écriture à personne (ni
// propriétaire, ni groupe, ni autres) : c'est l'attribut « lecture seule »
// d'ici. On ne demande pas si l'utilisateur courant peut écrire : root le
// peut toujours.
bool FichierEnLectureSeule(const QString& fichier);
// « dossier non accessible en écriture : » et le dossier de fichier quand
// ce processus ne peut rien y créer (droits, système de fichiers monté en
// lecture seule) ; vide sinon. Dit la vraie cause d'une écriture refusée.
QString MessageDossierNonInscriptible(const QString& fichier);

// Attributs d'une entrée de dossier pour ChercherFichiers. Les entrées
// cachées (nom commençant par un point), système (ni fichier ordinaire ni
// dossier : tube, socket, périphérique, lien cassé) et les dossiers ne sont
// trouvés que si le masque les nomme ; les autres le sont toujours.
enum : int {
    faLectureSeule = 0x01,
    faCache = 0x02,
    faSysteme = 0x04,
    faDossier = 0x10,
    faArchive = 0x20,  // fichier ordinaire
    faTous = 0x3F,
};

// Données de recherche d'une entrée trouvée.
struct TDonneesRecherche {
    QDateTime Date;      // dernière écriture, comme Ecriture
    qint64 Taille = 0;
    int Attributs = 0;
    QDateTime Creation;  // naissance quand le système la garde, sinon dernier changement d'état
    QDateTime Acces;
    QDateTime Ecriture;
};

// Filtre facultatif : le nom nu de l'entrée et ses données.
using TFiltreRecherche = std::function<bool(const QString& nom, const TDonneesRecherche& donnees)>;

// Entrées du dossier du motif dont le nom répond au motif (« * » et « ? »,
// sans distinction de casse), dans l'ordre du système. Quand l'extension du
// motif n'a ni « ? » ni « * », une entrée d'une autre extension (comparée en
// majuscules) est écartée. Une entrée doit avoir tous les attributs requis
// et passer le filtre. Avec `avecDossier`, chaque nom est précédé du dossier
// du motif ; avec `donnees`, chaque nom a ses données au même rang. Rend le
// nombre de noms. Le sablier s'affiche pendant la recherche.
int ChercherFichiers(const QString& motif, int masque, int requis, bool avecDossier,
                     QStringList& noms, QList<TDonneesRecherche>* donnees = nullptr,
                     const TFiltreRecherche& filtre = {});
// Les mêmes noms en un texte, un par ligne séparée par CR LF, sans fin de
// ligne finale.
QString ChercherFichiers(const QString& motif, int masque, int requis, bool avecDossier,
                         const TFiltreRecherche& filtre = {});

// ---------------------------------------------------------------- Ouverture par le bureau

// Ouverture d'un fichier par le programme que le bureau lui associe.
// `parametres` est une ligne de paramètres (entre guillemets quand il le
// faut) ; rend un code : plus de 32 pour une réussite, sinon un code de la
// table de RaisonEchecOuverture.
using TOuvertureBureau = std::function<int(const QString& fichier, const QString& parametres,
                                           const QString& dossierTravail, bool avecProprietaire)>;
// Installe l'ouverture par le bureau (l'interface graphique la fait passer
// par QDesktopServices) ; nullptr rétablit celle par défaut. Rend la
// précédente (jamais nulle).
TOuvertureBureau InstallerOuvertureBureau(TOuvertureBureau ouverture);
// Ouverture par défaut : xdg-open lancé détaché, avec une liste d'arguments.
// Les paramètres ne passent pas par l'« ouvrir » du bureau, qui ne prend que
// le document. Fichier absent 2, dossier de travail absent 3, fichier
// illisible 5, aucune application associée à son type 31, xdg-open
// introuvable 32 ; 33 quand le lancement a eu lieu.
int OuvertureBureauParDefaut(const QString& fichier, const QString& parametres,
                             const QString& dossierTravail, bool avecProprietaire);
// Raison d'un échec d'ouverture pour un code de 32 ou moins.
QString RaisonEchecOuverture(int code);
// Fait ouvrir le fichier par le bureau. Paramètres ôtés de leurs blancs et
// mis entre guillemets s'ils n'y sont pas ; dossier de travail donné (sans
// séparateur final) ou, à défaut, celui du fichier. Un échec montre le
// fichier, « :\r » et la raison, et rend 0 ; sinon rend le code du bureau.
int OuvrirDocument(const QString& dossier, const QString& fichier, const QString& parametres,
                   bool proprietaire);

// ---------------------------------------------------------------- Identité

// Nom de l'utilisateur connecté, en majuscules. Vide, après un message
// montrant l'erreur du système, quand il ne peut être lu.
QString NomUtilisateur();
// Nom de l'ordinateur, en majuscules ; vide après un message en cas d'échec.
QString NomOrdinateur();

// ---------------------------------------------------------------- Curseur et attente

// Numéros de curseur : ceux de Qt::CursorShape, plus curDefaut qui rend à
// chaque fenêtre son propre curseur.
constexpr int curDefaut = -1;
constexpr int curFleche = 0;   // Qt::ArrowCursor
constexpr int curSablier = 3;  // Qt::WaitCursor

// Accès au curseur montré : l'interface graphique installe le sien ; celui
// par défaut ne fait que retenir le dernier numéro montré.
struct TPiloteCurseur {
    std::function<int()> Lire;
    std::function<void(int curseur)> Montrer;
};
// Rend le précédent (vide pour celui par défaut) ; un pilote incomplet
// rétablit celui par défaut.
TPiloteCurseur InstallerPiloteCurseur(TPiloteCurseur pilote);
// Le curseur montré, selon le pilote installé.
int CurseurCourant();

// Pile des curseurs : un texte de numéros séparés par des blancs, le plus
// récent en tête. Empiler garde le curseur courant et montre le nouveau ;
// dépiler remontre le dernier gardé (un numéro illisible donne curDefaut) ;
// dépiler une pile vide ne change rien. Avec un pilote installé, les
// messages en attente sont traités pour que le changement se voie aussitôt.
void EmpilerCurseur(int curseur);
void DepilerCurseur();
QString PileCurseurs();

// Curseur empilé pour la durée d'une portée.
class TCurseurTemporaire {
public:
    explicit TCurseurTemporaire(int curseur) { EmpilerCurseur(curseur); }
    ~TCurseurTemporaire() { DepilerCurseur(); }
    TCurseurTemporaire(const TCurseurTemporaire&) = delete;
    TCurseurTemporaire& operator=(const TCurseurTemporaire&) = delete;
};

// Rend la main après `millisecondes` de temps écoulé, en traitant les
// messages de l'interface et en dormant 10 ms entre deux regards.
void Attendre(int millisecondes);

// Question Oui / Non par le port d'interaction, curseur flèche pendant la
// question. Vrai pour Oui.
bool QuestionOuiNon(const QString& texte);

// ---------------------------------------------------------------- Dates

// Séparateur de date de l'utilisateur (celui de son format court), « / » à
// défaut.
QString SeparateurDate();
// « jj/mm/aa » avec le séparateur de date de l'utilisateur.
QString FormaterDate(const QDate& date);

// ---------------------------------------------------------------- Flux

// Le reste du flux, de la position courante à la fin, lu comme du texte
// ANSI (Windows-1252).
QString LireResteFlux(QIODevice& flux);
// Écrit le texte en ANSI, sans terminateur. Une écriture incomplète lève
// EErrEntreeSortie.
void EcrireTexteFlux(QIODevice& flux, const QString& texte);
