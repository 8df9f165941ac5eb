#pragma once
// Option --langue NOM des modes de calcul du programme en lot : la langue de
// la note, de la ligne d'état, de la liste des résultats et du rapport, prise
// dans le fichier des textes des sorties posé à côté du programme. Sans
// l'option, la première langue du fichier, comme au lancement du programme
// de bureau.
#include <QString>

class QCommandLineParser;

// Ligne d'usage de l'option, à la suite de celle d'un mode.
const QString UsageLangue = QStringLiteral(" [--langue NOM]");
// Nom de l'option (sans tirets), qui attend une valeur.
const QString OptionLangue = QStringLiteral("langue");

void AjouterOptionLangue(QCommandLineParser& p);
// Lit le fichier des textes et rend courante la langue demandée. Faux avec le
// message d'une erreur d'usage : option répétée, nom vide, langue que le
// fichier n'a pas (le message donne celles qu'il a).
bool LireOptionLangue(const QCommandLineParser& p, QString& erreur);
