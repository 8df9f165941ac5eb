#include "ui/Ukalvora.h"

#include "binding/CDataControl.h"
#include "calc/UResolution.h"
#include "calc/USynthese.h"
#include "calc/UTextesSorties.h"
#include "engine/UNoyauCentral.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/DessinSection.h"
#include "ui/EncodeurJpeg.h"
#include "ui/UImportDxf.h"
#include "ui/UListeResultats.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int LargeurPnDataMin = 250;
// Nom de l'enregistrement d'annulation d'un déplacement de la charge.
const QString NomDeplacementCharge = QStringLiteral("pbDeplacementCharge");
// Distance (pixels, sur chaque axe) de la croix à laquelle elle se saisit.
constexpr int PriseCroix = 7;

// Moment écrit au centième, comme une saisie dans un champ « %.2f » : la
// solution montrée pendant le glisser est celle que la saisie donnera.
double MomentAuCentieme(double m)
{
    return std::round(m * 100.0) / 100.0 + 0.0;
}
constexpr int HauteurPnResultMin = 100;
// Largeur de la liste des contraintes : sa ligne de titre, la plus longue
// (51 caractères ; une ligne de valeurs, « %10.3f » trois fois précédés de
// 3 puis 5 blancs, en a 43) ; lignes de la liste visibles d'emblée.
constexpr int CaracteresListe = 51;
constexpr int LignesListe = 13;
// Sur un écran de moins de HauteurEcranBas pixels utiles.
constexpr int HauteurEcranBas = 900;
constexpr int LignesListeEcranBas = 8;
// Lignes des coordonnées toujours visibles.
constexpr int LignesCoordonneesMin = 4;

// Police à chasse fixe des mémos : Courier New quand elle est là, sinon la
// police fixe du système (les colonnes de la liste doivent tomber juste).
QFont PoliceFixe()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return f;
}

QLabel* Etiquette(const QString& texte, QWidget* parent, const QString& nom = QString())
{
    auto* l = new QLabel(texte, parent);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    return l;
}

void Nommer(QWidget* w, const QString& nom, const QString& nomAccessible,
            const QString& description = QString())
{
    w->setObjectName(nom);
    w->setAccessibleName(nomAccessible);
    if (!description.isEmpty())
        w->setAccessibleDescription(description);
}

// Réel d'un champ de la fenêtre : texte traduit et dans ses bornes.
bool ChampOK(const TdcGenEdit* champ)
{
    return champ->ValOK();
}

} // namespace

// ---------------------------------------------------------------- Boîte de peinture

TBoiteDessin::TBoiteDessin(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumSize(50, 50);
}

void TBoiteDessin::Invalider()
{
    FImage = QImage();
    update();
}

void TBoiteDessin::paintEvent(QPaintEvent*)
{
    const qreal echelle = devicePixelRatioF();
    const QSize pixels = size() * echelle;
    if (FImage.isNull() || FImage.size() != pixels || FImage.devicePixelRatio() != echelle) {
        // Aux pixels de l'écran : une capture du dessin garde sa finesse.
        FImage = QImage(pixels, QImage::Format_RGB32);
        FImage.setDevicePixelRatio(echelle);
        FImage.fill(Qt::white);
        QPainter p(&FImage);
        p.setFont(font());
        if (OnPaint)
            OnPaint(p);
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), FImage);
}

void TBoiteDessin::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        Invalider();
}

void TBoiteDessin::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier) && OnDebutGlisser
        && !FGlisser)
        FGlisser = OnDebutGlisser(e->position().toPoint());
}

void TBoiteDessin::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (FGlisser && (e->buttons() & Qt::LeftButton) && OnGlisser)
        OnGlisser(e->position().toPoint());
}

void TBoiteDessin::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    if (FGlisser) {
        // La fin d'un glisser n'est pas un clic.
        if (e->button() == Qt::LeftButton) {
            FGlisser = false;
            if (OnFinGlisser)
                OnFinGlisser(e->position().toPoint());
        }
        return;
    }
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick();
}

void TBoiteDessin::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (FGlisser) {
        FGlisser = false;
        if (OnAbandonGlisser)
            OnAbandonGlisser();
    }
}

// ---------------------------------------------------------------- Fenêtre de calcul

QString TFKalvora::TexteChargeDansNoyau()
{
    return TexteSortie(TTexteSortie::ChargeDansNoyau);
}

// Un déplacement de la charge en cours : la copie du calcul montré, qu'on
// recalcule à chaque mouvement sans toucher aux calculs du document.
struct TFKalvora::TDeplacement {
    TDonneesAppli copie;
    TDonneesAppli* source = nullptr;
    // Pixel de la saisie et point de passage d'alors : la charge se déplace
    // du mouvement de la souris, sans sauter au pixel de la croix (un Ctrl +
    // clic sans mouvement ne change rien).
    QPoint saisie;
    TV2R depart;
    // Textes des champs des moments avant le glisser.
    QString texteMx;
    QString texteMy;
    double mx0 = 0.0;
    double my0 = 0.0;
    QPointer<TDataControl> dc;
    bool termine = false;
};

TFKalvora::TFKalvora(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FKalvora"));
    setAccessibleName(QStringLiteral("Fenêtre de calcul"));
    setWindowTitle(QStringLiteral("Calcul"));
    Construire();
    // Les réglages se lisent au démarrage par le composant de la fenêtre
    // principale ; la fenêtre est encore de premier niveau ici.
    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };
}

TFKalvora::~TFKalvora()
{
    // Le compteur des modifications par bouton est commun à tous les
    // contrôleurs : un glisser interrompu ne doit pas le laisser levé.
    if (FDeplacement && !FDeplacement->termine)
        AbandonDeplacementCharge();
    if (&FenetreCalcul() == this)
        InstallerFenetreCalcul(nullptr);
}

void TFKalvora::Construire()
{
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(2);

    // Repère
    PnRepere = new QWidget(this);
    PnRepere->setObjectName(QStringLiteral("PnRepere"));
    auto* lRepere = new QHBoxLayout(PnRepere);
    lRepere->setContentsMargins(4, 2, 4, 2);
    auto* lbRepere = Etiquette(QStringLiteral(" Repère :"), PnRepere, QStringLiteral("LbRepere"));
    GEdRepere = new TdcGenEdit(PnRepere);
    Nommer(GEdRepere, QStringLiteral("GEdRepere"), QStringLiteral("Repère"));
    GEdRepere->SetGE_TypeVal(_string);
    GEdRepere->SetGE_ValMin(QStringLiteral("_"));
    GEdRepere->SetURtext(QStringLiteral("GEdRepere"));
    lbRepere->setBuddy(GEdRepere);
    lRepere->addWidget(lbRepere);
    lRepere->addWidget(GEdRepere, 1);
    principal->addWidget(PnRepere);

    SplitterH = new QSplitter(Qt::Horizontal, this);
    SplitterH->setObjectName(QStringLiteral("SplitterH"));
    SplitterH->setHandleWidth(4);
    SplitterH->setChildrenCollapsible(false);
    SplitterH->setStyleSheet(QStringLiteral("QSplitter#SplitterH::handle { background: lime; }"));
    principal->addWidget(SplitterH, 1);

    // Données, à gauche
    PnData = new QWidget(SplitterH);
    PnData->setObjectName(QStringLiteral("PnData"));
    PnData->setMinimumWidth(200);
    auto* lData = new QVBoxLayout(PnData);
    lData->setContentsMargins(2, 0, 2, 0);
    lData->setSpacing(2);

    SplitterV = new QSplitter(Qt::Vertical, PnData);
    SplitterV->setObjectName(QStringLiteral("SplitterV"));
    SplitterV->setHandleWidth(4);
    SplitterV->setChildrenCollapsible(false);
    lData->addWidget(SplitterV, 1);

    auto* saisie = new QWidget(SplitterV);
    saisie->setObjectName(QStringLiteral("PnSaisie"));
    auto* lSaisie = new QVBoxLayout(saisie);
    lSaisie->setContentsMargins(0, 0, 0, 0);
    lSaisie->setSpacing(2);

    PnGlb = new QWidget(saisie);
    PnGlb->setObjectName(QStringLiteral("PnGlb"));
    auto* lGlb = new QGridLayout(PnGlb);
    lGlb->setContentsMargins(2, 2, 2, 2);
    auto* lbPrec = Etiquette(QStringLiteral("Précision :"), PnGlb, QStringLiteral("LbPrec"));
    GedPrec = new TdcGenEdit(PnGlb);
    Nommer(GedPrec, QStringLiteral("GedPrec"), QStringLiteral("Précision"));
    GedPrec->SetGE_TypeVal(_double);
    GedPrec->SetGE_ChnFrmt(QStringLiteral("%.0f"));
    GedPrec->SetGE_CoefAff(10000.0);
    GedPrec->SetGE_ValMin(RegleChamp(TChampFiche::Precision).min);
    GedPrec->SetGE_ValMax(RegleChamp(TChampFiche::Precision).max);
    GedPrec->SetURtext(QStringLiteral("GedPrec"));
    lbPrec->setBuddy(GedPrec);
    auto* lbPrecUnite = Etiquette(QStringLiteral("/10 000 è"), PnGlb, QStringLiteral("LbPrecUnite"));
    auto* lbIter = Etiquette(QStringLiteral("Nb.Max.Iter. :"), PnGlb, QStringLiteral("LbMaxIter"));
    GedMaxIter = new TdcGenEdit(PnGlb);
    Nommer(GedMaxIter, QStringLiteral("GedMaxIter"), QStringLiteral("Nombre maximal d'itérations"));
    GedMaxIter->SetGE_TypeVal(_integer);
    GedMaxIter->SetGE_ValMin(RegleChamp(TChampFiche::MaxIter).min);
    GedMaxIter->SetGE_ValMax(RegleChamp(TChampFiche::MaxIter).max);
    GedMaxIter->SetGE_FltrChars(fcAllowed);
    GedMaxIter->SetGE_FltrCharsList(QStringLiteral("-+0123456789"));
    GedMaxIter->SetURtext(QStringLiteral("GedMaxIter"));
    lbIter->setBuddy(GedMaxIter);
    lGlb->addWidget(lbPrec, 0, 0);
    lGlb->addWidget(GedPrec, 0, 1);
    lGlb->addWidget(lbPrecUnite, 0, 2);
    lGlb->addWidget(lbIter, 1, 0);
    lGlb->addWidget(GedMaxIter, 1, 1);
    lGlb->setColumnStretch(1, 1);
    lSaisie->addWidget(PnGlb);

    PnCoo = new QWidget(saisie);
    PnCoo->setObjectName(QStringLiteral("PnCoo"));
    auto* lCoo = new QVBoxLayout(PnCoo);
    lCoo->setContentsMargins(2, 2, 2, 2);
    lCoo->setSpacing(0);
    const QStringList consignes = {
        QStringLiteral("Entrez les coordonnées des points (en m),"),
        QStringLiteral("dans le sens des aiguilles d'une montre"),
        QStringLiteral("X Y, séparés par un ou des blancs"),
        QStringLiteral("un ; débute la zone commentaire"),
        QStringLiteral("ex : 33 1.5 ; 1er point (X=33, Y=1.5)"),
    };
    for (int i = 0; i < consignes.size(); ++i) {
        auto* l = Etiquette(consignes[i], PnCoo, QStringLiteral("LbCoo%1").arg(i + 1));
        l->setAlignment(Qt::AlignHCenter);
        lCoo->addWidget(l);
    }
    MmCoo = new TdcMemo(PnCoo);
    Nommer(MmCoo, QStringLiteral("MmCoo"), QStringLiteral("Coordonnées des points"),
           QStringLiteral("coordonnées des points du contour ; l'origine est au point d'application du torseur"));
    MmCoo->setToolTip(QStringLiteral("coordonnées des points du contour ; l'origine est au point d'application du torseur"));
    MmCoo->setFont(PoliceFixe());
    MmCoo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MmCoo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmCoo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmCoo->SetURtext(QStringLiteral("dcMemo1"));
    // Tab quitte les coordonnées (une tabulation s'y lirait comme un blanc) ;
    // Ctrl+Tab aussi, comme dans tout mémo de la fenêtre.
    MmCoo->setTabChangesFocus(true);
    // Sur un écran bas (portable), la liste des résultats cède la place :
    // les coordonnées, que l'on tape, gardent quatre lignes visibles.
    MmCoo->setMinimumHeight(LignesCoordonneesMin * QFontMetrics(MmCoo->font()).lineSpacing() + 2 * MmCoo->frameWidth()
                            + MmCoo->horizontalScrollBar()->sizeHint().height() + 2 * 4);
    lCoo->addWidget(MmCoo, 1);
    // Un dessin DXF déposé sur les coordonnées s'importe.
    MmCoo->viewport()->installEventFilter(this);
    BtCollerCoo = new QPushButton(QStringLiteral("Coller depuis tableur"), PnCoo);
    Nommer(BtCollerCoo, QStringLiteral("BtCollerCoo"), QStringLiteral("Coller depuis tableur"),
           QStringLiteral("Accepte séparateurs TAB et espaces"));
    BtCollerCoo->setToolTip(QStringLiteral("Accepte séparateurs TAB et espaces"));
    BtCollerCoo->setFocusPolicy(Qt::TabFocus);
    lCoo->addWidget(BtCollerCoo);
    lSaisie->addWidget(PnCoo, 1);

    PnTorseur = new QWidget(saisie);
    PnTorseur->setObjectName(QStringLiteral("PnTorseur"));
    auto* lTors = new QGridLayout(PnTorseur);
    lTors->setContentsMargins(2, 2, 2, 2);
    lTors->setVerticalSpacing(1);
    auto* titreTors = Etiquette(QStringLiteral("TORSEUR DES EFFORTS"), PnTorseur, QStringLiteral("LbTorseur"));
    titreTors->setAlignment(Qt::AlignHCenter);
    lTors->addWidget(titreTors, 0, 0, 1, 2);
    struct Champ {
        TdcGenEdit** champ;
        const char* nom;
        const char* etiquette;
        const char* accessible;
        const char* undo;
    };
    const Champ champs[] = {
        {&GEdN, "GEdN", "N (kN) =", "N (kN)", "dcGenEdit1"},
        {&GEdMx, "GEdMx", "Mx (kNm) =", "Mx (kNm)", "dcGenEdit2"},
        {&GEdMy, "GEdMy", "My (kNm) =", "My (kNm)", "dcGenEdit3"},
    };
    int ligne = 1;
    for (const Champ& c : champs) {
        auto* l = Etiquette(QString::fromUtf8(c.etiquette), PnTorseur,
                            QStringLiteral("Lb") + QString::fromLatin1(c.nom).mid(3));
        auto* e = new TdcGenEdit(PnTorseur);
        Nommer(e, QString::fromLatin1(c.nom), QString::fromUtf8(c.accessible));
        e->SetGE_TypeVal(_double);
        e->SetGE_ChnFrmt(QStringLiteral("%.2f"));
        e->SetGE_FltrUpLo(ulUPcase);
        e->SetGE_FltrChars(fcAllowed);
        e->SetGE_FltrCharsList(QStringLiteral("-+.0123456789E"));
        e->SetURtext(QString::fromLatin1(c.undo));
        l->setBuddy(e);
        lTors->addWidget(l, ligne, 0);
        lTors->addWidget(e, ligne, 1);
        *c.champ = e;
        ++ligne;
    }
    // La bulle d'abord : les bornes la complètent de leur ligne.
    GEdN->SetHint(QStringLiteral("valeur >0, minimum 1kN"));
    for (const auto& [champ, e] : {std::pair{TChampFiche::N, GEdN}, std::pair{TChampFiche::Mx, GEdMx},
                                   std::pair{TChampFiche::My, GEdMy}}) {
        e->SetGE_ValMin(RegleChamp(champ).min);
        e->SetGE_ValMax(RegleChamp(champ).max);
    }
    PnTorseur->setFixedHeight(std::max(75, PnTorseur->sizeHint().height()));
    lSaisie->addWidget(PnTorseur);
    // Au clavier, les données dans l'ordre où on les tape : repère, précision,
    // itérations, contour, puis le torseur ; le bouton de collage après.
    const QList<QWidget*> ordre = {GEdRepere, GedPrec, GedMaxIter, MmCoo, GEdN, GEdMx, GEdMy, BtCollerCoo};
    for (int i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);

    PnResult = new QWidget(SplitterV);
    PnResult->setObjectName(QStringLiteral("PnResult"));
    PnResult->setMinimumHeight(HauteurPnResultMin);
    auto* lRes = new QVBoxLayout(PnResult);
    lRes->setContentsMargins(0, 0, 0, 0);
    lRes->setSpacing(1);
    lRes->addWidget(Etiquette(QStringLiteral("RESULTATS (x y contrainte MPa)"), PnResult,
                              QStringLiteral("LbResultats")));
    M = new TListeResultats(PnResult);
    Nommer(M, QStringLiteral("M"), QStringLiteral("Résultats"),
           QStringLiteral("coordonnées des points du contour comprimé, suivi de la contrainte en MPa"));
    M->setToolTip(QStringLiteral("coordonnées des points du contour comprimé, suivi de la contrainte en MPa"));
    M->setFont(PoliceFixe());
    M->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lRes->addWidget(M, 1);
    SplitterV->setStretchFactor(0, 1);
    SplitterV->setStretchFactor(1, 0);

    // Dessin, à droite
    PnImg = new QWidget(SplitterH);
    PnImg->setObjectName(QStringLiteral("PnImg"));
    PnImg->setAutoFillBackground(true);
    {
        QPalette pal = PnImg->palette();
        pal.setColor(QPalette::Window, Qt::white);
        PnImg->setPalette(pal);
    }
    auto* lImg = new QVBoxLayout(PnImg);
    lImg->setContentsMargins(0, 0, 0, 0);
    lImg->setSpacing(0);
    auto* barre = new QWidget(PnImg);
    barre->setObjectName(QStringLiteral("PnBarreDessin"));
    auto* lBarre = new QHBoxLayout(barre);
    lBarre->setContentsMargins(4, 2, 4, 2);
    lBarre->addWidget(Etiquette(QStringLiteral("Pressions en MPa"), barre, QStringLiteral("LbPressions")));
    CkBxNoDessCtr = new QCheckBox(QStringLiteral("ne pas dessiner les contraintes"), barre);
    Nommer(CkBxNoDessCtr, QStringLiteral("CkBxNoDessCtr"), QStringLiteral("ne pas dessiner les contraintes"));
    lBarre->addWidget(CkBxNoDessCtr);
    CkBxDessNoyau = new QCheckBox(QStringLiteral("dessiner le noyau central"), barre);
    Nommer(CkBxDessNoyau, QStringLiteral("CkBxDessNoyau"), QStringLiteral("dessiner le noyau central"),
           QStringLiteral("Ctrl + glisser la croix de la charge la déplace"));
    CkBxDessNoyau->setToolTip(QStringLiteral("Ctrl + glisser la croix de la charge la déplace"));
    // La case ne doit pas élargir le minimum du dessin (la largeur des
    // données en dépend) : faute de place, son texte est coupé, la case
    // reste.
    CkBxDessNoyau->setMinimumWidth(CkBxDessNoyau->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4);
    lBarre->addWidget(CkBxDessNoyau);
    lBarre->addStretch(1);
    BtRaffAffi = new QPushButton(QStringLiteral("Rafraichir"), barre);
    Nommer(BtRaffAffi, QStringLiteral("BtRaffAffi"), QStringLiteral("Rafraichir"));
    lBarre->addWidget(BtRaffAffi);
    lImg->addWidget(barre);
    pb = new TBoiteDessin(PnImg);
    Nommer(pb, QStringLiteral("pb"), QStringLiteral("Dessin de la section"));
    lImg->addWidget(pb, 1);
    SplitterH->setStretchFactor(0, 0);
    SplitterH->setStretchFactor(1, 1);

    // Ligne d'état
    PnInfo = new QWidget(this);
    PnInfo->setObjectName(QStringLiteral("PnInfo"));
    auto* lInfo = new QHBoxLayout(PnInfo);
    lInfo->setContentsMargins(4, 1, 4, 1);
    LbInfo = new QLabel(PnInfo);
    Nommer(LbInfo, QStringLiteral("LbInfo"), QStringLiteral("Ligne d'état"));
    {
        QFont f(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
        LbInfo->setFont(f);
        QPalette pal = LbInfo->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        LbInfo->setPalette(pal);
    }
    LbInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LbInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lInfo->addWidget(LbInfo, 1);
    BtResulPP = new QPushButton(QStringLiteral("Résultats==>PP"), PnInfo);
    Nommer(BtResulPP, QStringLiteral("BtResulPP"), QStringLiteral("Résultats vers le presse-papiers"));
    BtTracePP = new QPushButton(QStringLiteral("Tracé==>PP"), PnInfo);
    Nommer(BtTracePP, QStringLiteral("BtTracePP"), QStringLiteral("Tracé vers le presse-papiers"));
    lInfo->addWidget(BtResulPP);
    lInfo->addWidget(BtTracePP);
    principal->addWidget(PnInfo);

    SetLargeurPnData(LargeurPnDataDefaut());
    SetHauteurPnResult(HauteurPnResultDefaut());
    resize(760, 560);

    // Les gestionnaires montrent leurs erreurs : aucune ne doit passer dans
    // la boucle d'événements.
    auto garde = [](const std::function<void()>& f) {
        return [f] {
            try {
                f();
            } catch (const std::exception& e) {
                Interaction().Message(QString::fromUtf8(e.what()));
            }
        };
    };
    pb->OnPaint = [this](QPainter& p) {
        FEtiquettes = DessinerSection(p, DADessine(), pb->width(), pb->height(), CkBxNoDessCtr->isChecked(),
                                      NoyauDessine());
        // Les contraintes écrites, plus forte d'abord : ce que le dessin dit
        // à qui ne le voit pas.
        QStringList textes;
        for (const TEtiquetteContrainte& e : FEtiquettes)
            textes << e.texte;
        pb->setAccessibleDescription(textes.isEmpty() ? QString()
                                                      : QStringLiteral("contraintes écrites (MPa) : ")
                                                            + textes.join(QStringLiteral(" ; ")));
    };
    pb->OnClick = garde([this] { pbClick(); });
    pb->OnDebutGlisser = [this](QPoint pixel) {
        try {
            return DebutDeplacementCharge(pixel);
        } catch (const std::exception& e) {
            Interaction().Message(QString::fromUtf8(e.what()));
            return false;
        }
    };
    pb->OnGlisser = [this, garde](QPoint pixel) { garde([this, pixel] { DeplacementCharge(pixel); })(); };
    pb->OnFinGlisser = [this, garde](QPoint pixel) {
        garde([this, pixel] { FinDeplacementCharge(pixel); })();
    };
    pb->OnAbandonGlisser = garde([this] { AbandonDeplacementCharge(); });
    connect(CkBxDessNoyau, &QCheckBox::clicked, this, garde([this] {
                pbClick();
                MajStatut();
            }));
    connect(BtRaffAffi, &QPushButton::clicked, this, garde([this] { pbClick(); }));
    connect(CkBxNoDessCtr, &QCheckBox::clicked, this, garde([this] { pbClick(); }));
    connect(BtCollerCoo, &QPushButton::clicked, this, garde([this] { BtCollerCooClick(); }));
    connect(BtResulPP, &QPushButton::clicked, this, garde([this] { BtResulPPClick(); }));
    connect(BtTracePP, &QPushButton::clicked, this, garde([this] { BtTracePPClick(); }));
}

void TFKalvora::LierControleur(TDataControl* DC)
{
    FDC = DC;
    for (TdcGenEdit* e : {GEdRepere, GedPrec, GedMaxIter, GEdN, GEdMx, GEdMy})
        e->SetDataControl(DC);
    MmCoo->SetDataControl(DC);
}

int TFKalvora::LargeurPnData() const
{
    return SplitterH->sizes().value(0);
}

int TFKalvora::HauteurPnResult() const
{
    return SplitterV->sizes().value(1);
}

void TFKalvora::SetLargeurPnData(int largeur)
{
    const int total = std::max(SplitterH->width(), largeur + 300);
    SplitterH->setSizes({largeur, std::max(50, total - largeur)});
    PnData->resize(largeur, PnData->height());
}

void TFKalvora::SetHauteurPnResult(int hauteur)
{
    const int total = std::max(SplitterV->height(), hauteur + 350);
    SplitterV->setSizes({std::max(50, total - hauteur), hauteur});
}

int TFKalvora::LargeurPnDataDefaut() const
{
    // De quoi lire les consignes et une ligne entière de la liste des
    // contraintes (colonne des contraintes comprise), 250 pixels au moins.
    const int marges = 2 * M->frameWidth() + M->verticalScrollBar()->sizeHint().width() + 2 * 4 + 2;
    const int liste = M->fontMetrics().horizontalAdvance(QString(CaracteresListe, QLatin1Char('0')))
                      + marges + PnData->layout()->contentsMargins().left()
                      + PnData->layout()->contentsMargins().right();
    return std::max({LargeurPnDataMin, PnData->sizeHint().width(), liste});
}

int TFKalvora::HauteurPnResultDefaut() const
{
    // Le titre, puis treize lignes de la liste au-dessus de sa barre de
    // défilement ; huit sur un écran bas (portable de 768 pixels) : les
    // coordonnées, au-dessus, gagnent les cinq autres.
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const int nb = ecran && ecran->availableGeometry().height() < HauteurEcranBas ? LignesListeEcranBas : LignesListe;
    const int lignes = nb * M->fontMetrics().lineSpacing() + 2 * M->frameWidth()
                       + M->horizontalScrollBar()->sizeHint().height() + 2 * 4;
    const int titre = PnResult->layout()->itemAt(0)->sizeHint().height() + PnResult->layout()->spacing();
    return std::max(HauteurPnResultMin, titre + lignes);
}

void TFKalvora::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FPageVue = true;
}

void TFKalvora::WRChargeReg()
{
    CkBxDessNoyau->setChecked(WR->GetLong(QStringLiteral("DessinerNoyau"), 0) != 0);
    // Une taille rangée sous le minimum (celle d'un panneau jamais montré)
    // est ignorée : la taille par défaut la remplace.
    const int largeur = WR->GetLong(QStringLiteral("PnDataWidth"), 0);
    SetLargeurPnData(largeur >= LargeurPnDataMin ? largeur : LargeurPnDataDefaut());
    const int hauteur = WR->GetLong(QStringLiteral("PnResultHeight"), 0);
    SetHauteurPnResult(hauteur >= HauteurPnResultMin ? hauteur : HauteurPnResultDefaut());
}

void TFKalvora::WRRangeReg()
{
    // Une page jamais montrée n'a pas été mise en page : ses tailles ne
    // disent rien, celles qui sont rangées restent.
    if (FPageVue) {
        WR->PutLong(QStringLiteral("PnDataWidth"), LargeurPnData());
        WR->PutLong(QStringLiteral("PnResultHeight"), HauteurPnResult());
    }
    WR->PutLong(QStringLiteral("DessinerNoyau"), CkBxDessNoyau->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------- Échanges avec l'enregistrement

void TFKalvora::MontrerDonnees(TDonneesAppli& DA)
{
    // Un nombre tapé qui ne se lit pas (1E400, champ vidé) n'a rien changé au
    // calcul ; quand ce même calcul est remontré, le champ garde le texte
    // tapé, en rouge : y remettre l'ancienne valeur la ferait passer pour
    // admise.
    const bool memeCalcul = FDAactif == &DA;
    const auto saisieIllisible = [memeCalcul](const TdcGenEdit* e) -> std::optional<QString> {
        if (memeCalcul && !e->AffichageMultiple() && !e->FtradOk)
            return e->ReadText();
        return std::nullopt;
    };
    const auto garder = [](TdcGenEdit* e, const std::optional<QString>& texte) {
        if (texte)
            e->TCustomGenEdit::TypeText(*texte);
    };
    const std::optional<QString> maxIter = saisieIllisible(GedMaxIter), prec = saisieIllisible(GedPrec),
                                 n = saisieIllisible(GEdN), mx = saisieIllisible(GEdMx),
                                 my = saisieIllisible(GEdMy);
    FDAactif = &DA;
    // Le calcul montré reprend le dessin à la copie d'un glisser terminé.
    if (FDeplacement && FDeplacement->termine)
        FDeplacement.reset();
    pb->Invalider();
    GEdRepere->AfficherValeurS(DA.Repere);
    GedMaxIter->AfficherValeurI(DA.Data.maxiter);
    garder(GedMaxIter, maxIter);
    GedPrec->AfficherValeurD(DA.Data.precision);
    garder(GedPrec, prec);
    MmCoo->AfficherValeur(DA.Data.txtcoo);
    GEdN->AfficherValeurD(DA.Data.TN);
    garder(GEdN, n);
    GEdMx->AfficherValeurD(DA.Data.TMx);
    garder(GEdMx, mx);
    GEdMy->AfficherValeurD(DA.Data.TMy);
    garder(GEdMy, my);
}

void TFKalvora::LireChamps(TDonneesAppli& DA)
{
    GEdRepere->LireValeurS(DA.Repere);
    GedMaxIter->LireValeurI(DA.Data.maxiter);
    GedPrec->LireValeurD(DA.Data.precision);
    MmCoo->LireValeur(DA.Data.txtcoo);
    GEdN->LireValeurD(DA.Data.TN);
    GEdMx->LireValeurD(DA.Data.TMx);
    GEdMy->LireValeurD(DA.Data.TMy);
}

bool TFKalvora::ChampValide(TChampFiche champ)
{
    switch (champ) {
    case TChampFiche::MaxIter:
        return ChampOK(GedMaxIter);
    case TChampFiche::Precision:
        return ChampOK(GedPrec);
    case TChampFiche::N:
        return ChampOK(GEdN);
    case TChampFiche::Mx:
        return ChampOK(GEdMx);
    case TChampFiche::My:
        return ChampOK(GEdMy);
    }
    return false;
}

void TFKalvora::AfficherResultats(const QString& texte)
{
    // La liste ne met en page que ses lignes visibles : même celle d'une
    // section de milliers de sommets suit la souris pendant un glisser.
    M->SetTexte(texte);
}

void TFKalvora::AfficherStatut(const QString& texte)
{
    FStatut = texte;
    MajStatut();
}

void TFKalvora::MajStatut()
{
    QString texte = FStatut;
    const TDonneesAppli* DA = DADessine();
    // Après une solution, la part comprimée de la section suit le texte du
    // calcul (pas un message montré depuis, tel un déplacement refusé).
    if (DA && DA->Data.section_ok && DA->Data.calcul_ok && !texte.isEmpty() && texte == FStatutCalcul)
        texte += TexteZoneComprimee(SyntheseCalcul(*DA));
    if (CkBxDessNoyau->isChecked() && DA && DA->Data.section_ok && DA->Data.calcul_ok
        && DA->Data.exc_ok) {
        const TNoyauCentral* noyau = NoyauDessine();
        if (noyau && noyau->Contient(TV2R(DA->Data.exc_x, DA->Data.exc_y)))
            texte += (texte.isEmpty() ? QString() : QStringLiteral(" ; ")) + TexteChargeDansNoyau();
    }
    LbInfo->setText(texte);
    LbInfo->setAccessibleDescription(texte);
    // Rouge pour un échec seulement : une solution s'écrit dans la couleur
    // normale du texte.
    QPalette pal = LbInfo->palette();
    pal.setColor(QPalette::WindowText, FStatut.startsWith(QStringLiteral("Solution trouvée"))
                                           ? palette().color(QPalette::WindowText)
                                           : QColor(Qt::red));
    LbInfo->setPalette(pal);
}

void TFKalvora::RedessinerSection()
{
    // Le calcul se termine toujours ici : sa ligne d'état est celle montrée.
    FStatutCalcul = FStatut;
    // Fin d'un calcul (ou sa validation) : la mention du noyau suit.
    MajStatut();
    pb->Invalider();
}

void TFKalvora::MarquerCoordonnees(bool refuse)
{
    // Même rouge que les champs typés refusés.
    QPalette p = MmCoo->palette();
    const QColor fond = refuse ? GEdN->GE_ColorErr() : QApplication::palette(MmCoo).color(QPalette::Base);
    for (const auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(groupe, QPalette::Base, fond);
    MmCoo->setPalette(p);
    FCooRefusees = refuse;
}

bool TFKalvora::CoordonneesRefusees() const
{
    return FCooRefusees;
}

void TFKalvora::Oublier(const TDonneesAppli* DA)
{
    if (FDeplacement && (!DA || DA == FDeplacement->source)) {
        if (!FDeplacement->termine)
            AbandonDeplacementCharge();
        FDeplacement.reset();
    }
    if (!DA || DA == FDAactif) {
        FDAactif = nullptr;
        pb->Invalider();
    }
}

// ---------------------------------------------------------------- Noyau et charge

const TDonneesAppli* TFKalvora::DADessine() const
{
    if (FDeplacement)
        return &FDeplacement->copie;
    return FDAactif;
}

const TNoyauCentral* TFKalvora::NoyauDessine()
{
    const TDonneesAppli* DA = DADessine();
    if (!CkBxDessNoyau->isChecked() || !DA || !DA->Data.section_ok)
        return nullptr;
    // Le noyau ne dépend que des contours, lus du texte : même texte, même
    // noyau (un glisser recalcule la charge, jamais la section).
    if (!FNoyauCalcule || !FNoyau || FNoyauTexte != DA->Data.txtcoo) {
        FNoyau = std::make_unique<TNoyauCentral>(TNoyauCentral::Calculer(DA->Data.contours));
        FNoyauTexte = DA->Data.txtcoo;
        FNoyauCalcule = true;
    }
    return FNoyau.get();
}

bool TFKalvora::DebutDeplacementCharge(QPoint pixel)
{
    if (FDeplacement && !FDeplacement->termine)
        return false;
    if (FDC) {
        // Une saisie en cours est enregistrée, et le calcul montré refait
        // avec elle, avant d'en faire la copie.
        FDC->EnregistrerChangements();
        if (FDC->DemandeRaff())
            FDC->Rafraichir();
    }
    TDonneesAppli* DA = FDAactif;
    if (!DA || !DA->Data.section_ok || !DA->Data.exc_ok || DA->Data.TN == 0.0)
        return false;
    const TData& d = DA->Data;
    const TContours& c = d.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, pb->width(), pb->height());
    if (!cadre.Valide)
        return false;
    const QPoint croix = cadre.Pixel(d.exc_x, d.exc_y);
    if (std::abs(pixel.x() - croix.x()) > PriseCroix || std::abs(pixel.y() - croix.y()) > PriseCroix)
        return false;
    for (TdcGenEdit* champ : {GedMaxIter, GedPrec, GEdN, GEdMx, GEdMy}) {
        if (!champ->ValOK()) {
            AfficherStatut(QStringLiteral("déplacement de la charge impossible : le champ %1 n'est pas valide")
                               .arg(champ->accessibleName()));
            return false;
        }
    }
    // Plusieurs calculs sélectionnés reçoivent les mêmes moments : ce n'est
    // le même point de passage que si leurs N sont égaux. Les objets édités
    // ne sont des onglets que quand une barre d'onglets les donne.
    if (FDC && FDC->TabControl()) {
        for (void* o : FDC->ObjetsAEditer()) {
            const auto* calcul = dynamic_cast<const TCalcul*>(static_cast<TObjTab*>(o));
            if (calcul && calcul->DAP && calcul->DAP->Data.TN != d.TN) {
                AfficherStatut(QStringLiteral(
                    "déplacement de la charge refusé : les calculs sélectionnés n'ont pas le même "
                    "effort normal N"));
                return false;
            }
        }
    }
    auto dep = std::make_unique<TDeplacement>();
    dep->copie.Data = d;
    dep->copie.Repere = DA->Repere;
    dep->source = DA;
    dep->saisie = pixel;
    dep->depart = TV2R(d.exc_x, d.exc_y);
    dep->mx0 = d.TMx;
    dep->my0 = d.TMy;
    dep->texteMx = GEdMx->ReadText();
    dep->texteMy = GEdMy->ReadText();
    dep->dc = FDC;
    FDeplacement = std::move(dep);
    // Aucun contrôle des changements pendant le glisser : les moments ne
    // sont lus qu'au relâchement, en un seul enregistrement.
    if (FDC)
        FDC->DebutModifParBouton(NomDeplacementCharge);
    pb->Invalider();
    return true;
}

void TFKalvora::CalculerPosition(QPoint pixel)
{
    TData& d = FDeplacement->copie.Data;
    const TContours& c = d.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, pb->width(), pb->height());
    if (!cadre.Valide)
        return;
    const QPoint q = pixel - FDeplacement->saisie;
    if (q.isNull()) {
        // Revenue à son point de départ, la charge reprend ses moments et les
        // champs leurs textes : un Ctrl + clic sans mouvement ne change rien.
        d.TMx = FDeplacement->mx0;
        d.TMy = FDeplacement->my0;
        GEdMx->TypeText(FDeplacement->texteMx);
        GEdMy->TypeText(FDeplacement->texteMy);
    } else {
        // Hors de la boîte englobante il n'y a pas de solution : la charge
        // s'y arrête.
        const double X = std::clamp(FDeplacement->depart.X + q.x() / cadre.k, c.XYmin.X, c.XYmax.X);
        const double Y = std::clamp(FDeplacement->depart.Y - q.y() / cadre.k, c.XYmin.Y, c.XYmax.Y);
        const double Mx = MomentAuCentieme(-d.TN * Y);
        const double My = MomentAuCentieme(d.TN * X);
        if (!std::isfinite(Mx) || !std::isfinite(My))
            return;
        d.TMx = Mx;
        d.TMy = My;
        GEdMx->TypeText(GEdMx->FormaterD(Mx));
        GEdMy->TypeText(GEdMy->FormaterD(My));
    }
    ChercherSolution(FDeplacement->copie, *this);
}

void TFKalvora::DeplacementCharge(QPoint pixel)
{
    if (!FDeplacement || FDeplacement->termine)
        return;
    CalculerPosition(pixel);
}

void TFKalvora::FinDeplacementCharge(QPoint pixel)
{
    TerminerDeplacement(true, pixel);
}

void TFKalvora::AbandonDeplacementCharge()
{
    TerminerDeplacement(false, QPoint());
}

void TFKalvora::TerminerDeplacement(bool valider, QPoint pixel)
{
    if (!FDeplacement || FDeplacement->termine)
        return;
    if (valider)
        CalculerPosition(pixel);
    else {
        // Les champs reprennent les textes montrés avant : rien à lire.
        GEdMx->TypeText(FDeplacement->texteMx);
        GEdMy->TypeText(FDeplacement->texteMy);
    }
    FDeplacement->termine = true;
    const QPointer<TDataControl> dc = FDeplacement->dc;
    if (dc) {
        // Les deux moments lus ensemble dans les calculs sélectionnés : un
        // seul enregistrement, comme une saisie.
        dc->FinModifParBouton();
        if (valider)
            dc->TerminerSaisie(); // même quand la fenêtre n'est pas active
        if (dc->URtext() == NomDeplacementCharge)
            dc->SetURtext(QString());
        if (!valider)
            dc->Afficher();
    }
    if (!valider)
        FDeplacement.reset();
    // Un glisser validé garde sa copie au dessin jusqu'au prochain affichage,
    // qui recalcule le calcul avec les moments lus.
    MajStatut();
    pb->Invalider();
}

// ---------------------------------------------------------------- Boutons

QString TFKalvora::TexteTableurEnCoordonnees(const QString& presse)
{
    static const QRegularExpression virguleDecimale(
        QStringLiteral("^[+-]?(\\d+,\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    QString texte = presse;
    texte.replace(QLatin1Char('\t'), QLatin1Char(' '));
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto jeton = [](QString& reste) {
        const int blanc = reste.indexOf(QLatin1Char(' '));
        QString j = blanc < 0 ? reste : reste.left(blanc);
        reste = blanc < 0 ? QString() : reste.mid(blanc + 1);
        int i = 0;
        while (i < reste.size() && reste[i].isSpace())
            ++i;
        reste = reste.mid(i);
        // Un tableur français écrit 1,5 : la grammaire des contours y lirait 1.
        if (virguleDecimale.match(j).hasMatch())
            j.replace(QLatin1Char(','), QLatin1Char('.'));
        return j;
    };
    QString resultat;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        QString ligne = brute.trimmed();
        if (ligne.isEmpty())
            continue;
        const QString x = jeton(ligne);
        const QString y = jeton(ligne);
        resultat += x + QLatin1Char(' ') + y + QStringLiteral("\r\n");
    }
    return resultat.trimmed();
}

QString TFKalvora::DessinDxfDepose(const QMimeData* donnees)
{
    if (!donnees || !donnees->hasUrls())
        return QString();
    for (const QUrl& url : donnees->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return QString();
}

bool TFKalvora::eventFilter(QObject* objet, QEvent* e)
{
    if (objet == MmCoo->viewport()
        && (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        auto* depot = static_cast<QDropEvent*>(e);
        const QString chemin = DessinDxfDepose(depot->mimeData());
        if (!chemin.isEmpty() && FDAactif) {
            depot->acceptProposedAction();
            // Hors du glisser-déposer : l'import ouvre des boîtes modales.
            if (e->type() == QEvent::Drop)
                QTimer::singleShot(0, this, [this, chemin] {
                    try {
                        ImporterContourDxf(chemin);
                    } catch (const std::exception& ex) {
                        Interaction().Message(QString::fromUtf8(ex.what()));
                    }
                });
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

bool TFKalvora::ImporterContourDxf(const QString& cheminDonne)
{
    if (!FDAactif)
        return false;
    // Ce qui est en cours de saisie est enregistré avant : l'import reste
    // une annulation à lui seul.
    if (FDC)
        FDC->EnregistrerChangements();
    QString chemin = cheminDonne;
    if (chemin.isEmpty())
        chemin = Interaction().NomFichierOuvrir(QStringLiteral("Importer un contour DXF"), FDossierDxf,
                                                QStringLiteral("dessins DXF (*.dxf)|*.dxf|tous fichiers (*.*)|*.*"));
    if (chemin.isEmpty())
        return false;
    FDossierDxf = QFileInfo(chemin).absolutePath();

    TDessinDxf dessin;
    QString erreur, unite;
    if (!LireFichierDxf(chemin, dessin, erreur) || !UniteDessinDxf(dessin, unite, erreur)) {
        Interaction().Message(QStringLiteral("Import DXF impossible : ") + erreur);
        return false;
    }
    TFImportDxf boite(window(), QFileInfo(chemin).fileName(), dessin, unite);
    if (boite.exec() != QDialog::Accepted)
        return false;
    const TResultatImportDxf r = ImporterDxf(dessin, boite.Options());
    if (!r.Ok) {
        Interaction().Message(QStringLiteral("Import DXF impossible : ") + r.Erreur);
        return false;
    }
    QString actuel;
    MmCoo->LireValeur(actuel);
    if ((MmCoo->AffichageMultiple() || !actuel.trimmed().isEmpty() || !FDAactif->Data.txtcoo.trimmed().isEmpty())
        && !Interaction().QuestionOuiNon(
            QStringLiteral("Remplacer les coordonnées par les contours de %1 ?").arg(QFileInfo(chemin).fileName())))
        return false;
    MmCoo->TypeText(r.Texte);
    // Juste après les boîtes, la fenêtre n'est pas toujours redevenue
    // active, ce que l'enregistrement de la saisie demande : il est fait ici
    // sans cette condition.
    if (FDC)
        FDC->TerminerSaisie();
    if (!r.Avertissement.isEmpty())
        Interaction().Message(QStringLiteral("%1 contour(s) importé(s) ; %2.").arg(r.NbContours).arg(r.Avertissement));
    return true;
}

void TFKalvora::BtCollerCooClick()
{
    const QString presse = QGuiApplication::clipboard()->text();
    MmCoo->TypeText(TexteTableurEnCoordonnees(presse));
}

void TFKalvora::pbClick()
{
    if (FDC)
        FDC->EnregistrerChangements();
    pb->Invalider();
}

bool TFKalvora::BtResulPPClick()
{
    if (!FDAactif)
        return false;
    const QString nomtab = FDAactif->Calcul_ ? FDAactif->Calcul_->nomtab : QString();
    QString note = TexteNdc(nomtab, *FDAactif);
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QGuiApplication::clipboard()->setText(note);
    return true;
}

bool TFKalvora::BtTracePPClick()
{
    // Les pixels tels qu'ils sont à l'écran, à la résolution de l'écran.
    const QImage image = pb->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QString erreur;
    if (!EncoderJpeg(image, jpeg, erreur)) {
        Interaction().Message(erreur);
        return false;
    }
    auto* donnees = new QMimeData;
    donnees->setData(QStringLiteral("image/jpeg"), jpeg);
    donnees->setImageData(QImage::fromData(jpeg, "JPEG"));
    QGuiApplication::clipboard()->setMimeData(donnees);
    return true;
}
