#include "docs/Instance.h"

#include "util/Utils.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int DelaiConnexion = 1000;
// Longueur maximale lue d'un message : un chemin, pas davantage.
constexpr qint64 TailleMaxMessage = 4 * 1024;

} // namespace

TInstanceUnique::TInstanceUnique(QObject* parent)
    : QObject(parent)
{
}

TInstanceUnique::~TInstanceUnique()
{
    OterMarque();
}

QString TInstanceUnique::NomServeur(const QString& nom)
{
    // Le nom de l'utilisateur sépare les sessions de deux personnes sur une
    // même machine ; seuls lettres, chiffres et soulignés vont dans un nom
    // de socket.
    QString brut = nom.toUpper() + QLatin1Char('_') + NomUtilisateur();
    for (QChar& c : brut)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return QStringLiteral("kalvora-instance-") + brut;
}

bool TInstanceUnique::Marquee() const
{
    return FServeur && FServeur->isListening();
}

void TInstanceUnique::MarquerInstance(const QString& nom)
{
    if (FServeur || FPrecedente)
        return;
    FNomServeur = NomServeur(nom);
    {
        QLocalSocket essai;
        essai.connectToServer(FNomServeur);
        if (essai.waitForConnected(DelaiConnexion)) {
            FPrecedente = true;
            essai.disconnectFromServer();
            return;
        }
    }
    // Personne ne répond : une socket qui reste est celle d'une instance
    // arrêtée brutalement.
    QLocalServer::removeServer(FNomServeur);
    FServeur = new QLocalServer(this);
    FServeur->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServeur->listen(FNomServeur)) {
        delete FServeur;
        FServeur = nullptr;
        return;
    }
    connect(FServeur, &QLocalServer::newConnection, this, [this] { NouvelleConnexion(); });
}

void TInstanceUnique::NouvelleConnexion()
{
    while (QLocalSocket* s = FServeur ? FServeur->nextPendingConnection() : nullptr) {
        s->setParent(this);
        auto recu = std::make_shared<QByteArray>();
        connect(s, &QLocalSocket::readyRead, s, [s, recu] {
            recu->append(s->read(TailleMaxMessage - recu->size()));
            if (recu->size() >= TailleMaxMessage)
                s->abort();
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s, recu] {
            recu->append(s->readAll().left(TailleMaxMessage - recu->size()));
            s->deleteLater();
            // Le message : le chemin en UTF-8, terminé par une fin de ligne.
            if (!recu->endsWith('\n'))
                return;
            recu->chop(1);
            if (OnMessage)
                OnMessage(QString::fromUtf8(*recu));
        });
    }
}

bool TInstanceUnique::EnvoyerAInstancePrecedente(const QString& PF)
{
    if (FNomServeur.isEmpty())
        return false;
    QLocalSocket s;
    s.connectToServer(FNomServeur);
    if (!s.waitForConnected(DelaiConnexion))
        return false;
    s.write(PF.toUtf8() + '\n');
    s.flush();
    const bool ecrit = s.bytesToWrite() == 0 || s.waitForBytesWritten(DelaiConnexion);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(DelaiConnexion);
    return ecrit;
}

void TInstanceUnique::OterMarque()
{
    if (FServeur) {
        FServeur->close();
        delete FServeur;
        FServeur = nullptr;
    }
}
