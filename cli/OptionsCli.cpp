/*
 * Builds a French message for a parse that QCommandLineParser refused by looking again at the raw
 * arguments: first an unknown option, then a last option that lacks its value, then a flag written
 * with « = », and otherwise a generic message.
 */
#include "cli/OptionsCli.h"

#include <QCommandLineParser>

namespace {

// Le nom d'un argument d'option, sans ses tirets ni sa valeur « =… ».
QString NomOption(const QString& a)
{
    // For « --calque=A » the text before the first '=' is « --calque », and stripping the leading
    // dashes leaves « calque ».
    QString n = a.section(QLatin1Char('='), 0, 0);
    while (n.startsWith(QLatin1Char('-')))
        n.remove(0, 1);
    return n;
}

} // namespace

QString MessageLigneInvalide(const QCommandLineParser& p, const QStringList& args,
                             const QStringList& optionsAValeur)
{
    const QStringList options = args.mid(1);
    if (!p.unknownOptionNames().isEmpty()) {
        // The unknown name is shown as typed, with one or two dashes, by finding the argument it
        // came from; if none matches, « -- » is put in front.
        const QString inconnue = p.unknownOptionNames().first();
        for (const QString& a : options)
            if (a.startsWith(QLatin1Char('-')) && NomOption(a) == inconnue)
                return QStringLiteral("option inconnue : ") + a.section(QLatin1Char('='), 0, 0);
        return QStringLiteral("option inconnue : --") + inconnue;
    }
    // Only the last argument can be missing its value, because any argument after an option would
    // have been taken as that value.
    if (!options.isEmpty() && options.last().startsWith(QLatin1Char('-'))
        && !options.last().contains(QLatin1Char('=')) && optionsAValeur.contains(NomOption(options.last())))
        return QStringLiteral("valeur manquante après ") + options.last();
    for (const QString& a : options)
        if (a.startsWith(QLatin1Char('-')) && a.contains(QLatin1Char('='))
            && !optionsAValeur.contains(NomOption(a)))
            return QStringLiteral("l'option %1 ne prend pas de valeur").arg(a.section(QLatin1Char('='), 0, 0));
    return QStringLiteral("ligne de commande invalide");
}
