#pragma once
// Le fichier des textes des sorties livré avec le programme, et le même
// augmenté d'une langue inventée comme le ferait un utilisateur au
// bloc-notes en suivant les instructions du fichier : son nom à la fin de la
// liste des langues, une ligne de plus après la dernière de chaque texte.
#include <QFile>
#include <QString>
#include <QStringList>

inline QString CheminTextesLivres()
{
    return QStringLiteral(KALVORA_DONNEES_TEST "/../../ressources/textesndc.txt");
}

inline QString TextesLivres()
{
    QFile f(CheminTextesLivres());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Nom de la langue inventée, tel que l'utilisateur l'écrit dans le fichier.
inline QString NomLangueInventee()
{
    return QStringLiteral("Zorvéen");
}

// Texte de la langue inventée tiré du texte anglais : les champs %1, %2…
// restent, le reste est reconnaissable.
inline QString TexteInvente(const QString& anglais)
{
    return QStringLiteral("zv ") + anglais.toUpper();
}

// Le fichier livré (nombreLangues langues par texte) augmenté de la langue
// inventée.
inline QString AvecLangueInventee(const QString& fichier, int nombreLangues = 2)
{
    const QStringList lignes = fichier.split(QStringLiteral("\r\n"));
    QStringList sortie;
    bool langues = true;
    int lues = 0;
    for (const QString& ligne : lignes) {
        const QString l = ligne.trimmed();
        if (langues && l.isEmpty()) {
            sortie << NomLangueInventee();
            langues = false;
        }
        sortie << ligne;
        if (langues || l.isEmpty() || l.startsWith(QStringLiteral(";;")))
            continue;
        if (!l.startsWith(QLatin1Char('>'))) {
            lues = 0; // le numéro d'un texte
            continue;
        }
        if (++lues == nombreLangues)
            sortie << QLatin1Char('>') + TexteInvente(l.mid(1, l.size() - 2)) + QLatin1Char('<');
    }
    return sortie.join(QStringLiteral("\r\n"));
}
