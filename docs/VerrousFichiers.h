#pragma once
// Second mécanisme de verrou, indépendant du premier : des fichiers verrou
// qui portent une échéance et qu'une minuterie rafraîchit. Un verrou reste
// vivant tant que son détenteur tourne et expire 10 minutes après son arrêt
// (les horloges des ordinateurs sont supposées d'accord).
#include <QObject>
#include <QString>
#include <QTimer>

class TVerrousFichiers : public QObject {
public:
    explicit TVerrousFichiers(QObject* AOwner = nullptr);
    ~TVerrousFichiers() override;

    // Prend le verrou du document. Rend le nom du détenteur quand un autre
    // le tient encore, "*erreur*" pour un chemin blanc, un mode autre que 1
    // ou 2 ou un fichier verrou qu'on ne peut lire ni écrire, et une chaîne
    // vide quand le verrou est pris.
    QString AjouterVerrou(const QString& PF, int mode);
    // Libère le verrou de ce document pris ici.
    void Deverrouiller(const QString& PF);
    // Libère tous les verrous pris ici.
    void DeverrouillerTout();

    // Tic de la minuterie : récrit chaque fichier verrou pris avec une
    // nouvelle échéance.
    void TimVerrouTimer();

    QTimer TimVerrou;
    // Une ligne par verrou pris, la plus récente d'abord : nom du fichier
    // verrou, TAB, détenteur, CR LF.
    QString Verrous;
};

// Instant présent en jours depuis le 30 décembre 1899 à 0 h, heure locale.
double MaintenantEnJours();
