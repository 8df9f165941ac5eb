#pragma once
// Port d'interaction du programme de bureau : boîtes de message, questions,
// saisie et choix de fichiers de Qt, posées sur la fenêtre principale.
#include "util/Interaction.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QDialogButtonBox;
class QWidget;
class QMessageBox;

class TInteractionQt : public TInteraction {
public:
    // `parent` : la fenêtre principale (peut être nulle avant sa création).
    explicit TInteractionQt(QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { FParent = parent; }
    QWidget* Parent() const;

    void Message(const QString& texte) override;
    bool QuestionOuiNon(const QString& texte) override;
    TReponse QuestionOuiNonAnnuler(const QString& texte) override;
    bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) override;
    QString NomFichierOuvrir(const QString& titre, const QString& dossier,
                             const QString& filtre) override;
    QString NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                  const QString& nomPropose, const QString& filtre,
                                  const QString& extensionDefaut, int& indexFiltre) override;

    // Boîte ouverte par la dernière question (tests) ; nulle hors question.
    static QMessageBox* BoiteOuverte();

private:
    QWidget* FParent;
};

// Boutons « OK » et « Annuler » d'un dialogue, nommés et en français quelle
// que soit la traduction chargée, reliés à accept et reject.
QDialogButtonBox* BoutonsOkAnnuler(QDialog* dialogue);
// Texte du port (« \r » entre les lignes) pour une boîte de Qt.
QString TexteBoite(const QString& texte);
// Filtre du port (« description|motif|description|motif ») en filtre de Qt
// (« description (motif);;… ») ; « *.* » devient « * ».
QString FiltreQt(const QString& filtre);
// Coin haut gauche d'une boîte de taille `taille` posée au pointeur `souris`
// et gardée dans `ecran` (l'écran sous le pointeur).
QPoint PlacerAuPointeur(const QPoint& souris, const QSize& taille, const QRect& ecran);
