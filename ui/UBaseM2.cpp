/*
 * Main application window. It builds the file actions, the toolbar with the undo/redo data
 * controller, the calculation tab bar with its context menu, a stack of four pages (empty, memo
 * with recap, calculation, unreadable calculation) and the menus. It then serves TDocFich's
 * callbacks, which create, read, write and drop the TFichPb held in FDoc. Tab selection drives the
 * page shown: the controller calls DCAfficher and DCLireFiche with the memo object or a TCalcul.
 * FDoc->Calculs is rebuilt from the tabs before each computation, save or report, and MajCommandes
 * recomputes every enabled state after a change. DebutAppli must follow construction, and an
 * application-wide event filter reroutes drops, undo/redo and calculation shortcuts.
 */
#include "ui/UBaseM2.h"

#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UinterfaceAppli.h"
#include "docs/CDocFich.h"
#include "docs/MenusDocFich.h"
#include "docs/ReglagesDocFich.h"
#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UConfig.h"
#include "ui/URapport.h"
#include "ui/URecapitulatifPage.h"
#include "ui/UReprise.h"
#include "ui/Ukalvora.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tab bar hands its objects over as void*. Each one is taken as a TObjTab and then narrowed,
// giving null for the memo object and for any other kind of tab object.
TCalcul* CalculDe(void* objet)
{
    return dynamic_cast<TCalcul*>(static_cast<TObjTab*>(objet));
}

QAction* NouvelleAction(QObject* parent, const QString& nom, const QString& texte,
                        const QString& aide = QString())
{
    // The tooltip and status tip share the help text. Without help text, neither is set.
    auto* a = new QAction(texte, parent);
    a->setObjectName(nom);
    if (!aide.isEmpty()) {
        a->setToolTip(aide);
        a->setStatusTip(aide);
    }
    return a;
}

// Premier caractère d'un texte que la page de code des fichiers ne sait pas
// écrire ; -1 quand tout s'écrit.
int PremierCaractereNonEncodable(const QString& texte)
{
    // Fast path: the whole text encodes, so the character-by-character search below is skipped.
    if (EncodableEnAnsi(texte))
        return -1;
    for (int i = 0; i < texte.size(); ++i) {
        // A surrogate pair is tested as one character (n = 2) so that a character outside the
        // basic plane is not split into halves. For example, "a" followed by such a character that
        // cannot be encoded returns 1, and the loop then skips the low half.
        const int n = texte[i].isHighSurrogate() && i + 1 < texte.size() ? 2 : 1;
        if (!EncodableEnAnsi(texte.mid(i, n)))
            return i;
        i += n - 1;
    }
    // Also reached when each character encodes alone even though the whole text did not.
    return -1;
}

// Ce que l'ouverture d'un document abîmé a dû faire : chaque calcul
// illisible (gardé tel quel) et sa cause, le mémo ou la version devinés.
QString MessageLectureAbimee(const QString& PF, const TFichPb& doc)
{
    // Lines are separated by "\r", as in the program's other messages. The read warnings come
    // first, then one line per unreadable calculation with its tab name and reason.
    QString texte = PF + QStringLiteral(" :\rdocument abîmé");
    for (const QString& alerte : doc.AlertesLecture)
        texte += QStringLiteral("\r") + alerte;
    if (!doc.CalculsIllisibles.isEmpty()) {
        texte += QStringLiteral("\rcalculs illisibles, gardés tels quels dans des onglets gris (ni "
                                "modifiables ni calculés, réécrits à l'identique à l'enregistrement) :");
        for (const TCalculIllisible& c : doc.CalculsIllisibles)
            texte += QStringLiteral("\r« ") + c.nomtab + QStringLiteral(" » : ") + c.raison;
    }
    return texte;
}

QString NomCaractere(const QString& texte, int i)
{
    // Builds the code point from a surrogate pair when there is one. The hex form has at least
    // four digits in upper case: "é" gives "« é » (U+00E9)", while a space or a non-printable
    // character gives only "U+0020".
    const char32_t code = texte[i].isHighSurrogate() && i + 1 < texte.size()
                              ? QChar::surrogateToUcs4(texte[i], texte[i + 1])
                              : texte[i].unicode();
    const QString hexa = QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    if (QChar::isPrint(code) && !QChar::isSpace(code))
        return QStringLiteral("« ") + QString::fromUcs4(&code, 1) + QStringLiteral(" » (") + hexa
               + QLatin1Char(')');
    return hexa;
}

} // namespace

// Strips the mnemonic markers of a menu label: "&Nouveau" becomes "Nouveau", "A && B" becomes "A &
// B", and a trailing lone "&" is dropped.
QString SansEsperluette(const QString& texte)
{
    QString r;
    for (int i = 0; i < texte.size(); ++i) {
        if (texte[i] == QLatin1Char('&')) {
            if (i + 1 < texte.size() && texte[i + 1] == QLatin1Char('&'))
                r += QLatin1Char('&'), ++i;
            continue;
        }
        r += texte[i];
    }
    return r;
}

namespace {

// Le premier document Kalvora (fichier local .KVR, toute casse) d'un dépôt ;
// vide quand il n'y en a pas.
QString DocumentDepose(const QMimeData* donnees)
{
    // Only local URLs are considered, in the order given. The first path ending in .KVR (any case)
    // that exists as a regular file wins, so directories and remote files are ignored.
    if (!donnees || !donnees->hasUrls())
        return QString();
    for (const QUrl& url : donnees->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString chemin = url.toLocalFile();
        if (chemin.endsWith(QStringLiteral(".KVR"), Qt::CaseInsensitive) && QFileInfo(chemin).isFile())
            return chemin;
    }
    return QString();
}

} // namespace

// Construire runs first, so every widget and menu exists before the first geometry is set.
TFBaseM2::TFBaseM2(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FBaseM2"));
    setAccessibleName(QStringLiteral("Kalvora"));
    setWindowTitle(QStringLiteral("Kalvora"));
    Construire();
    // Place du premier démarrage (sans réglages) : large sur un grand écran,
    // bornée par la zone utile sur un petit, au centre, cadre compris ; sans
    // place donnée, le gestionnaire de fenêtres pourrait la poser à moitié
    // dehors.
    QRect r(0, 0, 1200, 860);
    if (const QScreen* ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        const QMargins cadre = TWinReg::CadreEstime();
        r.setSize(r.size().boundedTo(zone.marginsRemoved(cadre).size()));
        // Example: a 1920x1080 usable area with a frame of 8, 30, 8, 8 keeps 1200x860. libreL =
        // 1920 - 1200 - 16 = 704 and libreH = 1080 - 860 - 38 = 182, so the window goes to (8 +
        // 352, 30 + 91). On a 1024x768 area the size shrinks to 1008x730 and the free space is 0,
        // so the window sits at the frame offset.
        const int libreL = zone.width() - r.width() - cadre.left() - cadre.right();
        const int libreH = zone.height() - r.height() - cadre.top() - cadre.bottom();
        r.moveTopLeft(zone.topLeft() + QPoint(cadre.left() + std::max(0, libreL / 2),
                                              cadre.top() + std::max(0, libreH / 2)));
    }
    setGeometry(r);
}

TFBaseM2::~TFBaseM2()
{
    // Le contrôleur, les onglets et la fenêtre de calcul ne doivent plus voir
    // le document quand ils disparaissent.
    if (FKalvora)
        FKalvora->Oublier();
    // Tab objects are cleared before the document is reset, so no tab still points into the
    // document as it is freed.
    if (TC)
        TC->ClearObjects();
    FDoc.reset();
    // Ni la notification des états (qui repeint la barre d'onglets) ni la
    // fenêtre de calcul installées au démarrage ne doivent survivre à la
    // fenêtre : un calcul fait ensuite les atteindrait détruites.
    if (FNotificationInstallee)
        InstallerNotificationResultat(nullptr);
    if (FKalvora) {
        // InstallerFenetreCalcul returns the window it replaces. If that was not this window's
        // calculation window, it is put back, so only this window's own registration is removed.
        TFenetreCalcul* installee = InstallerFenetreCalcul(nullptr);
        if (installee != FKalvora)
            InstallerFenetreCalcul(installee);
    }
}

// Every menu and shortcut handler runs through this wrapper. A std::exception becomes a message
// instead of escaping into the Qt event loop; exceptions of other types are not caught here.
void TFBaseM2::Commande(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
    }
}

void TFBaseM2::Construire()
{
    // The settings object comes first: its load and store callbacks carry the file history,
    // default folder and autosave period of DF.
    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };

    DF = new TDocFich(this);
    DF->setObjectName(QStringLiteral("DF"));
    DF->AutoOuvrirRecent = false;
    DF->MaxHisto = 0;
    // This autosave period applies only until the settings are loaded; WRChargeReg then replaces
    // it with the stored value, clamped to the default.
    DF->SetDelaiSvgAuto(10);
    DF->NomHisto = QStringLiteral("HistoFichiers");
    DF->CompWinReg = new TReglagesWinReg(DF, WR);
    DF->VerrouillerAcces = vfNomUtil;
    DF->InstanceUnique = false;
    DF->TransfererParam = false;
    DF->EnregistrerNouveau = false;
    DF->OnInit = [this] { DFInit(); };
    DF->OnNouveau = [this](const QString& PM, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok) {
        DFNouveau(PM, PF, HF, DU, ok);
    };
    DF->OnLire = [this](const QString& PF, TCtrlFic* HF, int mode, TDoUndo*& DU, bool& ok, bool& modif) {
        DFLire(PF, HF, mode, DU, ok, modif);
    };
    DF->OnEcrire = [this](const QString& PF, TCtrlFic* HF, int mode, TDoUndo*& DU, bool& ok, bool& modif) {
        DFEcrire(PF, HF, mode, DU, ok, modif);
    };
    DF->OnDebutAppli = [this] { DFDebutAppli(); };
    DF->OnMaj = [this] { DFMaj(); };

    // Actions des documents
    AcFichNv = NouvelleAction(this, QStringLiteral("AcFichNv"), QStringLiteral("&Nouveau"),
                              QStringLiteral("nouvel éditeur"));
    AcFichNv->setShortcut(QKeySequence::New);
    AcFichOuv = NouvelleAction(this, QStringLiteral("AcFichOuv"), QStringLiteral("&Ouvrir..."),
                               QStringLiteral("ouvrir un fichier"));
    AcFichOuv->setShortcut(QKeySequence::Open);
    AcFichEnr = NouvelleAction(this, QStringLiteral("AcFichEnr"), QStringLiteral("&Enregistrer"),
                               QStringLiteral("enregistrer"));
    AcFichEnr->setShortcut(QKeySequence::Save);
    AcFichEnrSous = NouvelleAction(this, QStringLiteral("AcFichEnrSous"),
                                   QStringLiteral("enregistrer &Sous..."));
    AcFichEnrSous->setEnabled(false);
    AcFichFerm = NouvelleAction(this, QStringLiteral("AcFichFerm"), QStringLiteral("&Fermer"),
                                QStringLiteral("fermer la fenêtre"));
    for (QAction* a : {AcFichNv, AcFichOuv, AcFichEnr, AcFichEnrSous, AcFichFerm})
        addAction(a);
    // Each file command ends the typing in progress first, so the value still in a field reaches
    // the document before it is replaced, reopened, saved or closed.
    connect(AcFichNv, &QAction::triggered, this, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->Nouveau();
        });
    });
    connect(AcFichOuv, &QAction::triggered, this, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->Ouvrir();
        });
    });
    connect(AcFichEnr, &QAction::triggered, this, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->Enregistrer();
        });
    });
    connect(AcFichEnrSous, &QAction::triggered, this, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->EnregistrerSous();
        });
    });
    connect(AcFichFerm, &QAction::triggered, this, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->Fermer(true);
        });
    });

    // Barre d'outils : commandes des documents puis le contrôleur de données
    TBrEdit = new QToolBar(QStringLiteral("Edition"), this);
    TBrEdit->setObjectName(QStringLiteral("TBrEdit"));
    TBrEdit->setAccessibleName(QStringLiteral("Barre d'outils"));
    TBrEdit->setMovable(false);
    TBrEdit->setFloatable(false);
    TBrEdit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBrEdit->setIconSize(QSize(16, 16));
    for (QAction* a : {AcFichNv, AcFichOuv, AcFichEnr, AcFichFerm})
        TBrEdit->addAction(a);
    for (QAction* a : {AcFichNv, AcFichOuv, AcFichEnr, AcFichFerm}) {
        if (QWidget* w = TBrEdit->widgetForAction(a)) {
            // The widget of each toolbar action is named after it with "Bt" in place of "Ac", so
            // AcFichNv's button is BtFichNv. Its accessible name is the label without "&".
            w->setObjectName(QStringLiteral("Bt") + a->objectName().mid(2));
            w->setAccessibleName(SansEsperluette(a->text()));
            w->setMinimumHeight(25);
        }
    }
    TBrEdit->addSeparator();
    DC = new TDataControl(TBrEdit);
    DC->setObjectName(QStringLiteral("DC"));
    DC->setAccessibleName(QStringLiteral("Annuler et rétablir"));
    DC->SetDC_listes(true);
    // The controller receives the Save button, which it enables together with undo;
    // MajBoutonEnregistrer covers the other cases.
    DC->SetBtEnreg(TBrEdit->widgetForAction(AcFichEnr));
    DC->OnAfficher = [this](void* Pdata) { DCAfficher(Pdata); };
    DC->OnLireFiche = [this](void* Pdata) { DCLireFiche(Pdata); };
    DC->OnDataChanged = [this](QObject*) { DCDataChanged(); };
    // Lets the undo and redo menu items show readable names: see NomActionAffiche.
    DC->OnNomAffiche = [this](const QString& enreg) { return NomActionAffiche(enreg); };
    // Le bouton Enregistrer suit aussi la commande (voir MajBoutonEnregistrer).
    connect(DC, &TDataControl::PilesChangees, this, [this] {
        // Changes to the undo stacks update the undo/redo labels and the Save button without going
        // through the full MajCommandes.
        MajEdition();
        MajBoutonEnregistrer();
    });
    // Ce qui est tapé est enregistrable tout de suite : Ctrl+S sans quitter
    // le champ termine la saisie puis enregistre.
    DC->OnSaisie = [this](QObject*) {
        // Set only when a document is open. It makes MajCommandes enable Save even when nothing is
        // in the undo stacks yet.
        FSaisieEnAttente = FDoc != nullptr;
        // Une saisie jamais quittée compte aussi pour la copie automatique,
        // qui la termine avant d'écrire.
        if (FDoc && FDoc->DU)
            FDoc->DU->ModifSvg();
        MajCommandes();
    };
    DC->setFixedSize(86, 25);
    TBrEdit->addWidget(DC);
    addToolBar(Qt::TopToolBarArea, TBrEdit);
    TBrEdit->toggleViewAction()->setObjectName(QStringLiteral("AcVoirTBrEdit"));

    // Onglets et pages
    PnTC = new QWidget(this);
    PnTC->setObjectName(QStringLiteral("PnTC"));
    auto* lTC = new QVBoxLayout(PnTC);
    lTC->setContentsMargins(0, 0, 0, 0);
    lTC->setSpacing(0);
    // ConstruireOnglets needs PnTC as the tab bar's parent and DC already built, since the tab bar
    // is bound to the controller.
    ConstruireOnglets();
    lTC->addWidget(TC);

    PnPgs = new QStackedWidget(PnTC);
    PnPgs->setObjectName(QStringLiteral("PnPgs"));
    PnVide = new QWidget(PnPgs);
    PnVide->setObjectName(QStringLiteral("PnVide"));
    PnPG = new QGroupBox(QStringLiteral("Mémo"), PnPgs);
    PnPG->setObjectName(QStringLiteral("PnPG"));
    PnPG->setAccessibleName(QStringLiteral("Mémo"));
    auto* lPG = new QVBoxLayout(PnPG);
    MemoFich = new TdcMemo(PnPG);
    MemoFich->setObjectName(QStringLiteral("MemoFich"));
    MemoFich->setAccessibleName(QStringLiteral("Mémo du fichier"));
    MemoFich->SetDataControl(DC);
    MemoFich->SetURtext(QStringLiteral("mémo du fichier"));
    MemoFich->SetRefuserSaisieMult(true);
    // Sous le mémo, le récapitulatif des calculs.
    SplitterPG = new QSplitter(Qt::Vertical, PnPG);
    // Memo and recap share the group box at equal stretch. Neither pane can be collapsed to
    // nothing.
    SplitterPG->setObjectName(QStringLiteral("SplitterPG"));
    SplitterPG->setChildrenCollapsible(false);
    SplitterPG->addWidget(MemoFich);
    PnRecap = new TPnRecap(SplitterPG);
    PnRecap->LierControleur(DC);
    // A recap row opens its calculation by tab index; RecapOnglets supplies the index of each row.
    PnRecap->OnOuvrirOnglet = [this](int ix) { SelectionnerOnglet(*TC, ix); };
    SplitterPG->addWidget(PnRecap);
    SplitterPG->setStretchFactor(0, 1);
    SplitterPG->setStretchFactor(1, 1);
    lPG->addWidget(SplitterPG);
    PnData = new QWidget(PnPgs);
    PnData->setObjectName(QStringLiteral("PnData"));
    PnData->setAccessibleName(QStringLiteral("Page de calcul"));
    auto* lData = new QVBoxLayout(PnData);
    lData->setContentsMargins(0, 0, 0, 0);
    // Un calcul illisible montre son texte tel qu'il est dans le fichier, sans
    // qu'on puisse le changer : il sera réécrit ainsi.
    PnIllisible = new QGroupBox(QStringLiteral("Calcul illisible"), PnPgs);
    PnIllisible->setObjectName(QStringLiteral("PnIllisible"));
    PnIllisible->setAccessibleName(QStringLiteral("Calcul illisible"));
    auto* lIllisible = new QVBoxLayout(PnIllisible);
    LbIllisible = new QLabel(PnIllisible);
    LbIllisible->setObjectName(QStringLiteral("LbIllisible"));
    LbIllisible->setAccessibleName(QStringLiteral("Cause de l'illisibilité"));
    LbIllisible->setWordWrap(true);
    MmIllisible = new QPlainTextEdit(PnIllisible);
    MmIllisible->setObjectName(QStringLiteral("MmIllisible"));
    MmIllisible->setAccessibleName(QStringLiteral("Texte du calcul illisible"));
    MmIllisible->setReadOnly(true);
    MmIllisible->setLineWrapMode(QPlainTextEdit::NoWrap);
    lIllisible->addWidget(LbIllisible);
    lIllisible->addWidget(MmIllisible, 1);
    // The order in which pages are added does not matter, because MontrerPage and PageMontree
    // switch by widget, not by position.
    PnPgs->addWidget(PnVide);
    PnPgs->addWidget(PnPG);
    PnPgs->addWidget(PnData);
    PnPgs->addWidget(PnIllisible);
    // The empty page is shown until a document is displayed.
    PnPgs->setCurrentWidget(PnVide);
    lTC->addWidget(PnPgs, 1);
    setCentralWidget(PnTC);
    // Un document déposé depuis le gestionnaire de fichiers s'ouvre, où
    // qu'il tombe sur la fenêtre (le filtre d'événements le prend aux
    // contrôles qui accepteraient son adresse comme du texte).
    setAcceptDrops(true);

    ConstruireMenus();
    // Installed on the application, the filter sees events for every object in the program. That
    // is why eventFilter checks that the target widget belongs to this window.
    qApp->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("BarreEtat"));
    // With no document yet, this disables every document command and the tab bar.
    MajCommandes();
    AfficherTitre();
}

void TFBaseM2::ConstruireOnglets()
{
    TC = new TdcTabControl(PnTC);
    TC->setObjectName(QStringLiteral("TC"));
    TC->setAccessibleName(QStringLiteral("Onglets des calculs"));
    TC->SetTabsHeight(20);
    TC->SetMargeHaute(2);
    TC->SetTabsBoutons(true);
    TC->SetDataControl(DC);
    TC->setEnabled(false);
    // Every tab created by the bar (add, insert, paste) holds a TCalcul.
    TC->OndcGetNouvelObjet = [](QObject*, std::unique_ptr<TObjTab>& ot) { ot = std::make_unique<TCalcul>(); };
    TC->OnSelectTab = [this](QObject*, int ix, bool& CanSelect) { TCSelectTab(ix, CanSelect); };
    TC->OnChange = [this](QObject*) { Commande([this] { TCChange(); }); };
    TC->OnChangeSel = [this](QObject*) { Commande([this] { TCChangeSel(); }); };
    // The tab label colour reflects the calculation: gray for unreadable, red for no solution,
    // dark green for a solution, black for not computed. The memo tab (index 0) and objects that
    // are not calculations keep the default pen.
    TC->OnDrawTab = [this](QObject*, int ix, QPainter& Cv, bool&) {
        if (ix <= 0)
            return;
        const TCalcul* C = CalculDe(TC->GetObjet(ix));
        if (!C)
            return;
        QColor couleur = Qt::black;
        if (C->Illisible())
            couleur = Qt::gray;
        else if (C->EtatCalcul() < 0)
            couleur = Qt::red;
        else if (C->EtatCalcul() > 0)
            couleur = QColor(0, 128, 0);
        Cv.setPen(couleur);
    };

    PPmTab = new QMenu(this);
    PPmTab->setObjectName(QStringLiteral("PPmTab"));
    PPmTab->setAccessibleName(QStringLiteral("Menu des onglets"));
    struct Elt {
        QAction** action;
        const char* nom;
        const char* texte;
    };
    // An entry with no action becomes a separator. Each other entry stores its new action through
    // the pointer, so the Mi... members exist once the loop ends.
    const Elt elements[] = {
        {&MiCouper, "MiCouper", "Couper"},
        {&MiCopier, "MiCopier", "Copier"},
        {&MiCollerAvant, "MiCollerAvant", "Coller avant"},
        {&MiCollerEnFin, "MiCollerEnFin", "Coller en fin"},
        {&MiDupliquerEnFin, "MiDupliquerEnFin", "Dupliquer en fin"},
        {nullptr, nullptr, nullptr},
        {&MiSupprimer, "MiSupprimer", "Supprimer"},
        {&MiAjouter, "MiAjouter", "Ajouter"},
        {&MiInserer, "MiInserer", "Insérer"},
        {&MiRenommer, "MiRenommer", "Renommer"},
        {nullptr, nullptr, nullptr},
        {&MiOngletDefaut, "MiOngletDefaut", "Enregistrer l'onglet comme défaut"},
    };
    for (const Elt& e : elements) {
        if (!e.action) {
            PPmTab->addSeparator();
            continue;
        }
        QAction* a = NouvelleAction(PPmTab, QString::fromLatin1(e.nom), QString::fromUtf8(e.texte));
        PPmTab->addAction(a);
        *e.action = a;
        // The captured action identifies the command in CommandeOnglets, which compares it with
        // each member.
        connect(a, &QAction::triggered, this, [this, a] { Commande([this, a] { CommandeOnglets(a); }); });
    }
    TC->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TC, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // PPmTabPopup refreshes the enabled states, validating the selected data, before the menu
        // opens at the click point mapped to screen coordinates.
        Commande([this] { PPmTabPopup(); });
        PPmTab->exec(TC->mapToGlobal(pos));
    });
}

void TFBaseM2::ConstruireMenus()
{
    QMenuBar* barre = menuBar();
    barre->setObjectName(QStringLiteral("MainMenu"));
    barre->setAccessibleName(QStringLiteral("Menu principal"));

    QMenu* fichiers = barre->addMenu(QStringLiteral("&Fichiers"));
    fichiers->setObjectName(QStringLiteral("MiFichiers"));
    fichiers->addAction(AcFichNv);
    QMenu* recents = fichiers->addMenu(QStringLiteral("&Récents"));
    recents->setObjectName(QStringLiteral("MnRecents"));
    MiRecents = recents->menuAction();
    MiRecents->setObjectName(QStringLiteral("MiRecents"));
    fichiers->addAction(AcFichOuv);
    fichiers->addAction(AcFichEnr);
    fichiers->addAction(AcFichEnrSous);
    fichiers->addAction(AcFichFerm);
    fichiers->addSeparator();
    MiImportDxf = NouvelleAction(this, QStringLiteral("MiImportDxf"), QStringLiteral("&Importer un contour DXF..."),
                                 QStringLiteral("remplacer les coordonnées du calcul par les contours d'un dessin DXF"));
    connect(MiImportDxf, &QAction::triggered, this, [this] {
        Commande([this] {
            // The DXF import needs the calculation page shown and active data in the calculation
            // window; otherwise the user is told to choose a tab first.
            if (FKalvora && PageMontree() == QLatin1Char('F') && FKalvora->DAactif())
                FKalvora->ImporterContourDxf();
            else
                Interaction().Message(QStringLiteral("Choisissez d'abord l'onglet du calcul qui recevra le contour."));
        });
    });
    fichiers->addAction(MiImportDxf);
    MiImprimer = NouvelleAction(this, QStringLiteral("MiImprimer"), QStringLiteral("Imprimer..."),
                                QStringLiteral("imprimer la note et le dessin des calculs"));
    MiImprimer->setShortcut(QKeySequence::Print);
    connect(MiImprimer, &QAction::triggered, this, [this] { Commande([this] { Imprimer(); }); });
    fichiers->addAction(MiImprimer);
    MiExporterPdf = NouvelleAction(this, QStringLiteral("MiExporterPdf"), QStringLiteral("Exporter en PDF..."),
                                   QStringLiteral("écrire la note et le dessin des calculs dans un PDF"));
    connect(MiExporterPdf, &QAction::triggered, this, [this] { Commande([this] { ExporterPdf(); }); });
    fichiers->addAction(MiExporterPdf);
    fichiers->addSeparator();
    MiQuitter = NouvelleAction(this, QStringLiteral("MiQuitter"), QStringLiteral("&Quitter"),
                               QStringLiteral("Quitter l'application"));
    MiQuitter->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Quit goes through close(), so closeEvent decides whether the document may be closed.
    connect(MiQuitter, &QAction::triggered, this, &QWidget::close);
    fichiers->addAction(MiQuitter);
    fichiers->addSeparator();
    MiProprietes = NouvelleAction(this, QStringLiteral("MiProprietes"), QStringLiteral("Propriétés ..."));
    connect(MiProprietes, &QAction::triggered, this, [this] {
        Commande([this] {
            if (FDoc && OuvrirProprietes)
                OuvrirProprietes();
        });
    });
    fichiers->addAction(MiProprietes);

    QMenu* edition = barre->addMenu(QStringLiteral("&Edition"));
    edition->setObjectName(QStringLiteral("MiEdition"));
    // Les touches de défaire et refaire valent dans tout champ de la
    // fenêtre (RaccourciDeLaFenetre) : elles agissent sur les piles du
    // document, pas sur le seul texte du champ.
    MiDefaire = NouvelleAction(this, QStringLiteral("MiDefaire"), QStringLiteral("&Défaire"));
    // The second shortcut of each pair, Alt+Backspace or Ctrl+Shift+Z, is matched by
    // RaccourciDeLaFenetre like the first.
    MiDefaire->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    MiDefaire->setEnabled(false);
    MiRefaire = NouvelleAction(this, QStringLiteral("MiRefaire"), QStringLiteral("&Refaire"));
    MiRefaire->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    MiRefaire->setEnabled(false);
    connect(MiDefaire, &QAction::triggered, this, [this] { Commande([this] { DefaireRefaire(urAnnuler); }); });
    connect(MiRefaire, &QAction::triggered, this, [this] { Commande([this] { DefaireRefaire(urRetablir); }); });
    edition->addAction(MiDefaire);
    edition->addAction(MiRefaire);

    // The Calcul menu is built after the tab context menu because each of its entries points at a
    // tab-menu action.
    ConstruireMenuCalcul(barre);

    QMenu* voir = barre->addMenu(QStringLiteral("&Voir"));
    voir->setObjectName(QStringLiteral("MiVoir"));
    MiOptions = NouvelleAction(this, QStringLiteral("MiOptions"), QStringLiteral("&Options..."),
                               QStringLiteral("paramétrages du logiciel"));
    connect(MiOptions, &QAction::triggered, this, [this] {
        Commande([this] {
            if (OuvrirOptions)
                OuvrirOptions();
        });
    });
    voir->addAction(MiOptions);

    MiLangue = NouvelleAction(this, QStringLiteral("MiLangue"), QStringLiteral("&Langue"));
    connect(MiLangue, &QAction::triggered, this, [this] {
        Commande([this] {
            if (ChoisirLangue)
                ChoisirLangue();
        });
    });
    // Added directly to the menu bar as a command, not a submenu; DebutAppli hides it at first.
    barre->addAction(MiLangue);

    QMenu* aide = barre->addMenu(QStringLiteral("&Aide"));
    aide->setObjectName(QStringLiteral("MiAide"));
    MiIndexAide = NouvelleAction(this, QStringLiteral("MiIndexAide"), QStringLiteral("&Index de l'aide"));
    connect(MiIndexAide, &QAction::triggered, this, [this] {
        Commande([this] {
            if (OuvrirIndexAide)
                OuvrirIndexAide();
        });
    });
    aide->addAction(MiIndexAide);
    MnAidePerso = aide->addMenu(QStringLiteral("Aide personnalisée"));
    MnAidePerso->setObjectName(QStringLiteral("MnAidePerso"));
    MiAidePerso = MnAidePerso->menuAction();
    MiAidePerso->setObjectName(QStringLiteral("MiAidePerso"));
    aide->addSeparator();
    MiAPropos = NouvelleAction(this, QStringLiteral("MiAPropos"), QStringLiteral("&A propos..."));
    connect(MiAPropos, &QAction::triggered, this, [this] {
        Commande([this] {
            if (MontrerRevision)
                MontrerRevision();
        });
    });
    aide->addAction(MiAPropos);

    // Noms accessibles : le libellé sans « & ».
    const QList<QAction*> actions = findChildren<QAction*>();
    // Actions with a label and no What's This text take their tooltip as that text.
    for (QAction* a : actions)
        if (!a->text().isEmpty() && a->whatsThis().isEmpty())
            a->setWhatsThis(a->toolTip());
    for (QMenu* m : findChildren<QMenu*>()) {
        if (m->accessibleName().isEmpty())
            m->setAccessibleName(SansEsperluette(m->title()));
        // A menu's own action takes the menu's object name when it has none, so "Fichiers" can be
        // found as MiFichiers.
        if (m->menuAction()->objectName().isEmpty())
            m->menuAction()->setObjectName(m->objectName());
    }

    // Boutons que Qt ajoute quand la barre est trop étroite.
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->accessibleName().isEmpty() && b->objectName().startsWith(QLatin1String("qt_")))
            b->setAccessibleName(QStringLiteral("Autres commandes"));

    // The Recents submenu is handed to TMenuRecents. TMenuNouveau receives the same
    // end-typing-then-new command as the New action.
    MenuRecents = new TMenuRecents(DF, recents);
    MenuNouveau = new TMenuNouveau(DF, AcFichNv, [this] {
        Commande([this] {
            DC->TerminerSaisie();
            DF->Nouveau();
        });
    });
}

void TFBaseM2::ConstruireMenuCalcul(QMenuBar* barre)
{
    MnCalcul = barre->addMenu(QStringLiteral("&Calcul"));
    MnCalcul->setObjectName(QStringLiteral("MnCalcul"));
    MiCalcul = NouvelleAction(this, QStringLiteral("MiCalcul"), QStringLiteral("&Calculer tout"),
                              QStringLiteral("refaire le calcul de tous les onglets"));
    MiCalcul->setShortcut(QKeySequence(Qt::Key_F9));
    // F9 ends typing and refreshes the list of calculations from the tabs before computing them
    // all. The display is refreshed even with no document.
    connect(MiCalcul, &QAction::triggered, this, [this] {
        Commande([this] {
            if (FDoc) {
                DC->TerminerSaisie();
                MajListeCalculs();
                FDoc->CalculerTout();
            }
            DC->Afficher();
        });
    });
    // Added to the window as well as the menu, so its shortcut works while the menu is closed.
    addAction(MiCalcul);
    MnCalcul->addAction(MiCalcul);
    MnCalcul->addSeparator();

    // Chaque élément mène à la commande du menu des onglets ; ses états la
    // suivent (MajCommandesOnglets).
    struct Elt {
        QAction** action;
        const char* nom;
        const char* texte;
        QAction* onglets;
        QKeySequence raccourci;
    };
    // Each Calcul entry is paired with a tab-menu action. CommandeCalcul validates the data,
    // checks that action's enabled state and then runs it, so both menus share one code path.
    const Elt elements[] = {
        {&MiCalculAjouter, "MiCalculAjouter", "&Ajouter...", MiAjouter, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {&MiCalculInserer, "MiCalculInserer", "&Insérer...", MiInserer,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {&MiCalculDupliquer, "MiCalculDupliquer", "&Dupliquer", MiDupliquerEnFin,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
        {&MiCalculRenommer, "MiCalculRenommer", "&Renommer...", MiRenommer, QKeySequence(Qt::Key_F2)},
        {&MiCalculSupprimer, "MiCalculSupprimer", "&Supprimer", MiSupprimer,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
        {nullptr, nullptr, nullptr, nullptr, {}},
        {&MiCalculCouper, "MiCalculCouper", "C&ouper", MiCouper, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)},
        {&MiCalculCopier, "MiCalculCopier", "Co&pier", MiCopier, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {&MiCalculColler, "MiCalculColler", "Co&ller", MiCollerEnFin, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {&MiCalculCollerAvant, "MiCalculCollerAvant", "Coller a&vant", MiCollerAvant,
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
    };
    for (const Elt& e : elements) {
        if (!e.action) {
            MnCalcul->addSeparator();
            continue;
        }
        QAction* a = NouvelleAction(this, QString::fromLatin1(e.nom), QString::fromUtf8(e.texte));
        a->setShortcut(e.raccourci);
        QAction* onglets = e.onglets;
        // The paired tab-menu action, not this entry, is passed on; it is the one CommandeOnglets
        // recognises.
        connect(a, &QAction::triggered, this, [this, onglets] { Commande([this, onglets] { CommandeCalcul(onglets); }); });
        addAction(a);
        MnCalcul->addAction(a);
        *e.action = a;
    }
    MnCalcul->addSeparator();
    MiOngletPrecedent = NouvelleAction(this, QStringLiteral("MiOngletPrecedent"), QStringLiteral("Onglet pr&écédent"));
    MiOngletPrecedent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    connect(MiOngletPrecedent, &QAction::triggered, this, [this] { Commande([this] { ChangerOnglet(-1); }); });
    MiOngletSuivant = NouvelleAction(this, QStringLiteral("MiOngletSuivant"), QStringLiteral("Onglet s&uivant"));
    MiOngletSuivant->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    connect(MiOngletSuivant, &QAction::triggered, this, [this] { Commande([this] { ChangerOnglet(1); }); });
    for (QAction* a : {MiOngletPrecedent, MiOngletSuivant}) {
        addAction(a);
        MnCalcul->addAction(a);
    }
    // Le menu ouvert montre ce qui est permis avec les données montrées.
    connect(MnCalcul, &QMenu::aboutToShow, this, [this] {
        Commande([this] {
            EnregistrerTousChangements();
            if (!MajCommandesOnglets(true))
                QApplication::beep();
            DC->Afficher();
        });
    });
}

// ---------------------------------------------------------------- Démarrage

void TFBaseM2::DebutAppli(TFKalvora* fenetreCalcul)
{
    // Must be called once after construction. The numbered steps set names, file format and tab
    // selection mode, hooks, the calculation window and languages, then let DF start, which may
    // open a document.
    FKalvora = fenetreCalcul;
    // 1
    setWindowTitle(QStringLiteral("Kalvora"));
    WR->NomAppli = QStringLiteral("Kalvora");
    // 2
    DF->ExtensionFichiers = QStringLiteral("KVR");
    DF->SetExtBak(QStringLiteral("+bak"));
    DF->FiltreFichiers = QStringLiteral("fichiers KVR (*.KVR)|*.KVR|tous fichiers (*.*)|*.*");
    DF->FormatNouveau = QStringLiteral("CAL%2.2d");
    DF->NomFicAide = QStringLiteral("kalvora.chm");
    // 3
    TC->SetMultiSelect(true);
    // 4 : la première association n'est ni testée ni faite d'office.
    WR->AutoFile1._1ext = QStringLiteral("KVR");
    // Registers the KVR file association details. Its parameter passes the file path quoted.
    WR->AutoFile1._2titre = QStringLiteral("fichier Kalvora");
    WR->AutoFile1._4param = QStringLiteral("\"%1\"");
    WR->AutoFile1.TestAssoc = false;
    // 5
    InstallerNotificationResultat([this](TDonneesAppli&) {
        // Called for each new calculation result: the tab bar repaints its state colours, and a
        // recap refresh is scheduled once for the current loop turn.
        TC->update();
        DemanderRecap();
    });
    // Tells the destructor that the notification belongs to this window and must be removed.
    FNotificationInstallee = true;
    // 6
    DC->SetTabControl(TC);
    // The controller must know the tab bar before InitPG prepares the memo tab. The calculation
    // window is then linked to the same controller and installed as the program's calculation
    // window.
    TC->InitPG();
    if (FKalvora) {
        FKalvora->LierControleur(DC);
        InstallerFenetreCalcul(FKalvora);
    }
    // 7 : les textes de nombres du programme ne dépendent jamais de la
    // locale (point décimal partout).
    // 8
    if (ConstruireAidePerso)
        ConstruireAidePerso();
    // 9 : sans textes de langue, l'élément est caché.
    MiLangue->setVisible(false);
    if (ChargerLangues)
        ChargerLangues();
    // 10
    DF->DebutAppli(QLatin1Char(' '));
    // No document open after DF starts. The offer to recover an unnamed copy is deferred by one
    // loop turn, so it appears over the window once the window is shown.
    if (!FDoc) {
        AfficherTitre();
        // Une fois la fenêtre montrée : la question vient devant elle.
        QTimer::singleShot(0, this, [this] { Commande([this] { ProposerCopieSansNom(); }); });
    }
}

void TFBaseM2::DFDebutAppli()
{
    if (PreparerDialogues)
        PreparerDialogues();
    if (FKalvora) {
        // The calculation window is sized to itself, then moved into the calculation page's layout
        // and shown there.
        PnData->resize(FKalvora->size());
        FKalvora->setParent(PnData);
        PnData->layout()->addWidget(FKalvora);
        FKalvora->show();
    }
    // Taille minimale, fixée une fois : la fenêtre à sa taille minimale,
    // dont la zone des pages prend le minimum de la plus grande des deux
    // pages. Jamais de la taille du moment, que les réglages viennent de
    // donner : le minimum la suivrait d'un démarrage à l'autre.
    setMinimumSize(minimumSizeHint());
    if (RevisionAuDemarrage)
        RevisionAuDemarrage();
}

// ---------------------------------------------------------------- Opérations

void TFBaseM2::AfficherTitre()
{
    // The title shows the document path, or a fixed text when nothing is open.
    const QString titre = FDoc ? QStringLiteral("Kalvora : ") + FDoc->pathF
                               : QStringLiteral("Kalvora : (rien en cours)");
    setWindowTitle(titre);
}

void TFBaseM2::MajCommandes()
{
    const bool doc = FDoc != nullptr;
    // Save is enabled when the undo stack is modified or typing is pending. The check on FDoc
    // comes first, so FDoc->DU is never read with no document.
    AcFichEnr->setEnabled(doc && ((FDoc->DU && FDoc->DU->Modified()) || FSaisieEnAttente));
    TC->setEnabled(doc);
    MiCalcul->setEnabled(doc);
    MnCalcul->menuAction()->setEnabled(doc);
    AcFichEnrSous->setEnabled(doc);
    AcFichFerm->setEnabled(doc);
    MiProprietes->setEnabled(doc);
    MiImprimer->setEnabled(doc);
    MiExporterPdf->setEnabled(doc);
    MiImportDxf->setEnabled(doc);
    MajEdition();
    MajCommandesOnglets(false);
    MajBoutonEnregistrer();
}

void TFBaseM2::MajEdition()
{
    if (!MiDefaire || !MiRefaire)
        return;  // le contrôleur se dispose avant que les menus n'existent
    // Undo and redo are disabled during an undo or redo in progress, and always when no document
    // is open.
    const bool libre = FDoc != nullptr && !DC->UndoRedoEnCours();
    const struct {
        QAction* action;
        int UR;
        QString texte;
    } elements[] = {{MiDefaire, urAnnuler, QStringLiteral("&Défaire")},
                    {MiRefaire, urRetablir, QStringLiteral("&Refaire")}};
    for (const auto& e : elements) {
        const QString nom = libre ? DC->NomProchaineAction(e.UR) : QString();
        e.action->setEnabled(libre && (e.UR == urAnnuler ? DC->CanUndo() : DC->CanRedo()));
        QString texte = e.texte;
        if (e.action->isEnabled() && !nom.isEmpty())
            texte += QStringLiteral(" : ") + QString(nom).replace(QLatin1Char('&'), QStringLiteral("&&"));
        e.action->setText(texte);
    }
}

void TFBaseM2::MajBoutonEnregistrer()
{
    // Le contrôleur permet le bouton avec l'annulation ; un document modifié
    // sans rien à annuler (copie reprise, saisie en cours) doit aussi
    // pouvoir s'enregistrer depuis la barre d'outils.
    if (QWidget* bt = DC ? DC->BtEnreg() : nullptr; bt && AcFichEnr && AcFichEnr->isEnabled())
        bt->setEnabled(true);
}

void TFBaseM2::DefaireRefaire(int UR)
{
    if (!FDoc)
        return;
    // Typing is ended first, so a value still in a field enters the stacks and is what gets
    // undone.
    DC->TerminerSaisie();
    if (UR == urAnnuler ? !DC->CanUndo() : !DC->CanRedo())
        return;
    if (UR == urAnnuler)
        DC->Undo();
    else
        DC->Redo();
    // An undo can add, remove or reorder tabs, so the list of calculations is rebuilt and the tab
    // bar repainted.
    MajListeCalculs();
    TC->update();
    MajCommandes();
}

QString TFBaseM2::NomActionAffiche(const QString& enreg) const
{
    if (enreg.isEmpty())
        return {};
    const QString nom = TDataControl::NomAction(enreg);
    // Records starting with '0' describe tab changes. The text after the second SepUR::Champ
    // separator goes to the tab bar for a description, and the generic name is used when it has
    // none.
    if (enreg.at(0) == QLatin1Char('0')) {
        // La charge est le troisième champ.
        const qsizetype a = enreg.indexOf(SepUR::Champ);
        const qsizetype b = a < 0 ? -1 : enreg.indexOf(SepUR::Champ, a + 1);
        if (b >= 0) {
            const QString description = TC->DescriptionAction(enreg.mid(b + 1));
            if (!description.isEmpty())
                return description;
        }
        return nom;
    }
    // Les enregistrements gardent les noms des contrôles ; l'utilisateur lit
    // ceux des données.
    static const struct {
        const char* interne;
        const char* lu;
    } noms[] = {
        {"dcGenEdit1", "N"},
        {"dcGenEdit2", "Mx"},
        {"dcGenEdit3", "My"},
        {"dcMemo1", "coordonnées"},
        {"GEdRepere", "repère"},
        {"GedPrec", "précision"},
        {"GedMaxIter", "itérations"},
        {"mémo du fichier", "mémo"},
        {"pbDeplacementCharge", "déplacement de la charge"},
        {"GEdSigmaAdm", "contrainte admissible"},
    };
    // Other records carry control names, which are mapped to the data names the user knows; an
    // unknown name is shown as it stands.
    for (const auto& n : noms)
        if (nom == QString::fromUtf8(n.interne))
            return QString::fromUtf8(n.lu);
    return nom;
}

void TFBaseM2::MontrerPage(QChar p)
{
    if (p == QLatin1Char('F'))
        PnPgs->setCurrentWidget(PnData);
    else if (p == QLatin1Char('I'))
        PnPgs->setCurrentWidget(PnIllisible);
    else if (p == QLatin1Char('T'))
        PnPgs->setCurrentWidget(PnPG);
    else
        PnPgs->setCurrentWidget(PnVide);
}

QChar TFBaseM2::PageMontree() const
{
    if (PnPgs->currentWidget() == PnData)
        return QLatin1Char('F');
    if (PnPgs->currentWidget() == PnPG)
        return QLatin1Char('T');
    if (PnPgs->currentWidget() == PnIllisible)
        return QLatin1Char('I');
    // The empty page, or anything else, reads as ' ', the letter MontrerPage takes for it.
    return QLatin1Char(' ');
}

void TFBaseM2::MajListeCalculs()
{
    if (!FDoc)
        return;
    // Calculs is rebuilt in tab order, without the memo tab, from the objects the tabs hold. It
    // must be redone after any change to the tabs before it is read.
    FDoc->Calculs.clear();
    for (void* o : TC->ExclurePG(TC->ObjTabs()))
        if (TCalcul* C = CalculDe(o))
            FDoc->Calculs.append(C);
}

bool TFBaseM2::ValiderLesDonnees()
{
    // On the memo page, or with no document, nothing is validated. Otherwise validation stops at
    // the first selected calculation that refuses its data.
    if (!FDoc || PageMontree() == QLatin1Char('T'))
        return true;
    for (int ix = 1; ix < TC->TabsCount(); ++ix) {
        if (!TC->GetSelection(ix))
            continue;
        if (TCalcul* C = CalculDe(TC->GetObjet(ix)); C && !C->ValiderDonnees())
            return false;
    }
    return true;
}

void TFBaseM2::CalculerLesResultats(bool tout, bool AvecValidation)
{
    // Two tabs at least: the memo tab plus one calculation.
    if (!FDoc || TC->TabsCount() < 2)
        return;
    // An exception stops the remaining computations without a message.
    try {
        for (int ix = 1; ix < TC->TabsCount(); ++ix)
            if (tout || TC->GetSelection(ix))
                if (TCalcul* C = CalculDe(TC->GetObjet(ix)))
                    C->Calculer(AvecValidation);
    } catch (const std::exception&) {
        // Un calcul qui échoue n'empêche pas d'ouvrir le document.
    }
}

// ---------------------------------------------------------------- Gestionnaire de documents

void TFBaseM2::LibererDocument()
{
    // La fenêtre de calcul ne doit plus peindre un calcul libéré.
    if (FKalvora)
        FKalvora->Oublier();
    {
        // Tabs are deleted from the last one down to index 1, keeping the memo tab, inside a
        // TGroupeChanges scope on the bar. The document is reset only after its tabs are gone.
        const TCustomTabsZK::TGroupeChanges groupe(*TC);
        while (TC->TabsCount() > 1)
            TC->DeleteTab(TC->TabsCount() - 1);
    }
    TC->Init();
    FDoc.reset();
}

// Used on close and after any failed creation or read: it empties tabs, memo, recap and undo
// state, and shows the empty page.
void TFBaseM2::DFInit()
{
    FSaisieEnAttente = false;
    // Fermé sans être enregistré, le document abandonne la copie reprise.
    if (!FCopieReprise.isEmpty()) {
        QFile::remove(FCopieReprise);
        FCopieReprise.clear();
    }
    LibererDocument();
    TC->update();
    MemoFich->AfficherValeur(QString());
    PnRecap->GEdSigmaAdm->AfficherValeurS(QString());
    PnRecap->MontrerRefus(QString());
    PnRecap->Vider();
    // Any error while clearing the focus is swallowed, so the reset always reaches the controller
    // and the commands.
    try {
        if (QWidget* f = focusWidget())
            f->clearFocus();
    } catch (...) {
    }
    DC->Init();
    if (OnInit)
        OnInit();
    MontrerPage(QLatin1Char(' '));
    MajCommandes();
    AfficherTitre();
}

void TFBaseM2::PrendreCalculsDuDocument()
{
    // The calculations move out of the document into tabs. From then on the document reaches them
    // only through the pointers MajListeCalculs puts in Calculs.
    auto calculs = FDoc->CederCalculs();
    if (!calculs.empty())
        TC->AddTOs(calculs);
}

void TFBaseM2::DFNouveau(const QString& PathModele, QString& PF, TCtrlFic* HF, TDoUndo*& DU, bool& ok)
{
    ok = false;
    // A model forced by ProposerCopieSansNom takes priority over the one DF passes, and is
    // consumed at once. A model that cannot be read gives an empty document instead.
    const QString modele = FModeleImpose.isEmpty() ? PathModele : FModeleImpose;
    FModeleImpose.clear();
    try {
        auto doc = std::make_unique<TFichPb>();
        if (!modele.isEmpty()) {
            bool okModele = false;
            bool modif = false;
            doc->Lire(modele, okModele, modif);
            if (!okModele)
                doc = std::make_unique<TFichPb>();
        }
        doc->pathF = PF;
        doc->HF = HF;
        doc->DU->ClearActions();
        FDoc = std::move(doc);
        TC->Init();
        // Les calculs d'un modèle prennent leurs onglets.
        PrendreCalculsDuDocument();
        MajListeCalculs();
        // The checksum of the tab layout right after creation is the baseline, and the document is
        // then marked unmodified.
        FDoc->CalCRCTabs(TC->TCtoStr(false));
        FDoc->DU->SetModified(false);
        // Only the memo tab is selected, so the memo page opens with the focus in the memo.
        TC->SetSelection(0, true);
        TC->ChangeSel();
        MontrerPage(QLatin1Char('T'));
        DC->Afficher();
        AfficherTitre();
        MajCommandes();
        MemoFich->setFocus();
        DU = FDoc->DU.get();
        ok = true;
    } catch (...) {
        // Le document à moitié fait est libéré, la fenêtre revient à l'état
        // sans document ; l'appelant montre l'erreur.
        ok = false;
        DU = nullptr;
        // Any failure resets the window to the no-document state before the exception is passed
        // on; DU is null so the caller keeps no stack from the dropped document.
        DFInit();
        throw;
    }
}

void TFBaseM2::DFLire(const QString& PF, TCtrlFic* HF, int mode, TDoUndo*& DU, bool& ok, bool& modif)
{
    ok = false;
    DU = nullptr;
    FCopieReprise.clear();
    // Une copie automatique plus récente que le document, laissée par un
    // arrêt anormal, est proposée. Jamais en lecture seule : le document est
    // alors ouvert ailleurs, et sa copie est peut-être celle de l'autre
    // programme, en cours.
    QString lu = PF;
    // Only in mode 0. Oui reads the copy, Non deletes it and reads the document, Annuler keeps the
    // copy and reads the document.
    if (mode == 0 && CopieAReprendre(PF)) {
        switch (Interaction().QuestionOuiNonAnnuler(QuestionRepriseDocument(PF))) {
        case TReponse::Oui:
            lu = NomCopieAuto(PF);
            break;
        case TReponse::Non:
            QFile::remove(NomCopieAuto(PF));
            break;
        case TReponse::Annuler:
            break;
        }
    }
    try {
        FDoc = std::make_unique<TFichPb>();
        FDoc->HF = HF;
        FDoc->Lire(lu, ok, modif);
        if (ok && lu != PF) {
            // Le contenu de la copie sous le nom du document, à enregistrer.
            FDoc->pathF = PF;
            // The content read from the copy counts as modified under the document's name.
            // FCopieReprise remembers the copy, to delete it after a save or when the document is
            // closed.
            modif = true;
            FCopieReprise = lu;
        }
        if (ok) {
            PrendreCalculsDuDocument();
            MajListeCalculs();
            DU = FDoc->DU.get();
            // Only the memo tab ends up selected, whatever the file's tabs were.
            TC->SetSelection(0, true);
            for (int ix = 1; ix < TC->TabsCount(); ++ix)
                TC->SetSelection(ix, false);
            TC->ChangeSel();
            if (!FDoc->CalculsIllisibles.isEmpty() || !FDoc->AlertesLecture.isEmpty())
                Interaction().Message(MessageLectureAbimee(PF, *FDoc));
        } else if (!FDoc->ErreurLecture.isEmpty()) {
            Interaction().Message(PF + QStringLiteral(" :\r") + FDoc->ErreurLecture);
        }
    } catch (const std::exception& e) {
        ok = false;
        Interaction().Message(PF + QStringLiteral(" :\r") + QString::fromUtf8(e.what()));
    }
    if (!ok) {
        // Lecture manquée : plus de document, fenêtre comme après DFInit.
        DU = nullptr;
        // A failed read has already shown its reason, either the read error or the exception.
        DFInit();
        return;
    }
    AfficherTitre();
    // The tab checksum is taken as loaded, then every calculation is computed without validation
    // so the tab colours and recap show results straight away.
    FDoc->CalCRCTabs(TC->TCtoStr(false));
    DC->Clear();
    TC->RendreVisible(0);
    MajListeCalculs();
    CalculerLesResultats(true, false);
    MajCommandes();
}

void TFBaseM2::DFEcrire(const QString& PF, TCtrlFic*, int mode, TDoUndo*&, bool& ok, bool&)
{
    ok = false;
    if (!FDoc)
        return;
    DC->TerminerSaisie();
    MajListeCalculs();
    // Typing is ended, Calculs refreshed and the tab checksum updated before anything is written.
    FDoc->CalCRCTabs(TC->TCtoStr(false));
    // Un caractère que la page de code des fichiers ne sait pas écrire
    // deviendrait « ? » : l'enregistrement est refusé en le nommant.
    auto verifier = [](const QString& texte, const QString& onglet, const QString& champ) {
        const int i = PremierCaractereNonEncodable(texte);
        if (i >= 0)
            throw EErreur(QStringLiteral("enregistrement impossible : le caractère ") + NomCaractere(texte, i)
                          + QStringLiteral(" ne s'écrit pas dans le fichier (onglet « ") + onglet
                          + QStringLiteral(" », ") + champ + QStringLiteral(")"));
    };
    // Every save except the autosave checks the memo and, for each readable calculation, its tab
    // name, repère and coordinates. Unreadable calculations are skipped because they are written
    // back unchanged.
    if (mode != 3) {
        verifier(FDoc->MemoFich, QStringLiteral("PG"), QStringLiteral("mémo"));
        for (const TCalcul* C : std::as_const(FDoc->Calculs)) {
            if (C->Illisible())
                continue;
            verifier(C->nomtab, C->nomtab, QStringLiteral("nom de l'onglet"));
            verifier(C->DAP->Repere, C->nomtab, QStringLiteral("repère"));
            verifier(C->DAP->Data.txtcoo, C->nomtab, QStringLiteral("coordonnées"));
        }
    }
    if (mode == 3) {
        // Copie automatique : ni somme, ni journal, ni pile ne bougent ; le
        // document reste modifié.
        const quint32 dsk = FDoc->pbCRCdsk;
        // The stored checksum is restored whether the write succeeds or throws.
        try {
            FDoc->Ecrire(PF);
        } catch (...) {
            FDoc->pbCRCdsk = dsk;
            throw;
        }
        FDoc->pbCRCdsk = dsk;
        ok = true;
        return;
    }
    // An exception from the write propagates to DF with the document still marked modified.
    FDoc->Ecrire(PF);
    DC->Clear();
    FSaisieEnAttente = false;
    ok = true;
    // La copie reprise n'a plus rien que le document n'ait : enregistré, il
    // la remplace.
    if (!FCopieReprise.isEmpty()) {
        QFile::remove(FCopieReprise);
        FCopieReprise.clear();
    }
    // Mode 2 writes under a new name, which becomes the document's path and title.
    if (mode == 2) {
        FDoc->pathF = PF;
        AfficherTitre();
    }
    MajCommandes();
}

void TFBaseM2::DFMaj()
{
    MajCommandes();
}

// ---------------------------------------------------------------- Contrôleur de données

void TFBaseM2::DCAfficher(void* Pdata)
{
    // The controller passes null for no selection, the memo object, or a calculation. Each case
    // picks its page and fills it.
    if (!FDoc)
        return;
    if (!Pdata) {
        MontrerPage(QLatin1Char(' '));
        return;
    }
    if (Pdata == TC->ObjetPG()) {
        MontrerPage(QLatin1Char('T'));
        MemoFich->AfficherValeur(FDoc->MemoFich);
        PnRecap->GEdSigmaAdm->AfficherValeurS(TexteContrainteAdmissible(*FDoc->FH));
        ActualiserRecap();
        return;
    }
    TCalcul* C = CalculDe(Pdata);
    // An unreadable calculation gets its page only when no readable calculation is also selected.
    // Otherwise the calculation page is left to show the readable ones.
    if (C && C->Illisible()) {
        // Avec des calculs lisibles dans la sélection, c'est eux que la
        // page de calcul montre.
        for (int ix = 1; ix < TC->TabsCount(); ++ix)
            if (const TCalcul* autre = CalculDe(TC->GetObjet(ix));
                autre && TC->GetSelection(ix) && !autre->Illisible())
                return;
        MontrerPage(QLatin1Char('I'));
        LbIllisible->setText(QStringLiteral("« %1 » ne se lit pas : %2. Son texte est gardé tel quel "
                                            "et réécrit à l'identique à l'enregistrement.")
                                 .arg(C->nomtab, C->RaisonIllisible()));
        MmIllisible->setPlainText(C->TexteIllisible());
        return;
    }
    MontrerPage(QLatin1Char('F'));
    if (C)
        C->AfficherDonnees();
}

void TFBaseM2::DCLireFiche(void* Pdata)
{
    if (!FDoc || !Pdata)
        return;
    if (Pdata == TC->ObjetPG()) {
        // The memo text and the allowable-stress text are read from their fields into the
        // document.
        MemoFich->LireValeur(FDoc->MemoFich);
        // La valeur d'avant entre dans l'enregistrement d'annulation. Un
        // texte refusé laisse la contrainte admissible telle qu'elle était
        // (l'affichage qui suit la remontre) et le refus est dit à côté.
        QString sigmaAdm = TexteContrainteAdmissible(*FDoc->FH);
        PnRecap->GEdSigmaAdm->LireValeurS(sigmaAdm);
        // A refused value leaves the stored stress unchanged and is shown beside the field. An
        // accepted one schedules a recap refresh, since every line depends on it.
        const bool admise = SetContrainteAdmissible(*FDoc->FH, sigmaAdm);
        PnRecap->MontrerRefus(admise ? QString() : sigmaAdm);
        if (admise)
            DemanderRecap();
        // The document checksum is recomputed after the memo and stress are read.
        FDoc->CalCRC();
        return;
    }
    if (TCalcul* C = CalculDe(Pdata))
        C->LireFiche();
}

void TFBaseM2::DemanderRecap()
{
    // Une fois par tour de boucle, quand la page du mémo est montrée : elle
    // est refaite de toute façon chaque fois qu'elle se montre.
    if (FRecapDemande)
        return;
    // The flag merges requests: ten results in one loop turn give a single refresh, and only when
    // the memo page is then shown.
    FRecapDemande = true;
    QTimer::singleShot(0, this, [this] {
        FRecapDemande = false;
        if (PageMontree() == QLatin1Char('T'))
            Commande([this] { ActualiserRecap(); });
    });
}

TRecapitulatif TFBaseM2::RecapOnglets(QList<int>* onglets)
{
    TRecapitulatif r;
    if (!FDoc)
        return r;
    r.sigmaAdm = ContrainteAdmissible(*FDoc->FH);
    for (int ix = 1; ix < TC->TabsCount(); ++ix) {
        if (const TCalcul* C = CalculDe(TC->GetObjet(ix))) {
            // One line per calculation tab, in tab order. Each index appended to onglets matches
            // the line at the same position, so row i opens tab onglets[i].
            r.lignes << (C->Illisible() ? LigneIllisible(C->nomtab, C->RaisonIllisible())
                                        : PnRecap->Ligne(C->nomtab, *C->DAP));
            if (onglets)
                *onglets << ix;
        }
    }
    return r;
}

void TFBaseM2::ActualiserRecap()
{
    if (!FDoc) {
        PnRecap->Vider();
        return;
    }
    QList<int> onglets;
    const TRecapitulatif r = RecapOnglets(&onglets);
    // The indices are handed to the recap together with the lines, for OnOuvrirOnglet.
    PnRecap->Montrer(r, onglets);
}

void TFBaseM2::DCDataChanged()
{
    // La saisie est lue : l'état modifié du document la compte désormais.
    FSaisieEnAttente = false;
    // Chaque changement compte pour la copie automatique.
    if (FDoc && FDoc->DU)
        FDoc->DU->ModifSvg();
    // Pending typing is now in the data, so it no longer forces Save on its own.
    MajCommandes();
}

// ---------------------------------------------------------------- Barre d'onglets

void TFBaseM2::TCChangeSel()
{
    int ixdebsel0 = -1;
    int nbsel = 0;
    bool contigue = false;
    // ixdebsel0 is the first selected index. For example, memo and tab 2 selected give 0 and show
    // the memo page; tabs 2 and 3 give 2 and show the calculation page; nothing selected shows the
    // empty page.
    TC->InfoSelection(ixdebsel0, nbsel, contigue);
    if (nbsel > 0 && ixdebsel0 != 0)
        MontrerPage(QLatin1Char('F'));
    else if (nbsel > 0)
        MontrerPage(QLatin1Char('T'));
    else
        MontrerPage(QLatin1Char(' '));
    MajListeCalculs();
    MajCommandes();
    DC->Afficher();
}

void TFBaseM2::TCChange()
{
    if (FDoc) {
        // A change to the tab set refreshes Calculs and the tab checksum, and marks the document
        // for the next autosave.
        MajListeCalculs();
        FDoc->CalCRCTabs(TC->TCtoStr(false));
        if (FDoc->DU)
            FDoc->DU->ModifSvg();
    }
    MajCommandes();
    DC->Afficher();
}

void TFBaseM2::TCSelectTab(int, bool&)
{
    // Pending changes are stored before selection moves; CanSelect is never set to false, so
    // selection always proceeds.
    EnregistrerTousChangements();
}

void TFBaseM2::PPmTabPopup()
{
    EnregistrerTousChangements();
    // A refusal of the selected data beeps before the menu opens; only the commands that copy data
    // are then disabled.
    if (!MajCommandesOnglets(true))
        QApplication::beep();
    // La validation vide la liste des résultats et relit les contours : le
    // calcul montré est affiché de nouveau, liste et note comprises.
    DC->Afficher();
}

bool TFBaseM2::MajCommandesOnglets(bool valider)
{
    int ixdebsel0 = -1;
    int nbsel = 0;
    bool contigue = false;
    TC->InfoSelection(ixdebsel0, nbsel, contigue);
    const bool doc = FDoc != nullptr;
    // With valider false, data are not checked and only the selection decides. Validation stops at
    // the first refused calculation.
    const bool ok = !valider || ValiderLesDonnees();
    // Calculation commands need a document and a first selected index above 0. Memo plus tab 3
    // selected gives index 0, so Supprimer stays disabled.
    const bool calculs = doc && ixdebsel0 > 0 && nbsel > 0;
    const bool sel = ok && calculs;
    const bool tampon = TC->TabsAColler();
    // Des données refusées n'empêchent pas d'ôter ou d'ajouter un onglet :
    // seules les commandes qui copient les données les attendent valides.
    MiSupprimer->setEnabled(calculs);
    MiAjouter->setEnabled(doc);
    MiInserer->setEnabled(calculs && nbsel == 1);
    // Un calcul illisible est réécrit tel quel, nom compris : un nouveau nom
    // n'irait pas dans le fichier.
    const TCalcul* seul = calculs && nbsel == 1 ? CalculDe(TC->GetObjet(ixdebsel0)) : nullptr;
    // Exactly one tab must be selected, and it may not be unreadable.
    MiRenommer->setEnabled(calculs && nbsel == 1 && !(seul && seul->Illisible()));
    MiCouper->setEnabled(sel);
    MiCopier->setEnabled(sel);
    MiDupliquerEnFin->setEnabled(sel);
    MiOngletDefaut->setEnabled(sel && nbsel == 1);
    MiCollerAvant->setEnabled(sel && tampon);
    // Le mémo seul sélectionné (document sans calcul) : coller en fin met les
    // onglets après lui.
    MiCollerEnFin->setEnabled(ok && doc && nbsel > 0 && tampon);
    const QPair<QAction*, QAction*> paires[] = {
        {MiCalculAjouter, MiAjouter},     {MiCalculInserer, MiInserer},     {MiCalculDupliquer, MiDupliquerEnFin},
        {MiCalculRenommer, MiRenommer},   {MiCalculSupprimer, MiSupprimer}, {MiCalculCouper, MiCouper},
        {MiCalculCopier, MiCopier},       {MiCalculColler, MiCollerEnFin},  {MiCalculCollerAvant, MiCollerAvant},
    };
    // The Calcul menu mirrors the tab menu. The null check covers calls made before
    // ConstruireMenuCalcul has created its entries.
    for (const auto& [calcul, onglets] : paires)
        if (calcul)
            calcul->setEnabled(onglets->isEnabled());
    // Previous and next tab need a document and at least one calculation tab; the null check
    // covers calls before these exist.
    if (MiOngletPrecedent) {
        MiOngletPrecedent->setEnabled(doc && TC->TabsCount() > 1);
        MiOngletSuivant->setEnabled(doc && TC->TabsCount() > 1);
    }
    return ok;
}

void TFBaseM2::CommandeCalcul(QAction* element)
{
    if (!FDoc)
        return;
    EnregistrerTousChangements();
    DC->TerminerSaisie();
    // States are recomputed with validation just before the check, so a shortcut for a refused or
    // disabled command only beeps. Refused data are shown again.
    const bool ok = MajCommandesOnglets(true);
    if (!element->isEnabled()) {
        QApplication::beep();
        if (!ok)
            DC->Afficher();
        return;
    }
    // element is always a tab-menu action here, passed from the Calcul entry.
    CommandeOnglets(element);
    // Un raccourci pris dans un champ : le focus quitte la page qui change.
    DC->Afficher();
}

void TFBaseM2::ChangerOnglet(int sens)
{
    if (!FDoc || TC->TabsCount() < 2)
        return;
    // A negative current index counts as 0. The target is clamped to the tab range: with four
    // tabs, current 3 and sens +1 give target 3, so nothing changes.
    const int courant = std::max(TC->OngletCourant(), 0);
    const int cible = std::clamp(courant + sens, 0, TC->TabsCount() - 1);
    if (cible != courant)
        TC->SelectionnerOnglet(cible);
}

void TFBaseM2::CommandeOnglets(QAction* element)
{
    if (element == MiCouper)
        TC->CouperTab();
    else if (element == MiCopier)
        TC->CopierTab();
    else if (element == MiCollerAvant)
        TC->CollerAvant();
    else if (element == MiCollerEnFin)
        TC->CollerEnFin();
    else if (element == MiDupliquerEnFin)
        TC->DupliquerEnFin();
    else if (element == MiSupprimer)
        TC->Supprimer();
    else if (element == MiAjouter || element == MiInserer) {
        // Un calcul neuf porte le nom de son onglet pour repère : le champ
        // n'est jamais vide (donc refusé) à sa création.
        TCalcul* C = CalculDe(TC->Ajouter(element == MiAjouter));
        if (C && C->DAP->Repere.isEmpty())
            C->DAP->Repere = C->nomtab;
        // Le contour est la première chose à taper : le clavier y va, une
        // fois le calcul montré (l'affichage attend le prochain repos).
        if (C && FKalvora) {
            // The guarded pointer and the queued call let the focus move only after the new
            // calculation page is shown, and only if the window still exists and that page is
            // current.
            QPointer<TFKalvora> fenetre = FKalvora;
            QMetaObject::invokeMethod(
                this,
                [this, fenetre] {
                    if (fenetre && PageMontree() == QLatin1Char('F'))
                        fenetre->MmCoo->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    }
    else if (element == MiRenommer)
        TC->Renommer();
    else if (element == MiOngletDefaut) {
        int ixdebsel0 = -1;
        int nbsel = 0;
        bool contigue = false;
        TC->InfoSelection(ixdebsel0, nbsel, contigue);
        // The default tab is saved only when the first selected tab is a calculation. Returning
        // early skips the list refresh, since the tabs did not change.
        if (OngletCommeDefaut && ixdebsel0 > 0)
            OngletCommeDefaut(TC->GetObjet(ixdebsel0));
        return;
    }
    // Every other command may have changed the tabs, so the list, colours and enabled states are
    // refreshed.
    MajListeCalculs();
    TC->update();
    MajCommandes();
}

// ---------------------------------------------------------------- Réglages

void TFBaseM2::WRChargeReg()
{
    DF->GetHistoF();
    DF->SetDirDossDefaut(WR->GetStr(QStringLiteral("DossierParDefaut")));
    // Une valeur rangée hors de 1 à 60 (réglages retouchés à la main) rend
    // la période par défaut plutôt qu'une copie à chaque minute ou jamais.
    int minutes = DelaiCopieAutoDefaut;
    // The stored number goes through LireDelaiCopieAuto as text. A value such as 0 or 90 is
    // refused and the default period is used.
    if (!LireDelaiCopieAuto(QString::number(WR->GetLong(QStringLiteral("DelaiCopieAuto"), DelaiCopieAutoDefaut)),
                            minutes))
        minutes = DelaiCopieAutoDefaut;
    DF->SetDelaiSvgAuto(minutes);
}

void TFBaseM2::WRRangeReg()
{
    DF->PutHistoF();
    WR->PutStr(QStringLiteral("DossierParDefaut"), DF->DirDossDefaut());
    // Stores the same three values that WRChargeReg reads back.
    WR->PutLong(QStringLiteral("DelaiCopieAuto"), DF->DelaiSvgAuto());
}

// ---------------------------------------------------------------- Événements de la fenêtre

bool TFBaseM2::eventFilter(QObject* objet, QEvent* e)
{
    // Un document déposé sur un contrôle de la fenêtre (le mémo prendrait
    // son adresse comme du texte) est à la fenêtre.
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop) {
        // A drag of a KVR document over any widget of this window is taken from that widget. A
        // drop goes to dropEvent, enter and move are accepted, and returning true keeps the widget
        // from inserting the path as text.
        auto* w = qobject_cast<QWidget*>(objet);
        auto* depot = static_cast<QDropEvent*>(e);
        if (w && w != this && w->window() == this && !DocumentDepose(depot->mimeData()).isEmpty()) {
            if (e->type() == QEvent::Drop)
                dropEvent(depot);
            else
                depot->acceptProposedAction();
            return true;
        }
    }
    // Défaire, refaire et les commandes du menu « Calcul » passent avant le
    // traitement propre d'un champ (un champ de texte garde sinon Ctrl+Z
    // pour lui). Défaire et refaire sont pris ici même, sans passer par
    // l'état de leur élément de menu : une saisie en cours, pas encore dans
    // les piles, se défait aussi.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(objet);
        int UR = 0;
        // Only the focused widget of this window is handled, so an event Qt passes on to parent
        // widgets, which crosses the filter again, is acted on once.
        if (w && w->window() == this && w == QApplication::focusWidget() && RaccourciDeLaFenetre(touche, UR)) {
            // A Calcul-menu key: ignoring the override lets Qt's shortcut system trigger the
            // action instead of the field taking the key.
            if (UR == 0) {
                // Laissé au raccourci de l'élément de menu.
                if (e->type() == QEvent::ShortcutOverride) {
                    e->ignore();
                    return true;
                }
            } else if (e->type() == QEvent::ShortcutOverride) {
                // Undo and redo: accepting the override turns the key into a KeyPress, which the
                // next branch catches before the field sees it.
                e->accept();
                return true;
            } else {
                Commande([this, UR] { DefaireRefaire(UR); });
                return true;
            }
        }
        // La barre d'onglets qui a le clavier prend aussi les touches
        // ordinaires de l'édition pour ses onglets.
        if (e->type() == QEvent::KeyPress && w == TC && TC->hasFocus()) {
            // Delete, Ctrl+C, Ctrl+X and Ctrl+V on the focused tab bar run the matching Calcul
            // command, with the same validation as the menu.
            const QKeyCombination k = touche->keyCombination();
            QAction* commande = nullptr;
            if (k == QKeyCombination(Qt::Key_Delete))
                commande = MiSupprimer;
            else if (k == QKeyCombination(Qt::CTRL, Qt::Key_C))
                commande = MiCopier;
            else if (k == QKeyCombination(Qt::CTRL, Qt::Key_X))
                commande = MiCouper;
            else if (k == QKeyCombination(Qt::CTRL, Qt::Key_V))
                commande = MiCollerEnFin;
            if (commande) {
                Commande([this, commande] { CommandeCalcul(commande); });
                return true;
            }
        }
        // Ctrl+Tab quitte un mémo, où Tab est un caractère.
        if (e->type() == QEvent::KeyPress && w && w->window() == this && w == QApplication::focusWidget()
            && qobject_cast<QPlainTextEdit*>(w) && (touche->modifiers() & Qt::ControlModifier)
            && (touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab)) {
            // Ctrl+Tab moves forward and Ctrl+Shift+Tab or Backtab moves back, leaving the memo
            // instead of inserting a tab.
            focusNextPrevChild(touche->key() == Qt::Key_Tab && !(touche->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    // La fenêtre voit les touches la première : Entrée relâchée hors d'un
    // mémo passe au contrôle suivant.
    if (e->type() == QEvent::KeyRelease) {
        auto* touche = static_cast<QKeyEvent*>(e);
        if ((touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter)
            && !(touche->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            QWidget* actif = QApplication::focusWidget();
            // Plain Return or Enter moves the focus on release, except in text memos, where it
            // starts a new line, and on buttons, which it presses.
            if (actif && objet == actif && actif->window() == this && !qobject_cast<QPlainTextEdit*>(actif)
                && !qobject_cast<QAbstractButton*>(actif)) {
                focusNextChild();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(objet, e);
}

bool TFBaseM2::RaccourciDeLaFenetre(const QKeyEvent* touche, int& UR) const
{
    UR = 0;
    // A bare modifier key never matches, so pressing Ctrl alone does not claim the event.
    if (touche->key() == Qt::Key_unknown || touche->key() == Qt::Key_Control || touche->key() == Qt::Key_Shift
        || touche->key() == Qt::Key_Alt || touche->key() == Qt::Key_Meta)
        return false;
    const QKeySequence sequence(touche->keyCombination());
    auto porte = [&sequence](const QAction* a) {
        if (!a)
            return false;
        const QList<QKeySequence> raccourcis = a->shortcuts();
        return std::any_of(raccourcis.begin(), raccourcis.end(),
                           [&sequence](const QKeySequence& r) { return r.matches(sequence) == QKeySequence::ExactMatch; });
    };
    // Undo and redo match with a document whatever their menu state, so pending typing can be
    // undone before it reaches the stacks. Calcul entries match only when enabled.
    if (FDoc && porte(MiDefaire)) {
        UR = urAnnuler;
        return true;
    }
    if (FDoc && porte(MiRefaire)) {
        UR = urRetablir;
        return true;
    }
    for (const QAction* a : {MiCalcul, MiCalculAjouter, MiCalculInserer, MiCalculDupliquer, MiCalculRenommer,
                             MiCalculSupprimer, MiCalculCouper, MiCalculCopier, MiCalculColler,
                             MiCalculCollerAvant, MiOngletPrecedent, MiOngletSuivant})
        if (a && a->isEnabled() && porte(a))
            return true;
    return false;
}

void TFBaseM2::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Focus goes to the memo only when nothing has it and the memo page is shown.
    if (!QApplication::focusWidget() && PageMontree() == QLatin1Char('T'))
        MemoFich->setFocus();
}

void TFBaseM2::closeEvent(QCloseEvent* e)
{
    bool fermer = false;
    try {
        EnregistrerTousChangements();
        DC->TerminerSaisie();
        // A false result or an exception keeps the window open. The end-of-application step runs
        // only once the document is closed, and its errors do not stop the close.
        fermer = DF->Fermer(true);
    } catch (const std::exception& ex) {
        Interaction().Message(QString::fromUtf8(ex.what()));
        fermer = false;
    }
    if (!fermer) {
        e->ignore();
        return;
    }
    try {
        DF->FinAppli();
    } catch (const std::exception& ex) {
        Interaction().Message(QString::fromUtf8(ex.what()));
    }
    e->accept();
}

void TFBaseM2::dragEnterEvent(QDragEnterEvent* e)
{
    // Only a drag carrying a KVR document is accepted; anything else goes to the default handling.
    if (!DocumentDepose(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(e);
}

void TFBaseM2::dropEvent(QDropEvent* e)
{
    const QString chemin = DocumentDepose(e->mimeData());
    if (chemin.isEmpty()) {
        QMainWindow::dropEvent(e);
        return;
    }
    // Opening is deferred to the next loop turn, outside the drop; OuvrirDepose then stores
    // pending changes and ends typing before opening.
    e->acceptProposedAction();
    // Hors du dépôt : la question sur le document en cours est une boîte
    // modale, qui n'a rien à faire au milieu du glisser-déposer.
    QTimer::singleShot(0, this, [this, chemin] { OuvrirDepose(chemin); });
}

void TFBaseM2::OuvrirDepose(const QString& chemin)
{
    Commande([this, chemin] {
        EnregistrerTousChangements();
        DC->TerminerSaisie();
        DF->Ouvrir(chemin);
    });
}

void TFBaseM2::ProposerCopieSansNom()
{
    if (FDoc)
        return;
    // The unnamed copy is found by the file extension. Nothing is asked when it does not exist or
    // a document is already open.
    const QString copie = CopieSansNom(DF->ExtensionFichiers);
    if (!QFileInfo(copie).isFile())
        return;
    switch (Interaction().QuestionOuiNonAnnuler(QuestionRepriseSansNom(copie))) {
    case TReponse::Oui:
        // The copy becomes the forced model of DFNouveau. It is then marked modified and
        // remembered, to be deleted once saved or when the document is closed.
        FModeleImpose = copie;
        if (DF->Nouveau() && FDoc) {
            // Rien de la copie n'est encore dans un document : à enregistrer.
            FDoc->DU->SetModified(true);
            FCopieReprise = copie;
            MajCommandes();
        }
        // Cleared even when creation failed, so the copy is never taken as a model on a later New.
        FModeleImpose.clear();
        break;
    case TReponse::Non:
        QFile::remove(copie);
        break;
    case TReponse::Annuler:
        break;
    }
}

// ---------------------------------------------------------------- Rapport

bool TFBaseM2::PreparerRapport(TDocumentRapport& rapport, bool& selection)
{
    if (!FDoc)
        return false;
    EnregistrerTousChangements();
    DC->TerminerSaisie();
    MajListeCalculs();
    int ixdebsel0 = 0;
    int nbsel = 0;
    bool contigue = false;
    TC->InfoSelection(ixdebsel0, nbsel, contigue);
    rapport = TDocumentRapport{};
    rapport.chemin = FDoc->pathF;
    // A selection-only report falls back to the whole document when no calculation tab leads the
    // selection. Memo plus tab 3 selected gives first index 0, so the whole document is reported.
    if (selection && !(nbsel > 0 && ixdebsel0 > 0))
        selection = false;
    if (!selection) {
        rapport.memo = FDoc->MemoFich;
        rapport.recap = RecapOnglets();
    }
    for (int ix = 1; ix < TC->TabsCount(); ++ix) {
        if (selection && !TC->GetSelection(ix))
            continue;
        // Unreadable calculations are never reported; every other tab is included, or only the
        // selected ones.
        if (const TCalcul* C = CalculDe(TC->GetObjet(ix)); C && !C->Illisible())
            rapport.calculs.append(TCalculRapport{C->nomtab, C->DAP.get(), StatutCalcul(*C->DAP)});
    }
    return true;
}

bool TFBaseM2::EcrireRapportPdf(const QString& chemin, bool selection, QString& erreur)
{
    TDocumentRapport doc;
    if (!PreparerRapport(doc, selection)) {
        erreur = QStringLiteral("aucun document en cours");
        return false;
    }
    // PreparerRapport may have cleared selection; the report is written as prepared.
    TRapport rapport(std::move(doc));
    return rapport.EcrirePdf(chemin, erreur);
}

void TFBaseM2::ExporterPdf()
{
    if (!FDoc)
        return;
    // The PDF is offered in the document's folder under its base name. ".pdf" is added when the
    // chosen name lacks it, and an existing file is replaced only after confirmation.
    const QFileInfo info(FDoc->pathF);
    const QString dossier = info.absolutePath();
    int index = 1;
    QString chemin = Interaction().NomFichierEnregistrer(
        QStringLiteral("exporter le rapport en PDF"), dossier, info.completeBaseName() + QStringLiteral(".pdf"),
        QStringLiteral("fichiers PDF (*.pdf)|*.pdf"), QStringLiteral("pdf"), index);
    if (chemin.isEmpty())
        return;
    if (!chemin.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        chemin += QStringLiteral(".pdf");
    if (QFileInfo::exists(chemin)
        && !Interaction().QuestionOuiNon(chemin + QStringLiteral(" :\r ce fichier existe déjà ; voulez-vous le remplacer?")))
        return;
    QString erreur;
    // Asks for the selection; PreparerRapport falls back to the whole document when no calculation
    // is selected.
    if (!EcrireRapportPdf(chemin, true, erreur))
        Interaction().Message(erreur);
}

void TFBaseM2::Imprimer()
{
    TDocumentRapport doc;
    bool selection = true;
    if (!PreparerRapport(doc, selection))
        return;
    QPrinter imprimante(QPrinter::HighResolution);
    // L'imprimante choisie dans la configuration, quand elle existe encore.
    const QString choisie = WR->GetStr(QStringLiteral("Imprimante"));
    // The configured printer is used only if it is still installed; otherwise the default printer
    // stays.
    if (!choisie.isEmpty() && QPrinterInfo::availablePrinterNames().contains(choisie))
        imprimante.setPrinterName(choisie);
    imprimante.setDocName(QStringLiteral("Kalvora - ") + QFileInfo(doc.chemin).fileName());
    imprimante.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    TRapport rapport(std::move(doc));
    // L'aperçu d'abord, ce qui sortira ; son bouton d'impression ouvre le
    // dialogue d'impression de la plateforme sur cette imprimante.
    QPrintPreviewDialog apercu(&imprimante, this);
    apercu.setObjectName(QStringLiteral("DlgApercu"));
    apercu.setAccessibleName(QStringLiteral("Aperçu avant impression"));
    apercu.setWindowTitle(selection ? QStringLiteral("Imprimer les calculs sélectionnés")
                                    : QStringLiteral("Imprimer le document"));
    // The preview repaints the report on each request. The report is captured by reference and
    // lives until exec returns.
    connect(&apercu, &QPrintPreviewDialog::paintRequested, this,
            [&rapport](QPrinter* p) { rapport.Peindre(*p); });
    apercu.exec();
}

bool TFBaseM2::ImprimerSansDialogue(QPrinter& imprimante, bool selection)
{
    TDocumentRapport doc;
    if (!PreparerRapport(doc, selection))
        return false;
    TRapport rapport(std::move(doc));
    // Same report as Imprimer, painted directly on the given printer with no preview or dialog;
    // false when no document is open.
    return rapport.Peindre(imprimante);
}
