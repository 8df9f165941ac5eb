#pragma once
// Options --dxf FICHIER [--calque NOM] [--unite mm|cm|m]
// [--origine dessin|centre] [--contour] des modes de calcul d'une section :
// les contours sont tirés d'un dessin DXF au lieu d'un texte de contours.
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

const QString UsageDxf = QStringLiteral(
    "--dxf FICHIER [--calque NOM] [--unite mm|cm|m] [--origine dessin|centre] (--contour | --N n et les options de --coo)");

class TOptionsDxfCli {
public:
    static void AjouterOptions(QCommandLineParser& p);
    // Options qui attendent une valeur (sans leurs tirets).
    static const QStringList& OptionsAValeur();

    // Lit les options déclarées. Faux avec le message d'une erreur d'usage
    // (option du dessin sans --dxf, unité ou origine inconnue).
    bool LireOptions(const QCommandLineParser& p, QString& erreur);
    bool Demande() const { return !FFichier.isEmpty(); }
    const QString& Fichier() const { return FFichier; }
    // --contour : le texte des contours seul, sans calcul.
    bool ContourSeul() const { return FContourSeul; }

    // Le texte des contours du dessin ; nullopt avec le message d'un échec
    // (rien n'est alors importé). `avertissement` reçoit les entités écartées.
    std::optional<QString> Importer(QString& erreur, QString& avertissement) const;

private:
    QString FFichier;
    QString FCalque;
    QString FUnite;
    bool FOrigineCentre = false;
    bool FContourSeul = false;
};
