/*
 * Runs the document properties dialog. Executer puts the header's comment on the memo page and
 * copies its other name=value lines into the property grid through RemplirGrille; on OK,
 * LignesGrille rebuilds the header lines and the comment is appended last. The internal-names grid
 * belongs to the program settings: WRChargeReg fills it from TWinReg, and WRRangeReg writes it
 * back whenever Executer ends, whether or not the dialog was accepted. Line breaks never reach a
 * value: the value editor and the write-back both turn them into BEL, so each property stays on
 * one header line.
 */
#include "ui/UPropEdit.h"

#include "calc/URecapitulatif.h"
#include "files/CFileHeader.h"
#include "files/UContrainteAdmissible.h"
#include "settings/CwinReg.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>
#include <functional>

namespace {

// Settings key under which the internal-names lines are stored, joined with CR LF.
const QString NomHeaderData = QStringLiteral("HeaderData");
// Header property holding the free comment; it is matched case-insensitively when removed from the
// grid and when names are refused.
const QString NomCommentaires = QStringLiteral("comments");
const QChar BEL(0x07);
// Rôle de la cellule du nom : la ligne lue avait un « = ».
constexpr int RoleAvecEgal = Qt::UserRole + 1;

// Une propriété tient sur une ligne de l'en-tête : un saut de ligne dans une
// valeur y devient BEL, comme le fait l'en-tête lui-même.
QString SautsEnBEL(QString v)
{
    // CR LF is replaced before a lone CR or LF, so a Windows line break gives one BEL instead of
    // two: "a\r\nb" becomes "a", BEL, "b".
    v.replace(QStringLiteral("\r\n"), QString(BEL));
    v.replace(QLatin1Char('\r'), BEL);
    v.replace(QLatin1Char('\n'), BEL);
    v.replace(QChar(QChar::LineSeparator), BEL);
    v.replace(QChar(QChar::ParagraphSeparator), BEL);
    return v;
}

// Éditeur d'une valeur : une seule ligne ; un texte collé avec des sauts de
// ligne les garde sous forme de BEL.
class TEdValeur : public QLineEdit {
public:
    explicit TEdValeur(QWidget* parent) : QLineEdit(parent)
    {
        setObjectName(QStringLiteral("EdValeur"));
        setAccessibleName(QStringLiteral("Valeur de la propriété"));
        setFrame(false);
        // setText fires textChanged again, but that second pass finds nothing to replace and
        // returns. The cursor moves back by the number of characters removed: pasting "x\r\ny"
        // with the cursor at 4 gives a three-character text and the cursor at 3.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
            const QString s = SautsEnBEL(t);
            if (s == t)
                return;
            const int curseur = cursorPosition();
            const int ecart = t.size() - s.size();
            setText(s);
            setCursorPosition(qMax(0, curseur - ecart));
        });
    }
};

class TDelegueValeur : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return new TEdValeur(parent);
    }
    void setEditorData(QWidget* editeur, const QModelIndex& index) const override
    {
        // The cast holds because createEditor returns a TEdValeur, which is a QLineEdit.
        static_cast<QLineEdit*>(editeur)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editeur, QAbstractItemModel* modele, const QModelIndex& index) const override
    {
        // The value goes through SautsEnBEL again on commit, so the model never gets a line break,
        // whatever the editor holds.
        modele->setData(index, SautsEnBEL(static_cast<QLineEdit*>(editeur)->text()), Qt::EditRole);
    }
};

// Wraps a button action so that a std::exception becomes a message box instead of escaping the Qt
// slot; exceptions of other types are not caught here.
void SansErreur(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
    }
}

} // namespace

TFPropEdit::TFPropEdit(QWidget* AOwner) : QDialog(AOwner)
{
    // An owner is required: without one the dialog shows a message and ends the whole process with
    // a failure status.
    if (!AOwner) {
        Interaction().Message(QStringLiteral("FPropEdit ne peut être instanciée directement"));
        std::exit(EXIT_FAILURE);
    }
    setObjectName(QStringLiteral("FPropEdit"));
    setAccessibleName(QStringLiteral("Propriétés du fichier"));
    setWindowTitle(QStringLiteral("Propriétés du fichier"));
    // The widgets must exist before ChargeFenReg runs, since the load callback set just below
    // fills VLENomsInternes.
    Construire();
    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };
    WR->ChargeFenReg();
}

TFPropEdit::~TFPropEdit() = default;

QTableWidget* TFPropEdit::NouvelleGrille(const QString& nom, const QString& nomAccessible,
                                         const QString& titreNom, const QString& titreValeur)
{
    // Two columns, name then value; only the value column gets the BEL-converting delegate, and
    // name cells are made read-only when rows are added.
    auto* g = new QTableWidget(0, 2, this);
    g->setObjectName(nom);
    g->setAccessibleName(nomAccessible);
    g->setHorizontalHeaderLabels({titreNom, titreValeur});
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->resizeSection(0, 150);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setItemDelegateForColumn(1, new TDelegueValeur(g));
    // Tab moves focus out of the grid instead of stepping from cell to cell.
    g->setTabKeyNavigation(false);
    return g;
}

void TFPropEdit::Construire()
{
    auto* l = new QVBoxLayout(this);
    // Tabs are added in the order of the pg constants (comments 0, properties 1, internal names 2,
    // misc 3); GrilleCourante, PCPropChange and Executer rely on that order.
    PCProp = new QTabWidget(this);
    PCProp->setObjectName(QStringLiteral("PCProp"));
    PCProp->setAccessibleName(QStringLiteral("Pages des propriétés"));

    MmComment = new QPlainTextEdit(PCProp);
    MmComment->setObjectName(QStringLiteral("MmComment"));
    MmComment->setAccessibleName(QStringLiteral("Commentaires"));
    MmComment->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MmComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    MmComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PCProp->addTab(MmComment, QStringLiteral("Commentaires"));

    VLEProp = NouvelleGrille(QStringLiteral("VLEProp"), QStringLiteral("Propriétés"),
                             QStringLiteral("Propriété"), QStringLiteral("Valeur"));
    PCProp->addTab(VLEProp, QStringLiteral("Propriétés"));

    auto* pageNoms = new QWidget(PCProp);
    pageNoms->setObjectName(QStringLiteral("TSNomsInternes"));
    auto* lNoms = new QVBoxLayout(pageNoms);
    VLENomsInternes = NouvelleGrille(QStringLiteral("VLENomsInternes"), QStringLiteral("Noms internes"),
                                     QStringLiteral("nom interne"), QStringLiteral("propriété associée"));
    lNoms->addWidget(VLENomsInternes, 1);
    LbNomsInternes = new QLabel(QStringLiteral("Les paramètres de cette page sont valables pour tous les "
                                               "fichiers ; ils sont rangés avec les paramètres du "
                                               "programme, et non dans le fichier."),
                                pageNoms);
    LbNomsInternes->setObjectName(QStringLiteral("LbNomsInternes"));
    LbNomsInternes->setAccessibleName(QStringLiteral("Note sur les noms internes"));
    LbNomsInternes->setWordWrap(true);
    lNoms->addWidget(LbNomsInternes);
    PCProp->addTab(pageNoms, QStringLiteral("Noms internes"));

    MmDivers = new QPlainTextEdit(PCProp);
    MmDivers->setObjectName(QStringLiteral("MmDivers"));
    MmDivers->setAccessibleName(QStringLiteral("Divers"));
    // Read-only: its text comes from the divers argument of Executer.
    MmDivers->setReadOnly(true);
    PCProp->addTab(MmDivers, QStringLiteral("Divers"));
    l->addWidget(PCProp, 1);

    auto* bas = new QHBoxLayout;
    auto bouton = [this](const QString& nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        // The accessible name drops any '&' mnemonic marker from the caption.
        b->setAccessibleName(QString(texte).remove(QLatin1Char('&')));
        // No button becomes the default when it gets focus, so pressing Enter while editing is not
        // sent to a button.
        b->setAutoDefault(false);
        return b;
    };
    BtAjouter = bouton(QStringLiteral("BtAjouter"), QStringLiteral("Ajouter"));
    BtSupprimer = bouton(QStringLiteral("BtSupprimer"), QStringLiteral("Supprimer"));
    BtOK = bouton(QStringLiteral("BtOK"), QStringLiteral("OK"));
    BtAnnuler = bouton(QStringLiteral("BtAnnuler"), QStringLiteral("Annuler"));
    bas->addWidget(BtAjouter);
    bas->addWidget(BtSupprimer);
    bas->addStretch(1);
    bas->addWidget(BtOK);
    bas->addWidget(BtAnnuler);
    l->addLayout(bas);

    connect(BtAjouter, &QPushButton::clicked, this, [this] { SansErreur([this] { BtAjouterClick(); }); });
    connect(BtSupprimer, &QPushButton::clicked, this, [this] { SansErreur([this] { BtSupprimerClick(); }); });
    connect(BtOK, &QPushButton::clicked, this, [this] {
        // La contrainte admissible du sol se vérifie ici comme sur la page du
        // mémo : un texte refusé ne doit pas entrer dans le document.
        ValiderEdition(VLEProp);
        // Every line whose name equals NomContrainteAdmissible in any letter case is checked, and
        // lines without '=' are skipped; the first invalid value switches to the properties page,
        // shows the rule and leaves the dialog open.
        for (const QString& ligne : LignesGrille(VLEProp)) {
            const int egal = int(ligne.indexOf(QLatin1Char('=')));
            if (egal < 0 || ligne.left(egal).compare(NomContrainteAdmissible, Qt::CaseInsensitive) != 0)
                continue;
            if (!ContrainteAdmissibleValide(ligne.mid(egal + 1))) {
                PCProp->setCurrentIndex(pgProprietes);
                Interaction().Message(QStringLiteral(
                    "%1 : la contrainte admissible du sol est un réel > 0 en MPa (point décimal), ou vide")
                                          .arg(NomContrainteAdmissible));
                return;
            }
        }
        accept();
    });
    connect(BtAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(PCProp, &QTabWidget::currentChanged, this, [this](int page) { PCPropChange(page); });
    // Called once by hand because currentChanged is not emitted for the starting page, so the
    // buttons' visibility matches that page from the start.
    PCPropChange(PCProp->currentIndex());
    resize(480, 360);
}

// ---------------------------------------------------------------- Grilles

void TFPropEdit::RemplirGrille(QTableWidget* grille, const QStringList& lignes)
{
    // Rows are cleared first, so each fill replaces the grid rather than appending to it.
    grille->setRowCount(0);
    for (const QString& ligne : lignes) {
        // Splits at the first '=': "a=b=c" gives name "a" and value "b=c"; a line without '='
        // becomes a name with an empty value.
        const int egal = ligne.indexOf(QLatin1Char('='));
        const int r = grille->rowCount();
        grille->insertRow(r);
        auto* nom = new QTableWidgetItem(egal < 0 ? ligne : ligne.left(egal));
        // Le nom ne s'édite pas : on supprime la ligne et on en ajoute une.
        nom->setFlags(nom->flags() & ~Qt::ItemIsEditable);
        // Records whether the line had '=' so that LignesGrille can write a bare name back
        // unchanged.
        nom->setData(RoleAvecEgal, egal >= 0);
        grille->setItem(r, 0, nom);
        grille->setItem(r, 1, new QTableWidgetItem(egal < 0 ? QString() : ligne.mid(egal + 1)));
    }
}

QStringList TFPropEdit::LignesGrille(const QTableWidget* grille)
{
    QStringList lignes;
    for (int r = 0; r < grille->rowCount(); ++r) {
        const QTableWidgetItem* n = grille->item(r, 0);
        const QTableWidgetItem* v = grille->item(r, 1);
        const QString nom = n ? n->text() : QString();
        const QString valeur = v ? SautsEnBEL(v->text()) : QString();
        // Une ligne lue sans « = » (un simple nom) revient telle quelle.
        const bool avecEgal = !n || n->data(RoleAvecEgal).toBool() || !valeur.isEmpty();
        lignes << (avecEgal ? nom + QLatin1Char('=') + valeur : nom);
    }
    return lignes;
}

void TFPropEdit::ValiderEdition(QTableWidget* grille)
{
    // Does nothing without a current cell or an open editor; otherwise the column's delegate
    // pushes the editor text into the model, which applies SautsEnBEL to values.
    const QModelIndex index = grille->currentIndex();
    if (!index.isValid())
        return;
    if (QWidget* editeur = grille->indexWidget(index))
        grille->itemDelegateForIndex(index)->setModelData(editeur, grille->model(), index);
}

QTableWidget* TFPropEdit::GrilleCourante() const
{
    // The comment and misc pages have no grid and give null, so Add and Delete do nothing there.
    switch (PCProp->currentIndex()) {
    case pgProprietes: return VLEProp;
    case pgNomsInternes: return VLENomsInternes;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- Montrer

bool TFPropEdit::Executer(TFileHeader& FH, const QString& divers)
{
    MmDivers->setPlainText(divers);
    // The comment is read by name, then the first matching line (in any letter case) is removed
    // from the copy shown in the grid; any later duplicates stay in the grid.
    MmComment->setPlainText(FH.GetValeur(NomCommentaires));
    QStringList lignes = FH.Strings();
    for (int i = 0; i < lignes.size(); ++i) {
        const int egal = lignes[i].indexOf(QLatin1Char('='));
        const QString nom = egal < 0 ? lignes[i] : lignes[i].left(egal);
        if (nom.compare(NomCommentaires, Qt::CaseInsensitive) == 0) {
            lignes.removeAt(i);
            break;
        }
    }
    RemplirGrille(VLEProp, lignes);
    PCProp->setCurrentIndex(pgProprietes);
    // Blocks until OK, which accepts only after the admissible-stress check, or until cancel or
    // close.
    const bool ok = exec() == QDialog::Accepted;
    if (ok) {
        ValiderEdition(VLEProp);
        FH.Strings() = LignesGrille(VLEProp);
        // Ajouté en dernière ligne, même vide : la grille n'a pas de ligne
        // « comments ».
        FH.SetValeur(NomCommentaires, MmComment->toPlainText());
    }
    // Runs on both outcomes: a pending internal-name edit is committed, then RangeFenReg stores
    // the settings.
    ValiderEdition(VLENomsInternes);
    WR->RangeFenReg();
    return ok;
}

// ---------------------------------------------------------------- Boutons

void TFPropEdit::PCPropChange(int page)
{
    // Add and Delete are hidden only on the comment page; on the misc page they stay visible but
    // find no grid.
    BtAjouter->setVisible(page != pgCommentaires);
    BtSupprimer->setVisible(page != pgCommentaires);
}

QString TFPropEdit::RefusNom(const QString& nom, const QTableWidget* grille) const
{
    // Checks in order: a blank name, an '=', control characters or Unicode line and paragraph
    // separators, the reserved comment name (property grid only), then a case-insensitive
    // duplicate in the same grid.
    if (nom.trimmed().isEmpty())
        return QStringLiteral("le nom de la propriété ne peut être vide");
    // « a=b » s'écrirait « a=b= » et se relirait comme le nom « a ».
    if (nom.contains(QLatin1Char('=')))
        return QStringLiteral("le nom d'une propriété ne peut contenir le caractère =");
    for (QChar c : nom)
        if (c.unicode() < 32 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("le nom d'une propriété tient sur une ligne, sans caractère de contrôle");
    // Le commentaire est une propriété du fichier, montrée sur sa page :
    // une seconde ligne de ce nom prendrait sa valeur.
    if (grille == VLEProp && nom.compare(NomCommentaires, Qt::CaseInsensitive) == 0)
        return QStringLiteral("la propriété existe déjà");
    for (int r = 0; r < grille->rowCount(); ++r)
        if (const QTableWidgetItem* n = grille->item(r, 0); n && n->text().compare(nom, Qt::CaseInsensitive) == 0)
            return QStringLiteral("la propriété existe déjà");
    return {};
}

void TFPropEdit::BtAjouterClick()
{
    QTableWidget* grille = GrilleCourante();
    if (!grille)
        return;
    ValiderEdition(grille);
    QString nom;
    // Asks again after each refusal until a name passes RefusNom; cancelling the prompt leaves the
    // grid unchanged.
    for (;;) {
        if (!Interaction().SaisirTexte(QStringLiteral("Propriétés du document"), QStringLiteral("nom à créer?"),
                                       nom))
            return;
        const QString refus = RefusNom(nom, grille);
        if (refus.isEmpty())
            break;
        Interaction().Message(refus);
    }
    const int r = grille->rowCount();
    grille->insertRow(r);
    auto* n = new QTableWidgetItem(nom);
    // The new name is read-only like loaded ones and marked as having '=', so it is written as
    // "name=" even if its value stays empty.
    n->setFlags(n->flags() & ~Qt::ItemIsEditable);
    n->setData(RoleAvecEgal, true);
    grille->setItem(r, 0, n);
    grille->setItem(r, 1, new QTableWidgetItem(QString()));
    // Puts the cursor on the value cell so typing can start there.
    grille->setCurrentCell(r, 1);
    grille->setFocus();
}

void TFPropEdit::BtSupprimerClick()
{
    QTableWidget* grille = GrilleCourante();
    if (!grille)
        return;
    const int r = grille->currentRow();
    // Deletes only when the current row is also selected, and only after a yes/no question naming
    // the property.
    if (r < 0 || !grille->selectionModel()->isRowSelected(r, QModelIndex()))
        return;
    const QTableWidgetItem* n = grille->item(r, 0);
    const QString nom = n ? n->text() : QString();
    if (QuestionOuiNon(QStringLiteral("supprimer la propriété ") + nom + QStringLiteral(" ?")))
        grille->removeRow(r);
}

// ---------------------------------------------------------------- Réglages

void TFPropEdit::WRChargeReg()
{
    // The stored text is normalised to LF and empty lines are dropped before the lines are filled
    // in like header lines.
    QString texte = WR->GetStr(NomHeaderData);
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lignes = texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    RemplirGrille(VLENomsInternes, lignes);
}

void TFPropEdit::WRRangeReg()
{
    // Joined with CR LF, which WRChargeReg splits back into lines.
    WR->PutStr(NomHeaderData, LignesGrille(VLENomsInternes).join(QStringLiteral("\r\n")));
}
