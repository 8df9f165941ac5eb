#pragma once
// Liste des résultats de la fenêtre de calcul : un texte de milliers de
// lignes (une par sommet comprimé) montré sans mise en page d'ensemble.
// Seules les lignes visibles sont dessinées, et seules elles sont données
// aux lecteurs d'écran (AT-SPI). Le texte gardé est exactement celui reçu ;
// à l'écran, les lignes de trois nombres sont resserrées en colonnes alignées
// à droite sur le plus large nombre de chaque colonne, pour que la
// contrainte se lise dans un panneau étroit.
#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class TListeResultats : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TListeResultats(QWidget* parent = nullptr);

    // Remplace le texte (lignes finies par CR LF ou LF) ; la sélection est
    // perdue, le défilement revient au début.
    void SetTexte(const QString& texte);
    // Le texte reçu, fins de ligne LF.
    QString toPlainText() const;

    int NbLignes() const { return static_cast<int>(FDebuts.size()); }
    // Texte exact de la ligne i (sans fin de ligne).
    QString Ligne(int i) const;
    // La ligne i telle qu'elle est montrée.
    QString LigneMontree(int i) const;

    // Lignes au moins en partie dans la vue : de PremiereLigneVisible, au
    // nombre de NbLignesVisibles.
    int PremiereLigneVisible() const;
    int NbLignesVisibles() const;
    // Rectangle de la ligne i dans la vue (coordonnées du viewport).
    QRect RectLigne(int i) const;

    // Ligne courante (-1 sans texte) et sélection, une suite de lignes.
    int LigneCourante() const { return FCourante; }
    bool LigneSelectionnee(int i) const;
    void SelectionnerTout();
    // Lignes sélectionnées, texte exact, fins de ligne LF.
    QString TexteSelection() const;
    void Copier() const;

    // Change à chaque nouveau texte : les interfaces accessibles des lignes
    // d'un texte remplacé ne sont plus valides.
    quint64 Generation() const { return FGeneration; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString FTexte;
    // Début de chaque ligne dans FTexte ; la fin d'une ligne est le début
    // de la suivante moins sa fin de ligne.
    std::vector<qsizetype> FDebuts;
    // Lignes de trois nombres : largeur de chaque colonne à l'écran ; ligne
    // d'en-tête (juste avant la première), -1 sans elle.
    int FLargeurs[3] = {0, 0, 0};
    int FEntete = -1;
    int FPlusLongue = 0; // caractères de la plus longue ligne montrée
    int FCourante = -1;
    int FAncre = -1;
    quint64 FGeneration = 0;

    QStringView VueLigne(int i) const;
    int HauteurLigne() const;
    int LigneAuPixel(int y) const;
    void MajBarres();
    void AllerA(int ligne, bool etendre);
    void RendreVisible(int ligne);
    void SignalerFocus();
};
