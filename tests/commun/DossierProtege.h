#pragma once
// Un dossier où ce processus ne peut plus écrire, le temps d'un essai : ses
// droits d'écriture retirés ou, pour root qui écrit partout malgré les
// droits, le dossier remonté sur lui-même en lecture seule. Là où le
// montage est impossible (conteneur sans le droit de monter), Fait() est
// faux et l'essai doit être sauté. Le dossier est rendu à la destruction.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

class TDossierProtege {
public:
    explicit TDossierProtege(const QString& dossier) : FDossier(dossier)
    {
        if (geteuid() != 0) {
            FFait = QFile::setPermissions(FDossier, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        FMonte = Monter({QStringLiteral("--bind"), FDossier, FDossier});
        FFait = FMonte && Monter({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), FDossier});
    }
    ~TDossierProtege() { Rendre(); }
    TDossierProtege(const TDossierProtege&) = delete;
    TDossierProtege& operator=(const TDossierProtege&) = delete;

    bool Fait() const { return FFait; }

    // Le dossier de nouveau inscriptible (avant la fin de l'essai, pour y
    // vérifier ce qui a été écrit, ou non).
    void Rendre()
    {
        if (FMonte)
            QProcess::execute(QStringLiteral("umount"), {FDossier});
        else if (FFait)
            QFile::setPermissions(FDossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FMonte = FFait = false;
    }

private:
    static bool Monter(const QStringList& arguments)
    {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    }

    QString FDossier;
    bool FMonte = false;
    bool FFait = false;
};
