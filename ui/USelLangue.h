#pragma once
// Choix de la langue des sorties : une liste déroulante des langues du
// fichier des textes, ouverte sous le pointeur de la souris.
#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

class TFSelLangue : public QDialog {
    Q_OBJECT
public:
    explicit TFSelLangue(QWidget* owner);

    QLabel* LbLng = nullptr;
    QComboBox* CBxLng = nullptr;
    QDialogButtonBox* BtsOkAnnuler = nullptr;
};

// Le dialogue de choix, modal, coin haut gauche au pointeur (gardé sur
// l'écran). Vrai quand l'utilisateur a confirmé un choix, qui devient la
// langue courante ; Annuler ou la fermeture ne changent rien.
bool SelectionnerLangueNdc(QWidget* owner);
