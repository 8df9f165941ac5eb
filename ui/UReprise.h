#pragma once
// Reprise après un arrêt anormal : la copie automatique d'un document
// (son chemin suivi de « .SVG »), ou celle d'un document jamais enregistré
// (« non enregistré.KVR.SVG » dans le dossier courant), qu'une fin normale
// aurait supprimée.
#include <QString>

// Chemin de la copie automatique du document PF.
QString NomCopieAuto(const QString& PF);
// Copie automatique d'un document jamais enregistré, dans le dossier
// courant, pour l'extension donnée (sans point).
QString CopieSansNom(const QString& extension);
// Vrai quand la copie automatique de PF existe, n'est pas plus ancienne que
// lui et n'a pas le même contenu : elle tient des saisies que le document
// n'a pas.
bool CopieAReprendre(const QString& PF);

// Textes des questions.
QString QuestionRepriseDocument(const QString& PF);
QString QuestionRepriseSansNom(const QString& copie);
