#pragma once
// Petite boîte sans bord qui demande le texte d'une expression. Elle pose
// sa ligne de saisie sur le champ appelant, propose l'expression de la fois
// précédente et rend ce que l'utilisateur a tapé quand il appuie sur
// Entrée ; elle ne calcule rien.
#include <QDialog>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

class TFMiniInput : public QDialog {
    Q_OBJECT
public:
    // La boîte est une fenêtre de `parent` (la fenêtre du champ), pour
    // rester au-dessus d'elle et la bloquer pendant la saisie.
    explicit TFMiniInput(QWidget* parent);
    ~TFMiniInput() override;

    QWidget* Pn = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Ed = nullptr;
    // Pourquoi le texte confirmé est refusé ; caché tant qu'il n'y a rien à
    // dire.
    QLabel* LbErreur = nullptr;

    // Contrôle du texte à la confirmation : un message (la boîte reste
    // ouverte et le montre) ou vide (la boîte se ferme).
    std::function<QString(const QString& texte)> Verifier;

    // Relâchement d'une touche de la boîte ou de ses contrôles : Entrée
    // confirme, Échap renonce.
    void FormKeyUp(QKeyEvent* e);
    // Montre le message sous la ligne de saisie, la boîte agrandie d'autant.
    void MontrerErreur(const QString& message);

protected:
    // Les touches des contrôles passent d'abord par la boîte.
    bool eventFilter(QObject* objet, QEvent* e) override;
};

// Texte d'aide montré par Ed.
extern const QString AideSaisieExpression;

// Demande une expression. (x, y) : coin haut gauche du champ appelant en
// coordonnées d'écran ; largeur : la sienne ; hint : son aide (seule la
// partie avant « | » sert d'infobulle). Vrai quand l'utilisateur confirme :
// `texte` reçoit alors ce qui a été tapé ; faux sinon, `texte` inchangé.
// La boîte est détruite dans tous les cas.
// verifier : contrôle du texte confirmé par Entrée ; un message non vide
// garde la boîte ouverte avec le texte et le message (Échap la ferme
// toujours).
bool DemanderExpression(int x, int y, int largeur, const QString& hint, QString& texte,
                        QWidget* parent = nullptr,
                        std::function<QString(const QString& texte)> verifier = {});
