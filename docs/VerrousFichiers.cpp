#include "docs/VerrousFichiers.h"

#include "docs/Verrous.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int IntervalleRafraichissement = 300000;      // 5 minutes
constexpr double DureeVerrou = 0.006944444444444444;    // 10 minutes en jours
const QString Erreur = QStringLiteral("*erreur*");
const QString FinLigne = QStringLiteral("\r\n");

void EcrireVerrou(const QString& nomVerrou, const QString& detenteur)
{
    RangerTexte(detenteur + FinLigne + ReelVersTexte(MaintenantEnJours() + DureeVerrou),
                nomVerrou);
}

// Les lignes de Verrous, sans leurs fins de ligne.
QStringList Lignes(const QString& verrous)
{
    QStringList lignes = verrous.split(FinLigne);
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

QString NomDeLaLigne(const QString& ligne)
{
    return ligne.section(QLatin1Char('\t'), 0, 0);
}

} // namespace

double MaintenantEnJours()
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(maintenant.date()))
           + maintenant.time().msecsSinceStartOfDay() / 86400000.0;
}

TVerrousFichiers::TVerrousFichiers(QObject* AOwner) : QObject(AOwner)
{
    TimVerrou.setInterval(IntervalleRafraichissement);
    QObject::connect(&TimVerrou, &QTimer::timeout, this, [this] { TimVerrouTimer(); });
    TimVerrou.start();
}

TVerrousFichiers::~TVerrousFichiers()
{
    TimVerrou.stop();
    DeverrouillerTout();
}

QString TVerrousFichiers::AjouterVerrou(const QString& PF, int mode)
{
    if (PF.trimmed().isEmpty())
        return Erreur;
    QString detenteur;
    if (!NomDetenteurVerrou(mode, detenteur)) {
        Interaction().Message(QStringLiteral("err.conception:AjouterVerrou, mode doit être 1 ou 2"));
        return Erreur;
    }
    const QString nomVerrou = NomFichierVerrou(PF);
    TCurseurTemporaire sablier(curSablier);
    try {
        const QFileInfo info(nomVerrou);
        if (info.exists()) {
            // Un fichier qu'on ne peut lire ferait attendre le lecteur de
            // fichiers texte de longues minutes pour rien.
            if (!info.isReadable())
                return Erreur;
            QString texte = LireFichierTexte(nomVerrou);
            const QString autre = ExtrairePremiereLigne(texte);
            double echeance = 0;
            if (LireReel(texte.trimmed(), echeance) && echeance > MaintenantEnJours())
                return autre;
        }
        EcrireVerrou(nomVerrou, detenteur);
    } catch (const EErreur&) {
        // Un verrou qu'on n'a pu écrire n'est pas pris : le dire, et ne pas
        // le garder pour le rafraîchir ou le supprimer plus tard.
        return Erreur;
    }
    Verrous.prepend(nomVerrou + QLatin1Char('\t') + detenteur + FinLigne);
    return QString();
}

void TVerrousFichiers::Deverrouiller(const QString& PF)
{
    const QString nomVerrou = NomFichierVerrou(PF);
    if (nomVerrou.isEmpty())
        return;
    QString restent;
    for (const QString& ligne : Lignes(Verrous)) {
        // Le nom entier, pas un début : libérer mur.kvr ne doit pas toucher
        // au verrou de mur.kvr2.
        if (NomDeLaLigne(ligne) == nomVerrou)
            QFile::remove(nomVerrou);
        else
            restent += ligne + FinLigne;
    }
    Verrous = restent;
}

void TVerrousFichiers::DeverrouillerTout()
{
    for (const QString& ligne : Lignes(Verrous))
        QFile::remove(NomDeLaLigne(ligne));
    Verrous.clear();
}

void TVerrousFichiers::TimVerrouTimer()
{
    for (const QString& ligne : Lignes(Verrous)) {
        try {
            EcrireVerrou(NomDeLaLigne(ligne), ligne.section(QLatin1Char('\t'), 1));
        } catch (const EErreur&) {
            // Dossier devenu inaccessible : on réessaiera au prochain tic.
        }
    }
}
