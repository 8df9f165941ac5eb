/*
 * Builds the recap panel and fills it. The panel holds a σadm field bound to a data controller, a
 * read-only sortable table with single-row selection, a copy button and a label for the extremes.
 * Montrer rebuilds every cell from a TRecapitulatif and tags each cell with its row index in
 * FRecap. After the user sorts, activation and copy use that tag to find the row in FRecap and
 * FOnglets. Ligne caches computed rows keyed by the record's text, and SelectionnerOnglet selects
 * one tab through the same vetoes as a click.
 */
#include "ui/URecapitulatifPage.h"

#include "binding/CDataControl.h"
#include "binding/CTabsZK.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int RoleCle = Qt::UserRole;      // valeur de tri d'une cellule
constexpr int RoleLigne = Qt::UserRole + 1; // index de la ligne dans FRecap

// Cellule triée sur sa valeur (nombre, ou texte pour les colonnes de
// texte) ; une cellule sans valeur passe après les autres.
class TCelluleRecap : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Cells without a key sort after those with one: a valid 2.0 against an empty cell gives true,
    // the reverse gives false, and two empty cells compare equal.
    bool operator<(const QTableWidgetItem& autre) const override
    {
        const QVariant a = data(RoleCle), b = autre.data(RoleCle);
        if (!a.isValid() || !b.isValid())
            return a.isValid() && !b.isValid();
        // Two doubles compare as numbers, so 9 comes before 10; any other pair, including a number
        // against text, falls back to a locale-aware text comparison.
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

const QColor Rouge(190, 0, 0);

} // namespace

// Ends with Vider, so the panel starts with an empty table and no sort indicator.
TPnRecap::TPnRecap(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnRecap"));
    setAccessibleName(QStringLiteral("Récapitulatif des calculs"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 4, 0, 0);
    auto* haut = new QHBoxLayout;
    LbSigmaAdm = new QLabel(QStringLiteral("Contrainte admissible du sol σadm (MPa) :"), this);
    LbSigmaAdm->setObjectName(QStringLiteral("LbSigmaAdm"));
    GEdSigmaAdm = new TdcGenEdit(this);
    GEdSigmaAdm->setObjectName(QStringLiteral("GEdSigmaAdm"));
    GEdSigmaAdm->setAccessibleName(QStringLiteral("Contrainte admissible du sol (MPa)"));
    GEdSigmaAdm->SetGE_TypeVal(_string);
    GEdSigmaAdm->SetGE_FltrUpLo(ulUPcase);
    GEdSigmaAdm->SetGE_FltrChars(fcAllowed);
    GEdSigmaAdm->SetGE_FltrCharsList(QStringLiteral("+-.0123456789E "));
    GEdSigmaAdm->SetHint(QStringLiteral("réel > 0 en MPa, vide : pas de contrainte admissible"));
    // A value is accepted only when ContrainteAdmissibleValide accepts its text; the character
    // filter above already limits typing to digits, signs, point, E and space.
    GEdSigmaAdm->OnGetValOK = [](TCustomGenEdit* e) { return ContrainteAdmissibleValide(e->ReadText()); };
    GEdSigmaAdm->setMaximumWidth(100);
    LbSigmaAdm->setBuddy(GEdSigmaAdm);
    BtCopierRecap = new QPushButton(QStringLiteral("Copier"), this);
    BtCopierRecap->setObjectName(QStringLiteral("BtCopierRecap"));
    BtCopierRecap->setAccessibleName(QStringLiteral("Copier le récapitulatif"));
    BtCopierRecap->setToolTip(QStringLiteral("copie le tableau pour un tableur (colonnes séparées par des "
                                             "tabulations, point décimal)"));
    LbRefusSigmaAdm = new QLabel(this);
    LbRefusSigmaAdm->setObjectName(QStringLiteral("LbRefusSigmaAdm"));
    LbRefusSigmaAdm->setAccessibleName(QStringLiteral("Contrainte admissible refusée"));
    LbRefusSigmaAdm->setStyleSheet(QStringLiteral("color: #be0000"));
    haut->addWidget(LbSigmaAdm);
    haut->addWidget(GEdSigmaAdm);
    haut->addWidget(LbRefusSigmaAdm);
    haut->addStretch(1);
    haut->addWidget(BtCopierRecap);
    l->addLayout(haut);

    TbRecap = new QTableWidget(this);
    TbRecap->setObjectName(QStringLiteral("TbRecap"));
    TbRecap->setAccessibleName(QStringLiteral("Tableau récapitulatif des calculs"));
    TbRecap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TbRecap->setSelectionBehavior(QAbstractItemView::SelectRows);
    TbRecap->setSelectionMode(QAbstractItemView::SingleSelection);
    TbRecap->verticalHeader()->setVisible(false);
    TbRecap->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TbRecap->horizontalHeader()->setStretchLastSection(true);
    TbRecap->setSortingEnabled(true);
    // Le bouton du coin sélectionne tout : il est nommé comme tout contrôle.
    if (auto* coin = TbRecap->findChild<QAbstractButton*>()) {
        coin->setObjectName(QStringLiteral("BtCoinRecap"));
        coin->setAccessibleName(QStringLiteral("Tout sélectionner"));
    }
    l->addWidget(TbRecap, 1);

    LbExtremes = new QLabel(this);
    LbExtremes->setObjectName(QStringLiteral("LbExtremes"));
    LbExtremes->setAccessibleName(QStringLiteral("Extrêmes du récapitulatif"));
    LbExtremes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(LbExtremes);

    // Rien ne remonte dans la boucle d'événements.
    connect(TbRecap, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const QTableWidgetItem* c = TbRecap->item(index.row(), 0);
        if (!c || !OnOuvrirOnglet)
            return;
        const int i = c->data(RoleLigne).toInt();
        if (i < 0 || i >= FOnglets.size())
            return;
        try {
            OnOuvrirOnglet(FOnglets[i]);
        } catch (const std::exception& e) {
            LbExtremes->setText(QString::fromUtf8(e.what()));
        }
    });
    connect(BtCopierRecap, &QPushButton::clicked, this, [this] { BtCopierRecapClick(); });
    Vider();
}

void TPnRecap::LierControleur(TDataControl* DC)
{
    GEdSigmaAdm->SetDataControl(DC);
    GEdSigmaAdm->SetURtext(QStringLiteral("contrainte admissible"));
    GEdSigmaAdm->SetRefuserSaisieMult(true);
}

// The key is the whole record text, so an unchanged record returns the stored row without
// recomputing. The row is computed with an empty tab name and the name is set only on the returned
// copy, so identical records under two tabs share one cache entry.
TLigneRecap TPnRecap::Ligne(const QString& nomtab, const TDonneesAppli& DA)
{
    const QString cle = DA.DAToStr();
    auto it = FCache.constFind(cle);
    TLigneRecap l = it != FCache.constEnd() ? *it : FCache.insert(cle, LigneRecap(QString(), DA)).value();
    l.onglet = nomtab;
    return l;
}

// The cache is cleared once it holds more than four times the row count plus 16 entries, e.g. more
// than 56 for 10 rows. Sorting is off while cells are set, because a sorting QTableWidget moves
// rows as items arrive and setItem(i, j) would fill the wrong rows; the old sort column and order
// are read first so they can be reapplied.
void TPnRecap::Montrer(const TRecapitulatif& recap, const QList<int>& onglets)
{
    FRecap = recap;
    FOnglets = onglets;
    // Les lignes des calculs disparus ne servent plus.
    if (FCache.size() > 4 * recap.lignes.size() + 16)
        FCache.clear();

    const int colonneTri = TbRecap->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder ordre = TbRecap->horizontalHeader()->sortIndicatorOrder();
    TbRecap->setSortingEnabled(false);
    const QStringList entete = recap.Entete();
    TbRecap->clear();
    TbRecap->setColumnCount(int(entete.size()));
    TbRecap->setHorizontalHeaderLabels(entete);
    TbRecap->setRowCount(int(recap.lignes.size()));
    for (int i = 0; i < recap.lignes.size(); ++i) {
        const TLigneRecap& l = recap.lignes[i];
        const QStringList cellules = recap.Cellules(l);
        const bool rouge = recap.Defaillante(l);
        for (int j = 0; j < cellules.size(); ++j) {
            auto* c = new TCelluleRecap(cellules[j]);
            // A numeric column gets a double key only when the text parses, so an empty or
            // non-numeric cell has no key and sorts last.
            if (recap.ColonneNumerique(j)) {
                c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                bool ok = false;
                const double v = cellules[j].toDouble(&ok);
                if (ok)
                    c->setData(RoleCle, v);
            } else {
                c->setData(RoleCle, cellules[j]);
            }
            c->setData(RoleLigne, i);
            if (rouge) {
                c->setForeground(Rouge);
                // La couleur dite aussi au lecteur d'écran.
                c->setData(Qt::AccessibleDescriptionRole,
                           l.etat == TEtatRecap::Solution ? QStringLiteral("dépasse la contrainte admissible")
                                                         : TexteEtat(l.etat));
            }
            c->setToolTip(l.statut);
            TbRecap->setItem(i, j, c);
        }
    }
    TbRecap->setSortingEnabled(true);
    // Sans tri choisi, l'ordre des onglets ; sinon le tri de l'utilisateur
    // reste.
    if (colonneTri >= 0 && colonneTri < entete.size())
        TbRecap->sortByColumn(colonneTri, ordre);
    else
        TbRecap->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    LbExtremes->setText(recap.TexteExtremes());
    BtCopierRecap->setEnabled(!recap.lignes.isEmpty());
}

// The indicator is reset before Montrer reads it, so the empty table is not re-sorted and the next
// fill comes in tab order.
void TPnRecap::Vider()
{
    TbRecap->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Montrer(TRecapitulatif{}, {});
}

void TPnRecap::MontrerRefus(const QString& texte)
{
    LbRefusSigmaAdm->setText(
        texte.isEmpty() ? QString()
                        : QStringLiteral("« %1 » refusé : un réel > 0 en MPa (point décimal), ou vide").arg(texte));
}

// Walks the rows in their displayed order and maps each one through RoleLigne to its FRecap row.
// The rows go into a fresh recap that carries only sigmaAdm, so the copied text follows the user's
// sort. A row whose first cell is missing or out of range is left out.
QString TPnRecap::TexteCopie() const
{
    TRecapitulatif vu;
    vu.sigmaAdm = FRecap.sigmaAdm;
    for (int r = 0; r < TbRecap->rowCount(); ++r) {
        const QTableWidgetItem* c = TbRecap->item(r, 0);
        const int i = c ? c->data(RoleLigne).toInt() : -1;
        if (i >= 0 && i < FRecap.lignes.size())
            vu.lignes << FRecap.lignes[i];
    }
    return vu.TexteTabule();
}

// Returns false and leaves the clipboard unchanged when there are no rows.
bool TPnRecap::BtCopierRecapClick()
{
    if (FRecap.lignes.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(TexteCopie());
    return true;
}

// The selection string has one character per tab, with 'X' at ix, e.g. "  X " for ix 2 of 4 tabs.
// CanChangeSel and then OnSelectTab may each refuse; only after both agree is the selection
// cleared, ix selected, scrolled into view, ChangeSel run and the bar repainted. An index outside
// the tabs does nothing.
void SelectionnerOnglet(TCustomTabsZK& TC, int ix)
{
    if (ix < 0 || ix >= TC.TabsCount())
        return;
    QString sel(TC.TabsCount(), QLatin1Char(' '));
    sel[ix] = QLatin1Char('X');
    if (!TC.CanChangeSel(ix, sel))
        return;
    if (TC.OnSelectTab) {
        bool peut = true;
        TC.OnSelectTab(&TC, ix, peut);
        if (!peut)
            return;
    }
    TC.DeSelect();
    TC.SetSelection(ix, true);
    TC.RendreVisibleTab(ix);
    TC.ChangeSel();
    TC.update();
}
