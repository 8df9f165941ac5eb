#pragma once
// Texte de paramètres à part : des lignes nom=valeur, lues et écrites
// d'un bloc.
#include <QString>

class TParamINI {
public:
    // Lit le fichier entier (texte vide quand il manque) ; vrai quand il a
    // été lu.
    bool LoadINI(const QString& NF);
    // Écrit le texte en ANSI à la place du fichier (EErrEntreeSortie en cas
    // d'échec).
    void SaveINI(const QString& NF) const;
    // Valeur de la première ligne dont le nom (sans égard à la casse) est
    // NomValeur ; vide quand aucune.
    QString GetINIStr(const QString& NomValeur) const;
    // Remplace la valeur de la première ligne de ce nom, ajoute une ligne
    // pour un nom nouveau, supprime la ligne quand la valeur est vide.
    void PutINIStr(const QString& NomValeur, const QString& DonneesValeur);

    const QString& Texte() const { return FPrmIni; }
    void SetTexte(const QString& texte) { FPrmIni = texte; }

private:
    QString FPrmIni;
};
