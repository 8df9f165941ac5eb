#pragma once
// Lancement de kalvora-calc dans les tests de bout en bout.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct TResultatCli {
    int code = -1;
    QString sortie;
    QString erreurs;
};

// Lance ce programme avec ces arguments ; `entree` est écrite sur son
// entrée standard. `environnement` complète celui du test (« NOM=valeur »).
inline TResultatCli LancerProgramme(const QString& programme, const QStringList& args,
                                    const QByteArray& entree = {}, const QStringList& environnement = {})
{
    QProcess p;
    if (!environnement.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& e : environnement)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(programme, args);
    p.waitForStarted();
    if (!entree.isEmpty())
        p.write(entree);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    TResultatCli r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.sortie = QString::fromUtf8(p.readAllStandardOutput());
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Lance kalvora-calc, celui de la construction.
inline TResultatCli LancerCli(const QStringList& args, const QByteArray& entree = {},
                              const QStringList& environnement = {})
{
    return LancerProgramme(QStringLiteral(KALVORA_CALC), args, entree, environnement);
}
