/*
 * Fills a single-choice list dialog from CR LF separated text and returns the picked line and its
 * row. SelectionnerDansListe loads the window's stored place through WR before showing it and
 * stores it again after the dialog closes.
 */
#include "ui/USelListe.h"

#include "settings/CwinReg.h"
#include "ui/UInteractionQt.h"
#include "util/StringUtils.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TFSelListe::TFSelListe(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FSelListe"));
    setWindowTitle(QStringLiteral("Sélectionner un répertoire"));
    setAccessibleName(windowTitle());
    resize(300, 250);

    LBListe = new QListWidget(this);
    LBListe->setObjectName(QStringLiteral("LBListe"));
    LBListe->setAccessibleName(QStringLiteral("Liste des choix"));
    LBListe->setSelectionMode(QAbstractItemView::SingleSelection);

    BtsOkAnnuler = BoutonsOkAnnuler(this);
    // Un double clic vaut un choix confirmé.
    connect(LBListe, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* l = new QVBoxLayout(this);
    l->addWidget(LBListe, 1);
    l->addWidget(BtsOkAnnuler);

    WR = new TWinReg(this);
}

QString TFSelListe::Choisir(const QString& lignes, int& index)
{
    // Set first so every early return reports -1.
    index = -1;
    LBListe->clear();
    for (int i = 0, n = int(NbLignes(lignes)); i < n; ++i)
        LBListe->addItem(Ligne(i, lignes));
    if (exec() != QDialog::Accepted)
        return {};
    QListWidgetItem* choisi = LBListe->currentItem();
    // The current item can be unselected, for example after a Ctrl-click, and then counts as no
    // choice.
    if (!choisi || !choisi->isSelected())
        return {};
    index = LBListe->row(choisi);
    return choisi->text();
}

QString SelectionnerDansListe(QWidget* owner, const QString& lignes, int& index, const QString& titre)
{
    TFSelListe FSelListe(owner);
    // An empty title keeps the one set by the constructor.
    if (!titre.isEmpty()) {
        FSelListe.setWindowTitle(titre);
        FSelListe.setAccessibleName(titre);
    }
    FSelListe.WR->ChargeRegLocal(0);
    const QString choix = FSelListe.Choisir(lignes, index);
    FSelListe.WR->RangeRegLocal(-1);
    return choix;
}
