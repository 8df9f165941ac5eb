/*
 * Keeps the window settings of a Qt program from one session to the next. Each TWinReg adds itself
 * to a process-wide list of live components. The component of the main window holds the value
 * store, and the others reach it through mainWR and Detenteur. ChargeReg, called on that
 * component, reads the whole store and then gives each startup window its stored geometry, state
 * and file-association refusals; RangeReg puts them back into the store and writes it out. A
 * window is pulled back onto a screen when it is loaded, and again at its first exposure, once the
 * real frame is known.
 */
#include "settings/CwinReg.h"

#include "settings/AccesRegistre.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Les composants vivants, dans l'ordre de leur création : celui des
// fenêtres faites au démarrage.
QList<TWinReg*>& Composants()
{
    // A function-local static is built on first use, so static initialisation order across files
    // does not matter; the constructor appends and the destructor removes, so the list holds only
    // live components.
    static QList<TWinReg*> composants;
    return composants;
}

QPointer<QWidget>& PrincipaleDefinie()
{
    // A QPointer becomes null when the widget is destroyed, and FenetrePrincipale then falls back
    // to the component list.
    static QPointer<QWidget> fenetre;
    return fenetre;
}

TWinReg::TTestCtrl& TestCtrlInstalle()
{
    // Empty by default; CtrlEnfonce then asks the real keyboard.
    static TWinReg::TTestCtrl test;
    return test;
}

// An installed test decides when one is set; otherwise the current modifiers are queried
// synchronously with queryKeyboardModifiers, not taken from the last event.
bool CtrlEnfonce()
{
    if (TestCtrlInstalle())
        return TestCtrlInstalle()();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// An EErreur gives its own message; any other std::exception uses what(), decoded as local 8-bit
// text.
QString MessageErreur(const std::exception& e)
{
    if (const auto* erreur = dynamic_cast<const EErreur*>(&e))
        return erreur->Message();
    return QString::fromLocal8Bit(e.what());
}

// Value names stored under each window key: the position text, the design pixels per inch, and one
// T/F refusal flag per file type.
const QString NomPosition = QStringLiteral("WinLTWH");
const QString NomPPI = QStringLiteral("PixelsPerInchDsgn");
const QString NomNoAuto = QStringLiteral("NoAutoAssociation");

// Lit un entier précédé de blancs à la position `i`, qui avance. Faux quand
// il n'y a pas de chiffre.
bool LireEntierPosition(const QString& s, qsizetype& i, int& v)
{
    // Only spaces are skipped. Example: " -12 40" from i=0 skips one space, reads the sign and
    // "12", passes "-12" to LireEntier and leaves i at the second space for the next call; "+ 5"
    // fails because no digit follows the sign.
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype debut = i;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        ++i;
    const qsizetype chiffres = i;
    // isDigit accepts digits of other scripts; the check below 128 keeps only ASCII 0–9.
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
        ++i;
    if (i == chiffres)
        return false;
    return LireEntier(s.mid(debut, i - debut), v);
}

}  // namespace

// ---------------------------------------------------------------- Création

TWinReg::TWinReg(QObject* owner) : QObject(owner)
{
    // qobject_cast gives null for a non-widget, and a child widget that is not a window is refused
    // as well; the message is only shown, and construction goes on with FFenetre null.
    auto* fenetre = qobject_cast<QWidget*>(owner);
    if (fenetre && fenetre->isWindow())
        FFenetre = fenetre;
    else
        Interaction().Message(QStringLiteral("WinReg : Owner <> TForm : ")
                              + (owner ? owner->objectName() : QString()));
    // The key defaults to the window's objectName, and is empty when there is no window.
    CleFiche = NomFenetre();
    DossierINI = DossierAppli();
    // Une fois les réglages chargés au démarrage, une fenêtre nouvelle est
    // faite à la demande : elle se charge et se range elle-même.
    for (const TWinReg* c : Composants())
        if (c->FDetenteur && c->FLoadOK)
            FenetreDeDemarrage = false;
    // The component is appended only after the loop, so it never inspects itself.
    Composants().append(this);
}

TWinReg::~TWinReg()
{
    Composants().removeOne(this);
}

// ---------------------------------------------------------------- Points d'accroche

TWinReg::TTestCtrl TWinReg::InstallerTestCtrl(TTestCtrl test)
{
    // The previous test is returned, so a caller can put it back afterwards.
    TTestCtrl precedent = std::move(TestCtrlInstalle());
    TestCtrlInstalle() = std::move(test);
    return precedent;
}

void TWinReg::DefinirFenetrePrincipale(QWidget* fenetre)
{
    PrincipaleDefinie() = fenetre;
}

QWidget* TWinReg::FenetrePrincipale()
{
    // An explicit main window wins; otherwise the first component in creation order that still has
    // a window.
    if (PrincipaleDefinie())
        return PrincipaleDefinie();
    for (const TWinReg* c : Composants())
        if (c->FFenetre)
            return c->FFenetre;
    return nullptr;
}

// ---------------------------------------------------------------- État

QString TWinReg::NomFenetre() const
{
    return FFenetre ? FFenetre->objectName() : QString();
}

TWinReg* TWinReg::mainWR() const
{
    // FMainWR is a QPointer and becomes null if that component dies; the search then starts again
    // through the main window, and a component that finds none is its own holder.
    if (FMainWR)
        return FMainWR;
    if (QWidget* principale = FenetrePrincipale())
        for (TWinReg* c : Composants())
            if (c->FFenetre == principale)
                return c;
    return const_cast<TWinReg*>(this);
}

TWinReg* TWinReg::Detenteur()
{
    if (!FMainWR) {
        // The holder is cached only when it is another component; a component that resolves to
        // itself keeps FMainWR null and searches again on later calls.
        TWinReg* d = mainWR();
        if (d != this)
            FMainWR = d;
        return d;
    }
    return FMainWR;
}

TMagasinReg& TWinReg::Magasin()
{
    return Detenteur()->FMagasin;
}

bool TWinReg::InitAlign() const
{
    // The Ctrl reset flag is read from the holder, because only ChargeReg sets it.
    return mainWR()->FInitAlign;
}

QString TWinReg::NomAppliEffectif() const
{
    const QString nom = NomAppli.trimmed();
    if (!nom.isEmpty())
        return nom;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

TLieuReglages TWinReg::Lieu() const
{
    TLieuReglages lieu;
    lieu.NomAppli = NomAppliEffectif();
    lieu.CleConfig = CleConfig;
    lieu.FichierINI = fichierINI;
    lieu.DossierINI = DossierINI;
    // The user name is filled only in INI mode, where it enters the file names.
    if (fichierINI)
        lieu.Utilisateur = NomUtilisateur();
    lieu.PathINILecGenerique = PathINILecGenerique;
    return lieu;
}

void TWinReg::FixerConfig(int numcfg)
{
    // Example: 3 gives "CONFIG_3"; 0 gives an empty key, the root configuration.
    CleConfig = numcfg != 0 ? QStringLiteral("CONFIG_") + QString::number(numcfg) : QString();
    NumConfig = numcfg;
}

QList<TWinReg*> TWinReg::ComposantsDeDemarrage() const
{
    // Le premier composant de chaque fenêtre faite au démarrage.
    QList<TWinReg*> liste;
    QList<QWidget*> vues;
    for (TWinReg* c : Composants()) {
        // vues keeps windows already met, so only the first component of each window counts; a
        // window whose first component is not a startup one is skipped, even if a later component
        // is.
        if (!c->FFenetre || vues.contains(c->FFenetre))
            continue;
        vues.append(c->FFenetre);
        if (c->FenetreDeDemarrage)
            liste.append(c);
    }
    return liste;
}

// ---------------------------------------------------------------- Valeurs

QString TWinReg::GetStr(const QString& NomValeur) const
{
    // Reads go through mainWR, which is const and caches nothing; writes go through Magasin and
    // Detenteur.
    return mainWR()->FMagasin.Lire(TMagasinReg::Cle(CleFiche, NomValeur));
}

int TWinReg::GetLong(const QString& NomValeur, int defaut) const
{
    int v;
    // A missing value reads as an empty string, which fails to parse and gives defaut.
    return LireEntier(GetStr(NomValeur), v) ? v : defaut;
}

double TWinReg::GetDouble(const QString& NomValeur, double defaut) const
{
    double v;
    return LireReel(GetStr(NomValeur), v) ? v : defaut;
}

void TWinReg::PutStr(const QString& NomValeur, const QString& DonneesValeur)
{
    Magasin().Ecrire(TMagasinReg::Cle(CleFiche, NomValeur), DonneesValeur);
}

void TWinReg::PutStrAussitot(const QString& NomValeur, const QString& DonneesValeur)
{
    PutStr(NomValeur, DonneesValeur);
    TWinReg* detenteur = Detenteur();
    // Avant le chargement, le registre n'a pas encore été lu : l'écrire
    // mêlerait une valeur neuve aux anciennes.
    if (!detenteur->FLoadOK)
        return;
    try {
        // Only this key is written, at the place given by the holder's configuration, not by this
        // component's own.
        detenteur->FMagasin.RangerEntree(detenteur->Lieu(), TMagasinReg::Cle(CleFiche, NomValeur));
    } catch (const std::exception& e) {
        Interaction().Message(MessageErreur(e));
    }
}

void TWinReg::PutLong(const QString& NomValeur, int DonneesValeur)
{
    PutStr(NomValeur, QString::number(DonneesValeur));
}

void TWinReg::PutDouble(const QString& NomValeur, double DonneesValeur)
{
    // VerifierReel throws for a non-finite value, so nothing reaches the store in that case.
    PutStr(NomValeur, ReelVersTexte(VerifierReel(DonneesValeur)));
}

// ---------------------------------------------------------------- Chargement

void TWinReg::ChargerLeRegistre()
{
    // With Ctrl held, the store is still loaded, but ChargerFenetre then ignores every stored
    // position and pixels-per-inch value.
    FInitAlign = CtrlEnfonce();
    FMagasin.Charger(Lieu());
    if (FInitAlign)
        Interaction().Message(QStringLiteral("réinitialisation des positions de fenêtres ; redémarrez ")
                              + NomAppliEffectif());
}

void TWinReg::ChargeReg(int numcfg)
{
    // The wrong caller only gets a message; the load still runs.
    if (!FFenetre || FFenetre != FenetrePrincipale())
        Interaction().Message(
            QStringLiteral("erreur CWinReg : seule MainForm peut appeler ChargeReg"));
    try {
        // FMainWR is cleared so this component resolves to itself. Only it keeps FDetenteur, which
        // the constructor checks to mark later windows as not being startup windows.
        FMainWR = nullptr;
        FDetenteur = true;
        for (TWinReg* c : Composants())
            if (c != this)
                c->FDetenteur = false;
        // FLoadOK stays false while loading, so PutStrAussitot and EcrireMagasin write nothing
        // partial.
        FLoadOK = false;
        FixerConfig(numcfg);
        ChargerLeRegistre();
        // Each startup component is pointed at this holder before it loads; the error of one
        // window is shown with its name, and the next window still loads.
        for (TWinReg* c : ComposantsDeDemarrage()) {
            if (c != this)
                c->FMainWR = this;
            try {
                c->ChargerFenetre(QString());
            } catch (const std::exception& e) {
                Interaction().Message(MessageErreur(e) + QStringLiteral(" dans ") + c->NomFenetre()
                                      + QStringLiteral(",TWinReg.ChargeFenReg"));
            }
        }
        // Set even when some windows failed; if reading the store itself throws, the outer catch
        // leaves it false and nothing is saved later.
        FLoadOK = true;
        if (OuvrirReduit && FFenetre)
            FFenetre->setWindowState(FFenetre->windowState() | Qt::WindowMinimized);
    } catch (...) {
        Interaction().Message(QStringLiteral("erreur au chargement du registre"));
    }
}

void TWinReg::ChargeFenReg(const QString& CleFicheForcee)
{
    try {
        ChargerFenetre(CleFicheForcee);
    } catch (...) {
    }
}

void TWinReg::ChargerFenetre(const QString& CleFicheForcee)
{
    QCoreApplication::processEvents();
    TWinReg* detenteur = Detenteur();
    // CleFiche is reset on each load, to the forced key or to the window name.
    CleFiche = CleFicheForcee.isEmpty() ? NomFenetre() : CleFicheForcee;
    QWidget* fenetre = FFenetre;
    if (fenetre) {
        QChar etat;
        if (!detenteur->FInitAlign) {
            // 0 means absent or not a number, and the current value is kept.
            const int ppi = GetLong(NomPPI, 0);
            if (ppi != 0)
                PixelsPerInchDsgn = ppi;
            QString position = GetStr(NomPosition);
            if (!position.isEmpty()) {
                // A leading A (maximised) or I (minimised), in either case, is taken off before
                // the numbers. Example: "a10 20 800 600" gives state A and the rectangle 10,20
                // 800×600.
                const QChar lettre = position.at(0).toUpper();
                if (lettre == QLatin1Char('A') || lettre == QLatin1Char('I')) {
                    etat = lettre;
                    position.remove(0, 1);
                }
                // Special states are cleared first, so that setGeometry sets the normal geometry.
                fenetre->setWindowState(fenetre->windowState()
                                        & ~(Qt::WindowMaximized | Qt::WindowMinimized
                                            | Qt::WindowFullScreen));
                int v[4];
                qsizetype i = 0;
                int lus = 0;
                while (lus < 4 && LireEntierPosition(position, i, v[lus]))
                    ++lus;
                // With fewer than four integers the geometry is left alone; text after the fourth
                // is ignored.
                if (lus == 4) {
                    // Negative left and top values are clamped to 0.
                    QRect r(qMax(0, v[0]), qMax(0, v[1]), v[2], v[3]);
                    // Une taille nulle, négative ou sous le minimum ferait une
                    // fenêtre qu'on ne voit ni ne saisit : celle du formulaire
                    // reste, la position s'applique.
                    const QSize minimum = fenetre->minimumSize();
                    if (v[2] < 1 || v[3] < 1 || v[2] < minimum.width() || v[3] < minimum.height())
                        r.setSize(fenetre->size());
                    fenetre->setGeometry(r);
                }
            }
        }
        // Ramène la fenêtre sur l'écran où elle tombe. Le cadre n'est connu
        // qu'une fois la fenêtre montrée : elle y est ramenée de nouveau,
        // cadre compris, à sa première apparition.
        if (fenetre->isWindow()) {
            RamenerSurEcran(fenetre);
            if (!fenetre->isVisible())
                fenetre->installEventFilter(this);
        }
        // The state is set after the geometry, so the restored rectangle remains the normal
        // geometry beneath the maximised or minimised state.
        if (etat == QLatin1Char('A'))
            fenetre->setWindowState(fenetre->windowState() | Qt::WindowMaximized);
        else if (etat == QLatin1Char('I'))
            fenetre->setWindowState(fenetre->windowState() | Qt::WindowMinimized);
    }
    QCoreApplication::processEvents();
    // The "FFF" padding makes at(k) valid for k<3 even when the stored text is empty or short.
    // Example: stored "T" becomes "TFFF": only AutoFile1 is refused.
    const QString refus = GetStr(NomNoAuto) + QStringLiteral("FFF");
    TAutoFile* types[] = {&AutoFile1, &AutoFile2, &AutoFile3};
    for (int k = 0; k < 3; ++k)
        types[k]->NoAutoAssoc = refus.at(k).toUpper() == QLatin1Char('T');
    // The callback runs last, after the window and the flags are set.
    if (OnChargeReg)
        OnChargeReg();
}

QRect TWinReg::RamenerDansZone(QRect r, const QMargins& cadre, const QRect& zone, const QSize& minimum)
{
    // Space left for the inner rectangle once the frame is taken out of the zone.
    const int largeurMax = zone.width() - cadre.left() - cadre.right();
    const int hauteurMax = zone.height() - cadre.top() - cadre.bottom();
    // When the zone is smaller than the minimum size, the minimum wins and the window still
    // overflows; the moves below then decide which corner stays visible.
    if (r.width() > largeurMax)
        r.setWidth(std::max(largeurMax, minimum.width()));
    if (r.height() > hauteurMax)
        r.setHeight(std::max(hauteurMax, minimum.height()));
    // Le bord droit puis le gauche, le bas puis le haut : le coin du haut à
    // gauche, avec la barre de titre, gagne quand la fenêtre déborde encore.
    auto cadreDe = [&cadre](const QRect& x) { return x.marginsAdded(cadre); };
    // Example: zone 0,0 1920×1040, frame (4,30,8,38), r at 1800,10 400×300: the framed right edge
    // 2207 passes 1919, so r moves left by 288 to x=1512; the framed top −20 is under 0, so r
    // moves down by 20, giving 1512,30 400×300.
    if (cadreDe(r).right() > zone.right())
        r.translate(zone.right() - cadreDe(r).right(), 0);
    if (cadreDe(r).left() < zone.left())
        r.translate(zone.left() - cadreDe(r).left(), 0);
    if (cadreDe(r).bottom() > zone.bottom())
        r.translate(0, zone.bottom() - cadreDe(r).bottom());
    if (cadreDe(r).top() < zone.top())
        r.translate(0, zone.top() - cadreDe(r).top());
    return r;
}

QRect TWinReg::ZoneUtile(const QRect& r)
{
    // screenAt gives null when the centre lies on no screen, for instance on a screen that has
    // been unplugged.
    if (QScreen* ecran = QGuiApplication::screenAt(r.center()))
        return ecran->availableGeometry();
    const QScreen* meilleur = nullptr;
    qint64 surface = 0;
    for (const QScreen* ecran : QGuiApplication::screens()) {
        const QRect commun = ecran->geometry().intersected(r);
        const qint64 s = qint64(commun.width()) * commun.height();
        if (!commun.isEmpty() && s > surface) {
            surface = s;
            meilleur = ecran;
        }
    }
    if (!meilleur)
        meilleur = QGuiApplication::primaryScreen();
    // With no screen at all, r comes back unchanged, and RamenerDansZone keeps the window only
    // within its own rectangle.
    return meilleur ? meilleur->availableGeometry() : r;
}

QMargins TWinReg::CadreEstime()
{
    // Le cadre de la fenêtre principale quand elle est montrée, sinon un
    // cadre large (barre de titre de 30 pixels, bords de 4 et 8). Selon le
    // gestionnaire de fenêtres, la place demandée est celle de l'intérieur
    // ou celle du cadre : la marge prévue à droite et en bas couvre les deux.
    QMargins m(4, 30, 4, 8);
    if (const QWidget* principale = FenetrePrincipale(); principale && principale->isVisible())
        if (const QWindow* w = principale->windowHandle(); w && !w->frameMargins().isNull())
            m = w->frameMargins();
    // The right and bottom margins are widened by the left and top ones. Example: the default
    // (4,30,4,8) becomes (4,30,8,38).
    return QMargins(m.left(), m.top(), m.left() + m.right(), m.top() + m.bottom());
}

void TWinReg::RamenerSurEcran(QWidget* fenetre)
{
    if (!fenetre || !fenetre->isWindow())
        return;
    const QRect r = fenetre->geometry();
    // Avant la première apparition, le cadre n'est pas encore posé : il est
    // estimé ; ensuite c'est celui que le système a donné.
    const QWindow* w = fenetre->windowHandle();
    const QMargins cadre = w && fenetre->isVisible() ? w->frameMargins() : CadreEstime();
    // The screen is chosen from the framed rectangle, the one the user actually sees.
    const QRect n = RamenerDansZone(r, cadre, ZoneUtile(r.marginsAdded(cadre)), fenetre->minimumSize());
    // The geometry is set only when it changes.
    if (n != r)
        fenetre->setGeometry(n);
}

bool TWinReg::eventFilter(QObject* objet, QEvent* evenement)
{
    // Première apparition de la fenêtre chargée : le système pose son cadre
    // quand il l'affiche (exposée), un peu après selon le gestionnaire de
    // fenêtres ; elle est alors ramenée, cadre compris, sauf agrandie ou
    // réduite.
    QWidget* fenetre = FFenetre;
    // Two stages: at Show the widget's filter is swapped for one on its QWindow, which exists by
    // then; at the first real exposure that filter is removed too, so the correction runs once per
    // load.
    if (fenetre && objet == fenetre && evenement->type() == QEvent::Show) {
        fenetre->removeEventFilter(this);
        if (QWindow* w = fenetre->windowHandle())
            w->installEventFilter(this);
    } else if (fenetre && objet == fenetre->windowHandle() && evenement->type() == QEvent::Expose
               && fenetre->windowHandle()->isExposed()) {
        objet->removeEventFilter(this);
        const auto ramener = [this] {
            QWidget* f = FFenetre;
            if (f && f->isVisible()
                && !(f->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                RamenerSurEcran(f);
        };
        // this is the timer context, so pending calls are dropped if the component is destroyed.
        // The lambda reads FFenetre again, because the window may have gone or changed state in
        // the meantime.
        QTimer::singleShot(0, this, ramener);
        QTimer::singleShot(300, this, ramener);
    }
    // Events are never consumed.
    return QObject::eventFilter(objet, evenement);
}

void TWinReg::ChargeRegLocal(int numcfg)
{
    FLoadOK = false;
    FixerConfig(numcfg);
    bool reussi = true;
    try {
        ChargerFenetre(QString());
    } catch (...) {
        reussi = false;
    }
    // FLoadOK becomes true even after a failure, so a later RangeRegLocal still writes.
    FLoadOK = true;
    if (!reussi)
        Interaction().Message(QStringLiteral("erreur au chargement du registre"));
}

// ---------------------------------------------------------------- Sauvegarde

void TWinReg::RangerFenetre()
{
    // Called for its side effect: the holder is cached before the values are written.
    Detenteur();
    if (CleFiche.isEmpty())
        CleFiche = NomFenetre();
    // The pixels-per-inch value is written even when there is no window.
    PutLong(NomPPI, PixelsPerInchDsgn);
    if (QWidget* fenetre = FFenetre) {
        const Qt::WindowStates etat = fenetre->windowState();
        QRect r = fenetre->geometry();
        // For a maximised, minimised or full-screen window, the stored rectangle is the normal one
        // when it is valid; full screen gets no letter, so it comes back as a normal window.
        if (etat & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
            const QRect normal = fenetre->normalGeometry();
            if (normal.isValid())
                r = normal;
        }
        QString lettre;
        if (etat & Qt::WindowMinimized)
            lettre = QStringLiteral("I");
        else if (etat & Qt::WindowMaximized)
            lettre = QStringLiteral("A");
        // Example: maximised, with normal geometry 10,20 800×600, gives "A10 20 800 600", which
        // ChargerFenetre reads back.
        PutStr(NomPosition, lettre
                                + QString::asprintf("%d %d %d %d", r.left(), r.top(), r.width(),
                                                    r.height()));
    }
    const TAutoFile* types[] = {&AutoFile1, &AutoFile2, &AutoFile3};
    bool extension = false;
    QString refus;
    for (const TAutoFile* t : types) {
        // The flags are written only if some type has an extension. Example: refusals on types 1
        // and 3 give "TFT".
        extension = extension || !t->_1ext.trimmed().isEmpty();
        refus += t->NoAutoAssoc ? QLatin1Char('T') : QLatin1Char('F');
    }
    if (extension)
        PutStr(NomNoAuto, refus);
    if (OnRangeReg)
        OnRangeReg();
}

void TWinReg::RangeFenReg()
{
    try {
        RangerFenetre();
    } catch (...) {
    }
}

void TWinReg::RangerLeRegistre()
{
    FMagasin.Ranger(Lieu());
}

bool TWinReg::EcrireMagasin()
{
    TWinReg* detenteur = Detenteur();
    // Un magasin qui n'a pas été chargé en entier remplacerait les réglages
    // par une partie d'entre eux.
    if (!detenteur->FLoadOK)
        return true;
    try {
        detenteur->RangerLeRegistre();
    } catch (const std::exception& e) {
        Interaction().Message(MessageErreur(e));
        return false;
    }
    return true;
}

bool TWinReg::RangeReg(int numcfg)
{
    // Before a successful load nothing is written, and true is returned.
    if (!FLoadOK)
        return true;
    if (!FFenetre || FFenetre != FenetrePrincipale())
        Interaction().Message(
            QStringLiteral("erreur CWinReg : seule MainForm peut appeler RangeReg"));
    // A negative number keeps the current configuration.
    if (numcfg >= 0)
        FixerConfig(numcfg);
    for (TWinReg* c : ComposantsDeDemarrage()) {
        try {
            c->RangerFenetre();
        } catch (const std::exception& e) {
            Interaction().Message(MessageErreur(e) + QStringLiteral(" dans ") + c->NomFenetre()
                                  + QStringLiteral(",TWinReg.RangeFenReg"));
        }
    }
    // Windows go into the store first, then the whole store is written.
    return EcrireMagasin();
}

bool TWinReg::RangeRegLocal(int numcfg)
{
    if (!FLoadOK)
        return true;
    if (numcfg >= 0)
        FixerConfig(numcfg);
    RangeFenReg();
    return EcrireMagasin();
}

// ---------------------------------------------------------------- Divers

void TWinReg::Associer()
{
    // The effective application name names the desktop entry.
    TAutoFile* types[] = {&AutoFile1, &AutoFile2, &AutoFile3};
    ::Associer(types, 3, NomAppliEffectif());
}

void TWinReg::MettreAJourFiches(int index, void* pdata)
{
    QList<QWidget*> vues;
    // Copie : un gestionnaire peut créer ou détruire des fenêtres.
    const QList<TWinReg*> composants = Composants();
    // Each entry is copied into a QPointer, so a component that an earlier handler destroyed is
    // skipped. Only the first component of a window is asked; if it has no OnMajFiche, that window
    // gets no call.
    for (const QPointer<TWinReg> c : composants) {
        if (!c || !c->FFenetre || vues.contains(c->FFenetre))
            continue;
        vues.append(c->FFenetre);
        if (!c->OnMajFiche)
            continue;
        try {
            c->OnMajFiche(index, pdata);
        } catch (const std::exception& e) {
            Interaction().Message(c->NomFenetre() + QStringLiteral(" : ") + MessageErreur(e));
        }
    }
}

void TWinReg::SetCleFiche(const QString& cle)
{
    // A key made only of spaces falls back to the window name.
    const QString sans = SansEspaces(cle);
    CleFiche = sans.isEmpty() ? NomFenetre() : sans;
}

QString TWinReg::GetAsyncStr(const QString& NomValeur) const
{
    return ::GetAsyncStr(NomAppliEffectif(), NomValeur);
}

void TWinReg::PutAsyncStr(const QString& NomValeur, const QString& DonneesValeur)
{
    ::PutAsyncStr(NomAppliEffectif(), NomValeur, DonneesValeur);
    // La valeur lue au démarrage, réécrite à la fin, effacerait celle-ci.
    Magasin().SuivreValeurAppli(NomValeur, DonneesValeur);
}

bool TWinReg::ExisteCleAppli() const
{
    return ::ExisteCleAppli(NomAppliEffectif());
}

QString TWinReg::GetGLBStr(const QString& NomValeur)
{
    return ::GetGLBStr(NomValeur);
}

void TWinReg::PutGLBStr(const QString& NomValeur, const QString& DonneesValeur)
{
    ::PutGLBStr(NomValeur, DonneesValeur);
}

void TWinReg::UpdateGLB(bool verbose)
{
    ::UpdateGLB(verbose);
}

bool TWinReg::LoadINI(const QString& NF)
{
    // The INI parameters live in FPrmIni, apart from the value store.
    return FPrmIni.LoadINI(NF);
}

void TWinReg::SaveINI(const QString& NF)
{
    FPrmIni.SaveINI(NF);
}

QString TWinReg::GetINIStr(const QString& NomValeur) const
{
    return FPrmIni.GetINIStr(NomValeur);
}

void TWinReg::PutINIStr(const QString& NomValeur, const QString& DonneesValeur)
{
    FPrmIni.PutINIStr(NomValeur, DonneesValeur);
}
