#pragma once
// Verrous des documents ouverts en écriture : à côté du document, un
// fichier verrou que ce processus garde ouvert et verrouillé (flock) tant que
// le document est ouvert. Ici un fichier ouvert peut être supprimé : c'est
// le verrou exclusif du fichier ouvert, et non l'échec d'une suppression,
// qui dit qu'un autre tient le document. flock appartient au fichier ouvert :
// un second verrou du même document dans ce même processus échoue aussi.
#include <QString>

#include <functional>

// Nom du fichier verrou d'un document : chemin ôté de ses blancs, rendu
// absolu, nom de fichier en minuscules, « ~ » après le point de
// l'extension (« .~ » ajouté sans extension). Vide pour un chemin blanc.
QString NomFichierVerrou(const QString& PF);

// Nom qui marque un verrou : mode 1 le nom de l'ordinateur, mode 2 celui de
// l'utilisateur, en majuscules. Faux pour tout autre mode.
bool NomDetenteurVerrou(int mode, QString& nom);

// Contenu d'un fichier verrou : 65 octets, un octet de longueur n (64 au
// plus), les n caractères du nom en ANSI, des zéros ensuite.
QByteArray ContenuFichierVerrou(const QString& detenteur);

// Vrai quand ce processus tient désormais le verrou du document. Jusqu'à 10
// tentatives séparées de 250 ms tant qu'un autre tient le fichier verrou ;
// un fichier verrou laissé par un processus terminé est repris aussitôt.
bool VerrouillerAccesAuFichier(const QString& PF, int mode);
// Libère le verrou du document s'il est tenu par ce processus.
void DeverrouillerAccesAuFichier(const QString& PF);
// Libère tous les verrous, le dernier pris d'abord (fin du programme ; fait
// aussi d'office à la sortie normale du processus).
void DeverrouillerTousLesAcces();

// Attente entre deux tentatives (Attendre par défaut : l'interface reste
// vivante). Rend la précédente ; nullptr rétablit celle par défaut.
using TAttenteVerrou = std::function<void(int millisecondes)>;
TAttenteVerrou InstallerAttenteVerrou(TAttenteVerrou attente);

// Appelée à chaque tentative entre l'ouverture du fichier verrou et le
// contrôle que son nom désigne encore le fichier ouvert, avec ce nom (rien
// par défaut) : les tests y jouent le détenteur qui libère ou le tiers qui
// remplace le fichier à ce moment-là. Rend la précédente ; nullptr n'appelle
// plus rien.
using TCourseVerrou = std::function<void(const QString& nomVerrou)>;
TCourseVerrou InstallerCourseVerrou(TCourseVerrou course);
