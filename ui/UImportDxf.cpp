/*
 * Builds the modal dialog that collects the choices for importing a DXF outline: which layer to
 * read, the drawing unit when the file header gives none, and whether coordinates keep the
 * drawing's origin or move to the section's centroid. The constructor fills the widgets from the
 * parsed drawing and the header unit. Options() reads them back into a TOptionsImportDxf, together
 * with the file name kept at construction. The OK and Cancel buttons come from BoutonsOkAnnuler,
 * which wires them to accept and reject.
 */
#include "ui/UImportDxf.h"

#include "ui/UInteractionQt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFImportDxf::TFImportDxf(QWidget* owner, const QString& nomFichier, const TDessinDxf& dessin,
                         const QString& uniteFichier)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FNomFichier(nomFichier)
{
    setObjectName(QStringLiteral("FImportDxf"));
    setWindowTitle(QStringLiteral("Importer un contour DXF"));
    setAccessibleName(windowTitle());

    LbDessin = new QLabel(QStringLiteral("Dessin : %1").arg(nomFichier), this);
    LbDessin->setObjectName(QStringLiteral("LbDessin"));
    LbDessin->setAccessibleName(QStringLiteral("Dessin importé"));

    CbCalque = new QComboBox(this);
    CbCalque->setObjectName(QStringLiteral("CbCalque"));
    CbCalque->setAccessibleName(QStringLiteral("Calque"));
    // The first entry carries an empty QString as its item data, and that is what Options reports
    // for all layers. Each real layer name is both the label and the data.
    CbCalque->addItem(QStringLiteral("(tous les calques)"), QString());
    for (const QString& c : dessin.Calques)
        CbCalque->addItem(c, c);

    CbUnite = new QComboBox(this);
    CbUnite->setObjectName(QStringLiteral("CbUnite"));
    CbUnite->setAccessibleName(QStringLiteral("Unité du dessin"));
    // With no header unit the user picks mm, cm or m, and each item's data is the bare unit code
    // that Options returns.
    if (uniteFichier.isEmpty()) {
        for (const char* u : {"mm", "cm", "m"})
            CbUnite->addItem(QString::fromLatin1(u), QString::fromLatin1(u));
        CbUnite->setToolTip(QStringLiteral("le dessin ne donne pas son unité"));
    } else {
        // L'en-tête fait foi : l'unité se lit, elle ne se choisit pas.
        CbUnite->addItem(uniteFichier + QStringLiteral(" (donnée par le dessin)"), QString());
        // The single locked item has empty data, so Options().Unite comes back empty whenever the
        // header gives the unit.
        CbUnite->setEnabled(false);
    }

    RbOrigineDessin = new QRadioButton(QStringLiteral("celle du dessin (le torseur y est donné)"), this);
    RbOrigineDessin->setObjectName(QStringLiteral("RbOrigineDessin"));
    RbOrigineDessin->setAccessibleName(QStringLiteral("Origine du dessin"));
    RbOrigineCentre = new QRadioButton(QStringLiteral("le centre de gravité de la section"), this);
    RbOrigineCentre->setObjectName(QStringLiteral("RbOrigineCentre"));
    RbOrigineCentre->setAccessibleName(QStringLiteral("Origine au centre de gravité"));
    // The drawing origin is the default. Both buttons share the dialog as parent, so Qt keeps them
    // mutually exclusive and Options only has to read RbOrigineCentre.
    RbOrigineDessin->setChecked(true);

    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Calque :"), CbCalque);
    formulaire->addRow(QStringLiteral("Unité :"), CbUnite);
    auto* origines = new QVBoxLayout;
    origines->addWidget(RbOrigineDessin);
    origines->addWidget(RbOrigineCentre);
    formulaire->addRow(QStringLiteral("Origine :"), origines);

    BtsOkAnnuler = BoutonsOkAnnuler(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LbDessin);
    l->addLayout(formulaire);
    l->addWidget(BtsOkAnnuler);
}

TOptionsImportDxf TFImportDxf::Options() const
{
    TOptionsImportDxf o;
    o.NomFichier = FNomFichier;
    // currentData returns the item data rather than the displayed text, so the all-layers entry
    // yields an empty string.
    o.Calque = CbCalque->currentData().toString();
    o.Unite = CbUnite->currentData().toString();
    o.OrigineCentre = RbOrigineCentre->isChecked();
    return o;
}
