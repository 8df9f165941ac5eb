/*
 * A scrollable, read-only text view for result listings that paints only the lines in view.
 * SetTexte stores the text and indexes where each line starts. It also measures the widest word of
 * each column over lines made of exactly three numbers, so that LigneMontree can right-align those
 * lines and the header line just above the first of them. The selection is the range between
 * FAncre and FCourante. Keys and the mouse move it through AllerA, which scrolls and reports
 * focus. For screen readers, a custom accessible interface exposes only the visible lines as
 * children; it creates line interfaces on demand and discards them when the generation counter
 * shows a new text.
 */
#include "ui/UListeResultats.h"

#include "ui/UAccessibleElements.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pixel gap before the text, used both by paintEvent and by the horizontal range in MajBarres.
constexpr int MargeGauche = 3;

bool EstBlanc(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Parcourt les champs d'une ligne, séparés par des blancs ; finDeChamp(i)
// dit si le blanc en i termine le champ en cours. surChamp reçoit chaque
// champ et rend faux pour arrêter le parcours.
template <typename FinDeChamp, typename SurChamp>
void ParcourirChamps(QStringView ligne, FinDeChamp finDeChamp, SurChamp surChamp)
{
    // Leading blanks are always skipped. Inside a field, a blank ends it only where finDeChamp
    // accepts that position; otherwise the blank stays in the field.
    qsizetype i = 0;
    const qsizetype fin = ligne.size();
    while (i < fin) {
        while (i < fin && EstBlanc(ligne[i]))
            ++i;
        if (i >= fin)
            break;
        const qsizetype debut = i;
        while (i < fin && !(EstBlanc(ligne[i]) && finDeChamp(i)))
            ++i;
        if (!surChamp(ligne.sliced(debut, i - debut)))
            break;
    }
}

// Découpe une ligne en mots séparés par des blancs ; rend le nombre de mots,
// compté jusqu'à max + 1 (au-delà, le décompte s'arrête).
int Mots(QStringView ligne, QStringView* mots, int max)
{
    // Example with max 3: "1 2 3 4" stores three words and returns 4, stopping right after
    // counting the fourth. That lets callers test for exactly max words.
    int n = 0;
    ParcourirChamps(ligne, [](qsizetype) { return true; }, [&](QStringView mot) {
        if (n < max)
            mots[n] = mot;
        return ++n <= max;
    });
    return n;
}

bool EstNombre(QStringView mot)
{
    // Accepts only digits, '.', '-', '+', 'e' and 'E', and needs at least one digit. "1e-3" and
    // "-2.5" pass; "e" or "-" alone fail.
    bool chiffre = false;
    for (const QChar c : mot) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            chiffre = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+')
                 && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
    }
    return chiffre;
}

// Trois nombres, et rien d'autre : une ligne du tableau des sommets.
bool LigneDeNombres(QStringView ligne, QStringView (&mots)[3])
{
    // mots holds the three words only when the count is exactly 3; callers read it only after a
    // true result.
    return Mots(ligne, mots, 3) == 3 && EstNombre(mots[0]) && EstNombre(mots[1]) && EstNombre(mots[2]);
}

// Champs d'un en-tête, séparés par deux blancs ou plus (« contrainte (MPa) »
// est un seul champ).
QList<QStringView> ChampsEntete(QStringView ligne)
{
    QList<QStringView> champs;
    const qsizetype fin = ligne.size();
    // A blank ends a field only when the next character is also blank or the line ends there.
    // Example: "contrainte (MPa)  x" gives "contrainte (MPa)" and "x".
    ParcourirChamps(
        ligne, [&](qsizetype i) { return i + 1 == fin || EstBlanc(ligne[i + 1]); },
        [&](QStringView champ) {
            champs << champ;
            return true;
        });
    return champs;
}

// ---------------------------------------------------------------- Accessibilité

class TAccessibleLigne;

// La liste pour les lecteurs d'écran : ses enfants sont les lignes visibles,
// jamais les milliers de lignes du texte ni le texte entier.
class TAccessibleListe : public TAccessibleConteneur {
public:
    explicit TAccessibleListe(TListeResultats* liste) : TAccessibleConteneur(liste, QAccessible::List) {}
    ~TAccessibleListe() override { Vider(); }

    TListeResultats* Liste() const { return static_cast<TListeResultats*>(widget()); }
    // Follows the viewport, so the count changes with scrolling and resizing.
    int childCount() const override { return Liste()->NbLignesVisibles(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* enfant) const override;

private:
    void Vider() const
    {
        // Deletes each registered line interface by its id. This runs on destruction and when the
        // text generation changes.
        for (QAccessible::Id id : std::as_const(FEnfants))
            QAccessible::deleteAccessibleInterface(id);
        FEnfants.clear();
    }
    // Interfaces des lignes déjà demandées, par numéro de ligne, pour le
    // texte de la génération FGeneration.
    mutable QHash<int, QAccessible::Id> FEnfants;
    // Mutable because the const child() must refresh the cache when it finds a newer text.
    mutable quint64 FGeneration = 0;
};

class TAccessibleLigne : public TAccessibleFeuille {
public:
    // Captures the list's generation at creation; isValid compares against it later.
    TAccessibleLigne(TListeResultats* liste, int ligne)
        : TAccessibleFeuille(liste), FListe(liste), FLigne(ligne), FGeneration(liste->Generation())
    {
    }

    int Ligne() const { return FLigne; }
    bool isValid() const override
    {
        // The line turns invalid when the text has changed since creation, when the list is
        // destroyed (QPointer goes null), or when the line index is past the end.
        return FListe && FListe->Generation() == FGeneration && FLigne < FListe->NbLignes();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // Reports the aligned form with padding trimmed, so the numbers are read without the
        // column spaces.
        return FListe->LigneMontree(FLigne).trimmed();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = FListe->RectLigne(FLigne);
        // RectLigne is in viewport coordinates, while accessibility expects screen coordinates.
        return QRect(FListe->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = FListe->LigneSelectionnee(FLigne);
        s.focused = FListe->hasFocus() && FListe->LigneCourante() == FLigne;
        const int premiere = FListe->PremiereLigneVisible();
        // Set when the line has scrolled out of the visible range since its interface was handed
        // out.
        s.invisible = FLigne < premiere || FLigne >= premiere + FListe->NbLignesVisibles();
        s.offscreen = s.invisible;
        return s;
    }

private:
    QPointer<TListeResultats> FListe;
    int FLigne;
    quint64 FGeneration;
};

QAccessibleInterface* TAccessibleListe::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A new text deletes every cached line interface and restarts the cache for the current
    // generation.
    if (FGeneration != Liste()->Generation()) {
        Vider();
        FGeneration = Liste()->Generation();
    }
    // Child indexes count from the first visible line, so child 0 names another line after
    // scrolling; the cache is therefore keyed by line number, not by index.
    const int ligne = Liste()->PremiereLigneVisible() + index;
    auto it = FEnfants.constFind(ligne);
    if (it != FEnfants.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* enfant = new TAccessibleLigne(Liste(), ligne);
    // Registered interfaces are then tracked by id, and Vider deletes them through that id.
    FEnfants.insert(ligne, QAccessible::registerAccessibleInterface(enfant));
    return enfant;
}

int TAccessibleListe::indexOfChild(const QAccessibleInterface* enfant) const
{
    // The role and validity tests come before the static_cast below.
    if (!enfant || enfant->role() != QAccessible::ListItem || !enfant->isValid())
        return -1;
    const auto* ligne = static_cast<const TAccessibleLigne*>(enfant);
    // A line is accepted when its parent is this interface or the interface Qt has registered for
    // the widget.
    if (ligne->parent() != this && ligne->parent() != QAccessible::queryAccessibleInterface(widget()))
        return -1;
    // Relative to the current scroll position; a line scrolled out of view gives -1.
    const int index = ligne->Ligne() - Liste()->PremiereLigneVisible();
    return index >= 0 && index < childCount() ? index : -1;
}

// Supplies the custom interface only for TListeResultats objects; returning nullptr leaves every
// other object to Qt's other factories.
QAccessibleInterface* Fabrique(const QString&, QObject* objet)
{
    if (auto* liste = qobject_cast<TListeResultats*>(objet))
        return new TAccessibleListe(liste);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- Liste

TListeResultats::TListeResultats(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The static initializer installs the factory once per process, on the first construction.
    static const bool fabriqueInstallee = [] {
        QAccessible::installFactory(Fabrique);
        return true;
    }();
    Q_UNUSED(fabriqueInstallee);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Sets the bar ranges at once, so an empty list starts with zero ranges.
    MajBarres();
}

void TListeResultats::SetTexte(const QString& texte)
{
    // Resets every value derived from the text. Incrementing FGeneration invalidates all
    // accessible line interfaces handed out so far.
    FTexte = texte;
    FDebuts.clear();
    FEntete = -1;
    std::fill(std::begin(FLargeurs), std::end(FLargeurs), 0);
    FPlusLongue = 0;
    ++FGeneration;
    const QStringView t(FTexte);
    qsizetype debut = 0;
    // Une fin de ligne finale n'ouvre pas une ligne vide de plus.
    while (debut < t.size()) {
        FDebuts.push_back(debut);
        const qsizetype fin = t.indexOf(QLatin1Char('\n'), debut);
        if (fin < 0)
            break;
        debut = fin + 1;
    }
    int premiereDeNombres = -1;
    // Lines of exactly three numbers widen the columns; every other line counts toward the longest
    // line.
    for (int i = 0; i < NbLignes(); ++i) {
        const QStringView l = VueLigne(i);
        QStringView mots[3];
        if (LigneDeNombres(l, mots)) {
            if (premiereDeNombres < 0)
                premiereDeNombres = i;
            for (int c = 0; c < 3; ++c)
                FLargeurs[c] = std::max(FLargeurs[c], static_cast<int>(mots[c].size()));
        } else {
            FPlusLongue = std::max(FPlusLongue, static_cast<int>(l.size()));
        }
    }
    if (premiereDeNombres >= 0) {
        // Aligned width is one leading space, the three column widths, and two spaces between
        // columns. Widths 3, 5 and 4 give 1 + 3 + 2 + 5 + 2 + 4 = 17 characters.
        FPlusLongue = std::max(FPlusLongue, 1 + FLargeurs[0] + 2 + FLargeurs[1] + 2 + FLargeurs[2]);
        // The header must sit directly above the first numeric line and have at least three fields
        // split by double blanks. Its aligned form can be the longest line.
        if (premiereDeNombres > 0 && ChampsEntete(VueLigne(premiereDeNombres - 1)).size() >= 3) {
            FEntete = premiereDeNombres - 1;
            FPlusLongue = std::max(FPlusLongue, static_cast<int>(LigneMontree(FEntete).size()));
        }
    }
    // The current line goes back to the first line, and setting the anchor to -1 clears the
    // selection.
    FCourante = NbLignes() > 0 ? 0 : -1;
    FAncre = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    MajBarres();
    viewport()->update();
    // ObjectReorder tells screen readers that the set of children has changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent e(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&e);
    }
}

QString TListeResultats::toPlainText() const
{
    // Only "\r\n" pairs become '\n'; a lone '\r' is kept.
    QString t = FTexte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QStringView TListeResultats::VueLigne(int i) const
{
    if (i < 0 || i >= NbLignes())
        return {};
    // A line ends at the next line's start, or at the end of the text. A trailing '\n' and then a
    // '\r' are stripped, so CRLF lines come back without '\r'.
    const qsizetype debut = FDebuts[static_cast<size_t>(i)];
    qsizetype fin = i + 1 < NbLignes() ? FDebuts[static_cast<size_t>(i) + 1] : FTexte.size();
    if (fin > debut && FTexte[fin - 1] == QLatin1Char('\n'))
        --fin;
    if (fin > debut && FTexte[fin - 1] == QLatin1Char('\r'))
        --fin;
    return QStringView(FTexte).sliced(debut, fin - debut);
}

QString TListeResultats::Ligne(int i) const
{
    return VueLigne(i).toString();
}

QString TListeResultats::LigneMontree(int i) const
{
    const QStringView l = VueLigne(i);
    QStringView mots[3];
    // FLargeurs[0] is above zero only when SetTexte found at least one numeric line.
    if (FLargeurs[0] > 0 && LigneDeNombres(l, mots)) {
        QString r;
        r.reserve(1 + FLargeurs[0] + 2 + FLargeurs[1] + 2 + FLargeurs[2]);
        for (int c = 0; c < 3; ++c) {
            // Example with widths 3, 5 and 4 and words "1", "2.5" and "-3": "   1" + "    2.5" + "
            // -3" gives "   1    2.5    -3", 17 characters long.
            r += QString(c == 0 ? 1 : 2, QLatin1Char(' '));
            r += QString(std::max<qsizetype>(0, FLargeurs[c] - mots[c].size()), QLatin1Char(' '));
            r += mots[c];
        }
        return r;
    }
    if (i == FEntete) {
        // SetTexte set FEntete only after checking for three or more fields. The first two fields
        // are right-aligned on the first two column widths; the rest follow after two spaces,
        // unaligned.
        const QList<QStringView> champs = ChampsEntete(l);
        QString r = QStringLiteral(" ") + champs[0].toString().rightJustified(FLargeurs[0])
                    + QStringLiteral("  ") + champs[1].toString().rightJustified(FLargeurs[1]);
        for (qsizetype c = 2; c < champs.size(); ++c) {
            r += QStringLiteral("  ");
            r += champs[c];
        }
        return r;
    }
    return l.toString();
}

int TListeResultats::HauteurLigne() const
{
    // Never 0, because several callers divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int TListeResultats::PremiereLigneVisible() const
{
    // Clamps the scroll value to the last line, and gives 0 for an empty list.
    return std::min(verticalScrollBar()->value(), std::max(0, NbLignes() - 1));
}

int TListeResultats::NbLignesVisibles() const
{
    if (NbLignes() == 0)
        return 0;
    const int h = HauteurLigne();
    // Ceiling division counts a partly shown bottom line: a 100 px viewport with 16 px lines gives
    // 7. The result is kept between 1 and the number of lines left from the first visible one.
    const int n = (viewport()->height() + h - 1) / h;
    return std::clamp(n, 1, NbLignes() - PremiereLigneVisible());
}

QRect TListeResultats::RectLigne(int i) const
{
    // y comes from the scroll value, so lines out of view get rectangles above or below the
    // viewport.
    return QRect(0, (i - verticalScrollBar()->value()) * HauteurLigne(), viewport()->width(), HauteurLigne());
}

int TListeResultats::LigneAuPixel(int y) const
{
    if (NbLignes() == 0)
        return -1;
    // A negative y means the line above the first visible one. The result is clamped into range,
    // so dragging above or below the view keeps moving the selection.
    const int ligne = verticalScrollBar()->value() + (y < 0 ? -1 : y / HauteurLigne());
    return std::clamp(ligne, 0, NbLignes() - 1);
}

void TListeResultats::MajBarres()
{
    const int h = HauteurLigne();
    // pleines counts fully visible lines; the vertical maximum lets the last line sit at the
    // bottom. For example, 50 lines with 10 full gives a range of 0 to 40.
    const int pleines = std::max(1, viewport()->height() / h);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, NbLignes() - pleines));
    v->setPageStep(pleines);
    v->setSingleStep(1);
    // The width is the advance of '0' times the longest line, plus the margin and 4 pixels; this
    // is exact for a monospaced font.
    const int largeur = MargeGauche + FPlusLongue * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    QScrollBar* hb = horizontalScrollBar();
    hb->setRange(0, std::max(0, largeur - viewport()->width()));
    hb->setPageStep(std::max(1, viewport()->width()));
    hb->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
}

bool TListeResultats::LigneSelectionnee(int i) const
{
    // Nothing is selected until an anchor exists, and SetTexte sets it back to -1.
    if (FAncre < 0 || FCourante < 0)
        return false;
    return i >= std::min(FAncre, FCourante) && i <= std::max(FAncre, FCourante);
}

void TListeResultats::SelectionnerTout()
{
    if (NbLignes() == 0)
        return;
    FAncre = 0;
    FCourante = NbLignes() - 1;
    viewport()->update();
}

QString TListeResultats::TexteSelection() const
{
    if (FAncre < 0 || FCourante < 0)
        return {};
    QString t;
    // Copies the raw lines, not their aligned form, with '\n' after every line including the last.
    for (int i = std::min(FAncre, FCourante); i <= std::max(FAncre, FCourante); ++i)
    {
        t += VueLigne(i);
        t += QLatin1Char('\n');
    }
    return t;
}

void TListeResultats::Copier() const
{
    const QString t = TexteSelection();
    if (!t.isEmpty())
        QGuiApplication::clipboard()->setText(t);
}

void TListeResultats::RendreVisible(int ligne)
{
    QScrollBar* v = verticalScrollBar();
    const int pleines = std::max(1, viewport()->height() / HauteurLigne());
    // Scrolls as little as needed: a line above the view becomes the top line, and a line below
    // becomes the last full line.
    if (ligne < v->value())
        v->setValue(ligne);
    else if (ligne >= v->value() + pleines)
        v->setValue(ligne - pleines + 1);
}

void TListeResultats::AllerA(int ligne, bool etendre)
{
    if (NbLignes() == 0)
        return;
    ligne = std::clamp(ligne, 0, NbLignes() - 1);
    // Shift extends from the existing anchor, or from the current line (0 if none). A plain move
    // puts the anchor on the new line, so exactly that one line is selected.
    if (etendre) {
        if (FAncre < 0)
            FAncre = std::max(FCourante, 0);
    } else {
        FAncre = ligne;
    }
    FCourante = ligne;
    RendreVisible(ligne);
    viewport()->update();
    SignalerFocus();
}

void TListeResultats::SignalerFocus()
{
    // Reports focus only while accessibility is active and the widget has focus. AllerA scrolls
    // first, so the current line is then among the visible children.
    if (!QAccessible::isActive() || !hasFocus() || FCourante < 0)
        return;
    QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(this);
    const int index = FCourante - PremiereLigneVisible();
    if (!liste || index < 0 || index >= liste->childCount())
        return;
    if (QAccessibleInterface* ligne = liste->child(index)) {
        QAccessibleEvent e(ligne, QAccessible::Focus);
        QAccessible::updateAccessibility(&e);
    }
}

void TListeResultats::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QPalette& pal = palette();
    const int ascent = fontMetrics().ascent();
    const int x0 = MargeGauche - horizontalScrollBar()->value();
    const int premiere = PremiereLigneVisible();
    const int n = NbLignesVisibles();
    for (int i = premiere; i < premiere + n; ++i) {
        const QRect r = RectLigne(i);
        const bool choisie = LigneSelectionnee(i);
        if (choisie)
            p.fillRect(r, pal.color(QPalette::Highlight));
        p.setPen(pal.color(choisie ? QPalette::HighlightedText : QPalette::Text));
        // drawText takes a baseline, hence the line's top plus the font ascent.
        p.drawText(x0, r.top() + ascent, LigneMontree(i));
        if (i == FCourante && hasFocus()) {
            p.setPen(QPen(pal.color(QPalette::Text), 0, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void TListeResultats::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A new viewport size changes how many lines fit and the horizontal overflow.
    MajBarres();
}

void TListeResultats::keyPressEvent(QKeyEvent* e)
{
    // The standard Copy and Select All shortcuts are checked before the navigation keys.
    if (e == QKeySequence::Copy) {
        Copier();
        return;
    }
    if (e == QKeySequence::SelectAll) {
        SelectionnerTout();
        return;
    }
    const bool etendre = e->modifiers() & Qt::ShiftModifier;
    // One line less than a full view, so one line stays visible for context after paging.
    const int page = std::max(1, viewport()->height() / HauteurLigne() - 1);
    const int courante = std::max(FCourante, 0);
    switch (e->key()) {
    case Qt::Key_Up:
        AllerA(courante - 1, etendre);
        return;
    case Qt::Key_Down:
        AllerA(courante + 1, etendre);
        return;
    case Qt::Key_PageUp:
        AllerA(courante - page, etendre);
        return;
    case Qt::Key_PageDown:
        AllerA(courante + page, etendre);
        return;
    case Qt::Key_Home:
        AllerA(0, etendre);
        return;
    case Qt::Key_End:
        AllerA(NbLignes() - 1, etendre);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void TListeResultats::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const int ligne = LigneAuPixel(e->position().toPoint().y());
        if (ligne >= 0)
            AllerA(ligne, e->modifiers() & Qt::ShiftModifier);
        return;
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void TListeResultats::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        const int ligne = LigneAuPixel(e->position().toPoint().y());
        // Dragging always extends from the anchor set when the button was pressed.
        if (ligne >= 0)
            AllerA(ligne, true);
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(e);
}

void TListeResultats::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    QAction* copier = menu.addAction(QStringLiteral("Copier"), this, [this] { Copier(); });
    copier->setObjectName(QStringLiteral("MiCopierResultats"));
    // Copy is available only once an anchor exists.
    copier->setEnabled(FAncre >= 0);
    QAction* tout = menu.addAction(QStringLiteral("Tout sélectionner"), this, [this] { SelectionnerTout(); });
    tout->setObjectName(QStringLiteral("MiToutResultats"));
    tout->setEnabled(NbLignes() > 0);
    menu.exec(e->globalPos());
}

void TListeResultats::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    // A font change alters the line height and glyph width, so both bar ranges are recomputed.
    if (e->type() == QEvent::FontChange)
        MajBarres();
}

void TListeResultats::scrollContentsBy(int, int)
{
    // Repaints the whole viewport instead of shifting pixels, because paintEvent derives every
    // position from the scroll values.
    viewport()->update();
}

void TListeResultats::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    // Repaints to draw the dotted focus frame, and announces the current line to screen readers.
    SignalerFocus();
}

void TListeResultats::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // Repaints to remove the dotted focus frame.
    viewport()->update();
}
