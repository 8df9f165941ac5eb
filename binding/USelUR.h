#pragma once
// Liste déroulante des actions d'une pile d'annulation ou de
// rétablissement : les noms, du plus récent au plus ancien ; le pointeur
// qui descend met en gras italique les lignes du haut jusqu'à la sienne, et
// le relâchement annule (ou rétablit) autant d'actions d'un coup.
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

class QEventLoop;
class QListWidget;
class QTimer;

class TFSelUR : public QWidget {
    Q_OBJECT
public:
    // Fenêtre surgissante sans bord : tant qu'elle est montrée, elle a la
    // souris et le clavier ; un clic dehors ou Échap la ferment sans choix.
    TFSelUR();
    ~TFSelUR() override;

    QListWidget* LB = nullptr;
    QWidget* PnMrg = nullptr;
    QTimer* TimRpt = nullptr;

    // Largeur d'une ligne : la zone où un relâchement compte.
    int LBactW = 0;
    // Nombre de lignes en gras italique (0 au nombre de lignes).
    int Fsavix = 0;
    // Ligne choisie, -1 sans choix.
    int Fnbsel = -1;

    // Suivi du pointeur (point d'écran) : hors de la fenêtre, elle se ferme
    // sans choix ; sur une ligne, les lignes jusqu'à elle sont marquées.
    void FormMouseMove(const QPoint& global);
    // Relâchement (point d'écran) : la ligne sous le pointeur est choisie,
    // le nombre de lignes sous la dernière, -1 hors de la liste.
    void FormMouseUp(const QPoint& global);
    // Pointeur tenu sur la bande du bas : une ligne de plus est marquée et
    // la liste défile jusqu'à elle.
    void TimRptTimer();
    // Police d'une ligne : gras italique pour les lignes marquées.
    QFont PoliceLigne(int index) const;
    // Index de la ligne sous un point de la liste (coordonnées de sa zone
    // visible) : le nombre de lignes sous la dernière, -1 hors de la liste.
    int LigneSous(const QPoint& p) const;

    // Dernière position connue du pointeur (point d'écran).
    QPoint Pointeur() const { return FPointeur; }
    void SetPointeur(const QPoint& p) { FPointeur = p; }
    void SetBoucle(QEventLoop* boucle) { FBoucle = boucle; }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Disposer();
    QPoint FPointeur;
    QEventLoop* FBoucle = nullptr;
};

// Montre les lignes du texte (séparées par CR LF) dans la liste déroulante,
// son coin haut gauche en (x - 1, y - 1), et attend que l'utilisateur
// choisisse ou s'en aille. Rend l'index (à partir de 0) de la ligne
// choisie, ou -1. hauteur : celle de la fenêtre quand elle est au-dessus
// de 0, ramenée à des lignes entières, dix au moins ; largeur entre les
// deux bornes (la maximale quand elle est au-dessus de 0).
int ChoisirDansListeUR(const QPoint& point, const QString& texte, int hauteur, int largeurMin,
                       int largeurMax);

// Installe pour tout le programme la saisie des expressions dans les champs
// numériques (touche « = ») et les listes déroulantes d'annulation des
// contrôleurs de données. À appeler une fois au démarrage.
void InstallerSaisieEtListesUR();
