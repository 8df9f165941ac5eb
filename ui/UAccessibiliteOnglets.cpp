/*
 * Exposes the custom tab bar to assistive technology. A factory registered once with QAccessible
 * gives each TCustomTabsZK a container interface; its children are per-tab leaf interfaces that
 * are created on first request and cached by index. Each leaf reads its name, screen rectangle and
 * state from the bar at every query, through a guarded pointer, so it reports nothing once the bar
 * is gone or its index passes the tab count. EtatOngletEnMots builds the spoken description from
 * the tab's selection and, for a calculation tab, the state of its calculation.
 */
#include "ui/UAccessibiliteOnglets.h"

#include "binding/CTabsZK.h"
#include "files/Uglob2.h"
#include "ui/UAccessibleElements.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// Index 0 is never taken as a calculation: EtatOngletEnMots describes it as the document memo. For
// any object that is not a TCalcul, the dynamic_cast yields null.
TCalcul* CalculOnglet(const TCustomTabsZK& barre, int ix)
{
    if (ix <= 0)
        return nullptr;
    return dynamic_cast<TCalcul*>(static_cast<TObjTab*>(barre.GetObjet(ix)));
}

class TAccessibleOnglet;

class TAccessibleBarre : public TAccessibleConteneur {
public:
    explicit TAccessibleBarre(TCustomTabsZK* barre)
        : TAccessibleConteneur(barre, QAccessible::PageTabList)
    {
    }
    // The cached leaves are registered with QAccessible by id. Deleting them here keeps a leaf
    // from outliving the interface of its bar.
    ~TAccessibleBarre() override
    {
        for (QAccessible::Id id : std::as_const(FEnfants))
            QAccessible::deleteAccessibleInterface(id);
    }

    TCustomTabsZK* Barre() const { return static_cast<TCustomTabsZK*>(widget()); }
    // Read live from the bar at each query, so the count follows tabs that are added or removed
    // without any cache update.
    int childCount() const override { return Barre()->TabsCount(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* enfant) const override;

private:
    // Maps a tab index to the id of its registered leaf; it is mutable because child() is const.
    // Entries are never removed, so after tabs are deleted a stale index stays cached. child()
    // still refuses any index at or above childCount().
    mutable QHash<int, QAccessible::Id> FEnfants;
};

class TAccessibleOnglet : public TAccessibleFeuille {
public:
    TAccessibleOnglet(TCustomTabsZK* barre, int ix)
        : TAccessibleFeuille(barre)
        , FBarre(barre)
        , FIx(ix)
    {
    }

    // Valid only while the bar exists and the index is below its current tab count. For example, a
    // leaf made for index 3 when there were four tabs becomes invalid once only three remain.
    bool isValid() const override { return FBarre && FIx < FBarre->TabsCount(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return FBarre->GetTab(FIx);
        if (t == QAccessible::Description)
            return EtatOngletEnMots(*FBarre, FIx);
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // RectTab is in bar coordinates and is empty for a tab that is not drawn. The rectangle is
        // mapped to screen coordinates, which is what TAccessibleConteneur::childAt compares
        // against.
        const QRect r = FBarre->RectTab(FIx);
        if (r.isEmpty())
            return {};
        return QRect(FBarre->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.selected = FBarre->GetSelection(FIx);
        // A tab with no drawn rectangle is reported both invisible and offscreen, which matches
        // the empty rect() it returns.
        s.invisible = FBarre->RectTab(FIx).isEmpty();
        s.offscreen = s.invisible;
        s.disabled = !FBarre->isEnabled();
        return s;
    }
    int Index() const { return FIx; }

private:
    QPointer<TCustomTabsZK> FBarre;
    int FIx;
};

QAccessibleInterface* TAccessibleBarre::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Returning the cached interface keeps one stable object per index across queries, rather than
    // registering a new leaf each time.
    auto it = FEnfants.constFind(index);
    if (it != FEnfants.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* enfant = new TAccessibleOnglet(Barre(), index);
    // Registration hands the leaf to QAccessible's registry; the id is what the destructor later
    // uses to delete it.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(enfant);
    FEnfants.insert(index, id);
    return enfant;
}

int TAccessibleBarre::indexOfChild(const QAccessibleInterface* enfant) const
{
    // Only PageTab leaves are examined. The index is returned when the leaf's parent is this
    // interface or the one QAccessible currently gives for the bar widget; otherwise -1.
    if (!enfant || enfant->role() != QAccessible::PageTab)
        return -1;
    const auto* onglet = static_cast<const TAccessibleOnglet*>(enfant);
    return onglet->parent() == this || onglet->parent() == QAccessible::queryAccessibleInterface(widget())
               ? onglet->Index()
               : -1;
}

QAccessibleInterface* Fabrique(const QString&, QObject* objet)
{
    // Qt asks the factory for each object that needs an interface. Returning nullptr for any other
    // class leaves that object to the other factories.
    if (auto* barre = qobject_cast<TCustomTabsZK*>(objet))
        return new TAccessibleBarre(barre);
    return nullptr;
}

} // namespace

// Example: a selected calculation tab with a solution gives "sélectionné, solution trouvée"; the
// unselected memo tab gives "mémo du document". A tab above 0 whose object is not a calculation,
// and which is unselected, gives an empty string.
QString EtatOngletEnMots(const TCustomTabsZK& barre, int ix)
{
    QStringList mots;
    if (barre.GetSelection(ix))
        mots << QStringLiteral("sélectionné");
    if (const TCalcul* C = CalculOnglet(barre, ix)) {
        if (C->Illisible())
            mots << QStringLiteral("calcul illisible, gardé tel quel");
        else if (C->EtatCalcul() > 0)
            mots << QStringLiteral("solution trouvée");
        else if (C->EtatCalcul() < 0)
            mots << QStringLiteral("pas de solution");
        else
            mots << QStringLiteral("non calculé");
    } else if (ix == 0) {
        mots << QStringLiteral("mémo du document");
    }
    return mots.join(QStringLiteral(", "));
}

void InstallerAccessibiliteOnglets()
{
    // The static flag makes repeated calls harmless, so the factory is installed only once.
    static bool fait = false;
    if (!fait) {
        QAccessible::installFactory(Fabrique);
        fait = true;
    }
}
