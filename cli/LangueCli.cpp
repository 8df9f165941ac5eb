/*
 * Declares and reads the --langue option shared by the batch modes. The texts file is loaded on
 * every call, even without the option, before the requested name is checked. If the file could be
 * read, the name must be one of its languages. If it could not, only the built-in French is
 * accepted.
 */
#include "cli/LangueCli.h"

#include "calc/UTextesNdc.h"
#include "util/StringUtils.h"

#include <QCommandLineParser>
#include <QStringList>

void AjouterOptionLangue(QCommandLineParser& p)
{
    // The option has no short name and no help text; NOM is only the value name shown in usage.
    p.addOption({OptionLangue, QString(), QStringLiteral("NOM")});
}

bool LireOptionLangue(const QCommandLineParser& p, QString& erreur)
{
    // Un fichier absent ou illisible n'empêche pas de calculer : les sorties
    // sont alors en français.
    const bool lu = ChargerTextesNdc(false);
    // Without the option, the file has already been loaded above, so its default language stays
    // the current one.
    if (!p.isSet(OptionLangue))
        return true;
    // A repeated --langue is refused rather than letting the last value win silently.
    if (p.values(OptionLangue).size() > 1) {
        erreur = QStringLiteral("l'option --%1 est donnée plusieurs fois").arg(OptionLangue);
        return false;
    }
    // Surrounding spaces are trimmed, so a value made only of blanks counts as empty.
    const QString nom = p.value(OptionLangue).trimmed();
    if (nom.isEmpty()) {
        erreur = QStringLiteral("--%1 : nom de langue vide").arg(OptionLangue);
        return false;
    }
    if (lu) {
        if (RangLangueNdc(nom) >= 0) {
            ChoisirLangueNdc(nom);
            return true;
        }
        QStringList langues;
        const QString liste = LanguesNdc();
        // The known languages come one per line in LanguesNdc; they are joined with commas so the
        // message can list them.
        for (int i = 0, n = int(NbLignes(liste)); i < n; ++i)
            langues << Ligne(i, liste);
        erreur = QStringLiteral("--%1 : langue inconnue : « %2 » ; langues du fichier %3 : %4")
                     .arg(OptionLangue, nom, FichierTextesNdc(), langues.join(QStringLiteral(", ")));
        return false;
    }
    // Sans fichier lisible, seul le français du programme est connu.
    if (nom.toLower() == QStringLiteral("français"))
        return true;
    // Any other name is refused with a message that names the unreadable texts file.
    erreur = QStringLiteral("--%1 : langue inconnue : « %2 » ; le fichier des textes %3 n'a pas pu être lu, "
                            "seul le français est connu")
                 .arg(OptionLangue, nom, FichierTextesNdc());
    return false;
}
