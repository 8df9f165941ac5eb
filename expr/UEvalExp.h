#pragma once
// Évaluateur d'expressions d'une ligne, aux opérateurs et fonctions en
// français (2*PI*RAC2(3)/4, (A < B) ET NON C…). Analyse et calcul en une
// seule passe, par priorité d'opérateurs sur deux piles ; aucun arbre n'est
// construit.
#include "expr/Valeur.h"

#include <QString>

#include <functional>
#include <memory>

// Crochet des variables : appelé avec le nom (en majuscules) ; rend une
// nouvelle valeur, ou rien quand le nom n'est pas une variable.
using TFonctionVariable = std::function<std::unique_ptr<Tvaleur>(const QString& nom)>;
// Crochet des fonctions : appelé pour un nom que la table des fonctions ne
// connaît pas (ou tout nom écrit après « ? ») avec ses arguments dans
// l'ordre ; rend une nouvelle valeur, ou rien quand le nom est inconnu.
using TFonctionAppel =
    std::function<std::unique_ptr<Tvaleur>(const QString& nom, const TValArray& arguments)>;

// Entier de version rendu par la fonction NUMVERSION.
extern int NumVersion;

// Table des fonctions intégrées : entrées « code*arité*NOM » suivies d'une
// espace, dans l'ordre des codes.
extern const QString TableFonctions;

// Évalue l'expression qui commence à `position` (1 = premier caractère).
// Vrai en cas de succès : `valeur` reçoit le résultat et `position` est
// juste après l'expression et les espaces qui la suivent ; le texte qui
// suit n'est pas examiné. Faux pour un texte qui n'est pas une expression :
// `valeur` est inchangée et `position` est au début de l'expression (après
// ses espaces de tête). Les erreurs de calcul (EErrArithmetique,
// EErrDivisionEntiere) et de valeur (EErrAffectation, EErrIndice) sont
// levées vers l'appelant. Avec `sansEspace`, une espace termine l'expression
// extérieure (pas celles entre parenthèses, arguments ou indices).
bool EvaluerExpression(Tvaleur& valeur, const QString& texte, int& position,
                       const TFonctionVariable& fonctionVariable = {},
                       const TFonctionAppel& fonctionAppel = {}, bool sansEspace = false);

// Évalue le texte depuis son début, sans crochets : seuls les littéraux, les
// opérateurs et les fonctions intégrées sont connus.
bool Evaluer(Tvaleur& valeur, const QString& texte);

// Pourquoi le texte n'est pas, en entier, une expression de l'évaluateur
// sans variables (virgule décimale, fonction ou nom inconnus, expression
// incomplète, texte en trop) ; vide quand il en est une. Rien n'est calculé
// au-delà de ce que l'analyse demande : une erreur de calcul est levée comme
// par EvaluerExpression.
QString DiagnostiquerExpression(const QString& texte);

namespace MessagesEval {
// Résultat entier hors de l'arithmétique 64 bits (+, -, *, DIV, opposé).
inline const QString DepassementEntier =
    QStringLiteral("dépassement de capacité en arithmétique entière");
// Résultat d'une fonction intégrée (ABS, MIN, MAX, ARRONDIR, TRONQUER, BVR)
// hors des entiers sur 32 bits.
// Textes du diagnostic d'une expression refusée.
inline const QString Vide = QStringLiteral("expression vide");
inline const QString VirguleDecimale = QStringLiteral("virgule décimale : écrivez %1");
inline const QString FonctionInconnue = QStringLiteral("fonction inconnue : %1");
inline const QString NomInconnu = QStringLiteral("nom inconnu : %1");
inline const QString Incomplete = QStringLiteral("expression incomplète ou mal formée");
inline const QString TexteEnTrop = QStringLiteral("texte en trop après l'expression : « %1 »");
inline const QString HorsEntier32 =
    QStringLiteral("résultat entier hors de l'intervalle des entiers sur 32 bits "
                   "(-2147483648 à 2147483647)");
}
