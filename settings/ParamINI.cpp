/*
 * Keeps a block of name=value lines as one text joined by CR LF. Each lookup or edit splits that
 * text into lines again and matches names without regard to case, up to the first '='. PutINIStr
 * then rebuilds the whole text.
 */
#include "settings/ParamINI.h"

#include "util/StringUtils.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Lignes du texte ; la fin de ligne finale ne fait pas de ligne vide.
QStringList Lignes(const QString& texte)
{
    if (texte.isEmpty())
        return {};
    // "a=1\r\nb=2\r\n" splits into {"a=1", "b=2", ""}, and dropping the last piece leaves the two
    // real lines.
    QStringList lignes = texte.split(CRLF);
    if (texte.endsWith(CRLF))
        lignes.removeLast();
    return lignes;
}

bool NomDeLigne(const QString& ligne, const QString& nom)
{
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    // A line with no '=' never matches, and only the text before the first '=' is compared, so
    // "a=b=c" is named "a".
    return egal >= 0 && ligne.left(egal).compare(nom, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool TParamINI::LoadINI(const QString& NF)
{
    FPrmIni = LireFichierTexte(NF);
    return QFileInfo(NF).isFile();
}

void TParamINI::SaveINI(const QString& NF) const
{
    RangerTexte(FPrmIni, NF);
}

QString TParamINI::GetINIStr(const QString& NomValeur) const
{
    for (const QString& ligne : Lignes(FPrmIni))
        if (NomDeLigne(ligne, NomValeur))
            return ligne.mid(ligne.indexOf(QLatin1Char('=')) + 1);
    return {};
}

void TParamINI::PutINIStr(const QString& NomValeur, const QString& DonneesValeur)
{
    QStringList lignes = Lignes(FPrmIni);
    qsizetype i = 0;
    while (i < lignes.size() && !NomDeLigne(lignes.at(i), NomValeur))
        ++i;
    const QString ligne = NomValeur + QLatin1Char('=') + DonneesValeur;
    if (DonneesValeur.isEmpty()) {
        if (i < lignes.size())
            lignes.removeAt(i);
    } else if (i < lignes.size()) {
        lignes[i] = ligne;
    } else {
        lignes.append(ligne);
    }
    // Every kept line, the last one included, gets a CR LF, so text that had no final line end
    // gains one; removing the only line leaves an empty text.
    FPrmIni.clear();
    for (const QString& l : lignes)
        FPrmIni += l + CRLF;
}
