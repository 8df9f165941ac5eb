#pragma once
// Contrainte admissible du sol d'un document (MPa) : facultative, rangée
// dans les propriétés de l'en-tête du fichier sous le nom
// « ContrainteAdmissible ». Un document qui ne l'a pas n'a pas cette ligne,
// et un programme plus ancien lit le fichier sans rien y changer.
#include <QString>

#include <optional>

class TFileHeader;

inline const QString NomContrainteAdmissible = QStringLiteral("ContrainteAdmissible");

// Le texte rangé, tel quel (vide sans la propriété).
QString TexteContrainteAdmissible(const TFileHeader& FH);
// La valeur, quand le texte rangé est un réel > 0 ; sinon aucune (un texte
// abîmé à la main ne vaut pas une contrainte).
std::optional<double> ContrainteAdmissible(const TFileHeader& FH);
// Range le texte d'une valeur admise, écrit sous la forme générale des
// réels ; le texte vide ôte la propriété (sans ajouter de ligne vide à un
// en-tête qui ne l'avait pas). Faux, sans rien changer, pour un texte qui
// n'est ni vide ni un réel > 0.
bool SetContrainteAdmissible(TFileHeader& FH, const QString& texte);
