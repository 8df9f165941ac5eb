/*
 * Shows lines in a frameless popup list and returns the row the user picks. As the pointer moves
 * down, every row from the top to the hovered one is drawn bold italic. Releasing the left button
 * picks a row. ChoisirDansListeUR creates the window, sizes it and runs a local QEventLoop;
 * hideEvent quits that loop. Then Fnbsel is read: the row index, the row count for a release below
 * the last row, or -1. An event filter on the list's viewport sends moves and releases to
 * FormMouseMove and FormMouseUp. A 200 ms timer marks one more row while the pointer rests on the
 * bottom band.
 */
#include "binding/USelUR.h"

#include "binding/CDataControl.h"
#include "expr/CGenEdit.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <memory>

namespace {

constexpr int LargeurDefaut = 175;
constexpr int HauteurDefaut = 313;
constexpr int HauteurLigne = 17;
// Height of the bottom band PnMrg; HauteurListe and Disposer take it off the window height to get
// the list area.
constexpr int HauteurPnMrg = 19;

// Dessin d'une ligne : gras italique au-dessus de Fsavix, texte coupé au
// rectangle de la ligne, à partir de son coin haut gauche.
class TDelegueLigneUR : public QStyledItemDelegate {
public:
    TDelegueLigneUR(TFSelUR* f) : QStyledItemDelegate(f), FForme(f) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Each paint stores the drawn row width in LBactW; FormMouseMove and FormMouseUp ignore
        // points to the right of it.
        FForme->LBactW = option.rect.width();
        const bool choisie = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(option.rect, choisie ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        p->setPen(choisie ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p->setFont(FForme->PoliceLigne(index.row()));
        p->setClipRect(option.rect);
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Every row is HauteurLigne high; HauteurListe and the overflow test in ChoisirDansListeUR
        // rely on this fixed height.
        return QSize(option.rect.width(), HauteurLigne);
    }

private:
    TFSelUR* FForme;
};

// Hauteur de la fenêtre : des lignes entières seulement (aucune coupée),
// au moins LignesMin, plus quand la hauteur demandée en montre plus ; les
// lignes de trop défilent sous la bande du bas. Moins de lignes que de
// place : toutes sont montrées, et un relâchement sous la dernière les
// choisit toutes.
constexpr int LignesMin = 10;

int HauteurListe(int demandee)
{
    // Example: a requested height of 313 gives (313 - 19) / 17 = 17 whole rows, so 17 * 17 + 19 =
    // 308. A request of 100 gives 4 rows, raised to 10, so 189. A negative request counts as 0
    // rows.
    const int tiennent = qMax(0, demandee - HauteurPnMrg) / HauteurLigne;
    return qMax(LignesMin, tiennent) * HauteurLigne + HauteurPnMrg;
}

}  // namespace

TFSelUR::TFSelUR() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSelUR"));
    setAccessibleName(QStringLiteral("Liste des actions"));
    // The window is only hidden, never deleted on close; the unique_ptr in ChoisirDansListeUR owns
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(14);
    setFont(police);
    setMouseTracking(true);

    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setAccessibleName(QStringLiteral("Actions"));
    LB->setFrameShape(QFrame::NoFrame);
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    LB->setUniformItemSizes(true);
    LB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB->setItemDelegate(new TDelegueLigneUR(this));
    LB->setFont(police);
    LB->setMouseTracking(true);
    LB->viewport()->setMouseTracking(true);
    // The viewport filter gets mouse moves and releases. The filter on LB itself catches Escape,
    // since LB holds the focus.
    LB->viewport()->installEventFilter(this);
    LB->installEventFilter(this);

    PnMrg = new QWidget(this);
    PnMrg->setObjectName(QStringLiteral("PnMrg"));
    PnMrg->setAccessibleName(QStringLiteral("Bande de défilement"));
    PnMrg->setAutoFillBackground(true);
    QPalette pp = PnMrg->palette();
    // The band is filled with the list's Base color, so it looks like more of the list.
    pp.setColor(QPalette::Window, pp.color(QPalette::Base));
    PnMrg->setPalette(pp);
    PnMrg->setMouseTracking(true);

    TimRpt = new QTimer(this);
    TimRpt->setObjectName(QStringLiteral("TimRpt"));
    TimRpt->setInterval(200);
    connect(TimRpt, &QTimer::timeout, this, [this] { TimRptTimer(); });
    // The timer runs from construction; TimRptTimer does nothing while the window is hidden.
    TimRpt->start();

    resize(LargeurDefaut, HauteurDefaut);
    Disposer();
}

TFSelUR::~TFSelUR() = default;

void TFSelUR::Disposer()
{
    // The list takes everything above the band; qMax keeps its height at 0 or more when the window
    // is shorter than the band.
    const int h = qMax(0, height() - HauteurPnMrg);
    LB->setGeometry(0, 0, width(), h);
    PnMrg->setGeometry(0, h, width(), HauteurPnMrg);
}

void TFSelUR::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Disposer();
}

QFont TFSelUR::PoliceLigne(int index) const
{
    QFont f = LB->font();
    // Fsavix is a row count: with Fsavix 3, rows 0, 1 and 2 are bold italic.
    if (index < Fsavix) {
        f.setBold(true);
        f.setItalic(true);
    }
    return f;
}

int TFSelUR::LigneSous(const QPoint& p) const
{
    if (!LB->viewport()->rect().contains(p))
        return -1;
    const QModelIndex i = LB->indexAt(p);
    // A point inside the viewport but below the last row gives count(): with 4 rows, 4.
    return i.isValid() ? i.row() : LB->count();
}

void TFSelUR::FormMouseMove(const QPoint& global)
{
    // The position is stored even while hidden, so the timer always reads the last known position.
    FPointeur = global;
    if (!isVisible())
        return;
    const QPoint p = mapFromGlobal(global);
    if (p.x() < 0 || p.x() > width() || p.y() < 0 || p.y() > height()) {
        // Le pointeur quitte la liste : fermée sans choix.
        hide();
        return;
    }
    const QPoint l = LB->viewport()->mapFromGlobal(global);
    // Seules les lignes visibles sous le pointeur comptent : la bande du bas
    // couvre des lignes cachées, que seul le défilement marque.
    if (l.x() > LBactW || !LB->viewport()->rect().contains(l))
        return;
    const QModelIndex i = LB->indexAt(l);
    if (!i.isValid())
        return;
    if (Fsavix != i.row() + 1) {
        // Hovering row 2 marks 3 rows; the viewport is repainted only when that count changes.
        Fsavix = i.row() + 1;
        LB->viewport()->update();
    }
}

void TFSelUR::FormMouseUp(const QPoint& global)
{
    FPointeur = global;
    const QPoint l = LB->viewport()->mapFromGlobal(global);
    // A release at or right of LBactW is ignored and the popup stays open.
    if (l.x() >= LBactW)
        return;
    // Hiding right after storing the choice ends the loop in ChoisirDansListeUR.
    Fnbsel = LigneSous(l);
    hide();
}

void TFSelUR::TimRptTimer()
{
    if (!isVisible())
        return;
    const QPoint p = mapFromGlobal(FPointeur);
    // While the pointer is at or below the band's top, each 200 ms tick advances Fsavix by one and
    // scrolls to that row. It stops once Fsavix reaches count() - 1.
    if (p.y() >= PnMrg->y() && Fsavix < LB->count() - 1) {
        ++Fsavix;
        LB->setCurrentRow(Fsavix);
        if (QListWidgetItem* it = LB->item(Fsavix))
            LB->scrollToItem(it);
        LB->viewport()->update();
    }
}

bool TFSelUR::eventFilter(QObject* objet, QEvent* e)
{
    if (objet == LB->viewport()) {
        switch (e->type()) {
        case QEvent::MouseMove:
            FormMouseMove(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                FormMouseUp(me->globalPosition().toPoint());
                // The left release is consumed so QListWidget does not handle it itself.
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (objet == LB && e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    // All other events go on unchanged.
    return QWidget::eventFilter(objet, e);
}

void TFSelUR::mouseMoveEvent(QMouseEvent* e)
{
    // Moves on the window outside the list's viewport also update FPointeur and can close the
    // popup.
    FormMouseMove(e->globalPosition().toPoint());
}

void TFSelUR::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        FormMouseUp(e->globalPosition().toPoint());
}

void TFSelUR::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFSelUR::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Every way of hiding (Escape, leaving the window, a release, the application going inactive)
    // ends the wait in ChoisirDansListeUR.
    if (FBoucle)
        FBoucle->quit();
}

int ChoisirDansListeUR(const QPoint& point, const QString& texte, int hauteur, int largeurMin,
                       int largeurMax)
{
    auto f = std::make_unique<TFSelUR>();
    if (!texte.isEmpty())
        f->LB->addItems(texte.split(QStringLiteral("\r\n")));
    const int x = point.x();
    const int y = point.y();
    // A height of 0 or less uses the default 313, which becomes 308.
    const int h = HauteurListe(hauteur > 0 ? hauteur : f->height());
    f->Fnbsel = -1;

    // Largeur : le plus long texte, la barre de défilement quand les lignes
    // débordent, cinq points de marge ; bornée.
    const QFontMetrics fm(f->LB->font());
    int texteMax = 0;
    for (int i = 0; i < f->LB->count(); ++i)
        texteMax = qMax(texteMax, fm.horizontalAdvance(f->LB->item(i)->text()));
    // Example: 20 rows need 340 px; in a 308 px window they overflow the 289 px list, so the
    // scroll bar width is added.
    const bool deborde = f->LB->count() * HauteurLigne > h - HauteurPnMrg;
    const int bordure = deborde ? f->LB->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, f->LB) : 0;
    int l = texteMax + bordure + 5;
    l = qMax(l, largeurMin);
    // largeurMax is applied after largeurMin, so the maximum wins when the two bounds cross.
    if (largeurMax > 0)
        l = qMin(l, largeurMax);

    f->setGeometry(x - 1, y - 1, l, h);
    // LBactW starts at the list width until the first paint sets the real row width.
    f->LBactW = f->LB->width();

    QEventLoop boucle;
    // The loop pointer is cleared again before the loop goes out of scope.
    f->SetBoucle(&boucle);
    // Quitter le programme (ou une autre application devenue active) ferme
    // la liste sans choix.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, f.get(),
                     [g = f.get()](Qt::ApplicationState s) {
                         if (s != Qt::ApplicationActive)
                             g->hide();
                     });
    // Half the width across and 5 px down lands on the first 17 px row.
    const QPoint depart(x + l / 2, y + 5);
    f->SetPointeur(depart);
    f->show();
    f->LB->setFocus(Qt::PopupFocusReason);
    // Le pointeur sur la première ligne : elle est marquée d'emblée.
    QCursor::setPos(depart);
    // exec runs only if the window is still shown; if it is already hidden, nothing would ever
    // quit the loop.
    if (f->isVisible())
        boucle.exec();
    f->SetBoucle(nullptr);
    const int choix = f->Fnbsel;
    f->hide();
    // The window is hidden again before the unique_ptr destroys it.
    return choix;
}

void InstallerSaisieEtListesUR()
{
    InstallerSaisieExpression(SaisieExpressionParBoite);
    // Registers ChoisirDansListeUR as the program-wide popup for choosing from a list.
    InstallerChoixListeUR(ChoisirDansListeUR);
}
