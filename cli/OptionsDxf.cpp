/*
 * Declares the DXF drawing options on a parser, checks them and stores them in fields after
 * parsing, then passes those fields to ImporterFichierDxf. AjouterOptions must run before parse
 * and LireOptions after it; Importer uses only what LireOptions stored.
 */
#include "cli/OptionsDxf.h"

#include "engine/ImportDxf.h"

#include <QCommandLineParser>

void TOptionsDxfCli::AjouterOptions(QCommandLineParser& p)
{
    p.addOption({QStringLiteral("dxf"), QString(), QStringLiteral("FICHIER")});
    p.addOption({QStringLiteral("calque"), QString(), QStringLiteral("NOM")});
    p.addOption({QStringLiteral("unite"), QString(), QStringLiteral("mm|cm|m")});
    p.addOption({QStringLiteral("origine"), QString(), QStringLiteral("dessin|centre")});
    // --contour is the only option here without a value, which is why OptionsAValeur leaves it
    // out.
    p.addOption({QStringLiteral("contour"), QString()});
}

const QStringList& TOptionsDxfCli::OptionsAValeur()
{
    // « dxf » must stay first: LireOptions skips it with mid(1) to get the options that depend on
    // it.
    static const QStringList options{QStringLiteral("dxf"), QStringLiteral("calque"), QStringLiteral("unite"),
                                     QStringLiteral("origine")};
    return options;
}

bool TOptionsDxfCli::LireOptions(const QCommandLineParser& p, QString& erreur)
{
    FFichier = p.value(QStringLiteral("dxf"));
    if (p.isSet(QStringLiteral("dxf")) && FFichier.isEmpty()) {
        erreur = QStringLiteral("--dxf : nom de fichier vide");
        return false;
    }
    // Every option other than --dxf, --contour included, is refused without a file name: «
    // --calque A » alone fails with « l'option --calque ne va qu'avec --dxf ».
    for (const QString& nom : OptionsAValeur().mid(1) + QStringList{QStringLiteral("contour")}) {
        if (p.isSet(nom) && FFichier.isEmpty()) {
            erreur = QStringLiteral("l'option --%1 ne va qu'avec --dxf").arg(nom);
            return false;
        }
    }
    FCalque = p.value(QStringLiteral("calque"));
    FUnite = p.value(QStringLiteral("unite"));
    // The comparison is exact and case-sensitive, so « MM » is refused; when the option is not
    // set, FUnite stays empty.
    if (p.isSet(QStringLiteral("unite")) && FUnite != QLatin1String("mm") && FUnite != QLatin1String("cm")
        && FUnite != QLatin1String("m")) {
        erreur = QStringLiteral("--unite : « %1 » n'est ni mm, ni cm, ni m").arg(FUnite);
        return false;
    }
    const QString origine = p.value(QStringLiteral("origine"));
    if (p.isSet(QStringLiteral("origine")) && origine != QLatin1String("dessin")
        && origine != QLatin1String("centre")) {
        erreur = QStringLiteral("--origine : « %1 » n'est ni dessin ni centre").arg(origine);
        return false;
    }
    // Both an unset option and « dessin » give false.
    FOrigineCentre = origine == QLatin1String("centre");
    FContourSeul = p.isSet(QStringLiteral("contour"));
    return true;
}

// FContourSeul is not passed to the import; callers read it through ContourSeul.
std::optional<QString> TOptionsDxfCli::Importer(QString& erreur, QString& avertissement) const
{
    TOptionsImportDxf o;
    o.Calque = FCalque;
    o.Unite = FUnite;
    o.OrigineCentre = FOrigineCentre;
    const TResultatImportDxf r = ImporterFichierDxf(FFichier, o);
    // When the import fails, avertissement is left as it was.
    if (!r.Ok) {
        erreur = r.Erreur;
        return std::nullopt;
    }
    avertissement = r.Avertissement;
    return r.Texte;
}
