/*
 * Binds Qt editing widgets to application objects through a controller that shows the selected
 * objects, detects what the user typed and keeps undo and redo stacks as delimited text. Each
 * TdcBaseRelais puts itself in one global list and points at a controller through BRDataControl,
 * so every controller loop filters that shared list by owner. A refresh calls InitAffichage on the
 * relays, then OnAfficher once per object; each relay compares the values it is given and stores
 * one escaped value per object in BRZS. A focus change or a button calls VerifierChangements,
 * which asks the relays for edits, reads them back into the objects with OnLireFiche and pushes a
 * '1' record naming the objects and their previous values. Undo pops a record, restores those
 * values in undo mode, re-reads the objects and pushes the inverse record; a counter shared by all
 * controllers suspends checking while a button modification runs.
 */
#include "binding/CDataControl.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QIcon>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

// La ressource compilée d'une bibliothèque statique doit être enregistrée
// à la main (hors de tout espace de noms).
static void InitialiserRessourcesDonnees()
{
    // Registration runs only for the first controller constructed; every later constructor skips
    // it.
    static bool fait = false;
    if (!fait) {
        Q_INIT_RESOURCE(donnees);
        fait = true;
    }
}

namespace {

// Every controller adds itself here when constructed and removes itself when destroyed; '3'
// records and the TTabControl destructor look controllers up in this list.
QList<TDataControl*>& Controleurs()
{
    static QList<TDataControl*> liste;
    return liste;
}

// One list shared by all controllers: relays register on construction and unregister on
// destruction, so every loop below keeps only the relays whose BRDataControl is the controller at
// hand.
QList<TdcBaseRelais*>& Relais()
{
    static QList<TdcBaseRelais*> liste;
    return liste;
}

int& CompteurModifParBouton()
{
    // Shared by all controllers: while it is above zero, VerifierChangements and SignalerSaisie
    // return at once. DebutModifParBouton and TGardeCompteur raise it.
    static int n = 0;
    return n;
}

// Procédures déjà enregistrées par DCdatachange : une identité relue d'une
// pile n'est appelée que si elle en fait partie.
QList<TUndoRedoProc>& ProceduresUR()
{
    // Entries are never removed; a '2' record names its procedure by the hex text of its address,
    // which is matched against this list.
    static QList<TUndoRedoProc> liste;
    return liste;
}

TChoisirDansListeUR& ChoixListeUR()
{
    static TChoisirDansListeUR choix;
    return choix;
}

// An address becomes hex text so that records can name objects, relays and controllers; most
// lookups compare this text with the identity of live instances rather than converting it back.
QString Identite(const void* p)
{
    return EntierVersHex(quint64(quintptr(p)));
}

QString IdentiteProc(TUndoRedoProc p)
{
    return EntierVersHex(quint64(reinterpret_cast<quintptr>(p)));
}

// Compteur incrémenté pour la durée d'une portée, rendu même sur erreur.
struct TGardeCompteur {
    // The guard holds a reference, so the counter must outlive it; the only one used here is a
    // function static.
    int& n;
    explicit TGardeCompteur(int& c) : n(c) { ++n; }
    ~TGardeCompteur() { --n; }
};

// Message d'une erreur arrivée dans un gestionnaire appelé par Qt.
void MontrerErreur(const std::exception& e)
{
    // An EErreur shows its own message; any other std::exception shows what() decoded as UTF-8.
    if (const auto* err = dynamic_cast<const EErreur*>(&e))
        Interaction().Message(err->Message());
    else
        Interaction().Message(QString::fromUtf8(e.what()));
}

QString MessageTexteInterdit(const QObject* o)
{
    return o->objectName() + QStringLiteral(" : l'accès à la propriété Text est interdit");
}

QString MessageLinesInterdit(const QObject* o)
{
    return o->objectName() + QStringLiteral(" : l'accès à la propriété Lines est interdit");
}

}  // namespace

// ---------------------------------------------------------------- Échappement

QString TexteValeursDifferentes()
{
    return QStringLiteral("valeurs différentes");
}

// Each of the four code units 0x01, 0x02, 0x03 and 0x10 becomes SepUR::Echap followed by the unit
// plus 0x40: 0x02 becomes Echap then 'B' (0x42). Every other character is copied unchanged.
QString EchapperValeurUR(const QString& v)
{
    QString r;
    r.reserve(v.size());
    for (const QChar c : v) {
        const ushort u = c.unicode();
        if (u == 0x0001 || u == 0x0002 || u == 0x0003 || u == 0x0010) {
            r += SepUR::Echap;
            r += QChar(ushort(u + 0x40));
        } else {
            r += c;
        }
    }
    return r;
}

QString RestaurerValeurUR(const QString& v)
{
    QString r;
    r.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        // An Echap followed by a unit of 0x40 or above yields that unit minus 0x40 (Echap 'B'
        // gives 0x02); a following unit below 0x40 is dropped together with the Echap, and an
        // Echap in last position is kept as it is.
        if (c == SepUR::Echap && i + 1 < v.size()) {
            const ushort u = v.at(i + 1).unicode();
            if (u >= 0x40)
                r += QChar(ushort(u - 0x40));
            ++i;
        } else {
            r += c;
        }
    }
    return r;
}

// ---------------------------------------------------------------- Globaux

const QList<TDataControl*>& ListeDataControls()
{
    return Controleurs();
}

const QList<TdcBaseRelais*>& ListeRelais()
{
    return Relais();
}

int NbModifParBouton()
{
    return CompteurModifParBouton();
}

void EnregistrerTousChangements()
{
    // Copie : un contrôle des changements peut créer ou détruire des
    // contrôleurs par ses gestionnaires.
    const QList<QPointer<TDataControl>> liste = [] {
        QList<QPointer<TDataControl>> l;
        for (TDataControl* dc : Controleurs())
            l.append(dc);
        return l;
    }();
    // A controller destroyed during an earlier iteration leaves a null QPointer, and the loop
    // skips it.
    for (const QPointer<TDataControl>& dc : liste)
        if (dc)
            dc->EnregistrerChangements();
}

// Swaps the list chooser and hands back the previous one, so the caller can restore it later.
TChoisirDansListeUR InstallerChoixListeUR(TChoisirDansListeUR choix)
{
    TChoisirDansListeUR prec = std::move(ChoixListeUR());
    ChoixListeUR() = std::move(choix);
    return prec;
}

// Every controller bound to this tab control is unbound, so ObjetsAEditer and SelectionnerObjets
// stop using it.
TTabControl::~TTabControl()
{
    for (TDataControl* dc : Controleurs())
        if (dc->TabControl() == this)
            dc->SetTabControl(nullptr);
}

// ---------------------------------------------------------------- Contrôleur

TDataControl::TDataControl(QWidget* parent) : QWidget(parent)
{
    InitialiserRessourcesDonnees();
    resize(72, 24);
    setAccessibleName(QStringLiteral("Annuler et rétablir"));
    const struct {
        QToolButton** bouton;
        const char* image;
        QString nomAccessible;
    } boutons[] = {
        {&FSBundo, ":/donnees/UR_UNDO", QStringLiteral("Annuler")},
        {&FSBundoL, ":/donnees/UR_LISTE", QStringLiteral("Liste des actions à annuler")},
        {&FSBredo, ":/donnees/UR_REDO", QStringLiteral("Rétablir")},
        {&FSBredoL, ":/donnees/UR_LISTE", QStringLiteral("Liste des actions à rétablir")},
    };
    // Buttons are numbered 1 to 4 in table order; Bouton() and CliquerBouton use the same
    // numbering.
    int n = 1;
    for (const auto& b : boutons) {
        auto* bt = new QToolButton(this);
        bt->setFocusPolicy(Qt::NoFocus);
        bt->setAutoRaise(true);
        bt->setAccessibleName(b.nomAccessible);
        bt->setToolTip(b.nomAccessible);
        // Deux images côte à côte : active, puis inactive.
        const QPixmap image(QString::fromLatin1(b.image));
        QIcon icone;
        if (!image.isNull()) {
            // The image holds two equal halves: a 32-pixel-wide image gives a 16-pixel Normal icon
            // and a 16-pixel Disabled icon. A missing image leaves an empty icon.
            const int l = image.width() / 2;
            icone.addPixmap(image.copy(0, 0, l, image.height()), QIcon::Normal);
            icone.addPixmap(image.copy(l, 0, l, image.height()), QIcon::Disabled);
            bt->setIconSize(QSize(l, image.height()));
        }
        bt->setIcon(icone);
        // The number is captured by value, so each button's lambda dispatches its own number.
        const int num = n++;
        connect(bt, &QToolButton::clicked, this, [this, num] { CliquerBouton(num); });
        *b.bouton = bt;
    }
    NommerBoutons();
    // Buttons are renamed as objectName() + "_URSB" + n whenever the controller's name changes.
    connect(this, &QObject::objectNameChanged, this, [this] { NommerBoutons(); });
    Controleurs().append(this);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // Le champ quitté a déjà fait son traitement de sortie : Qt envoie
        // la perte du focus avant ce signal.
        try {
            EnregistrerChangements();
        } catch (const std::exception& e) {
            MontrerErreur(e);
        }
    });
    // The cycle number starts at 1; SaisieModifiee compares each relay's BRNumRaff with it.
    FNumRaff = 1;
    // DisposerBoutons ends with MajBoutons, so the buttons start disabled because both stacks are
    // empty.
    DisposerBoutons();
}

TDataControl::~TDataControl()
{
    OnAfficher = nullptr;
    Controleurs().removeAll(this);
    // Relays of this controller are unbound; AfficherValeur, SaisieModifiee and LireValeur all
    // return early on a null BRDataControl.
    for (TdcBaseRelais* r : Relais())
        if (r->BRDataControl == this)
            r->BRDataControl = nullptr;
}

QSize TDataControl::sizeHint() const
{
    return QSize(72, 24);
}

QToolButton* TDataControl::Bouton(int n) const
{
    switch (n) {
    case 1:
        return FSBundo;
    case 2:
        return FSBundoL;
    case 3:
        return FSBredo;
    case 4:
        return FSBredoL;
    default:
        return nullptr;
    }
}

void TDataControl::NommerBoutons()
{
    for (int n = 1; n <= 4; ++n)
        if (QToolButton* b = Bouton(n))
            b->setObjectName(objectName() + QStringLiteral("_URSB") + QString::number(n));
}

void TDataControl::SetDC_listes(bool v)
{
    FVoirListes = v;
    DisposerBoutons();
}

void TDataControl::SetBtEnreg(QWidget* bt)
{
    FBtEnreg = bt;
    MajBoutons();
}

void TDataControl::setVisible(bool visible)
{
    // The reset happens only when a hidden controller becomes visible; showing it again while
    // visible keeps FDCparent.
    if (visible && !isVisible())
        FDCparent = nullptr;
    QWidget::setVisible(visible);
}

void TDataControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    try {
        DisposerBoutons();
    } catch (...) {
        // Une erreur de disposition pendant un redimensionnement est sans
        // conséquence : la prochaine disposition la refera.
    }
}

void TDataControl::DisposerBoutons()
{
    FSBundoL->setVisible(FVoirListes);
    FSBredoL->setVisible(FVoirListes);
    // With lists the width is split 2+1+2+1 units, otherwise 2+2: 72 pixels with lists give
    // 12-pixel units (undo 0–24, list 24–36, redo 36–60, list 60–72), and without lists 18-pixel
    // units. Any remainder of the division stays empty at the right.
    const int unite = width() / (FVoirListes ? 6 : 4);
    const int h = height();
    int x = 0;
    FSBundo->setGeometry(x, 0, 2 * unite, h);
    x += 2 * unite;
    if (FVoirListes) {
        FSBundoL->setGeometry(x, 0, unite, h);
        x += unite;
    }
    FSBredo->setGeometry(x, 0, 2 * unite, h);
    x += 2 * unite;
    if (FVoirListes)
        FSBredoL->setGeometry(x, 0, unite, h);
    MajBoutons();
}

void TDataControl::MajBoutons()
{
    // Both directions are disabled while an undo or redo runs; the save button, when set, follows
    // the undo availability.
    const bool annuler = !FUndoRedoEnCours && !FaDefaire.isEmpty();
    const bool retablir = !FUndoRedoEnCours && !FaRefaire.isEmpty();
    FSBundo->setEnabled(annuler);
    FSBundoL->setEnabled(annuler);
    if (FBtEnreg)
        FBtEnreg->setEnabled(annuler);
    FSBredo->setEnabled(retablir);
    FSBredoL->setEnabled(retablir);
    // Emitted on every call, even when no button state changed.
    Q_EMIT PilesChangees();
}

void TDataControl::CliquerBouton(int n)
{
    try {
        // Pending edits are recorded first, so undo acts on the latest edit and does not skip it.
        EnregistrerChangements();
        switch (n) {
        case 1:
            Undo();
            break;
        case 2:
            ListeUndoRedo(urAnnuler);
            break;
        case 3:
            Redo();
            break;
        case 4:
            ListeUndoRedo(urRetablir);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        MontrerErreur(e);
    }
}

// ---- Repos

void TDataControl::Afficher()
{
    DemanderRaffraichissement();
}

// Requests are merged: the flag records the wish, at most one queued SurRepos exists, and during a
// cycle the cycle's end posts it instead.
void TDataControl::DemanderRaffraichissement()
{
    FDemandeRaff = true;
    if (FAppelPoste || FAffichageEnCours)
        return;  // un appel attend déjà, ou le cycle en cours le postera
    FAppelPoste = true;
    QMetaObject::invokeMethod(this, [this] { SurRepos(); }, Qt::QueuedConnection);
}

void TDataControl::SurRepos()
{
    FAppelPoste = false;
    // The flag is checked again because a queued call can run after another path has already
    // refreshed.
    if (FAffichageEnCours)
        return;  // le cycle en cours reposte la demande à sa fin
    if (!FDemandeRaff)
        return;
    FDemandeRaff = false;
    try {
        Rafraichir();
    } catch (const std::exception& e) {
        MontrerErreur(e);
    }
}

void TDataControl::Rafraichir()
{
    if (!OnAfficher)
        return;
    if (FAffichageEnCours)
        return;  // jamais de cycle dans un cycle
    // The cycle number changes on every refresh, so relays shown in an earlier cycle no longer
    // match in SaisieModifiee and report no edit.
    ++FNumRaff;
    if (OnDebutAffichage)
        OnDebutAffichage(this);
    FAffichageEnCours = true;
    FDebutAffichage = true;
    // Handlers and processEvents below may destroy this controller; the guarded pointer is tested
    // before any member is touched again.
    QPointer<TDataControl> moi(this);
    try {
        // Snapshot of the relays taken at the start of the cycle, used for the InitAffichage pass.
        const QList<TdcBaseRelais*> relais = Relais();
        for (TdcBaseRelais* r : relais)
            if (r->BRDataControl == this)
                r->InitAffichage();
        // For N objects each relay of this controller gets N AfficherValeur calls, and
        // ForcerPointDeRestauration after each adds one escaped value to BRZS, in the order of the
        // objects.
        const ArrayOfPointer objets = ObjetsAEditer();
        if (objets.isEmpty()) {
            // An empty selection still calls OnAfficher once, with null, so the fields can be
            // cleared.
            OnAfficher(nullptr);
        } else {
            for (void* o : objets) {
                OnAfficher(o);
                for (TdcBaseRelais* r : Relais())
                    if (r->BRDataControl == this)
                        r->ForcerPointDeRestauration();
                // FDebutAffichage is true only while the first object is shown.
                FDebutAffichage = false;
            }
        }
    } catch (...) {
        // Les erreurs d'affichage sont avalées : le cycle se termine.
    }
    // Pending events run before the cycle ends, while FAffichageEnCours still blocks new cycles
    // and edit checks.
    QCoreApplication::processEvents();
    if (!moi)
        return;
    // Its destructor clears the flags and reposts a pending request even if OnFinAffichage throws.
    struct Fin {
        TDataControl* dc;
        ~Fin()
        {
            dc->FAffichageEnCours = false;
            dc->FDebutAffichage = false;
            // Une demande arrivée pendant le cycle est reprise au prochain
            // repos, jamais dans ce cycle.
            if (dc->FDemandeRaff && !dc->FAppelPoste) {
                dc->FAppelPoste = true;
                QMetaObject::invokeMethod(
                    dc, [d = dc] { d->SurRepos(); }, Qt::QueuedConnection);
            }
        }
    } fin{this};
    if (OnFinAffichage)
        OnFinAffichage(this);
}

// ---- Objets

ArrayOfPointer TDataControl::ObjetsAEditer() const
{
    // Without any relay in the whole program there is nothing to edit; otherwise the tab control
    // takes priority over the callback.
    if (Relais().isEmpty())
        return {};
    if (FTabControl)
        return FTabControl->ObjTabsSel();
    if (OnGetObjetsAEditer)
        return OnGetObjetsAEditer();
    return {};
}

// Same priority as ObjetsAEditer: the tab control, then the callback.
void TDataControl::SelectionnerObjets(const ArrayOfPointer& objs)
{
    if (FTabControl)
        FTabControl->SetObjSel(objs);
    else if (OnSetSelectionObjets)
        OnSetSelectionObjets(objs);
}

int TDataControl::NbObjets() const
{
    return int(ObjetsAEditer().size());
}

// ---- Changements

void TDataControl::EnregistrerChangements()
{
    VerifierChangements(true);
}

void TDataControl::TerminerSaisie()
{
    VerifierChangements(false);
}

void TDataControl::SignalerSaisie()
{
    // Text changed by a refresh, an undo or a button modification is never reported as user
    // typing.
    if (FAffichageEnCours || FUndoRedoEnCours || CompteurModifParBouton() > 0)
        return;
    if (OnSaisie)
        OnSaisie(this);
}

void TDataControl::VerifierChangements(bool exigerFenetreActive)
{
    // Checks are skipped while this controller shows or undoes, and while any button modification
    // runs anywhere.
    if (Relais().isEmpty() || CompteurModifParBouton() > 0 || FAffichageEnCours
        || FUndoRedoEnCours)
        return;
    // EnregistrerChangements passes true and checks only in the active window; TerminerSaisie
    // passes false and checks anywhere.
    if (exigerFenetreActive && window() != QApplication::activeWindow())
        return;
    // Raising the shared counter makes nested checks, started by the relay callbacks or by
    // LireSaisies, return at once; it drops back even when an exception leaves the method.
    TGardeCompteur garde(CompteurModifParBouton());
    bool change = false;
    // Tous les relais sont interrogés : la réponse a des effets.
    const QList<TdcBaseRelais*> relais = Relais();
    for (TdcBaseRelais* r : relais)
        if (r->BRDataControl == this)
            change = r->SaisieModifiee() || change;
    if (change) {
        // The edits are read into the objects first; the refresh that then rewrites the fields is
        // queued.
        LireSaisies();
        DemanderRaffraichissement();
        if (OnDataChanged)
            OnDataChanged(this);
    }
}

bool TDataControl::LireSaisies()
{
    // Without a reader no record is made and false is returned.
    if (!OnLireFiche)
        return false;
    try {
        const QList<TdcBaseRelais*> relais = Relais();
        for (TdcBaseRelais* r : relais)
            if (r->BRDataControl == this)
                r->InitAffichage();
        if (OnDebutLecture)
            OnDebutLecture(this);
        const ArrayOfPointer objets = ObjetsAEditer();
        QStringList ids;
        for (void* o : objets) {
            // OnLireFiche calls the relays' read methods; each modified relay adds this object's
            // previous value to BRValPrec, in the same order as ids.
            OnLireFiche(o);
            ids << Identite(o);
        }
        QString partRelais;
        for (TdcBaseRelais* r : Relais()) {
            if (r->BRDataControl != this || !r->dcModif)
                continue;
            // A name set by DebutModifParBouton wins; otherwise the first modified relay names the
            // action.
            if (FURtext.isEmpty())
                FURtext = r->BRURtext;
            // Per modified relay: its identity, Champ, its previous values joined by Valeur,
            // Champ.
            partRelais += Identite(r) + SepUR::Champ + r->BRValPrec + SepUR::Champ;
        }
        // Sans objet lu, il n'y a rien à annuler : pas d'enregistrement.
        if (!objets.isEmpty()) {
            // Two objects a and b with relay r that held 5 and 7 give '1' + name + Champ + "a b" +
            // Champ + r + Champ + "5" Valeur "7" Valeur + Champ.
            EmpilerNouvelleAction(
                ComposerAction(QLatin1Char('1'), FURtext, ids.join(QLatin1Char(' ')), partRelais));
            for (TdcBaseRelais* r : Relais()) {
                if (r->BRDataControl != this || !r->dcModif || !r->BROnLireCdS)
                    continue;
                // The text just read is kept in FValeurLue; with FLu set, SaisieModifiee compares
                // the widget with it until the next display.
                r->FValeurLue.clear();
                r->BROnLireCdS(r->FValeurLue);
                r->FLu = true;
            }
        }
        // Cleared so that the next action does not inherit a button's name.
        FURtext.clear();
        if (OnFinLecture)
            OnFinLecture(this);
        return true;
    } catch (...) {
        // Une erreur de lecture (texte qui ne se convertit pas) termine le
        // cycle sans enregistrement.
        return false;
    }
}

// Pending edits are recorded before the counter rises, since the check returns early while it is
// above zero.
void TDataControl::DebutModifParBouton(const QString& texteUR)
{
    EnregistrerChangements();
    FURtext = texteUR;
    ++CompteurModifParBouton();
}

void TDataControl::FinModifParBouton()
{
    // The counter never goes below zero; the check that follows records what the button changed,
    // under FURtext.
    if (CompteurModifParBouton() > 0)
        --CompteurModifParBouton();
    EnregistrerChangements();
}

// ---- Piles

QString TDataControl::ComposerAction(QChar nature, const QString& nom, const QString& second,
                                     const QString& reste)
{
    // One nature character, the name, Champ, a second field, Champ, the rest. Natures used here:
    // '0' tab or selection data, '1' field reads, '2' a procedure, '3' a child controller.
    return QString(nature) + nom + SepUR::Champ + second + SepUR::Champ + reste;
}

QString TDataControl::NomAction(const QString& enreg)
{
    // The search starts at 1 to pass over the nature character: '1' + "Coords" + Champ + … gives
    // "Coords"; with no Champ the whole text after the nature is the name.
    const qsizetype fin = enreg.indexOf(SepUR::Champ, 1);
    return fin < 0 ? enreg.mid(1) : enreg.mid(1, fin - 1);
}

QString TDataControl::NomAffiche(const QString& enreg) const
{
    // An empty name from the callback falls back to the stored name.
    if (OnNomAffiche) {
        const QString nom = OnNomAffiche(enreg);
        if (!nom.isEmpty())
            return nom;
    }
    return NomAction(enreg);
}

QString TDataControl::NomProchaineAction(int UR) const
{
    const QString& pile = UR == urAnnuler ? FaDefaire : FaRefaire;
    // The top of a stack is the text before the first Enreg.
    const qsizetype fin = pile.indexOf(SepUR::Enreg);
    const QString enreg = fin < 0 ? pile : pile.left(fin);
    return enreg.isEmpty() ? QString() : NomAffiche(enreg);
}

void TDataControl::EmpilerNouvelleAction(const QString& enreg)
{
    // The newest record goes first; any new action empties the redo stack.
    FaDefaire = FaDefaire.isEmpty() ? enreg : enreg + SepUR::Enreg + FaDefaire;
    FaRefaire.clear();
    MajBoutons();
}

void TDataControl::EmpilerInverse(int UR, const QString& enreg)
{
    // Undoing pushes the inverse onto the redo stack and redoing onto the undo stack; neither is
    // emptied.
    QString& pile = UR == urAnnuler ? FaRefaire : FaDefaire;
    pile = pile.isEmpty() ? enreg : enreg + SepUR::Enreg + pile;
    MajBoutons();
}

void TDataControl::EnregistrerActionOnglets(const QString& nom, const QString& payload)
{
    EmpilerNouvelleAction(ComposerAction(QLatin1Char('0'), nom, QString(), payload));
}

void TDataControl::Clear()
{
    FaDefaire.clear();
    FaRefaire.clear();
    // The busy flags are cleared too, so buttons and checks work again after a reset.
    FAffichageEnCours = false;
    FUndoRedoEnCours = false;
    MajBoutons();
}

void TDataControl::Init()
{
    // Stacks are emptied, then the relays are reset and the fields are shown with no object.
    Clear();
    InitFiche();
}

void TDataControl::InitFiche()
{
    for (TdcBaseRelais* r : Relais())
        if (r->BRDataControl == this)
            r->InitAffichage();
    if (OnAfficher)
        OnAfficher(nullptr);
}

void TDataControl::DCdatachange(TUndoRedoProc proc, const QString& URtext_,
                                const QString& URdata)
{
    if (!proc)
        return;
    // Each procedure is registered once; the registration lets ExecuterUndoRedo find it from its
    // hex identity.
    if (!ProceduresUR().contains(proc))
        ProceduresUR().append(proc);
    QByteArray code;
    QByteArray octets = TexteVersAnsi(URdata);
    // The data is converted to bytes and coded in mode 'C'; ExecuterUndoRedo decodes it with mode
    // 'D'.
    CoderDecoderTexte(octets, code, QLatin1Char('C'));
    // The rest holds the procedure identity, Champ and the coded data; the second field is empty.
    EmpilerNouvelleAction(ComposerAction(QLatin1Char('2'), URtext_, QString(),
                                         IdentiteProc(proc) + SepUR::Champ
                                             + QString::fromLatin1(code)));
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::DCdatachange(TDataControl* DC, const QString& URtext_)
{
    if (!DC)
        return;
    // The record holds only the child controller's identity; undoing it makes that controller undo
    // its own top record.
    EmpilerNouvelleAction(ComposerAction(QLatin1Char('3'), URtext_, QString(), Identite(DC)));
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::SelChange(const QString& URtext_, const QString& URdata)
{
    Q_UNUSED(URtext_);
    // Nothing is recorded during undo or redo, so replaying a selection adds no record; empty data
    // is ignored.
    if (FUndoRedoEnCours || URdata.isEmpty())
        return;
    EmpilerNouvelleAction(ComposerAction(QLatin1Char('0'), FURtext, QString(), URdata));
    Afficher();
    if (OnDataChanged)
        OnDataChanged(this);
}

void TDataControl::Undo()
{
    ExecuterUndoRedo(urAnnuler);
    // The refresh is queued, so several undo steps in a row lead to one display.
    Afficher();
}

void TDataControl::Redo()
{
    ExecuterUndoRedo(urRetablir);
    Afficher();
}

void TDataControl::ExecuterUndoRedo(int UR)
{
    // Re-entry on the same controller is refused; a child controller has its own flag.
    if (FUndoRedoEnCours)
        return;
    FUndoRedoEnCours = true;
    // Its destructor clears the flag, pops the hourglass cursor and updates the buttons on every
    // return path, the early ones included.
    struct Fin {
        TDataControl* dc;
        ~Fin()
        {
            dc->FUndoRedoEnCours = false;
            DepilerCurseur();
            dc->MajBoutons();
        }
    };
    EmpilerCurseur(curSablier);
    Fin fin{this};
    // Buttons turn disabled at once because the flag is set.
    MajBoutons();

    QString& pile = UR == urAnnuler ? FaDefaire : FaRefaire;
    if (pile.isEmpty())
        return;
    // The record leaves the stack here; if a later step gives up (unknown procedure, missing
    // child), it is gone from both stacks.
    QString enreg = ExtrairePremier(pile, SepUR::Enreg);
    MajBoutons();
    if (enreg.isEmpty())
        return;
    const QChar nature = enreg.at(0);
    QString reste = enreg.mid(1);
    const QString nom = ExtrairePremier(reste, SepUR::Champ);
    const QString second = ExtrairePremier(reste, SepUR::Champ);

    switch (nature.unicode()) {
    case '2': {
        const QString idProc = ExtrairePremier(reste, SepUR::Champ);
        TUndoRedoProc proc = nullptr;
        // The identity is compared with every registered procedure; the last match is used.
        for (TUndoRedoProc p : ProceduresUR())
            if (IdentiteProc(p) == idProc)
                proc = p;
        if (!proc)
            return;  // procédure inconnue : l'enregistrement est abandonné
        QByteArray code = reste.toLatin1();
        QByteArray octets;
        CoderDecoderTexte(octets, code, QLatin1Char('D'));
        QString donnees = AnsiVersTexte(octets);
        // The procedure receives the data by reference and may rewrite it; what it leaves becomes
        // the inverse record, coded again in mode 'C'.
        proc(this, UR, donnees);
        QByteArray nouveau;
        octets = TexteVersAnsi(donnees);
        CoderDecoderTexte(octets, nouveau, QLatin1Char('C'));
        EmpilerInverse(UR, ComposerAction(QLatin1Char('2'), nom, second,
                                          idProc + SepUR::Champ + QString::fromLatin1(nouveau)));
        break;
    }
    case '3': {
        TDataControl* enfant = nullptr;
        for (TDataControl* dc : Controleurs())
            if (Identite(dc) == reste)
                enfant = dc;
        // A missing child or a record naming this very controller ends the step with no inverse.
        if (!enfant || enfant == this)
            return;
        enfant->ExecuterUndoRedo(UR);
        // The record goes unchanged to the opposite stack, since the child moves its own record.
        EmpilerInverse(UR, enreg);
        break;
    }
    case '0':
        // The tab control receives the rest; this method pushes no inverse record for nature '0'.
        if (FTabControl)
            FTabControl->AnnulerRetablir(UR, reste);
        break;
    case '1':
        if (OnLireFiche)
            ExecuterLecture(UR, second, reste, nom);
        break;
    default:
        break;
    }
}

void TDataControl::ExecuterLecture(int UR, const QString& second, QString reste,
                                   const QString& nom)
{
    const QList<TdcBaseRelais*> tous = Relais();
    // Undo mode is ended and OnFinLecture called on every exit; an exception from OnFinLecture is
    // swallowed because it would be thrown from a destructor.
    struct Fin {
        TDataControl* dc;
        ~Fin()
        {
            for (TdcBaseRelais* r : Relais())
                if (r->BRDataControl == dc)
                    r->SetModeUndoRedo(false);
            try {
                if (dc->OnFinLecture)
                    dc->OnFinLecture(dc);
            } catch (...) {
            }
        }
    } fin{this};
    if (OnDebutLecture)
        OnDebutLecture(this);
    // In undo mode LireValeur hands back the stored values instead of reading the widgets.
    for (TdcBaseRelais* r : tous)
        if (r->BRDataControl == this)
            r->SetModeUndoRedo(true);

    // Relais nommés par l'enregistrement : seuls ceux qui vivent encore et
    // appartiennent à ce contrôleur sont repris.
    QList<TdcBaseRelais*> listes;
    // Pairs of relay identity and values are consumed; each relay of this controller is taken at
    // most once.
    while (!reste.isEmpty()) {
        const QString id = ExtrairePremier(reste, SepUR::Champ);
        const QString valeurs = ExtrairePremier(reste, SepUR::Champ);
        for (TdcBaseRelais* r : tous) {
            if (r->BRDataControl == this && Identite(r) == id && !listes.contains(r)) {
                // BRZS gets the previous values, one per object, consumed by PreparerValeurUndo
                // below.
                r->BRZS = valeurs;
                // Les valeurs d'avant d'une lecture faite juste avant (sans
                // affichage entre deux) ne doivent pas passer dans
                // l'enregistrement inverse.
                r->BRValPrec.clear();
                listes.append(r);
                break;
            }
        }
    }

    // Objets nommés : sélectionnés, puis lus dans l'ordre de l'enregistrement
    // ceux que la sélection donne à éditer (un objet disparu n'est pas lu).
    const QStringList ids = second.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ArrayOfPointer demandes;
    // Identities that convert to zero are skipped.
    for (const QString& id : ids)
        if (const quint64 v = HexVersEntier(id))
            demandes.append(reinterpret_cast<void*>(quintptr(v)));
    // La sélection ne fait que comparer ces identités à ses objets ; seuls
    // les objets qu'elle donne ensuite à éditer sont lus.
    SelectionnerObjets(demandes);
    const ArrayOfPointer apres = ObjetsAEditer();
    QStringList idsLus;
    for (const QString& id : ids) {
        void* objet = nullptr;
        for (void* o : apres)
            if (Identite(o) == id)
                objet = o;
        // Values are consumed for every recorded identity, including objects that no longer exist,
        // so they stay aligned: with ids a, b, c and b gone, b's value is consumed and dropped.
        for (TdcBaseRelais* r : listes)
            r->PreparerValeurUndo();
        if (!objet) {
            continue;
        }
        // Reading in undo mode makes each relay add the object's current value to BRValPrec before
        // returning the stored one.
        OnLireFiche(objet);
        idsLus << id;
    }

    QString partRelais;
    for (TdcBaseRelais* r : listes)
        partRelais += Identite(r) + SepUR::Champ + r->BRValPrec + SepUR::Champ;
    // The inverse names only the objects actually read, with the values they had just before.
    EmpilerInverse(UR, ComposerAction(QLatin1Char('1'), nom, idsLus.join(QLatin1Char(' ')),
                                      partRelais));
}

void TDataControl::ListeUndoRedo(int UR)
{
    // Without an installed chooser the list buttons do nothing.
    if (!ChoixListeUR())
        return;
    // A copy, so listing the names leaves the stack untouched.
    QString pile = UR == urAnnuler ? FaDefaire : FaRefaire;
    QString texte;
    while (!pile.isEmpty()) {
        const QString enreg = ExtrairePremier(pile, SepUR::Enreg);
        if (!enreg.trimmed().isEmpty())
            texte += NomAffiche(enreg) + QStringLiteral("\r\n");
    }
    texte = texte.trimmed();
    const QPoint ancre = mapToGlobal(QPoint(UR == urAnnuler ? 0 : width() / 2, height()));
    // The chooser returns an index n and n + 1 steps are run: n = 2 undoes three actions, any
    // negative n runs none.
    const int n = ChoixListeUR()(ancre, texte, 100, 100, 500);
    for (int i = 0; i <= n; ++i) {
        if (UR == urAnnuler)
            Undo();
        else
            Redo();
        // The refresh runs at once between steps instead of waiting for the queued one posted by
        // Undo or Redo.
        Rafraichir();
    }
}

// ---------------------------------------------------------------- Relais

TdcBaseRelais::TdcBaseRelais(QWidget* ACdS, TAfficherCdS procAffCdS, TLireCdS procLirCdS,
                             TLireEtatCdS procLirEtaCds, TdcAfficherEvent procAfficher)
    : BRCdS(ACdS),
      BRURtext(ACdS ? ACdS->objectName() : QString()),
      BROnAfficher(std::move(procAfficher)),
      BROnAfficherCdS(std::move(procAffCdS)),
      BROnLireCdS(std::move(procLirCdS)),
      BROnLireEtatCdS(std::move(procLirEtaCds))
{
    // The relay is named by its widget's objectName by default and joins the global list.
    Relais().append(this);
}

TdcBaseRelais::~TdcBaseRelais()
{
    Relais().removeAll(this);
}

void TdcBaseRelais::AfficherValeur(const QString& value)
{
    if (!BRDataControl || !BROnAfficherCdS || !BROnLireCdS)
        return;
    // The cycle number is kept so SaisieModifiee can ignore a relay not shown in the current
    // cycle.
    BRNumRaff = BRDataControl->NumRaff();
    // FnvAffFiche is set again only by ForcerPointDeRestauration after each object, so a second
    // call for the same object shows this message.
    if (!FnvAffFiche)
        Interaction().Message(
            (BRCdS ? BRCdS->objectName() : QString())
            + QStringLiteral(" : erreur, 2 appels à AfficherValeur dans la procédure AfficherDonnees"));
    FnvAffFiche = false;
    dcModif = false;
    FLu = false;
    const bool meme = value == BRValeurTexteTemp;
    BRValeurTexteTemp = value;
    // The first object sets the display; a later object with a different value switches the field
    // to the "multiple" display with empty text. Values 5, 5 show 5; values 5, 7 show multiple.
    if (FinitAff) {
        BROnAfficherCdS(false, value, false);
        FAffiMult = false;
    } else {
        if (!FAffiMult) {
            if (!meme)
                FAffiMult = true;
        }
        // Un contrôle déjà « multiple » le reste jusqu'à la fin du cycle.
        if (FAffiMult)
            BROnAfficherCdS(true, QString(), false);
    }
    if (BROnAfficher)
        BROnAfficher(this);
}

void TdcBaseRelais::ForcerPointDeRestauration()
{
    // One escaped value plus Valeur per object; three objects leave three entries.
    BRZS += EchapperValeurUR(BRValeurTexteTemp) + SepUR::Valeur;
    FinitAff = false;
    FnvAffFiche = true;
}

void TdcBaseRelais::InitAffichage()
{
    BRZS.clear();
    BRValPrec.clear();
    BRValeurTexteTemp.clear();
    FinitAff = true;
    FnvAffFiche = true;
}

void TdcBaseRelais::SetModeUndoRedo(bool b)
{
    BRModeUndoRedo = b;
    // FUndoing stays false until PreparerValeurUndo gives the relay a value.
    FUndoing = false;
}

void TdcBaseRelais::PreparerValeurUndo()
{
    // Takes the first stored value off BRZS, so each call serves the next object.
    const QString v = ExtrairePremier(BRZS, SepUR::Valeur);
    BRValeurTexteTemp = RestaurerValeurUR(v);
    FUndoing = true;
}

bool TdcBaseRelais::SaisieModifiee()
{
    // A relay that is disabled, unbound or shown in an earlier cycle never reports an edit.
    if (FLu) {
        // Déjà lu et enregistré, l'affichage n'a pas encore eu lieu : seul
        // un texte changé depuis cette lecture est une nouvelle saisie.
        if (!BROnLireCdS || !BRDataControl || (BRCdS && !BRCdS->isEnabled())
            || BRNumRaff != BRDataControl->NumRaff())
            return false;
        QString t;
        BROnLireCdS(t);
        // dcModif follows the comparison, so typing back the text just read clears it.
        dcModif = t != FValeurLue;
        if (!dcModif)
            return false;
        FAffiMult = false;
        return true;
    }
    // A relay already marked modified answers true without asking its widget again.
    if (!dcModif) {
        if (!BROnLireEtatCdS || !BRDataControl || (BRCdS && !BRCdS->isEnabled())
            || BRNumRaff != BRDataControl->NumRaff())
            return false;
        bool change = false;
        BROnLireEtatCdS(change);
        dcModif = change;
        if (!dcModif)
            return false;
    }
    // Clearing FAffiMult makes LireValeur read the widget for every object, so one typed value
    // replaces differing ones.
    FAffiMult = false;
    return true;
}

// On entry value holds the object's current value; it is saved as a previous value only when the
// relay was modified.
void TdcBaseRelais::LireValeur(QString& value, bool& valueOK)
{
    valueOK = false;
    if (!BRDataControl || !BROnLireCdS)
        return;
    if (BRModeUndoRedo) {
        // Un relais qui prend part à l'annulation rend sa valeur gardée quel
        // que soit son état, « multiple » compris : sans cela l'annulation
        // d'une saisie faite dans plusieurs objets ne rendrait rien.
        if (!FUndoing)
            return;
        // The object's current value becomes the inverse value, and the value stored for this
        // object is handed back.
        BRValPrec += EchapperValeurUR(value) + SepUR::Valeur;
        value = BRValeurTexteTemp;
        valueOK = true;
        return;
    }
    // A field still showing "multiple" returns without a value, so each object keeps its own.
    if (FAffiMult)
        return;
    if (dcModif)
        BRValPrec += EchapperValeurUR(value) + SepUR::Valeur;
    BROnLireCdS(value);
    valueOK = true;
}

// Fields of Affi that are not empty are inserted into Orig with StrInserer; empty fields leave
// Orig as it is. With ';', Affi ";5;" passes only field 1.
QString TdcBaseRelais::LectureFusionnee(const QString& Orig, const QString& Affi, QChar sep)
{
    QString r = Orig;
    const QStringList champs = Affi.split(sep);
    for (int i = 0; i < champs.size(); ++i)
        if (!champs.at(i).isEmpty())
            r = StrInserer(i, champs.at(i), r, QString(sep), true);
    return r;
}

// Fields that differ from Data, or lie beyond its field count, are emptied: Affi "1;2;3" with Data
// "1;9" gives "1;;".
QString TdcBaseRelais::AffichageFusionne(const QString& Affi, const QString& Data, QChar sep)
{
    QStringList champs = Affi.split(sep);
    const QStringList donnees = Data.split(sep);
    for (int i = 0; i < champs.size(); ++i)
        if (i >= donnees.size() || champs.at(i) != donnees.at(i))
            champs[i].clear();
    return champs.join(sep);
}

// ---------------------------------------------------------------- Champ lié

TdcGenEdit::TdcGenEdit(QWidget* parent) : TCustomGenEdit(parent)
{
    // The display callback stores the shown text in savAff; the state callback compares the widget
    // with it to tell an edit.
    FBRel = std::make_unique<TdcBaseRelais>(
        this,
        [this](bool multiaff, const QString& value, bool) {
            savAff = value;
            FMultiple = multiaff;
            setPlaceholderText(multiaff ? TexteValeursDifferentes() : QString());
            TCustomGenEdit::TypeText(value);
            setModified(false);
            // Only a multiple display with FRefuserSaisieMult set makes the field read-only.
            setReadOnly(multiaff && FRefuserSaisieMult);
            // Reset so the next edit after this display is reported once.
            FSaisieSignalee = false;
        },
        [this](QString& value) { value = ReadText(); },
        [this](bool& change) { change = ReadText() != savAff; });
    connect(this, &QObject::objectNameChanged, this, [this](const QString& nom) {
        if (FBRel->BRURtext.isEmpty())
            FBRel->BRURtext = nom;
    });
    // textEdited : ce que l'utilisateur tape ou colle, jamais un affichage.
    connect(this, &QLineEdit::textEdited, this, [this] {
        TDataControl* dc = DataControl();
        // Reported once per display, and only when the text differs from what was shown.
        if (!dc || FSaisieSignalee || ReadText() == savAff)
            return;
        FSaisieSignalee = true;
        dc->SignalerSaisie();
    });
}

TdcGenEdit::~TdcGenEdit() = default;

TDataControl* TdcGenEdit::DataControl() const
{
    return FBRel->BRDataControl;
}

void TdcGenEdit::SetDataControl(TDataControl* dc)
{
    FBRel->BRDataControl = dc;
}

QString TdcGenEdit::URtext() const
{
    return FBRel->BRURtext;
}

void TdcGenEdit::SetURtext(const QString& t)
{
    FBRel->BRURtext = t;
}

void TdcGenEdit::SetOndcAfficher(TdcAfficherEvent e)
{
    FBRel->BROnAfficher = std::move(e);
}

void TdcGenEdit::AfficherValeurI(qint32 value)
{
    AfficherValeurS(QString::number(value));
}

void TdcGenEdit::AfficherValeurD(double value)
{
    // The text from FormaterD(value) is what BRValPrec records; the text read back has its spaces
    // removed, is converted and divided by GE_CoefAff().
    AfficherValeurS(FormaterD(value));
}

void TdcGenEdit::AfficherValeurDT(double value)
{
    AfficherValeurS(ReelVersTexte(value));
}

void TdcGenEdit::AfficherValeurS(const QString& value)
{
    FBRel->AfficherValeur(value);
    // A focused field gets its new text selected.
    if (hasFocus())
        selectAll();
}

void TdcGenEdit::LireValeurI(qint32& value)
{
    // value is left unchanged when the relay returns no text.
    QString t = QString::number(value);
    bool ok = false;
    FBRel->LireValeur(t, ok);
    if (ok)
        value = TexteVersEntier(t);
}

void TdcGenEdit::LireValeurD(double& value)
{
    QString t = FormaterD(value);
    bool ok = false;
    FBRel->LireValeur(t, ok);
    if (ok)
        value = TexteVersReel(SansEspaces(t)) / GE_CoefAff();
}

void TdcGenEdit::LireValeurDT(double& value)
{
    QString t = ReelVersTexte(value);
    bool ok = false;
    FBRel->LireValeur(t, ok);
    if (ok)
        value = TexteVersReel(t);
}

void TdcGenEdit::LireValeurS(QString& value)
{
    QString t = value;
    bool ok = false;
    FBRel->LireValeur(t, ok);
    if (ok)
        value = t;
}

void TdcGenEdit::TypeText(const QString& text)
{
    TCustomGenEdit::TypeText(text);
    Change();
    DoExit();
}

bool TdcGenEdit::AffichageMultiple() const
{
    return FBRel->AffichageMultiple();
}

bool TdcGenEdit::ValOK() const
{
    // A multiple display is valid even though the field is empty.
    return FBRel->AffichageMultiple() || TCustomGenEdit::ValOK();
}

void TdcGenEdit::ApresCollage()
{
    // A paste is recorded at once, before a refresh could rewrite the field from the object.
    if (TDataControl* dc = DataControl())
        dc->EnregistrerChangements();
}

namespace {

// Attend que la fenêtre surveillée redevienne active, fait une fois son
// action, puis disparaît. Enfant du champ : elle meurt avec lui.
class TAttenteActivation : public QObject {
public:
    TAttenteActivation(QObject* parent, QWidget* fenetre, std::function<void()> action)
        : QObject(parent), FAction(std::move(action))
    {
        fenetre->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // One-shot: the filter is removed and the action moved out before deleteLater, so a second
        // activation does nothing; false lets the window still get the event.
        if (e->type() == QEvent::WindowActivate && FAction) {
            o->removeEventFilter(this);
            auto action = std::move(FAction);
            FAction = nullptr;
            deleteLater();
            try {
                action();
            } catch (const std::exception& ex) {
                MontrerErreur(ex);
            }
        }
        return false;
    }

private:
    std::function<void()> FAction;
};

}  // namespace

void TdcGenEdit::ApresExpression()
{
    if (!DataControl())
        return;
    QWidget* fenetre = window();
    // Comme après un collage : le changement est enregistré tout de suite,
    // avant qu'un affichage ne récrive le champ depuis l'objet. Le contrôle
    // exige la fenêtre active, ce qu'elle redevient après la boîte.
    if (fenetre == QApplication::activeWindow()) {
        DataControl()->EnregistrerChangements();
        return;
    }
    // Only one wait exists at a time; a later call while it waits does nothing.
    if (FAttenteActivation)
        return;
    FAttenteActivation = new TAttenteActivation(this, fenetre, [this] {
        if (TDataControl* dc = DataControl())
            dc->EnregistrerChangements();
    });
}

QString TdcGenEdit::text() const
{
    // These accessors throw, so the field's value is reached only through the relay methods.
    throw EErreur(MessageTexteInterdit(this));
}

void TdcGenEdit::setText(const QString&)
{
    throw EErreur(MessageTexteInterdit(this));
}

QString TdcGenEdit::Text() const
{
    throw EErreur(MessageTexteInterdit(this));
}

void TdcGenEdit::SetText(const QString&)
{
    throw EErreur(MessageTexteInterdit(this));
}

// ---------------------------------------------------------------- Mémo lié

TdcMemo::TdcMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    // The memo's relay keeps in savAff the text as the document holds it after display, with LF
    // line ends.
    FBRel = std::make_unique<TdcBaseRelais>(
        this,
        [this](bool multiaff, const QString& value, bool) {
            // Ce que le mémo rendra tel quel : un texte montré puis laissé
            // n'est jamais « changé », quelles que soient ses fins de ligne.
            savAff = EcrireTexteBrut(value);
            setReadOnly(multiaff && FRefuserSaisieMult);
            // Des valeurs qui diffèrent ne sont pas une erreur : fond normal,
            // et l'indication dans le champ vide.
            setPlaceholderText(multiaff ? TexteValeursDifferentes() : QString());
            FSaisieSignalee = false;
        },
        [this](QString& value) { value = LireTexteBrut(); },
        [this](bool& change) { change = TexteDocument() != savAff; });
    connect(this, &QObject::objectNameChanged, this, [this](const QString& nom) {
        if (FBRel->BRURtext.isEmpty())
            FBRel->BRURtext = nom;
    });
    // Any content change invalidates the cached document text.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { FTexteConnuValide = false; });
    // Seul un texte qui diffère de celui montré est une saisie : un
    // affichage change aussi le texte. textChanged part avant la connexion
    // ci-dessus : le texte gardé est oublié ici d'abord.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        FTexteConnuValide = false;
        TDataControl* dc = DataControl();
        // A read-only memo never reports typing.
        if (!dc || FSaisieSignalee || isReadOnly() || LireTexteBrut() == savAff)
            return;
        FSaisieSignalee = true;
        dc->SignalerSaisie();
    });
}

TdcMemo::~TdcMemo() = default;

TDataControl* TdcMemo::DataControl() const
{
    return FBRel->BRDataControl;
}

void TdcMemo::SetDataControl(TDataControl* dc)
{
    FBRel->BRDataControl = dc;
}

QString TdcMemo::URtext() const
{
    return FBRel->BRURtext;
}

void TdcMemo::SetURtext(const QString& t)
{
    FBRel->BRURtext = t;
}

QString TdcMemo::EcrireTexteBrut(const QString& texte)
{
    // Le même texte que la dernière fois, document inchangé depuis : rien à
    // relire (chaque affichage d'un calcul remontre ses coordonnées).
    if (FTexteConnuValide && texte == FDernierEcrit)
        return FTexteConnu;
    QString t = texte;
    // CRLF and lone CR both become LF: "a\r\nb\rc" gives "a\nb\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Un texte déjà montré n'est pas réécrit : chaque affichage repasserait
    // sinon par la mise en page de milliers de lignes, et le curseur et le
    // défilement reviendraient au début.
    QString actuel = TexteDocument();
    if (actuel != t) {
        QPlainTextEdit::setPlainText(t);
        actuel = TexteDocument();
    }
    // Set after the last TexteDocument call, since recomputing the text empties FDernierEcrit.
    FDernierEcrit = texte;
    return actuel;
}

QString TdcMemo::TexteDocument() const
{
    if (FTexteConnuValide)
        return FTexteConnu;
    // Texte brut du document : toPlainText changerait les espaces
    // insécables en espaces.
    QString t = document()->toRawText();
    // Both separators become LF, matching the form EcrireTexteBrut stores in savAff.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    FTexteConnu = t;
    FTexteConnuValide = true;
    FDernierEcrit = QString();
    return t;
}

QString TdcMemo::LireTexteBrut() const
{
    QString t = TexteDocument();
    // LF becomes CRLF in the text handed out, whatever line ends were first shown.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void TdcMemo::AfficherValeur(const QString& value)
{
    FBRel->AfficherValeur(value);
}

void TdcMemo::LireValeur(QString& value)
{
    QString t = value;
    bool ok = false;
    FBRel->LireValeur(t, ok);
    if (ok)
        value = t;
}

void TdcMemo::TypeText(const QString& texte)
{
    // Text set by code is recorded at once, as a paste is.
    EcrireTexteBrut(texte);
    if (TDataControl* dc = DataControl())
        dc->EnregistrerChangements();
}

bool TdcMemo::AffichageMultiple() const
{
    return FBRel->AffichageMultiple();
}

void TdcMemo::insertFromMimeData(const QMimeData* source)
{
    // The change is recorded right after the paste; an error is shown, not thrown back into Qt.
    QPlainTextEdit::insertFromMimeData(source);
    try {
        if (TDataControl* dc = DataControl())
            dc->EnregistrerChangements();
    } catch (const std::exception& e) {
        MontrerErreur(e);
    }
}

QString TdcMemo::toPlainText() const
{
    throw EErreur(MessageLinesInterdit(this));
}

void TdcMemo::setPlainText(const QString&)
{
    throw EErreur(MessageLinesInterdit(this));
}

QString TdcMemo::Text() const
{
    throw EErreur(MessageLinesInterdit(this));
}

void TdcMemo::SetText(const QString&)
{
    throw EErreur(MessageLinesInterdit(this));
}

QStringList TdcMemo::Lines() const
{
    throw EErreur(MessageLinesInterdit(this));
}
