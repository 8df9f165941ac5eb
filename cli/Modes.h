#pragma once
// Modes du programme en lot. Chaque mode vit dans son propre fichier et
// s'inscrit lui-même par un objet TInscriptionMode de portée fichier ; main()
// confie la ligne de commande au premier mode qui l'accepte (priorité
// décroissante).
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// Codes de sortie communs à tous les modes.
enum TCodeSortie { SortieSucces = 0, SortieSansSolution = 1, SortieUsage = 2 };

struct TModeCli {
    QString nom;
    int priorite = 0;
    // Une ligne d'usage (sans le nom du programme), pour l'aide.
    QString usage;
    // Vrai quand ce mode traite ces arguments (sans le nom du programme).
    std::function<bool(const QStringList& args)> accepte;
    // Exécute le mode : args complets (avec le nom du programme), sorties
    // standard et d'erreur. Rend le code de sortie.
    std::function<int(const QStringList& args, QTextStream& sortie, QTextStream& erreurs)> executer;
};

QList<TModeCli>& ModesCli();

struct TInscriptionMode {
    explicit TInscriptionMode(TModeCli mode) { ModesCli().append(std::move(mode)); }
};
