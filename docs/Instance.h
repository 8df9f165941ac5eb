#pragma once
// Marque d'instance du programme, pour le mode à instance unique : un
// serveur local nommé d'après l'exécutable et l'utilisateur tient lieu de
// propriété posée sur la fenêtre principale. Une seconde instance qui le
// trouve lui passe le document de sa ligne de commande et s'efface.
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

class TInstanceUnique : public QObject {
public:
    explicit TInstanceUnique(QObject* parent = nullptr);
    ~TInstanceUnique() override;

    // Pose la marque (une fois par lancement) sous le nom donné, en
    // majuscules, suivi du nom de l'utilisateur. Quand une autre instance la
    // tient déjà, rien n'est posé et InstancePrecedente devient vrai. Une
    // marque laissée par une instance arrêtée brutalement est reprise.
    void MarquerInstance(const QString& nom);
    // Vrai quand une autre instance en marche tient la marque.
    bool InstancePrecedente() const { return FPrecedente; }
    bool Marquee() const;
    // Envoie un chemin (vide : seulement passer au premier plan) à
    // l'instance précédente ; faux quand elle ne répond pas.
    bool EnvoyerAInstancePrecedente(const QString& PF);
    // Ôte la marque.
    void OterMarque();
    // Nom du serveur local pour un nom d'instance.
    static QString NomServeur(const QString& nom);

    // Message reçu d'une autre instance : le chemin qu'elle transmet.
    std::function<void(const QString& PF)> OnMessage;

private:
    QString FNomServeur;
    QLocalServer* FServeur = nullptr;
    bool FPrecedente = false;
    void NouvelleConnexion();
};
