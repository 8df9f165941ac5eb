#pragma once
// Boîte des choix d'un import de contour DXF : calque, unité d'un dessin qui
// n'en donne pas, origine des coordonnées.
#include "engine/ImportDxf.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

class TFImportDxf : public QDialog {
    Q_OBJECT
public:
    // `uniteFichier` : celle de l'en-tête, vide pour un dessin sans unité.
    TFImportDxf(QWidget* owner, const QString& nomFichier, const TDessinDxf& dessin, const QString& uniteFichier);

    // Les choix faits, avec le nom du fichier.
    TOptionsImportDxf Options() const;

    QLabel* LbDessin = nullptr;
    QComboBox* CbCalque = nullptr;
    QComboBox* CbUnite = nullptr;
    QRadioButton* RbOrigineDessin = nullptr;
    QRadioButton* RbOrigineCentre = nullptr;
    QDialogButtonBox* BtsOkAnnuler = nullptr;

private:
    QString FNomFichier;
};
