/*
 * Names autosave copies and decides whether one should be offered after an abnormal stop, then
 * words the two questions; CopieAReprendre checks dates first and file contents second.
 */
#include "ui/UReprise.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// SHA-256 of the file's whole content, or an empty result when the file cannot be opened.
QByteArray Empreinte(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

} // namespace

QString NomCopieAuto(const QString& PF)
{
    return PF + QStringLiteral(".SVG");
}

// Resolved against the current directory at call time, e.g. extension "KVR" gives "non
// enregistré.KVR.SVG" there.
QString CopieSansNom(const QString& extension)
{
    return QDir::current().absoluteFilePath(QStringLiteral("non enregistré.") + extension
                                            + QStringLiteral(".SVG"));
}

// False for an empty path, a missing document, a missing or empty copy, or a copy older than the
// document; an unreadable copy gives an empty fingerprint and also false.
bool CopieAReprendre(const QString& PF)
{
    if (PF.isEmpty())
        return false;
    const QFileInfo document(PF);
    const QFileInfo copie(NomCopieAuto(PF));
    if (!document.isFile() || !copie.isFile() || copie.size() == 0)
        return false;
    // Même date : sur un système de fichiers à la seconde, une copie faite
    // dans la seconde du document en est peut-être plus récente ; son
    // contenu décide.
    if (copie.lastModified() < document.lastModified())
        return false;
    // Une copie identique n'apporte rien : le document a tout.
    const QByteArray e = Empreinte(copie.filePath());
    return !e.isEmpty() && e != Empreinte(document.filePath());
}

QString QuestionRepriseDocument(const QString& PF)
{
    // Lines are separated by \r alone.
    return PF + QStringLiteral(" :\r")
           + QStringLiteral("une copie enregistrée automatiquement est plus récente que ce document ;\r")
           + QStringLiteral("le programme s'est sans doute arrêté avant l'enregistrement.\r\r")
           + QStringLiteral("Oui : ouvrir la copie à la place du document (enregistrez-la ensuite)\r")
           + QStringLiteral("Non : ouvrir le document et supprimer la copie\r")
           + QStringLiteral("Annuler : ouvrir le document et garder la copie");
}

QString QuestionRepriseSansNom(const QString& copie)
{
    return copie + QStringLiteral(" :\r")
           + QStringLiteral("un document jamais enregistré a été copié automatiquement avant un arrêt "
                            "anormal du programme.\r\r")
           + QStringLiteral("Oui : le rouvrir comme nouveau document (enregistrez-le ensuite)\r")
           + QStringLiteral("Non : supprimer la copie\r")
           + QStringLiteral("Annuler : garder la copie pour plus tard");
}
