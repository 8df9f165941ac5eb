#pragma once
// Dialogue des propriétés d'un document : le commentaire libre et les
// autres propriétés nom=valeur de l'en-tête du fichier, plus une liste de
// noms internes qui appartient au programme (rangée avec ses réglages) et
// non au document.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFileHeader;
class TWinReg;

// Pages du dialogue, dans l'ordre des onglets.
enum : int { pgCommentaires = 0, pgProprietes = 1, pgNomsInternes = 2, pgDivers = 3 };

class TFPropEdit : public QDialog {
    Q_OBJECT
public:
    // Sans propriétaire : message puis fin du programme.
    explicit TFPropEdit(QWidget* AOwner);
    ~TFPropEdit() override;

    // Montre le dialogue sur l'en-tête, `divers` dans la page « Divers ».
    // OK remplace les propriétés de l'en-tête par celles de la grille, le
    // commentaire en dernier ; Annuler n'y touche pas. Dans les deux cas la
    // liste des noms internes est rangée. Vrai pour OK.
    bool Executer(TFileHeader& FH, const QString& divers);

    // Lignes d'une grille, telles qu'elles seraient écrites : « nom=valeur »,
    // ou le nom seul pour une ligne lue sans « = » et restée sans valeur.
    static QStringList LignesGrille(const QTableWidget* grille);
    static void RemplirGrille(QTableWidget* grille, const QStringList& lignes);

    TWinReg* WR = nullptr;
    QTabWidget* PCProp = nullptr;
    QPlainTextEdit* MmComment = nullptr;
    QTableWidget* VLEProp = nullptr;
    QTableWidget* VLENomsInternes = nullptr;
    QLabel* LbNomsInternes = nullptr;
    QPlainTextEdit* MmDivers = nullptr;
    QPushButton* BtAjouter = nullptr;
    QPushButton* BtSupprimer = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtAnnuler = nullptr;

    void BtAjouterClick();
    void BtSupprimerClick();
    void PCPropChange(int page);

    void WRChargeReg();
    void WRRangeReg();

private:
    void Construire();
    QTableWidget* NouvelleGrille(const QString& nom, const QString& nomAccessible, const QString& titreNom,
                                 const QString& titreValeur);
    // La grille de la page montrée, nulle sur les pages sans grille.
    QTableWidget* GrilleCourante() const;
    // Fait passer dans la grille une valeur encore dans son éditeur.
    static void ValiderEdition(QTableWidget* grille);
    // Raison de refuser un nom à ajouter dans la grille, vide s'il convient.
    QString RefusNom(const QString& nom, const QTableWidget* grille) const;
};
