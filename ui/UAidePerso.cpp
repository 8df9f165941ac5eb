#include "ui/UAidePerso.h"

#include "util/Interaction.h"
#include "util/Utils.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

// Aucune erreur ne traverse la boucle d'événements : elle est montrée.
void SansErreur(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
    }
}

} // namespace

QString DossierAidePersoPour(const QString& dossierAppli)
{
    // Installé sous /usr, le dossier du programme n'est pas à l'utilisateur :
    // ses aides-mémoire vont dans son propre dossier de données.
    if (QFileInfo(dossierAppli).isWritable())
        return dossierAppli + QStringLiteral("AIDE_PERSO");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kalvora/AIDE_PERSO");
}

QString DossierAidePerso()
{
    return DossierAidePersoPour(DossierAppli());
}

QString FichierAide()
{
    return DossierAppli() + QStringLiteral("aide/index.html");
}

TAidePerso& AidePerso()
{
    static TAidePerso aide;
    return aide;
}

void TAidePerso::APClick(QAction* sender)
{
    if (!sender)
        return;
    const QString nom = sender->data().toString();
    if (nom.isEmpty())
        return;
    // OuvrirDocument dit lui-même pourquoi un document ne s'ouvre pas.
    OuvrirDocument(QString(), QDir(Dossier).filePath(nom), QString(), true);
}

void TAidePerso::APClickVide()
{
    Interaction().Message(QStringLiteral("Placez vos aides-mémoire dans le répertoire AIDE_PERSO de "
                                         "l'application.\r\nVous y accéderez par ce menu"));
}

void CreerMenuAidePerso(QMenu* menu, const QString& motif, const QString& dossier)
{
    if (!menu)
        return;
    TAidePerso& aide = AidePerso();
    aide.Dossier = dossier;
    QStringList noms;
    // Un dossier d'installation en lecture seule ne doit pas empêcher le
    // programme de démarrer : le sous-menu reste vide, avec son message.
    if (QDir().mkpath(dossier)) {
        // Fichiers ordinaires seulement : ni dossiers, ni fichiers cachés,
        // ni tubes ou liens cassés.
        ChercherFichiers(QDir(dossier).filePath(motif), faArchive | faLectureSeule, faArchive, false, noms);
        std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
    }
    int nbElements = 0;
    for (const QString& nom : std::as_const(noms)) {
        if (nom.contains(QLatin1Char('&'))) {
            Interaction().Message(QStringLiteral("le caractère & est interdit dans un nom de fichier AIDE_PERSO"));
            continue;
        }
        QAction* a = menu->addAction(nom);
        a->setObjectName(QStringLiteral("MiAidePerso") + QString::number(nbElements));
        a->setData(nom);
        QObject::connect(a, &QAction::triggered, &aide, [a] { SansErreur([a] { AidePerso().APClick(a); }); });
        ++nbElements;
    }
    QAction* element = menu->menuAction();
    if (nbElements == 0) {
        // Un sous-menu vide ne se déroule pas : l'élément devient une
        // commande qui explique où déposer les documents.
        element->setMenu(static_cast<QMenu*>(nullptr));
        QObject::connect(element, &QAction::triggered, &aide, [] { SansErreur([] { AidePerso().APClickVide(); }); });
    }
}

namespace {

// Une page absente du manuel est dite de la même façon, que son dossier
// manque ou non.
void OuvrirPageAide(const QString& page)
{
    if (!QFileInfo(page).isFile()) {
        Interaction().Message(page + QStringLiteral(" :\r") + RaisonEchecOuverture(2));
        return;
    }
    OuvrirDocument(QString(), page, QString(), true);
}

} // namespace

void OuvrirAide()
{
    OuvrirPageAide(FichierAide());
}

void OuvrirRubriqueAide(const QString& rubrique)
{
    OuvrirPageAide(DossierAppli() + QStringLiteral("aide/") + rubrique);
}
