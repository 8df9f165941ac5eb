/*
 * Connects the document manager to Qt menus. TMenuRecents mirrors the recent-file list as QActions
 * in one menu. TMenuNouveau adds a submenu of templates next to the New action in every menu that
 * holds it. When built, each class stores itself in the manager (EltMenuRecents, EltMenuNouveau);
 * when destroyed, it clears that pointer only if it still points to itself. Clicks go to the
 * manager through a QPointer, so they do nothing once the manager is gone.
 */
#include "docs/MenusDocFich.h"

#include <QAction>
#include <QMenu>

// Qt reads a single « & » as a mnemonic marker, so each one is doubled to show the path as
// written: « a&b.kvr » becomes « a&&b.kvr ».
QString LibelleMenu(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}

// ---------------------------------------------------------------- Récents

TMenuRecents::TMenuRecents(TDocFich* DF, QMenu* menu)
    : QObject(menu)
    , FDF(DF)
    , FMenu(menu)
{
    setObjectName(QStringLiteral("MiRecents"));
    FDF->EltMenuRecents = this;
}

TMenuRecents::~TMenuRecents()
{
    if (FDF && FDF->EltMenuRecents == this)
        FDF->EltMenuRecents = nullptr;
}

void TMenuRecents::EntreeEnTete(int ancien, const QString& PF)
{
    QAction* a = nullptr;
    // An index outside the list makes a new action. Otherwise the action moves to the top: with
    // entries [A, B, C] and ancien = 2, C is taken out, put back in the menu before A, then
    // prepended, giving [C, A, B].
    if (ancien >= 0 && ancien < FEntrees.size()) {
        // L'entrée déjà là est déplacée, jamais refaite : c'est peut-être
        // celle dont le clic est en cours.
        a = FEntrees.takeAt(ancien);
        if (ancien > 0) {
            FMenu->removeAction(a);
            FMenu->insertAction(FEntrees.first(), a);
        }
    } else {
        a = new QAction(FMenu);
        a->setObjectName(QStringLiteral("MiRecent"));
        // The path is read from the action's data at click time, so a moved or retitled entry
        // opens its current path.
        connect(a, &QAction::triggered, this, [this, a] {
            if (FDF)
                FDF->CliquerRecent(a->data().toString());
        });
        FMenu->insertAction(FEntrees.isEmpty() ? nullptr : FEntrees.first(), a);
    }
    a->setText(LibelleMenu(PF));
    a->setData(PF);
    a->setStatusTip(PF);
    a->setToolTip(PF);
    FEntrees.prepend(a);
}

// An index out of range is ignored. deleteLater lets a click handler that is still running on this
// action finish.
void TMenuRecents::SupprimerEntree(int rang)
{
    if (rang < 0 || rang >= FEntrees.size())
        return;
    QAction* a = FEntrees.takeAt(rang);
    FMenu->removeAction(a);
    a->deleteLater();
}

// ---------------------------------------------------------------- Nouveau

TMenuNouveau::TMenuNouveau(TDocFich* DF, QAction* eltNouveau, std::function<void()> commandeNouveau)
    : QObject(eltNouveau)
    , FDF(DF)
    , FElt(eltNouveau)
    , FCommande(std::move(commandeNouveau))
{
    FDF->EltMenuNouveau = this;
}

TMenuNouveau::~TMenuNouveau()
{
    if (FDF && FDF->EltMenuNouveau == this)
        FDF->EltMenuNouveau = nullptr;
    // The submenu is created without a parent, so it is deleted here.
    delete FSousMenu;
}

QAction* TMenuNouveau::AjouterEntree(const QString& libelle, const QString& modele)
{
    QAction* a = FSousMenu->addAction(LibelleMenu(libelle));
    a->setData(modele);
    a->setStatusTip(modele);
    a->setObjectName(modele.isEmpty() ? QStringLiteral("MiNouveauSansModele")
                                      : QStringLiteral("MiNouveauModele"));
    connect(a, &QAction::triggered, this, [this, modele] {
        if (FDF)
            FDF->CliquerModele(modele, FCommande);
    });
    return a;
}

void TMenuNouveau::CreerSousMenu()
{
    if (FSousMenu)
        return;
    FSousMenu = new QMenu();
    FSousMenu->setObjectName(QStringLiteral("MiNouveauModeles"));
    FSousMenu->setAccessibleName(QStringLiteral("modèles de nouveau document"));
    FSousMenu->setTitle(QStringLiteral("Nouveau d'après un &modèle"));
    FSousMenu->menuAction()->setObjectName(QStringLiteral("MiNouveauModeles"));
    FEntreeNouveau = AjouterEntree(QStringLiteral("Nouveau"), QString());
    // « Nouveau » reste une commande qui crée un document ; les modèles
    // ont leur propre sous-menu, juste après lui dans chaque menu qui le
    // montre.
    const QList<QObject*> associes = FElt->associatedObjects();
    for (QObject* o : associes) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu)
            continue;
        const QList<QAction*> actions = menu->actions();
        const qsizetype ix = actions.indexOf(FElt);
        // The submenu is inserted before the action that follows FElt. It is appended instead when
        // FElt is last or is not in this menu.
        menu->insertMenu(ix >= 0 && ix + 1 < actions.size() ? actions[ix + 1] : nullptr, FSousMenu);
    }
    connect(FSousMenu, &QMenu::aboutToShow, this, [this] { Reconstruire(); });
}

void TMenuNouveau::Reconstruire()
{
    if (!FSousMenu)
        return;
    // Refait à l'ouverture du menu, jamais pendant le clic d'une entrée :
    // les anciennes entrées partent au prochain tour de boucle.
    const QList<QAction*> actions = FSousMenu->actions();
    for (QAction* a : actions)
        if (a != FEntreeNouveau) {
            FSousMenu->removeAction(a);
            a->deleteLater();
        }
    const QStringList modeles = FDF ? FDF->FichiersModeles() : QStringList();
    if (!modeles.isEmpty())
        FSousMenu->addSeparator();
    for (const QString& m : modeles)
        AjouterEntree(m, m);
}
