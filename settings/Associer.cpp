#include "settings/Associer.h"

QString NomTypeAssoc(const TAutoFile& type)
{
    return type._1ext.trimmed() + QStringLiteral("_auto_file");
}

QString TypeMimeAssoc(const TAutoFile& type)
{
    return (QStringLiteral("application/x-") + NomTypeAssoc(type)).toLower();
}

QString TitreAssoc(const TAutoFile& type)
{
    const QString titre = type._2titre.trimmed();
    return titre.isEmpty() ? QStringLiteral("fichier ") + type._1ext.trimmed() : type._2titre;
}

QString ExecAssoc(const TAutoFile&)
{
    return {};
}

void Associer(TAutoFile*[], int)
{
}
