/*
 * Tab-bar widget that keeps three parallel per-tab records: names, numeric identities and a
 * selection string with one character per tab (space for unselected, 'x' for selected, 'X' for the
 * anchor). It also keeps FPremierTab, the first visible tab. A left click goes through
 * SelectionnerOnglet, which builds a candidate selection and lets CanChangeSel and OnSelectTab
 * veto it before committing. Dragging past a threshold starts a timer that scrolls and moves a
 * drop marker, and releasing reports the drop index through OnDropTabs. Disposer sets the minimum
 * size and places four navigation buttons at the right. Change notifications are held back while a
 * group of changes is open.
 */
#include "binding/CTabsZK.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <mutex>

// Les ressources d'une bibliothèque statique ne s'enregistrent pas seules :
// Q_INIT_RESOURCE doit être appelé hors de tout espace de noms.
static void InitRessourcesOnglets()
{
    Q_INIT_RESOURCE(onglets);
}

namespace {

// Separator between tab names in the text form built by TCtoStr.
const QString CRLF = QStringLiteral("\r\n");

// Mots des ressources et des noms des boutons, dans l'ordre premier,
// précédent, suivant, dernier.
const char* const MotsBoutons[4] = {"DEB", "PREC", "SVT", "FIN"};
// Indexed like MotsBoutons; a button numbered 1 to 4 reads entry index - 1.
const char* const NomsAccessiblesBoutons[4] = {"Premier onglet", "Onglet précédent",
                                               "Onglet suivant", "Dernier onglet"};

// Une image de ressource porte deux dessins côte à côte : actif, puis grisé.
QIcon IconeDeuxEtats(const QString& ressource, QSize& taille)
{
    // If the resource fails to load, an empty icon is returned and taille keeps the caller's
    // default.
    QPixmap image(ressource, "XPM");
    QIcon icone;
    if (image.isNull())
        return icone;
    // Example: a 28-pixel-wide image gives two 14-pixel halves, normal on the left and disabled on
    // the right; an odd width drops the last column.
    const int l = image.width() / 2;
    taille = QSize(l, image.height());
    icone.addPixmap(image.copy(0, 0, l, image.height()), QIcon::Normal);
    icone.addPixmap(image.copy(l, 0, l, image.height()), QIcon::Disabled);
    return icone;
}

} // namespace

TTabsNavButton::TTabsNavButton(int index, QWidget* parent)
    : QToolButton(parent), FIndex(index)
{
    // Each bar creates four buttons and there may be several bars, so call_once registers the
    // resources only once.
    static std::once_flag initRessources;
    std::call_once(initRessources, InitRessourcesOnglets);

    // The button index is 1-based (1 first, 2 previous, 3 next, 4 last) and selects array entry
    // index - 1.
    const QString mot = QString::fromLatin1(MotsBoutons[index - 1]);
    setObjectName(QStringLiteral("TABSNAVBUTTON_") + mot);
    setAccessibleName(QString::fromUtf8(NomsAccessiblesBoutons[index - 1]));
    // Fallback icon size, replaced by half the image size when the resource loads.
    QSize taille(14, 13);
    setIcon(IconeDeuxEtats(QStringLiteral(":/onglets/TABSZK_") + mot, taille));
    setIconSize(taille);
    // Cliquer la navigation ne doit pas voler le focus au champ en cours de
    // saisie : sa sortie enregistrerait la saisie au mauvais moment.
    setFocusPolicy(Qt::NoFocus);
    // Holding a button repeats its click, which is NavClic: first after 400 ms, then every 100 ms.
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

TCustomTabsZK::TCustomTabsZK(QWidget* parent)
    : QWidget(parent), FRptTimer(new QTimer(this))
{
    setAccessibleName(QStringLiteral("Onglets"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // La touche Tab y mène (pas le clic : il ne doit pas ôter le focus au
    // champ en cours de saisie, dont la sortie se fait avant le changement
    // d'onglet).
    setFocusPolicy(Qt::TabFocus);
    // This timer drives scrolling during a drag: the first tick comes after 400 ms, then
    // TopMinuterie shortens the interval to 100 ms.
    FRptTimer->setInterval(400);
    connect(FRptTimer, &QTimer::timeout, this, [this] {
        // Exceptions must not leave a Qt slot; stopping the timer ends drag scrolling before the
        // message is shown.
        try {
            TopMinuterie();
        } catch (const std::exception& e) {
            FRptTimer->stop();
            SignalerErreur(e);
        }
    });
    // Buttons are numbered 1 to 4, and NavClic receives these numbers.
    for (int i = 0; i < 4; ++i) {
        Fbtns[i] = new TTabsNavButton(i + 1, this);
        connect(Fbtns[i], &QAbstractButton::clicked, this, [this, i] {
            try {
                NavClic(i + 1);
            } catch (const std::exception& e) {
                // Relâcher le bouton arrête sa répétition.
                Fbtns[i]->setDown(false);
                SignalerErreur(e);
            }
        });
    }
    // The starting height is the top margin plus 29, and the tab height is 5 less; for example, a
    // margin of 2 gives 31 and 26.
    resize(241, FMargeHaute + 29);
    FTabsHeight = height() - 5;
    // Needs the buttons created above: Disposer does nothing while the fourth one is missing.
    Disposer();
}

TCustomTabsZK::~TCustomTabsZK() = default;

void TCustomTabsZK::SignalerErreur(const std::exception& e)
{
    // EErreur exceptions show their own Message(); any other exception shows what() decoded as
    // UTF-8.
    if (const auto* err = dynamic_cast<const EErreur*>(&e))
        Interaction().Message(err->Message());
    else
        Interaction().Message(QString::fromUtf8(e.what()));
}

// ---------------------------------------------------------------------------
// Les trois textes

QStringList TCustomTabsZK::Noms() const
{
    return FNoms;
}

QList<quint64> TCustomTabsZK::LireIdentites() const
{
    return FIds;
}

// Every setter of names or identities marks stale the cached text that TCtoStr rebuilds.
void TCustomTabsZK::EcrireNoms(const QStringList& noms)
{
    FNoms = noms;
    FTextesAJour = false;
}

void TCustomTabsZK::EcrireIdentites(const QList<quint64>& ids)
{
    FIds = ids;
    FTextesAJour = false;
}

QList<quint64> TCustomTabsZK::Identites() const
{
    return LireIdentites();
}

quint64 TCustomTabsZK::IdentiteTab(int index) const
{
    // Gives 0 for an index outside the bar.
    return LireIdentites().value(index, 0);
}

void TCustomTabsZK::SetIdentiteTab(int index, quint64 id)
{
    // An out-of-range index is silently ignored.
    if (index < 0 || index >= FIds.size())
        return;
    FIds[index] = id;
    FTextesAJour = false;
}

int TCustomTabsZK::IndexIdentite(quint64 id) const
{
    // Gives -1 when the identity is absent, and the first match when it appears more than once.
    return int(LireIdentites().indexOf(id));
}

bool TCustomTabsZK::ExisteTab(const QString& nom) const
{
    // The comparison ignores case, so "Calcul" and "calcul" count as the same name.
    const QStringList noms = Noms();
    return std::any_of(noms.begin(), noms.end(), [&nom](const QString& n) {
        return QString::compare(n, nom, Qt::CaseInsensitive) == 0;
    });
}

void TCustomTabsZK::InfoSelection(int& ixdebsel0, int& nbsel, bool& selcontigue) const
{
    // Lowercasing makes the anchor 'X' count like any 'x'.
    const QString s = FSelTabs.toLower();
    ixdebsel0 = int(s.indexOf(QLatin1Char('x')));
    // With no selected tab, nbsel is 0 and selcontigue is left untouched.
    if (ixdebsel0 < 0) {
        nbsel = 0;
        return;
    }
    nbsel = 0;
    int dernier = ixdebsel0;
    for (int i = ixdebsel0; i < s.size(); ++i)
        if (s[i] != QLatin1Char(' ')) {
            ++nbsel;
            dernier = i;
        }
    // Contiguous when no space follows the first selected tab, or when the first such space comes
    // right after the last selected one. Example: "  xXx " gives start 2, count 3, contiguous; " x
    // x" gives start 1, count 2, not contiguous.
    const qsizetype espace = s.indexOf(QLatin1Char(' '), ixdebsel0);
    selcontigue = espace < 0 || espace == dernier + 1;
}

QString TCustomTabsZK::TCtoStr(bool ycsel) const
{
    // The two cached pieces are rebuilt only after a setter has marked them stale.
    if (!FTextesAJour) {
        FTabs = FNoms.join(CRLF);
        QStringList morceaux;
        morceaux.reserve(FIds.size());
        for (quint64 id : FIds)
            morceaux.append(QString::number(id));
        Fobjets = morceaux.join(QLatin1Char(' '));
        FTextesAJour = true;
    }
    // Example: names A and B with ids 5 and 7 give "A\r\nB\t5 7"; with ycsel, first tab 0 and
    // selection "X ", it becomes "A\r\nB\t5 7\t0\tX ".
    QString s = FTabs + QLatin1Char('\t') + Fobjets;
    if (ycsel)
        s += QLatin1Char('\t') + QString::number(FPremierTab) + QLatin1Char('\t') + FSelTabs;
    return s;
}

QString TCustomTabsZK::GetTab(int index) const
{
    // Gives an empty string for an index outside the bar.
    return Noms().value(index);
}

void TCustomTabsZK::SetTab(int index, const QString& value)
{
    if (index < 0 || index >= FNoms.size())
        return;
    FNoms[index] = value;
    FTextesAJour = false;
}

void* TCustomTabsZK::GetObjet(int index) const
{
    // The pointer-shaped accessors carry the identity as an integer cast to a pointer and back; an
    // out-of-range index gives a null pointer.
    return reinterpret_cast<void*>(quintptr(IdentiteTab(index)));
}

void TCustomTabsZK::SetObjet(int index, void* value)
{
    SetIdentiteTab(index, quint64(reinterpret_cast<quintptr>(value)));
}

int TCustomTabsZK::IndexObjet(void* Obj) const
{
    return IndexIdentite(quint64(reinterpret_cast<quintptr>(Obj)));
}

bool TCustomTabsZK::GetSelection(int index) const
{
    if (index < 0 || index >= TabsCount())
        return false;
    // Either 'x' or 'X' counts as selected.
    return FSelTabs[index] != QLatin1Char(' ');
}

void TCustomTabsZK::SetSelection(int index, bool value)
{
    if (index < 0 || index >= TabsCount())
        return;
    if (value) {
        // The tab becomes the anchor, and the former anchor drops to 'x' so that only one 'X'
        // remains. Neither ChangeSel nor a repaint follows.
        FSelTabs.replace(QLatin1Char('X'), QLatin1Char('x'));
        FSelTabs[index] = QLatin1Char('X');
    } else {
        FSelTabs[index] = QLatin1Char(' ');
    }
}

void TCustomTabsZK::DeSelect()
{
    // Clears every mark while keeping one character per tab.
    FSelTabs.fill(QLatin1Char(' '));
}

int TCustomTabsZK::AddTabObjet(const QString& value, void* Obj)
{
    return AjouterOnglet(value, quint64(reinterpret_cast<quintptr>(Obj)));
}

int TCustomTabsZK::AjouterOnglet(const QString& value, quint64 id)
{
    // Name, identity and selection mark are appended together, so the three records keep the same
    // length.
    FNoms.append(value);
    FIds.append(id);
    FTextesAJour = false;
    FSelTabs += QLatin1Char(' ');
    const int ix = TabsCount() - 1;
    RendreVisibleTab(ix);
    Change();
    update();
    return ix;
}

void TCustomTabsZK::InsertTabObjet(int index, const QString& value, void* Obj)
{
    InsererOnglet(index, value, quint64(reinterpret_cast<quintptr>(Obj)));
}

void TCustomTabsZK::InsererOnglet(int index, const QString& value, quint64 id)
{
    // The index is clamped: a negative index inserts in front, and one past the count appends.
    index = std::clamp(index, 0, TabsCount());
    FNoms.insert(index, value);
    FIds.insert(index, id);
    FTextesAJour = false;
    FSelTabs.insert(index, QLatin1Char(' '));
    RendreVisibleTab(index);
    Change();
    update();
}

void TCustomTabsZK::DeleteTab(int index)
{
    if (index < 0 || index >= TabsCount())
        return;
    // The three records lose the same position, so they stay aligned.
    FNoms.removeAt(index);
    FIds.removeAt(index);
    FTextesAJour = false;
    FSelTabs.remove(index, 1);
    // Deleting the first visible tab scrolls back by one; for example, deleting tab 3 while it is
    // first makes tab 2 first.
    if (TabsCount() > 0 && index == FPremierTab && FPremierTab > 0)
        --FPremierTab;
    // La position de défilement reste sur un onglet existant : sinon la
    // barre serait vide et le calcul de la disposition lirait la largeur
    // d'un onglet disparu.
    BornerPremierTab();
    Change();
    update();
}

void TCustomTabsZK::BornerPremierTab()
{
    const int avant = FPremierTab;
    // Clamped to 0 through count - 1, or to 0 on an empty bar. Disposer runs only on a change,
    // because the minimum width depends on the first visible tab.
    FPremierTab = std::clamp(FPremierTab, 0, std::max(0, TabsCount() - 1));
    if (FPremierTab != avant)
        Disposer();
}

TTabsNavButton* TCustomTabsZK::GetBtn(int index) const
{
    // Index here is 0-based, unlike the 1-based button numbers.
    if (index < 0 || index > 3)
        return nullptr;
    return Fbtns[index];
}

void TCustomTabsZK::Change()
{
    // While a group of changes is open, OnChange is postponed and fired once when the outermost
    // group ends.
    if (FGroupes > 0) {
        FChangeDiffere = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

void TCustomTabsZK::FinGroupeChanges()
{
    if (--FGroupes > 0 || !FChangeDiffere)
        return;
    // The flag is cleared before the call, so it doesn't stay set if OnChange throws.
    FChangeDiffere = false;
    Change();
}

TCustomTabsZK::TGroupeChanges::~TGroupeChanges()
{
    // No exception leaves the destructor; errors from the deferred OnChange are reported instead.
    try {
        FBarre.FinGroupeChanges();
    } catch (const std::exception& e) {
        SignalerErreur(e);
    }
}

void TCustomTabsZK::ChangeSel()
{
    if (OnChangeSel)
        OnChangeSel(this);
}

bool TCustomTabsZK::CanChangeSel(int, const QString&)
{
    // The base class accepts every selection; TdcTabControl overrides this.
    return true;
}

// ---------------------------------------------------------------------------
// Disposition

int TCustomTabsZK::LargeurTab(int ix) const
{
    if (ix < 0 || ix >= TabsCount() || !parentWidget())
        return 50;
    // Text advance plus 20 pixels of padding; for example, a 60-pixel name gives an 80-pixel tab.
    // Without a parent, or for a bad index, the width is 50.
    return fontMetrics().horizontalAdvance(GetTab(ix)) + 20;
}

void TCustomTabsZK::RendreVisibleTab(int ix)
{
    const int avant = FPremierTab;
    if (ix < FPremierTab) {
        // A tab before the first visible one becomes the first.
        FPremierTab = std::max(ix, 0);
    } else {
        // Largeur des onglets de FPremierTab à ix, diminuée de celle du
        // premier à chaque pas : un seul passage.
        const int fin = std::min(ix, TabsCount() - 1);
        int largeur = 0;
        for (int i = FPremierTab; i <= fin; ++i)
            largeur += LargeurTab(i);
        // Example: zone 200, tabs 2 to 5 each 80 wide, ix 5. The total of 320 drops tab 2 (240),
        // then tab 3 (160), and stops with tab 4 first.
        while (FPremierTab < ix && largeur > FZoneTabsWidth) {
            // When ix is past the last tab, FPremierTab can go beyond fin; only existing widths
            // are subtracted.
            if (FPremierTab <= fin)
                largeur -= LargeurTab(FPremierTab);
            ++FPremierTab;
        }
    }
    if (FPremierTab != avant)
        Disposer();
}

void TCustomTabsZK::Disposer()
{
    // Does nothing until the fourth navigation button exists.
    if (!Fbtns[3])
        return;
    // Règles de taille : elles fixent la taille minimale, que le système de
    // disposition respecte, et ne se recalculent jamais pendant le dessin.
    int hMini = FMargeHaute + 29;
    if (FTabsBoutons) {
        hMini = std::max(hMini, 24);
        const int h = std::max(height(), hMini);
        // In button mode the top margin shrinks so that a 22-pixel band fits; for example, a
        // height of 30 caps the margin at 4.
        if (FMargeHaute > (h - 22) / 2)
            FMargeHaute = (h - 22) / 2;
    }
    // The first visible tab plus 88 pixels; for example, an 80-pixel tab gives a minimum width of
    // 168.
    const int lMini = LargeurTab(FPremierTab) + 88;
    // The minimum is set only when it differs, which avoids needless relayout requests.
    if (minimumWidth() != lMini || minimumHeight() != hMini) {
        setMinimumSize(lMini, hMini);
        updateGeometry();
    }
    const int l = std::max(width(), lMini);
    // The tabs end 70 pixels before the right edge, and the four 17-pixel buttons fill the rest.
    // Example: width 241 gives a zone of 171 and buttons at 172, 189, 206 and 223.
    FZoneTabsWidth = l - 70;
    for (int i = 0; i < 4; ++i)
        Fbtns[i]->setGeometry(l - 69 + 17 * i, FMargeHaute + 3, 17, 17);
}

QSize TCustomTabsZK::sizeHint() const
{
    return QSize(241, std::max(FMargeHaute + 29, minimumHeight()));
}

QSize TCustomTabsZK::minimumSizeHint() const
{
    return minimumSize();
}

void TCustomTabsZK::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Disposer();
}

void TCustomTabsZK::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A font change alters tab widths, and a parent change alters LargeurTab, which gives 50
    // without a parent.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        Disposer();
    update();
}

void TCustomTabsZK::SetMargeHaute(int value)
{
    FMargeHaute = value;
    Disposer();
    update();
}

void TCustomTabsZK::SetTabsHeight(int value)
{
    value = std::max(value, 19);
    // The upper bound is applied last, so a widget 20 pixels high gets 15 even though the lower
    // bound is 19.
    value = std::min(value, height() - 5);
    FTabsHeight = value;
    update();
}

void TCustomTabsZK::SetTabsBoutons(bool value)
{
    FTabsBoutons = value;
    Disposer();
    update();
}

// ---------------------------------------------------------------------------
// Souris

int TCustomTabsZK::TabSousX(int x) const
{
    // Walks from the first visible tab; example: widths 80 and 60 put x = 100 on the second tab.
    // Gives -1 outside the zone or past the last tab.
    if (x < 0 || x >= FZoneTabsWidth)
        return -1;
    int droite = 0;
    for (int i = FPremierTab; i < TabsCount(); ++i) {
        droite += LargeurTab(i);
        if (droite > x)
            return i;
    }
    return -1;
}

void TCustomTabsZK::NavClic(int index)
{
    const int n = TabsCount();
    // Scrolls only; the selection is unchanged.
    switch (index) {
    case 1:
        FPremierTab = 0;
        break;
    case 2:
        if (FPremierTab > 0)
            --FPremierTab;
        break;
    case 3:
        if (FPremierTab < n - 1)
            ++FPremierTab;
        break;
    case 4: {
        auto largeurs = [&](int de) {
            int l = 0;
            for (int i = de; i < n; ++i)
                l += LargeurTab(i);
            return l;
        };
        // Moves forward until the tabs from the first visible one to the end fit. Example: zone
        // 171, three tabs of 80: 240 is too wide, 160 fits, so tab 1 becomes first.
        while (FPremierTab < n - 1 && largeurs(FPremierTab) > FZoneTabsWidth)
            ++FPremierTab;
        break;
    }
    default:
        break;
    }
    Disposer();
    update();
}

void TCustomTabsZK::SelectionSouris(int x, Qt::KeyboardModifiers mods)
{
    const int ix = TabSousX(x);
    // A click past the tabs only repaints.
    if (ix < 0) {
        update();
        return;
    }
    SelectionnerOnglet(ix, mods);
}

int TCustomTabsZK::OngletCourant() const
{
    // The current tab is the anchor, otherwise the first selected tab, otherwise -1.
    const qsizetype ancre = FSelTabs.indexOf(QLatin1Char('X'));
    if (ancre >= 0)
        return int(ancre);
    const qsizetype premier = FSelTabs.indexOf(QLatin1Char('x'));
    return premier >= 0 ? int(premier) : -1;
}

bool TCustomTabsZK::SelectionnerOnglet(int ix, Qt::KeyboardModifiers mods)
{
    if (ix < 0 || ix >= TabsCount())
        return false;
    // The candidate is built on a copy, so a veto leaves FSelTabs unchanged.
    QString sel = FSelTabs;
    while (sel.size() <= ix)
        sel += QLatin1Char(' ');

    const bool basculer = mods.testFlag(Qt::ControlModifier);
    // Sans sélection multiple, Maj-clic ne sélectionne que l'onglet cliqué :
    // une plage réduite à son ancre ignorerait le clic.
    const bool plage = !basculer && mods.testFlag(Qt::ShiftModifier) && FMultiSelect
                       && sel.contains(QLatin1Char('X'));
    if (basculer) {
        // Ctrl on an unselected tab makes it the new anchor. Ctrl on a selected one deselects it,
        // even if it is the anchor.
        if (sel[ix] == QLatin1Char(' ')) {
            sel.replace(QLatin1Char('X'), QLatin1Char('x'));
            sel[ix] = QLatin1Char('X');
        } else {
            sel[ix] = QLatin1Char(' ');
        }
    } else if (plage) {
        const int ancre = int(sel.indexOf(QLatin1Char('X')));
        sel.fill(QLatin1Char(' '));
        // Example: anchor 5 and a click on 2 give tabs 2 to 5 as 'x', then tab 5 is set back to
        // 'X'.
        for (int i = std::min(ancre, ix); i <= std::max(ancre, ix); ++i)
            sel[i] = QLatin1Char('x');
        sel[ancre] = QLatin1Char('X');
    } else {
        sel.fill(QLatin1Char(' '));
        sel[ix] = QLatin1Char('X');
    }
    // In single-select mode only the anchor survives.
    if (!FMultiSelect)
        sel.replace(QLatin1Char('x'), QLatin1Char(' '));

    if (!CanChangeSel(ix, sel))
        return false;
    if (OnSelectTab) {
        // Every selected tab is submitted, not just ix; the first refusal abandons the whole
        // change.
        for (int i = 0; i < sel.size(); ++i) {
            if (sel[i] == QLatin1Char(' '))
                continue;
            bool peut = true;
            OnSelectTab(this, i, peut);
            if (!peut)
                return false;
        }
    }
    FSelTabs = sel;
    RendreVisibleTab(ix);
    ChangeSel();
    update();
    return true;
}

void TCustomTabsZK::keyPressEvent(QKeyEvent* event)
{
    const int n = TabsCount();
    const int courant = OngletCourant();
    int cible = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // With no current tab, both arrows target tab 0. On an empty bar, Right gives -1 and
        // Left's tab 0 is rejected by SelectionnerOnglet.
        cible = courant < 0 ? 0 : std::max(0, courant - 1);
        break;
    case Qt::Key_Right:
        cible = courant < 0 ? 0 : std::min(n - 1, courant + 1);
        break;
    case Qt::Key_Home:
        cible = 0;
        break;
    case Qt::Key_End:
        // On an empty bar this gives -1, which is ignored below.
        cible = n - 1;
        break;
    case Qt::Key_F10:
        // Shift+F10 acts like the Menu key; plain F10 goes to the base class.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            QWidget::keyPressEvent(event);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Menu: {
        const QRect r = RectTab(std::max(courant, 0));
        // The menu point is the bottom-left of the current tab, or of the first tab when there is
        // none. If that tab is scrolled out, it is the bottom-left of the widget.
        const QPoint point = r.isEmpty() ? QPoint(0, height()) : r.bottomLeft();
        event->accept();
        Q_EMIT customContextMenuRequested(point);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (cible < 0)
        return;
    try {
        SelectionnerOnglet(cible);
        // Also scrolls when the selection was refused, since SelectionnerOnglet scrolls only when
        // it commits.
        RendreVisibleTab(cible);
        update();
    } catch (const std::exception& e) {
        SignalerErreur(e);
    }
}

void TCustomTabsZK::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repaints to show or hide the dotted focus frame.
    update();
}

void TCustomTabsZK::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TCustomTabsZK::GlisserVers(int x)
{
    // A drag starts only more than 10 pixels from the press point, and only within the tab zone.
    if (std::abs(x - XmsDown) <= 10 || x < 0 || x > FZoneTabsWidth)
        return;
    if (!FRptTimer->isActive()) {
        FRptTimer->setInterval(400);
        FRptTimer->start();
    }
    FMoveTabs = 0;
    const int ancien = FdraggingTabsIndex;
    const int n = TabsCount();
    // Default drop index n means after the last tab; the loop lowers it to the first tab whose
    // midpoint lies right of x.
    FdraggingTabsIndex = n;
    int l = 0;
    for (int i = FPremierTab; i < n && l < FZoneTabsWidth; ++i) {
        const int w = LargeurTab(i);
        // Within the first quarter of the first visible tab, with earlier tabs hidden, the timer
        // scrolls left. Example: an 80-pixel first tab scrolls for x < 20.
        if (i == FPremierTab && FPremierTab > 0 && x < l + w / 4)
            FMoveTabs = -1;
        if (l + w / 2 > x) {
            FdraggingTabsIndex = i;
            break;
        }
        l += w;
    }
    // While scrolling, the timer repaints, so only a marker move without scrolling repaints here.
    if (FdraggingTabsIndex != ancien && FMoveTabs == 0)
        update();
}

void TCustomTabsZK::TopMinuterie()
{
    FRptTimer->setInterval(100);
    if (FMoveTabs != 0) {
        const int nv = FPremierTab + FMoveTabs;
        // Scrolling stops at either end of the bar.
        if (nv >= 0 && nv < TabsCount()) {
            FPremierTab = nv;
            Disposer();
            update();
        }
    }
}

void TCustomTabsZK::Relacher()
{
    // An active timer means a drag was under way; a plain click only repaints.
    if (FRptTimer->isActive()) {
        // L'état du glissement est remis à zéro avant l'événement, pour
        // qu'une erreur du gestionnaire ne laisse pas la barre en glissement.
        const int ix = FdraggingTabsIndex;
        FRptTimer->stop();
        FdraggingTabsIndex = -1;
        FMoveTabs = 0;
        update();
        if (OnDropTabs)
            OnDropTabs(this, ix);
    }
    update();
}

void TCustomTabsZK::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    try {
        // The press position is kept for the 10-pixel drag threshold.
        XmsDown = event->position().toPoint().x();
        SelectionSouris(XmsDown, event->modifiers());
    } catch (const std::exception& e) {
        SignalerErreur(e);
    }
}

void TCustomTabsZK::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button are ignored.
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    try {
        GlisserVers(event->position().toPoint().x());
    } catch (const std::exception& e) {
        SignalerErreur(e);
    }
}

void TCustomTabsZK::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    try {
        Relacher();
    } catch (const std::exception& e) {
        SignalerErreur(e);
    }
}

// ---------------------------------------------------------------------------
// Dessin

QRect TCustomTabsZK::RectTab(int ix) const
{
    // Empty for tabs before the first visible one, past the end, or starting beyond the zone.
    if (ix < FPremierTab || ix >= TabsCount())
        return {};
    int x = 0;
    for (int i = FPremierTab; i < ix; ++i) {
        x += LargeurTab(i);
        if (x >= FZoneTabsWidth)
            return {};
    }
    int bas = FMargeHaute + FTabsHeight;
    // In flat mode, unselected tabs are 2 pixels shorter, so the selected one stands out.
    if (!FTabsBoutons && !GetSelection(ix))
        bas -= 2;
    return QRect(QPoint(x, FMargeHaute), QPoint(x + LargeurTab(ix) - 1, bas));
}

void TCustomTabsZK::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor fondCtrl = pal.color(QPalette::Button);
    const QColor ombre = pal.color(QPalette::Dark);
    const QColor ombreFoncee = pal.color(QPalette::Shadow);
    const QColor clair = pal.color(QPalette::Light);
    p.fillRect(rect(), fondCtrl);
    // Tabs are clipped to their zone so they don't draw under the buttons.
    p.setClipRect(QRect(0, 0, FZoneTabsWidth, height()));

    const int M = FMargeHaute;
    // In flat mode a two-line base runs under the margin; selected tabs repaint it in the
    // background colour over their width.
    if (!FTabsBoutons) {
        p.setPen(ombre);
        p.drawLine(0, M, width() - 1, M);
        p.setPen(ombreFoncee);
        p.drawLine(0, M + 1, width() - 1, M + 1);
    }

    const QStringList noms = Noms();
    const int n = TabsCount();
    // The drop marker shows only during an active drag.
    const bool glisser = FRptTimer->isActive() && FdraggingTabsIndex >= 0;
    QRect marque;
    int x = 0;
    // Recomputed on every paint: the last tab whose right edge is inside the zone.
    FDernierTab = -1;
    // The loop stops after the first tab that starts beyond the zone; a partly visible tab is
    // drawn clipped.
    for (int i = FPremierTab; i < n && x < FZoneTabsWidth; ++i) {
        const int w = LargeurTab(i);
        const bool sel = FSelTabs[i] != QLatin1Char(' ');
        const int gauche = x;
        const int droite = x + w - 1;
        int bas = M + FTabsHeight;
        if (!FTabsBoutons && !sel)
            bas -= 2;
        const QRect R(QPoint(gauche, M), QPoint(droite, bas));
        const QRect rTexte = R.adjusted(4, 4, -4, -4);

        // Le gestionnaire choisit la couleur du nom et le fond ; il part
        // chaque fois des couleurs de la barre.
        bool peindreFond = false;
        QColor couleurNom = pal.color(QPalette::ButtonText);
        QBrush pinceau(fondCtrl);
        if (OnDrawTab) {
            p.save();
            p.setPen(couleurNom);
            p.setBrush(pinceau);
            try {
                OnDrawTab(this, i, p, peindreFond);
                // The handler's pen colour and brush are read back before restore() discards them.
                couleurNom = p.pen().color();
                pinceau = p.brush();
            } catch (const std::exception&) {
                // Un message montré pendant le dessin redemanderait un
                // dessin : l'onglet garde les couleurs de la barre.
                peindreFond = false;
            }
            p.restore();
        }

        if (FTabsBoutons) {
            if (peindreFond)
                p.fillRect(rTexte, pinceau);
            // A selected button gets a 3-pixel frame instead of 1.
            const int epaisseur = sel ? 3 : 1;
            p.setPen(QPen(ombreFoncee, epaisseur));
            p.setBrush(Qt::NoBrush);
            p.drawRect(R.adjusted(2, 2, -2, -2));
        } else {
            if (sel) {
                p.setPen(fondCtrl);
                p.drawLine(gauche, M, droite, M);
                p.drawLine(gauche, M + 1, droite, M + 1);
            }
            if (peindreFond)
                p.fillRect(QRect(QPoint(gauche + 1, M + 2), QPoint(droite - 2, bas - 2)), pinceau);
            const int haut = sel ? M : M + 2;
            p.setPen(ombre);
            // An inner shade line, then an outer dark edge, each with a 3-pixel cut corner at the
            // bottom right.
            const QPoint interieur[] = {{gauche + 1, bas - 1}, {droite - 4, bas - 1},
                                        {droite - 1, bas - 4}, {droite - 1, haut}};
            p.drawPolyline(interieur, 4);
            p.setPen(ombreFoncee);
            const QPoint bord[] = {{gauche, bas}, {droite - 3, bas}, {droite, bas - 3}, {droite, haut}};
            p.drawPolyline(bord, 4);
            if (sel) {
                p.setPen(clair);
                p.drawLine(gauche, M + 2, gauche, bas - 1);
            }
        }

        // Le nom part à 1 pixel du coin du rectangle du texte ; une police
        // plus haute que ce rectangle se centre dans l'onglet plutôt que de
        // perdre ses jambages.
        const int hauteurPolice = fontMetrics().height();
        int yNom = rTexte.top() + 1;
        QRect clipNom = rTexte;
        // Example: a 25-pixel tab gives a 17-pixel text rectangle, which holds a 16-pixel font at
        // its top; an 18-pixel font is centred instead.
        if (yNom + hauteurPolice > rTexte.bottom() + 1) {
            const QRect interieur = R.adjusted(1, 2, -2, -2);
            yNom = interieur.top() + std::max(0, (interieur.height() - hauteurPolice + 1) / 2);
            clipNom.setTop(interieur.top());
            clipNom.setBottom(interieur.bottom());
        }
        p.save();
        p.setClipRect(clipNom.intersected(QRect(0, 0, FZoneTabsWidth, height())));
        p.setPen(couleurNom);
        p.drawText(QRect(rTexte.left() + 1, yNom, rTexte.width(), hauteurPolice),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, noms.value(i));
        p.restore();

        if (droite < FZoneTabsWidth)
            FDernierTab = i;
        if (glisser) {
            // The marker sits at the left edge of the target tab, or at the right edge of the tab
            // before it; the after-last index n uses the second case on tab n - 1.
            if (i == FdraggingTabsIndex)
                marque = QRect(gauche, M, 3, FTabsHeight + 1);
            else if (i == FdraggingTabsIndex - 1)
                marque = QRect(droite - 2, M, 3, FTabsHeight + 1);
        }
        x += w;
    }
    // La marque du point de chute se dessine après tous les onglets : le
    // voisin de droite ne doit pas la recouvrir.
    if (marque.isValid())
        p.fillRect(marque, Qt::black);
    // Barre tenant le clavier : l'onglet courant porte le cadre pointillé du
    // focus.
    if (hasFocus()) {
        // Frames the current tab, or tab 0 when there is none; nothing is drawn when that tab is
        // scrolled out.
        const QRect r = RectTab(std::max(OngletCourant(), 0));
        if (!r.isEmpty()) {
            p.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(4, 4, -5, -5));
        }
    }
}
