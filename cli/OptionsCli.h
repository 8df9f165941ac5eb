#pragma once
// Messages français des erreurs de ligne de commande que QCommandLineParser
// ne dit qu'en anglais.
#include <QString>
#include <QStringList>

class QCommandLineParser;

// Le message d'un échec de p.parse(args) : option inconnue (telle que
// tapée), valeur manquante après une option à valeur, drapeau écrit avec
// « = », sinon « ligne de commande invalide ». `optionsAValeur` : les noms
// (sans tirets) des options qui prennent une valeur.
QString MessageLigneInvalide(const QCommandLineParser& p, const QStringList& args,
                             const QStringList& optionsAValeur);
