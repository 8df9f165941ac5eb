#include "expr/CGenEdit.h"

#include "expr/UEvalExp.h"
#include "expr/UMiniInput.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

TSaisieExpression& CrochetExpression()
{
    static TSaisieExpression crochet;
    return crochet;
}

// Date d'origine des dates comptées en jours.
const QDate OrigineDates(1899, 12, 30);

// Format printf d'un seul argument, de l'une des conversions admises, sans
// « * » ni modificateur de longueur : un format faux de la fenêtre ne doit
// pas faire lire une mémoire qui n'est pas l'argument.
bool FormatSur(const QString& fmt, const char* conversions)
{
    static const QRegularExpression conversion(
        QStringLiteral("%[-+ #0]*[0-9]{0,3}(\\.[0-9]{0,3})?([a-zA-Z%])"));
    int nb = 0;
    qsizetype i = 0;
    while (i < fmt.size()) {
        if (fmt.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        const auto m = conversion.match(fmt, i, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return false;
        const QChar c = m.captured(2).at(0);
        if (c == QLatin1Char('%')) {
            if (m.capturedLength(0) != 2)
                return false;
        } else {
            if (!QByteArray(conversions).contains(char(c.unicode())))
                return false;
            ++nb;
        }
        i = m.capturedEnd(0);
    }
    return nb == 1;
}

// Fins de ligne et blancs de fin ôtés (ce qui finit un texte d'aide).
QString SansBlancsFinaux(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 32)
        --n;
    return s.left(n);
}

QDate AujourdHui()
{
    return QDate::currentDate();
}

// Mise en forme d'une date par un format du genre « dd/mm/yyyy » : d, dd,
// m, mm, yy, yyyy ; « / » est le séparateur de date ; texte entre
// apostrophes ou guillemets recopié.
QString FormaterDateFormat(const QDate& d, const QString& fmt)
{
    QString r;
    const QString sep = SeparateurDate();
    qsizetype i = 0;
    while (i < fmt.size()) {
        const QChar c = fmt.at(i);
        const QChar cb = c.toLower();
        qsizetype n = 1;
        while (i + n < fmt.size() && fmt.at(i + n).toLower() == cb)
            ++n;
        if (cb == QLatin1Char('d')) {
            r += n >= 2 ? QString::asprintf("%02d", d.day()) : QString::number(d.day());
        } else if (cb == QLatin1Char('m')) {
            r += n >= 2 ? QString::asprintf("%02d", d.month()) : QString::number(d.month());
        } else if (cb == QLatin1Char('y')) {
            if (n <= 2)
                r += QString::asprintf("%02d", ((d.year() % 100) + 100) % 100);
            else
                r += QString::asprintf("%04d", d.year());
        } else if (c == QLatin1Char('/')) {
            r += sep.repeated(n);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = fmt.indexOf(c, i + 1);
            if (fin < 0) {
                r += fmt.mid(i + 1);
                i = fmt.size();
            } else {
                r += fmt.mid(i + 1, fin - i - 1);
                i = fin + 1;
            }
            continue;
        } else {
            r += QString(n, c);
        }
        i += n;
    }
    return r;
}

// Touches d'édition et de déplacement : elles ne sont pas des caractères
// frappés et ne passent pas par le filtre.
bool ToucheEdition(int touche)
{
    switch (touche) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// Ctrl tenu sans Alt (Ctrl+Alt est AltGr sous Windows) : la touche donne un
// caractère de contrôle quel que soit son texte.
bool AvecCtrl(Qt::KeyboardModifiers m)
{
    return (m & Qt::ControlModifier) && !(m & Qt::AltModifier);
}

// Une erreur levée par un gestionnaire appelé depuis un événement est
// montrée : elle ne doit pas traverser la boucle d'événements.
template <typename F>
void SansFuite(F&& f)
{
    try {
        f();
    } catch (const EErreur& e) {
        Interaction().Message(e.Message());
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
    }
}

}  // namespace

TSaisieExpression InstallerSaisieExpression(TSaisieExpression saisie)
{
    TSaisieExpression prec = std::move(CrochetExpression());
    CrochetExpression() = std::move(saisie);
    return prec;
}

// ---------------------------------------------------------------- Création

TCustomGenEdit::TCustomGenEdit(QWidget* parent) : QLineEdit(parent)
{
    FCouleurFenetre = palette().color(QPalette::Base);
    FColorOk = FCouleurFenetre;
    FColorErr = QColor(Qt::red);
    FColorChanging = QColor(192, 220, 192);
    FColor = FCouleurFenetre;
    connect(this, &QLineEdit::textChanged, this, [this] { SansFuite([this] { Change(); }); });
}

TCustomGenEdit::~TCustomGenEdit() = default;

// ---------------------------------------------------------------- Propriétés

void TCustomGenEdit::SetGE_ChnFrmt(const QString& v)
{
    FChnFrmt = v.trimmed();
}

void TCustomGenEdit::SetGE_ValMin(const QString& v)
{
    DefinirBorne(0, v);
}

void TCustomGenEdit::SetGE_ValMax(const QString& v)
{
    DefinirBorne(1, v);
}

void TCustomGenEdit::DefinirBorne(int borne, const QString& v)
{
    if (borne == 0)
        FValMin = v.trimmed();
    else
        FValMax = v.trimmed();
    if (!FHintBaseFait) {
        HintBase = FHint + QLatin1Char('\r');
        FHintBaseFait = true;
    }
    const QString rien = QStringLiteral("(rien)");
    SetHint(HintBase + (FValMin.isEmpty() ? rien : FValMin)
            + QStringLiteral(" < (valeur admise) < ") + (FValMax.isEmpty() ? rien : FValMax)
            + QLatin1Char('|') + SansBlancsFinaux(HintBase));
    Traduire();
}

void TCustomGenEdit::SetGE_TypeVal(TTypeVal t)
{
    FTypeVal = t;
    switch (t) {
    case _integer:
        FCoefAff = 1.0;
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("-+0123456789");
        break;
    case _double:
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("-+.0123456789E");
        FFltrUpLo = ulUPcase;
        break;
    case _date:
        FCoefAff = 1.0;
        FFltrSpace = fsNoSpace;
        FFltrChars = fcAllowed;
        FFltrCharsList = QStringLiteral("/0123456789");
        break;
    case _string:
        FCoefAff = 1.0;
        FFltrSpace = fsNeutre;
        FFltrChars = fcNeutre;
        FFltrCharsList.clear();
        break;
    }
}

void TCustomGenEdit::SetGE_CoefAff(double c)
{
    // Un coefficient nul ou non fini rendrait toute valeur illisible.
    FCoefAff = (c == 0.0 || !std::isfinite(c)) ? 1.0 : c;
}

void TCustomGenEdit::SetGE_FltrUpLo(TTypeFltrUpLo f)
{
    FFltrUpLo = f;
    if (f == ulUPcase)
        FFltrCharsList = FFltrCharsList.toUpper();
    else if (f == ulLOcase)
        FFltrCharsList = FFltrCharsList.toLower();
}

void TCustomGenEdit::SetGE_FltrSpace(TTypeFltrSpace f)
{
    if (FTypeVal == _string)
        FFltrSpace = f;
}

void TCustomGenEdit::SetGE_FltrChars(TTypeFltrChars f)
{
    if (FTypeVal == _string)
        FFltrChars = f;
}

void TCustomGenEdit::SetGE_FltrCharsList(const QString& l)
{
    if (FTypeVal != _string)
        return;
    FFltrCharsList = l;
    if (FFltrUpLo == ulUPcase)
        FFltrCharsList = FFltrCharsList.toUpper();
    else if (FFltrUpLo == ulLOcase)
        FFltrCharsList = FFltrCharsList.toLower();
}

void TCustomGenEdit::SetHint(const QString& h)
{
    FHint = h;
    AppliquerHint();
}

void TCustomGenEdit::AppliquerHint()
{
    const qsizetype barre = FHint.indexOf(QLatin1Char('|'));
    QString court = barre < 0 ? FHint : FHint.left(barre);
    const QString longue = barre < 0 ? FHint : FHint.mid(barre + 1);
    court.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    court.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setToolTip(court);
    setStatusTip(longue);
}

// ---------------------------------------------------------------- Membres publics

bool TCustomGenEdit::ValOK() const
{
    return !isEnabled() || (FtradOk && FlimOk);
}

void TCustomGenEdit::TypeText(const QString& txt)
{
    EcrireTexte(txt);
    ActualiserCouleur();
}

QString TCustomGenEdit::FormaterD(double d) const
{
    const double v = d * FCoefAff;
    if (!FChnFrmt.isEmpty() && FormatSur(FChnFrmt, "fFeEgG"))
        return QString::asprintf(FChnFrmt.toUtf8().constData(), v);
    return ReelVersTexte(v);
}

void TCustomGenEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TCustomGenEdit::SaisirExpression()
{
    // Un champ en lecture seule ne prend aucune valeur, pas plus par une
    // expression que par la frappe.
    if (isReadOnly() || !isEnabled())
        return;
    if (CrochetExpression())
        CrochetExpression()(*this);
}

void SaisieExpressionParBoite(TCustomGenEdit& champ)
{
    champ.SaisirExpressionDansBoite();
}

void TCustomGenEdit::SaisirExpressionDansBoite()
{
    if (FTypeVal != _integer && FTypeVal != _double)
        return;
    QString texte = FCalculPrec;
    const QPoint coin = mapToGlobal(QPoint(0, 0));
    QPointer<TCustomGenEdit> moi(this);
    // Un texte qui ne donne pas de valeur garde la boîte ouverte avec sa
    // raison : il ne se ferme plus sans rien changer ni rien dire.
    const auto verifier = [moi](const QString& t) -> QString {
        if (!moi)
            return QString();
        // Refusée, l'expression est proposée de nouveau à la prochaine
        // ouverture, même si la boîte est fermée par Échap.
        try {
            qint32 i = 0;
            double d = 0.0;
            if (!moi->CalculerExpression(t, i, d)) {
                moi->FCalculPrec = t;
                return DiagnostiquerExpression(t);
            }
        } catch (const EErreur& e) {
            moi->FCalculPrec = t;
            return e.Message();
        }
        return QString();
    };
    const bool confirme =
        DemanderExpression(coin.x(), coin.y(), width(), FHint, texte, window(), verifier);
    if (!moi)
        return;  // fenêtre fermée pendant la saisie
    bool pris = false;
    if (confirme) {
        FCalculPrec = texte;
        // Qt interdit qu'une exception sorte d'un gestionnaire d'événement :
        // l'erreur de calcul est montrée ici, le champ reste tel quel.
        try {
            pris = PrendreExpression(texte);
        } catch (const EErreur& e) {
            Interaction().Message(e.Message());
        }
    }
    if (!moi)
        return;
    SansFuite([this] { Change(); });
    if (pris)
        SansFuite([this] { ApresExpression(); });
}

bool TCustomGenEdit::CalculerExpression(const QString& texte, qint32& entier, double& reel) const
{
    Tvaleur resultat;
    int position = 1;
    // « 2,5 » n'est pas 2 suivi d'un reste ignoré : le texte entier doit
    // être l'expression (les espaces de fin comptent avec elle).
    if (!EvaluerExpression(resultat, texte, position) || position <= texte.size())
        return false;
    if (FTypeVal == _integer) {
        // Le champ garde des entiers sur 32 bits : un résultat qui n'y tient
        // pas (3E9, 100000*100000) est refusé plutôt que tronqué en silence.
        qint64 v = 0;
        if (resultat.valdbl()) {
            const double d = resultat.val_D();
            if (!(d > -2147483649.0 && d < 2147483648.0))
                throw EErrAffectation(MessagesEval::HorsEntier32);
            v = qint64(d);
        } else {
            v = resultat.val_I();
        }
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw EErrAffectation(MessagesEval::HorsEntier32);
        entier = qint32(v);
        return true;
    }
    if (FTypeVal == _double) {
        reel = DiviserReel(resultat.val_D(), FCoefAff);
        return true;
    }
    return false;
}

bool TCustomGenEdit::PrendreExpression(const QString& texte)
{
    qint32 entier = 0;
    double reel = 0.0;
    if (!CalculerExpression(texte, entier, reel))
        return false;
    if (FTypeVal == _integer)
        FValeurI = entier;
    else
        FValeurD = reel;
    Reformater();
    return true;
}

// ---------------------------------------------------------------- Traduction

bool TCustomGenEdit::TexteVersDate(const QString& s, double& jours)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    // Séparateur de l'utilisateur, ou « / » que le filtre de frappe admet.
    const QString sep = SeparateurDate();
    QString u = t;
    if (sep != QLatin1String("/"))
        u.replace(sep, QStringLiteral("/"));
    const QStringList parties = u.split(QLatin1Char('/'));
    if (parties.size() < 2 || parties.size() > 3)
        return false;
    int j = 0, m = 0, a = 0;
    if (!LireEntier(parties.at(0), j) || !LireEntier(parties.at(1), m))
        return false;
    for (const QString& p : parties)
        for (const QChar c : p)
            if (!c.isDigit())
                return false;
    if (parties.size() == 3) {
        const QString pa = parties.at(2);
        if (pa.isEmpty() || pa.size() > 4 || !LireEntier(pa, a))
            return false;
        if (pa.size() <= 2) {
            // Année sur deux chiffres : dans la fenêtre de cinquante ans
            // autour de l'année courante, pour qu'une date écrite « aa » se
            // relise telle qu'elle a été écrite.
            const int courante = AujourdHui().year();
            int annee = (courante / 100) * 100 + a;
            if (annee > courante + 50)
                annee -= 100;
            else if (annee <= courante - 50)
                annee += 100;
            a = annee;
        }
    } else {
        a = AujourdHui().year();
    }
    const QDate d(a, m, j);
    if (!d.isValid())
        return false;
    jours = double(OrigineDates.daysTo(d));
    return true;
}

void TCustomGenEdit::Traduire()
{
    FtradOk = true;
    FlimOk = false;
    switch (FTypeVal) {
    case _integer: {
        Ftext = Ftext.trimmed();
        int v = 0;
        if (!LireEntier(SansEspaces(Ftext), v)) {
            FtradOk = false;
            return;
        }
        FValeurI = v;
        int b = 0;
        if (LireEntier(FValMin, b) && b > v)
            return;
        if (LireEntier(FValMax, b) && b < v)
            return;
        break;
    }
    case _double: {
        Ftext = Ftext.trimmed();
        double v = 0.0;
        if (!LireReel(SansEspaces(Ftext), v)) {
            FtradOk = false;
            return;
        }
        FValeurD = v / FCoefAff;
        double b = 0.0;
        if (LireReel(FValMin, b) && b / FCoefAff > FValeurD)
            return;
        if (LireReel(FValMax, b) && b / FCoefAff < FValeurD)
            return;
        break;
    }
    case _date: {
        Ftext = Ftext.trimmed();
        double v = 0.0;
        if (!TexteVersDate(Ftext, v)) {
            FtradOk = false;
            return;
        }
        FValeurDT = v;
        double b = 0.0;
        if (TexteVersDate(FValMin, b) && b > v)
            return;
        if (TexteVersDate(FValMax, b) && b < v)
            return;
        break;
    }
    case _string:
        FValeurS = Ftext;
        if (FValeurS.size() < FValMin.size())
            return;
        if (!FValMax.isEmpty() && FValeurS.size() > FValMax.size())
            return;
        break;
    }
    if (OnGetValOK) {
        // Détaché pendant l'appel : la validation peut se servir du champ
        // sans s'appeler elle-même.
        TGetValOK valid = std::move(OnGetValOK);
        OnGetValOK = nullptr;
        bool ok = false;
        try {
            ok = valid(this);
        } catch (...) {
            ok = false;
        }
        OnGetValOK = std::move(valid);
        FlimOk = ok;
    } else {
        FlimOk = true;
    }
}

void TCustomGenEdit::AppliquerCouleur(const QColor& c)
{
    FColor = c;
    QPalette p = palette();
    for (const auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(groupe, QPalette::Base, c);
    setPalette(p);
}

void TCustomGenEdit::ActualiserCouleur()
{
    if (!isEnabled()) {
        AppliquerCouleur(FCouleurFenetre);
        return;
    }
    Traduire();
    if ((FtradOk && FlimOk) || !isEnabled() || (VideSansErreur() && QLineEdit::text().isEmpty()))
        AppliquerCouleur(isModified() ? FColorChanging : FColorOk);
    else
        AppliquerCouleur(FColorErr);
}

void TCustomGenEdit::EcrireTexte(const QString& txt)
{
    struct Garde {
        bool& f;
        explicit Garde(bool& b) : f(b) { f = true; }
        ~Garde() { f = false; }
    } garde(FEnEcriture);
    Ftext = txt;
    QLineEdit::setText(txt);
}

void TCustomGenEdit::Reformater()
{
    QString t;
    switch (FTypeVal) {
    case _integer:
        if (!FChnFrmt.isEmpty() && FormatSur(FChnFrmt, "diouxX"))
            t = QString::asprintf(FChnFrmt.toUtf8().constData(), int(FValeurI));
        else
            t = QString::number(FValeurI);
        break;
    case _double:
        t = FormaterD(FValeurD);
        break;
    case _date: {
        const QDate d = OrigineDates.addDays(qint64(std::floor(FValeurDT)));
        t = FChnFrmt.isEmpty() ? FormaterDate(d) : FormaterDateFormat(d, FChnFrmt);
        break;
    }
    case _string:
        t = FValeurS;
        break;
    }
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    EcrireTexte(t);
    ActualiserCouleur();
}

void TCustomGenEdit::Change()
{
    if (FEnEcriture)
        return;
    Q_EMIT ChangementTexte();
    const QString t = QLineEdit::text();
    if (t != Ftext) {
        Fvalprec = Ftext;
        Ftext = t;
        if (OnChange)
            OnChange(this);
    }
}

void TCustomGenEdit::DoExit()
{
    ActualiserCouleur();
    if (!FtradOk)
        return;
    Reformater();
    Q_EMIT Sortie();
    if (OnExit)
        OnExit(this);
}

void TCustomGenEdit::Coller()
{
    if (isReadOnly())
        return;
    QString t = QApplication::clipboard()->text();
    // Un nombre copié d'un texte français : sa virgule est le point décimal.
    if (FTypeVal == _double)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!t.isEmpty())
        insert(t);
    ActualiserCouleur();
    ApresCollage();
}

// ---------------------------------------------------------------- Frappe

QChar TCustomGenEdit::FiltrerCaractere(QChar c, bool& egal) const
{
    const ushort u = c.unicode();
    if (u >= 256)
        return c;
    if (u < 32)
        return u == 8 ? c : QChar();
    if (c == QLatin1Char('=') && (FTypeVal == _integer || FTypeVal == _double)) {
        egal = true;
        return QChar();
    }
    // La touche décimale du pavé numérique français donne une virgule : dans
    // un réel elle est le point décimal, jamais un caractère écarté (1,5
    // deviendrait 15).
    if (c == QLatin1Char(',') && FTypeVal == _double)
        c = QLatin1Char('.');
    if (FFltrUpLo == ulUPcase && u >= 'a' && u <= 'z')
        c = QChar(u - 32);
    else if (FFltrUpLo == ulLOcase && u >= 'A' && u <= 'Z')
        c = MinusculeCar(c);
    if (FFltrChars == fcAllowed && !FFltrCharsList.contains(c))
        return QChar();
    if (FFltrChars == fcRefused && FFltrCharsList.contains(c))
        return QChar();
    if (c == QLatin1Char(' ')) {
        if (FFltrSpace == fsNoSpace)
            return QChar();
        if (FFltrSpace == fsNoLeadingSpace && Ftext.isEmpty())
            return QChar();
    }
    return c;
}

QString TCustomGenEdit::FiltrerTexte(const QString& s, bool& egal) const
{
    QString r;
    for (const QChar c : s) {
        const QChar f = FiltrerCaractere(c, egal);
        if (!f.isNull())
            r += f;
    }
    return r;
}

void TCustomGenEdit::keyPressEvent(QKeyEvent* e)
{
    const int touche = e->key();
    if (AvecCtrl(e->modifiers()) && !ToucheEdition(touche)) {
        // Caractère de contrôle : refusé, et les raccourcis propres du champ
        // (coller, annuler…) n'agissent pas ; Ctrl+A, C et V agissent au
        // relâchement.
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        // Maj+Inser : le collage passe par le même chemin que Ctrl+V.
        e->accept();
        SansFuite([this] { Coller(); });
        return;
    }
    if (ToucheEdition(touche) || e->text().isEmpty()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    bool egal = false;
    const QString filtre = FiltrerTexte(e->text(), egal);
    if (filtre == e->text()) {
        QLineEdit::keyPressEvent(e);
    } else if (!filtre.isEmpty()) {
        QKeyEvent converti(e->type(), touche, e->modifiers(), e->nativeScanCode(),
                           e->nativeVirtualKey(), e->nativeModifiers(), filtre,
                           e->isAutoRepeat(), ushort(e->count()));
        QLineEdit::keyPressEvent(&converti);
        e->setAccepted(converti.isAccepted());
    } else {
        e->accept();
    }
    if (egal)
        SansFuite([this] { SaisirExpression(); });
}

void TCustomGenEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    if (AvecCtrl(e->modifiers())) {
        switch (e->key()) {
        case Qt::Key_A:
            selectAll();
            break;
        case Qt::Key_C:
            if (hasSelectedText() && echoMode() == QLineEdit::Normal)
                QApplication::clipboard()->setText(selectedText());
            break;
        case Qt::Key_V:
            SansFuite([this] { Coller(); });
            break;
        default:
            break;
        }
    }
    ActualiserCouleur();
}

void TCustomGenEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Les touches mortes et les méthodes de saisie livrent leur texte par
    // ici : il passe par le même filtre que la frappe.
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    bool egal = false;
    const QString filtre = FiltrerTexte(e->commitString(), egal);
    if (filtre == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
    } else {
        QInputMethodEvent converti(e->preeditString(), e->attributes());
        converti.setCommitString(filtre, e->replacementStart(), e->replacementLength());
        QLineEdit::inputMethodEvent(&converti);
    }
    ActualiserCouleur();
    if (egal)
        SansFuite([this] { SaisirExpression(); });
}

// ---------------------------------------------------------------- Focus et souris

void TCustomGenEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (FAutoSelect)
        selectAll();
    selonclick = true;
}

void TCustomGenEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Un menu surgissant ou un passage à une autre fenêtre ne quittent pas
    // le champ : le focus y revient.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    SansFuite([this] { DoExit(); });
}

void TCustomGenEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (FAutoSelect && selonclick && !isReadOnly())
        selectAll();
    selonclick = false;
}

void TCustomGenEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    // Le collage du menu passe par le même chemin que Ctrl+V.
    for (QAction* a : menu->actions()) {
        // Repérée par son nom (Qt récents) ou par son texte, celui que le
        // menu standard lui donne.
        if (a->objectName() == QLatin1String("edit-paste")
            || a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { SansFuite([this] { Coller(); }); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

bool TCustomGenEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (AvecCtrl(ke->modifiers()) && !ToucheEdition(ke->key())) {
            // Ctrl+A, C et V sont au champ ; les autres Ctrl+lettre vont aux
            // raccourcis de la fenêtre, puisque le champ n'en fait rien.
            const int k = ke->key();
            if (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V)
                ke->accept();
            else
                ke->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}
