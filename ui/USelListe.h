#pragma once
// Choix d'une ligne dans une liste (imprimantes, dossiers…) : une liste à
// sélection unique, OK et Annuler. La fenêtre retient sa place d'une fois
// sur l'autre.
#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QListWidget;
class TWinReg;

class TFSelListe : public QDialog {
    Q_OBJECT
public:
    explicit TFSelListe(QWidget* owner);

    QListWidget* LBListe = nullptr;
    QDialogButtonBox* BtsOkAnnuler = nullptr;
    TWinReg* WR = nullptr;

    // Remplit la liste des lignes du texte (CR LF entre deux lignes) et
    // l'ouvre, modale. Sur OK, la ligne choisie et son rang (à partir de 0) ;
    // un texte vide et -1 sans choix ou sur Annuler.
    QString Choisir(const QString& lignes, int& index);
};

// Crée le dialogue, le montre sous le titre donné (vide : « Sélectionner un
// répertoire »), range sa place et le libère.
QString SelectionnerDansListe(QWidget* owner, const QString& lignes, int& index,
                              const QString& titre = QString());
