/*
 * Shows a list of typed parameters under a one-column header, and lets the user edit each value
 * with the editor that fits its type. The header's section width splits each row into label and
 * value. The row painter reads that width on every paint, and the registry hooks save and restore
 * it. Preparer keeps each parameter line in FParams, while the values stay in one U+0001-separated
 * string in which field i belongs to row i. An edit goes from EditerLigne through Editer to a
 * type-specific editor, which writes back through a reference and returns true only when the value
 * must be replaced. EditerParametres runs the whole sequence: restore the width, prepare, exec,
 * copy the values back on OK, then store the width.
 */
#include "ui/UConfig.h"

#include "docs/CDocFich.h"
#include "settings/CwinReg.h"
#include "ui/UInteractionQt.h"
#include "ui/USelListe.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <QPrinterInfo>

#include <cstdlib>
#include <exception>

namespace {

// Separates the fields of one parameter line, and also separates the values, one value per
// parameter line in the same order.
const QChar SepChamps(0x0001);
// The parameter list and the error message share this label, so the message names the field as the
// user saw it.
const QString LibelleDelaiCopieAuto = QStringLiteral("copie automatique toutes les (minutes, 1 à 60)");
const QString CRLF = QStringLiteral("\r\n");
// Row height in pixels, used both for each item's size hint and for the painter's sizeHint, so
// that uniform item sizes hold.
constexpr int HauteurLigne = 18;

QStringList ImprimantesInstallees()
{
    return QPrinterInfo::availablePrinterNames();
}

// A function-local static that starts as the Qt printer enumeration; InstallerListeImprimantes
// replaces it and hands back the previous one.
TFConfig::TListeImprimantes& ListeImprimantes()
{
    static TFConfig::TListeImprimantes liste = ImprimantesInstallees;
    return liste;
}

// Types 1 (folder), 2 (full file path), 6 (file name) and 8 (printer) have a picker; « Rechercher
// » is enabled only for these, and « Modifier » edits them as raw text.
bool TypeAvecRecherche(QChar type)
{
    return type == QLatin1Char('1') || type == QLatin1Char('2') || type == QLatin1Char('6')
           || type == QLatin1Char('8');
}

// Dessin d'une ligne : le libellé jusqu'à la limite de la colonne de l'en-
// tête, la valeur au-delà (un rectangle de la couleur pour le type 7).
class TDessinLigne : public QStyledItemDelegate {
public:
    explicit TDessinLigne(TFConfig* fenetre)
        : QStyledItemDelegate(fenetre)
        , F(fenetre)
    {
    }

    // Type "0" rows draw the label across the whole width with no value. Other rows indent the
    // label 10 px and clip it to the header section, then draw the value from the section edge to
    // the right. With r.left() 0 and a section of 80, the label box starts at x 10 with width 70,
    // and the value box starts at x 80.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int i = index.row();
        const QRect r = option.rect;
        const bool choisi = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(r, choisi ? pal.highlight() : pal.base());
        p->setPen(choisi ? pal.highlightedText().color() : pal.text().color());
        const QString type = F->TypeLigne(i);
        const int limite = r.left() + F->Limite();
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (type == QStringLiteral("0")) {
            p->drawText(QRect(r.left(), r.top(), r.width(), r.height()), flags, F->LibelleLigne(i));
        } else {
            // qMax keeps the width at zero when the section is narrower than the 10 px indent.
            const QRect libelle(r.left() + 10, r.top(), qMax(0, limite - r.left() - 10), r.height());
            p->setClipRect(libelle);
            p->drawText(libelle, flags, F->LibelleLigne(i));
            // Clipping is turned off before the value is drawn, so the colour swatch, which sets
            // no clip of its own, is not cut to the label box.
            p->setClipping(false);
            const QRect valeur(limite, r.top(), qMax(0, r.right() + 1 - limite), r.height());
            if (type == QStringLiteral("7")) {
                // The value is a packed colour integer; the 2 px inset leaves a border of the row
                // background around the swatch.
                p->fillRect(valeur.adjusted(2, 2, -2, -2), CouleurDeValeur(F->ValeurLigne(i)));
            } else {
                p->setClipRect(valeur);
                p->drawText(valeur.adjusted(3, 0, 0, 0), flags, F->ValeurLigne(i));
            }
        }
        // Pairs with save() so that the pen and clip set for this row do not leak into the next
        // one.
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Preferred width: the label column plus 100 px for the value.
        return {F->Limite() + 100, HauteurLigne};
    }

private:
    TFConfig* F;
};

// autoDefault is off so that Enter goes only to BtOK, which is made the default button.
QPushButton* Bouton(QWidget* parent, const QString& nom, const QString& texte, const QString& accessible)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- Couleurs

QColor CouleurDeValeur(const QString& valeur)
{
    bool ok = false;
    // Reads the value as a base-10 integer with red in the low byte. "255" gives red 255, "65280"
    // gives green 255, "16711680" gives blue 255; the masks ignore bits above 24. A negative or
    // non-numeric value gives black.
    const qint64 v = valeur.trimmed().toLongLong(&ok, 10);
    if (!ok || v < 0)
        return QColor(0, 0, 0);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString ValeurDeCouleur(const QColor& couleur)
{
    // Inverse packing: red 10, green 1, blue 0 gives 10 + 256 = "266".
    return QString::number(couleur.red() + 256 * couleur.green() + 65536 * couleur.blue());
}

// ---------------------------------------------------------------- Fenêtre

TFConfig::TListeImprimantes TFConfig::InstallerListeImprimantes(TListeImprimantes liste)
{
    // Returns the provider it replaced so a caller can put it back; an empty function reinstalls
    // the Qt enumeration.
    TListeImprimantes precedente = ListeImprimantes();
    ListeImprimantes() = liste ? std::move(liste) : TListeImprimantes(ImprimantesInstallees);
    return precedente;
}

TFConfig::TFConfig(QWidget* owner)
    : QDialog(owner)
{
    // Without an owner, a message is shown and the process exits before any widget is built.
    if (!owner) {
        Interaction().Message(QStringLiteral("FConfig ne peut être instanciée directement"));
        std::exit(EXIT_FAILURE);
    }
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Configuration"));
    setAccessibleName(windowTitle());
    resize(480, 320);

    // The header is given a one-column model so that section 0 exists; it serves only as a
    // draggable divider above the list.
    FModeleEntete = new QStandardItemModel(0, 1, this);
    FModeleEntete->setHorizontalHeaderLabels({QStringLiteral("paramètre")});
    HCParam = new QHeaderView(Qt::Horizontal, this);
    HCParam->setObjectName(QStringLiteral("HCParam"));
    HCParam->setAccessibleName(QStringLiteral("En-tête des paramètres"));
    HCParam->setModel(FModeleEntete);
    HCParam->setMinimumSectionSize(50);
    HCParam->setSectionResizeMode(QHeaderView::Interactive);
    HCParam->setStretchLastSection(false);
    HCParam->resizeSection(0, 80);
    HCParam->setSectionsClickable(false);
    // La taille minimale d'une zone défilante compte ses barres : l'en-tête
    // prendrait trois fois sa hauteur.
    HCParam->setFixedHeight(qMax(HCParam->sizeHint().height(), 20));

    LBParam = new QListWidget(this);
    LBParam->setObjectName(QStringLiteral("LBParam"));
    LBParam->setAccessibleName(QStringLiteral("Paramètres"));
    LBParam->setSelectionMode(QAbstractItemView::SingleSelection);
    LBParam->setUniformItemSizes(true);
    LBParam->setItemDelegate(new TDessinLigne(this));
    LBParam->setFrameShape(QFrame::NoFrame);
    // The painter reads Limite() on each paint, so dragging the divider must repaint the visible
    // rows.
    connect(HCParam, &QHeaderView::sectionResized, LBParam->viewport(), [this] { LBParam->viewport()->update(); });
    connect(LBParam, &QListWidget::currentRowChanged, this, [this] { MajBoutons(); });
    // A click on the row that is already current fires no currentRowChanged, but it can change the
    // selection, so the buttons are checked again.
    connect(LBParam, &QListWidget::itemClicked, this, [this] { MajBoutons(); });
    connect(LBParam, &QListWidget::itemDoubleClicked, this, [this] { EditerLigne(false); });

    BtModifier = Bouton(this, QStringLiteral("BtModifier"), QStringLiteral("Modifier ..."),
                        QStringLiteral("Modifier"));
    BtRechercher = Bouton(this, QStringLiteral("BtRechercher"), QStringLiteral("Rechercher ..."),
                          QStringLiteral("Rechercher"));
    BtOK = Bouton(this, QStringLiteral("BtOK"), QStringLiteral("OK"), QStringLiteral("OK"));
    BtOK->setDefault(true);
    BtAnnuler = Bouton(this, QStringLiteral("BtAnnuler"), QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    BtAide = Bouton(this, QStringLiteral("BtAide"), QStringLiteral("Aide"), QStringLiteral("Aide"));
    connect(BtModifier, &QPushButton::clicked, this, [this] { EditerLigne(false); });
    connect(BtRechercher, &QPushButton::clicked, this, [this] { EditerLigne(true); });
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtAide, &QPushButton::clicked, this, [] {
        OuvrirDocument(QString(), DossierAppli() + QStringLiteral("aide/options.html"), QString(), true);
    });

    auto* liste = new QWidget(this);
    liste->setObjectName(QStringLiteral("PnListe"));
    liste->setAccessibleName(QStringLiteral("Liste des paramètres"));
    auto* lListe = new QVBoxLayout(liste);
    lListe->setContentsMargins(0, 0, 0, 0);
    lListe->setSpacing(0);
    lListe->addWidget(HCParam);
    lListe->addWidget(LBParam, 1);
    // Fills the panel with the base colour so the strip around the header and rows matches the
    // rows' background.
    liste->setAutoFillBackground(true);
    liste->setBackgroundRole(QPalette::Base);

    auto* edition = new QHBoxLayout;
    edition->addWidget(BtModifier);
    edition->addWidget(BtRechercher);
    edition->addStretch(1);
    auto* fin = new QHBoxLayout;
    fin->addStretch(1);
    fin->addWidget(BtOK);
    fin->addWidget(BtAnnuler);
    fin->addWidget(BtAide);
    auto* l = new QVBoxLayout(this);
    l->addWidget(liste, 1);
    l->addLayout(edition);
    l->addLayout(fin);

    // The callbacks hooked here read and write the divider width under the key "Sep".
    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };
}

void TFConfig::WRChargeReg()
{
    // The stored width is raised to at least 50, the header's minimum section size; 80 is used
    // when nothing is stored.
    HCParam->resizeSection(0, qMax(50, WR->GetLong(QStringLiteral("Sep"), 80)));
}

void TFConfig::WRRangeReg()
{
    WR->PutLong(QStringLiteral("Sep"), HCParam->sectionSize(0));
}

void TFConfig::Preparer(const QString& parametres, const QString& valeurs)
{
    FParams.clear();
    LBParam->clear();
    // Creates one item per parameter line, with the label (field 1) as item text; the type and the
    // file fields stay in FParams for the editors.
    for (int i = 0, n = int(NbLignes(parametres)); i < n; ++i) {
        const QString ligne = Ligne(i, parametres);
        FParams << ligne;
        auto* item = new QListWidgetItem(Champ(1, ligne, SepChamps), LBParam);
        item->setSizeHint(QSize(0, HauteurLigne));
    }
    FValeurs = valeurs;
    // The list is empty of selection after clear(), so both edit buttons start disabled.
    MajBoutons();
}

QString TFConfig::TypeLigne(int i) const
{
    return i >= 0 && i < FParams.size() ? Champ(0, FParams[i], SepChamps) : QString();
}

QString TFConfig::LibelleLigne(int i) const
{
    return i >= 0 && i < FParams.size() ? Champ(1, FParams[i], SepChamps) : QString();
}

QString TFConfig::ValeurLigne(int i) const
{
    // The row index is also the field index in FValeurs.
    return i >= 0 ? Champ(i, FValeurs, SepChamps) : QString();
}

int TFConfig::Limite() const
{
    // Section width in pixels, measured from the row's left edge.
    return HCParam->sectionSize(0);
}

void TFConfig::MajBoutons()
{
    const int i = LBParam->currentRow();
    // A current row alone is not enough: the current item must also be selected for either button
    // to be enabled.
    const bool choisie = i >= 0 && LBParam->currentItem() && LBParam->currentItem()->isSelected();
    BtModifier->setEnabled(choisie);
    const QString type = TypeLigne(i);
    // Only a code of exactly one character can enable « Rechercher ».
    BtRechercher->setEnabled(choisie && type.size() == 1 && TypeAvecRecherche(type[0]));
}

void TFConfig::mouseDoubleClickEvent(QMouseEvent* e)
{
    QDialog::mouseDoubleClickEvent(e);
    // A double click elsewhere in the dialog also edits the current row; EditerLigne does nothing
    // if no row is selected.
    EditerLigne(false);
}

void TFConfig::EditerLigne(bool recherche)
{
    const int i = LBParam->currentRow();
    if (i < 0 || i >= FParams.size() || !LBParam->currentItem()->isSelected())
        return;
    const QString code = TypeLigne(i);
    QChar type = code.isEmpty() ? QChar() : code[0];
    QString valeur = ValeurLigne(i);
    // « Modifier » on a picker type becomes type 5, raw text kept with its spaces.
    if (!recherche && TypeAvecRecherche(type))
        type = QLatin1Char('5');
    try {
        if (Editer(type, i, valeur)) {
            // Field i is replaced only when the editor returns true; a repaint follows because the
            // painter reads FValeurs.
            FValeurs = RemplacerChamp(i, valeur, FValeurs, SepChamps);
            LBParam->viewport()->update();
        }
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
    }
}

bool TFConfig::Editer(QChar type, int ligne, QString& valeur)
{
    const QString libelle = LibelleLigne(ligne);
    switch (type.unicode()) {
    case u'1':
        return EditerDossier(ligne, valeur);
    case u'2':
        return EditerFichier(ligne, false, valeur);
    case u'6':
        return EditerFichier(ligne, true, valeur);
    case u'3':
        // This case cannot be cancelled: answering no stores "F" and still counts as a change.
        valeur = QuestionOuiNon(libelle + QStringLiteral(" ?")) ? QStringLiteral("T") : QStringLiteral("F");
        return true;
    case u'4': {
        QString texte = valeur;
        if (!Interaction().SaisirTexte(QStringLiteral("Configurer"), libelle, texte))
            return false;
        // Type 4 stores the text trimmed; type 5 below stores it exactly as typed.
        valeur = texte.trimmed();
        return true;
    }
    case u'5': {
        QString texte = valeur;
        if (!Interaction().SaisirTexte(QStringLiteral("Configurer"), libelle, texte))
            return false;
        valeur = texte;
        return true;
    }
    case u'7':
        return EditerCouleur(valeur);
    case u'8':
        return EditerImprimante(valeur);
    default:
        return false;
    }
}

bool TFConfig::EditerDossier(int ligne, QString& valeur)
{
    // The dialog opens on the current value as its starting folder.
    QFileDialog dialogue(this, LibelleLigne(ligne), valeur);
    dialogue.setObjectName(QStringLiteral("DialogueDossier"));
    dialogue.setAccessibleName(LibelleLigne(ligne));
    dialogue.setFileMode(QFileDialog::Directory);
    dialogue.setOption(QFileDialog::ShowDirsOnly, true);
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return false;
    valeur = NormaliserDossier(dialogue.selectedFiles().constFirst());
    return true;
}

bool TFConfig::EditerFichier(int ligne, bool nomSeul, QString& valeur)
{
    // Field 2 of the parameter line is the default suffix and field 3 the filter. For the template
    // line of ConfigurerApplication, these are "mod.doc" and "modèle de sortie
    // (*.mod.doc)|*.mod.doc", converted by FiltreQt.
    const QString parametre = FParams[ligne];
    // A blank value starts the dialog with no folder; otherwise it starts in the folder part of
    // the current path.
    const QString dossier = valeur.trimmed().isEmpty() ? QString() : DecomposerChemin(valeur).dossier;
    // Aucun fichier n'est caché : la case « lecture seule » du dialogue du
    // bureau n'existe pas dans celui de Qt.
    QFileDialog dialogue(this, LibelleLigne(ligne), dossier, FiltreQt(Champ(3, parametre, SepChamps)));
    dialogue.setObjectName(QStringLiteral("DialogueFichier"));
    dialogue.setAccessibleName(LibelleLigne(ligne));
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setDefaultSuffix(Champ(2, parametre, SepChamps));
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return false;
    const QString choisi = dialogue.selectedFiles().constFirst();
    // Type 6 keeps only the file name; type 2 stores the full path through CheminAbsoluReseau.
    valeur = nomSeul ? QFileInfo(choisi).fileName() : CheminAbsoluReseau(choisi);
    return true;
}

bool TFConfig::EditerCouleur(QString& valeur)
{
    // A value that does not parse opens the dialog on black.
    QColorDialog dialogue(CouleurDeValeur(valeur), this);
    dialogue.setObjectName(QStringLiteral("DialogueCouleur"));
    dialogue.setAccessibleName(QStringLiteral("Couleur"));
    dialogue.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    valeur = ValeurDeCouleur(dialogue.selectedColor());
    return true;
}

bool TFConfig::EditerImprimante(QString& valeur)
{
    // Calls the installed provider and shows the printers one per CRLF line; an empty choice
    // leaves the value unchanged.
    const QStringList imprimantes = ListeImprimantes()();
    int index = -1;
    const QString choix = SelectionnerDansListe(this, imprimantes.join(CRLF), index,
                                                QStringLiteral("choisir l'imprimante"));
    if (choix.isEmpty())
        return false;
    valeur = choix;
    return true;
}

// ---------------------------------------------------------------- Appels

bool EditerParametres(QWidget* owner, const QString& titre, const QString& parametres, QString& valeurs)
{
    // The dialog lives on the stack for this call only.
    TFConfig FConfig(owner);
    FConfig.WR->ChargeFenReg();
    FConfig.setWindowTitle(titre);
    FConfig.setAccessibleName(titre);
    FConfig.Preparer(parametres, valeurs);
    const bool ok = FConfig.exec() == QDialog::Accepted;
    if (ok)
        valeurs = FConfig.Valeurs();
    FConfig.WR->RangeFenReg();
    return ok;
}

bool ConfigurerApplication(QWidget* owner, TDocFich* DF)
{
    // Three lines: the default folder (type 1), the Word template (type 2, with suffix and filter)
    // and the delay (type 4, trimmed text).
    const QString parametres = QStringLiteral("1") + SepChamps + QStringLiteral("dossier par défaut") + CRLF
                               + QStringLiteral("2") + SepChamps + QStringLiteral("modèle Word pour les sorties")
                               + SepChamps + QStringLiteral("mod.doc") + SepChamps
                               + QStringLiteral("modèle de sortie (*.mod.doc)|*.mod.doc") + CRLF
                               + QStringLiteral("4") + SepChamps + LibelleDelaiCopieAuto;
    // The values follow the same order. The template field starts empty, and its edited value is
    // never read back below.
    QString valeurs = DF->DirDossDefaut() + SepChamps + SepChamps + QString::number(DF->DelaiSvgAuto());
    if (!EditerParametres(owner, QStringLiteral("Configuration Kalvora"), parametres, valeurs))
        return false;
    // The folder is applied as entered. The delay is applied only if valid; otherwise the current
    // delay is kept and a message names the rejected text. Either way, the function returns true.
    DF->SetDirDossDefaut(Champ(0, valeurs, SepChamps));
    const QString delai = Champ(2, valeurs, SepChamps).trimmed();
    int minutes = 0;
    if (LireDelaiCopieAuto(delai, minutes))
        DF->SetDelaiSvgAuto(minutes);
    else
        Interaction().Message(LibelleDelaiCopieAuto + QStringLiteral(" : « ") + delai
                              + QStringLiteral(" » n'est pas un nombre entier de 1 à 60 ; ")
                              + QString::number(DF->DelaiSvgAuto()) + QStringLiteral(" minutes gardées"));
    return true;
}

bool LireDelaiCopieAuto(const QString& texte, int& minutes)
{
    int v = 0;
    // Accepts DelaiCopieAutoMin to DelaiCopieAutoMax inclusive: " 15 " gives 15, while "0" or "61"
    // return false and leave minutes as they were.
    if (!LireEntier(texte.trimmed(), v) || v < DelaiCopieAutoMin || v > DelaiCopieAutoMax)
        return false;
    minutes = v;
    return true;
}
