#pragma once
// Option --pdf FICHIER.pdf des modes de calcul du programme en lot : le
// rapport des calculs faits (note, ligne d'état, dessin), écrit d'un coup à
// la fin par un fichier temporaire renommé.
#include "ui/URapport.h"

#include <QString>

class QCommandLineParser;

// Ligne d'usage de l'option, à la suite de celle d'un mode.
const QString UsageRapport = QStringLiteral(" [--pdf FICHIER.pdf]");
// Nom de l'option (sans tirets), qui attend une valeur.
const QString OptionPdf = QStringLiteral("pdf");

class TRapportCli {
public:
    static void AjouterOption(QCommandLineParser& p);
    // Faux avec le message d'une erreur d'usage (option répétée, nom vide,
    // dossier absent).
    bool LireOption(const QCommandLineParser& p, QString& erreur);
    bool Demande() const { return !FChemin.isEmpty(); }

    // Un calcul de plus, dans l'ordre des onglets ; DA doit vivre jusqu'à
    // Ecrire.
    void Ajouter(const QString& nomtab, const TDonneesAppli& DA, const QString& statut);
    // Le récapitulatif du document, après le mémo.
    void DefinirRecap(TRecapitulatif recap) { FRecap = std::move(recap); }
    // Écrit le PDF ; faux avec le message de l'échec.
    bool Ecrire(const QString& cheminDocument, const QString& memo, QString& erreur);

private:
    QString FChemin;
    QList<TCalculRapport> FCalculs;
    std::optional<TRecapitulatif> FRecap;
};
