// kalvora-calc --eval EXPRESSION : évalue une expression comme le fait un
// champ numérique (le texte entier, sans rien après) et écrit la sorte et la
// valeur du résultat.
#include "cli/Modes.h"

#include "expr/UEvalExp.h"
#include "util/Erreurs.h"

namespace {

QString NomSorte(const Tvaleur& v)
{
    switch (v.TypeVal()) {
    case tvInt:
        return QStringLiteral("entier");
    case tvDbl:
        return QStringLiteral("réel");
    case tvBool:
        return QStringLiteral("booléen");
    case tvStr:
    case tvConstStr:
        return QStringLiteral("chaîne");
    default:
        return QStringLiteral("indéfini");
    }
}

const QString OptionEval = QStringLiteral("--eval");

int ExecuterEval(const QStringList& args, QTextStream& sortie, QTextStream& erreurs)
{
    // L'expression est l'argument qui suit --eval, même s'il commence par
    // un tiret (« -7 MOD 2 ») : aucun analyseur d'options ne s'en mêle.
    const QStringList options = args.mid(1);
    const qsizetype i = options.indexOf(OptionEval);
    if (options.size() != 2 || i != 0) {
        erreurs << "kalvora-calc : --eval attend une seule expression : kalvora-calc --eval EXPRESSION\n";
        return SortieUsage;
    }
    Tvaleur resultat;
    try {
        // Le texte entier doit être l'expression : « 1,5 » (virgule
        // décimale) n'est pas 1 suivi d'un reste ignoré.
        const QString texte = options.at(1);
        int position = 1;
        if (!EvaluerExpression(resultat, texte, position) || position <= texte.size()) {
            erreurs << "expression invalide\n";
            return 1;
        }
    } catch (const EErreur& e) {
        erreurs << e.Message() << "\n";
        return 2;
    }
    sortie << NomSorte(resultat) << ' ' << resultat.formattxt() << "\n";
    return SortieSucces;
}

// Priorité au-dessus des autres modes : « --eval » décide seul du sens des
// arguments, qui peuvent ressembler à n'importe quelle option.
const TInscriptionMode InscriptionEval(TModeCli{
    QStringLiteral("eval"),
    1000,
    QStringLiteral("--eval EXPRESSION    évalue une expression (sorte et valeur du résultat)"),
    [](const QStringList& args) { return args.contains(OptionEval); },
    ExecuterEval,
});

} // namespace
