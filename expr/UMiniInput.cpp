/*
 * A small frameless modal box for typing one expression over an existing field. DemanderExpression
 * builds it, sizes it to the caller's width, places it, runs exec and copies the text back only
 * when it is accepted. Enter and Escape are swallowed on press by eventFilter and handled on
 * release by FormKeyUp. There, the optional Verifier callback can refuse the text, and
 * MontrerErreur grows the box downward to show why. Help strings are split at « | » into a tooltip
 * part and a status-bar part.
 */
#include "expr/UMiniInput.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace {

// Infobulle d'une aide : la partie avant « | », « \r » faisant un saut de
// ligne.
QString Infobulle(const QString& hint)
{
    // With "a|b" the tooltip is "a" and the status tip is "b"; with no bar both get the whole
    // text.
    const qsizetype barre = hint.indexOf(QLatin1Char('|'));
    QString t = barre < 0 ? hint : hint.left(barre);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the "\r\n" replacement so that a pair gives one line break, not two.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void DonnerAide(QWidget* w, const QString& hint)
{
    w->setToolTip(Infobulle(hint));
    const qsizetype barre = hint.indexOf(QLatin1Char('|'));
    w->setStatusTip(barre < 0 ? hint : hint.mid(barre + 1));
}

bool ToucheEntree(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Géométrie de la description de la boîte.
constexpr int LargeurPn = 228;
constexpr int HauteurPn = 47;
constexpr int LargeurMinPn = 98;
constexpr int MargePn = 4;
constexpr int XEd = 4;
constexpr int YEd = 16;
constexpr int HauteurEd = 26;

}  // namespace

// Has no « | », so the edit line's tooltip and status tip both get the whole text, with the
// tooltip broken at "\r\n".
const QString AideSaisieExpression = QStringLiteral(
    "entrez une expression ; accepte +-*/()^\r\net les fonctions sin cos tan arcsin,cos,tan, "
    "sinh, ..., log10, ln");

TFMiniInput::TFMiniInput(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FMiniInput"));
    setAccessibleName(QStringLiteral("Saisie d'une expression"));
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(14);
    setFont(police);
    setModal(true);

    // The label and edit are children of this highlighted panel; LbErreur is a child of the dialog
    // so it can sit below the panel.
    Pn = new QFrame(this);
    Pn->setObjectName(QStringLiteral("Pn"));
    Pn->setAccessibleName(QStringLiteral("Expression"));
    Pn->setAutoFillBackground(true);
    Pn->setMinimumWidth(LargeurMinPn);
    QPalette pp = Pn->palette();
    // Couleur de la barre de titre active : la boîte se détache du champ.
    pp.setColor(QPalette::Window, pp.color(QPalette::Active, QPalette::Highlight));
    pp.setColor(QPalette::WindowText, pp.color(QPalette::Active, QPalette::HighlightedText));
    Pn->setPalette(pp);
    Pn->setGeometry(0, 0, LargeurPn, HauteurPn);

    Label1 = new QLabel(QStringLiteral("expression ?"), Pn);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("expression ?"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont petite(QStringLiteral("Arial"));
    petite.setPixelSize(7);
    Label1->setFont(petite);
    Label1->setGeometry(MargePn, MargePn, LargeurPn - 2 * MargePn, YEd - MargePn);

    Ed = new QLineEdit(Pn);
    Ed->setObjectName(QStringLiteral("Ed"));
    Ed->setAccessibleName(QStringLiteral("Expression à calculer"));
    Ed->setGeometry(XEd, YEd, 217, HauteurEd);

    LbErreur = new QLabel(this);
    LbErreur->setObjectName(QStringLiteral("LbErreur"));
    LbErreur->setAccessibleName(QStringLiteral("Erreur de l'expression"));
    LbErreur->setWordWrap(true);
    {
        QPalette pe = LbErreur->palette();
        pe.setColor(QPalette::WindowText, Qt::red);
        LbErreur->setPalette(pe);
    }
    LbErreur->hide();

    // Filtering both the edit and the dialog catches the keys wherever focus is, before QDialog's
    // own Enter/Escape handling can close the box on press.
    Ed->installEventFilter(this);
    installEventFilter(this);
    resize(LargeurPn, HauteurPn);
}

TFMiniInput::~TFMiniInput() = default;

bool TFMiniInput::eventFilter(QObject* objet, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        // Entrée et Échap agissent au relâchement : leur appui ne doit ni
        // fermer la boîte (le dialogue de Qt le ferait) ni aller à la ligne.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (ToucheEntree(k) || k == Qt::Key_Escape) {
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Auto-repeat releases are ignored, so holding Enter does not validate repeatedly.
        if (!ke->isAutoRepeat()) {
            const int k = ke->key();
            if (ToucheEntree(k) || k == Qt::Key_Escape) {
                FormKeyUp(ke);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Each call replaces the previous message; only the height changes, the width stays the box's
// current width.
void TFMiniInput::MontrerErreur(const QString& message)
{
    LbErreur->setText(message);
    LbErreur->setAccessibleDescription(message);
    const int l = width();
    const int h = LbErreur->heightForWidth(l - 2 * MargePn);
    // The max keeps at least the label's preferred height when heightForWidth gives less.
    LbErreur->setGeometry(MargePn, HauteurPn, l - 2 * MargePn, std::max(h, LbErreur->sizeHint().height()));
    LbErreur->show();
    resize(l, HauteurPn + LbErreur->height() + MargePn);
}

void TFMiniInput::FormKeyUp(QKeyEvent* e)
{
    if (ToucheEntree(e->key())) {
        // Un texte refusé reste dans la boîte, avec la raison : l'utilisateur
        // le corrige ou renonce par Échap.
        if (Verifier) {
            const QString message = Verifier(Ed->text());
            if (!message.isEmpty()) {
                MontrerErreur(message);
                return;
            }
        }
        done(QDialog::Accepted);
    }
    else if (e->key() == Qt::Key_Escape)
        done(2);  // abandon
}

bool DemanderExpression(int x, int y, int largeur, const QString& hint, QString& texte,
                        QWidget* parent, std::function<QString(const QString& texte)> verifier)
{
    // QPointer becomes null if the dialog is destroyed during exec (for example with its parent);
    // Liberer then deletes nothing. Otherwise it frees the box on every return path.
    QPointer<TFMiniInput> f = new TFMiniInput(parent);
    f->Verifier = std::move(verifier);
    struct Liberer {
        QPointer<TFMiniInput>& f;
        ~Liberer() { delete f.data(); }
    } liberer{f};

    const QString aide =
        hint.isEmpty() ? QStringLiteral("tapez une expression à calculer") : hint;
    DonnerAide(f->Ed, AideSaisieExpression);
    DonnerAide(f->Pn, aide);
    DonnerAide(f->Label1, aide);

    // Example: width 200 gives a 206-wide panel, a 200-wide edit and a 206-wide box; width 50
    // gives a panel held at 98 with a 50-wide edit; a negative width counts as 0.
    const int l = qMax(0, largeur);
    const int lPn = qMax(l + 6, LargeurMinPn);
    f->Pn->setGeometry(0, 0, lPn, HauteurPn);
    f->Label1->setGeometry(MargePn, MargePn, lPn - 2 * MargePn, YEd - MargePn);
    f->Ed->setMinimumWidth(l);
    f->Ed->setGeometry(XEd, YEd, l, HauteurEd);
    // La boîte épouse son contenu.
    f->resize(qMax(lPn, XEd + l), HauteurPn);
    // La ligne de saisie sur le champ, l'étiquette juste au-dessus.
    f->move(x - 4, y - 14);

    f->Ed->setText(texte);
    // Selecting all lets the first keystroke replace the old text.
    f->Ed->selectAll();
    f->Ed->setFocus(Qt::OtherFocusReason);

    const int r = f->exec();
    // f is checked because exec may return after the box is gone; on refusal, texte is left
    // untouched.
    if (!f || r != QDialog::Accepted)
        return false;
    texte = f->Ed->text();
    return true;
}
