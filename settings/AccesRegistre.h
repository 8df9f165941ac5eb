#pragma once
// Accès directs au registre, hors du magasin : valeurs de la clé
// d'application, et valeurs partagées par les programmes de l'éditeur sous
// sa propre clé (« Vorn »).
#include <QString>

// Nom de l'éditeur, premier niveau de toutes les clés.
inline const QString NomEditeur = QStringLiteral("Vorn");

// Une valeur texte de la clé d'application ; vide quand elle manque.
QString GetAsyncStr(const QString& nomAppli, const QString& nomValeur);
// Écrit aussitôt une valeur texte dans la clé d'application (créée au
// besoin). Un échec lève EErrEntreeSortie.
void PutAsyncStr(const QString& nomAppli, const QString& nomValeur, const QString& donnees);
// Vrai quand la clé d'application existe.
bool ExisteCleAppli(const QString& nomAppli);

// Valeurs de la clé de l'éditeur.
QString GetGLBStr(const QString& nomValeur);
void PutGLBStr(const QString& nomValeur, const QString& donnees);
// Relit le fichier d'environnement partagé quand sa date a changé, et range
// ses lignes nom=valeur dans la clé de l'éditeur. Avec `verbose`, un fichier
// introuvable se cherche par la boîte d'ouverture.
void UpdateGLB(bool verbose);
