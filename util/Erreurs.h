#pragma once
// Hiérarchie unique des erreurs du programme : chacune porte un message en
// français, montré tel quel à l'utilisateur par la fenêtre qui a lancé
// l'opération.
#include <QByteArray>
#include <QString>
#include <exception>

class EErreur : public std::exception {
public:
    explicit EErreur(const QString& message);
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessageUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FMessageUtf8;
};

// Erreur de type d'une valeur (affectation impossible).
class EErrAffectation : public EErreur { using EErreur::EErreur; };
// Erreur d'indice d'une valeur tableau.
class EErrIndice : public EErreur { using EErreur::EErreur; };
// Texte qui ne se lit pas comme le nombre attendu.
class EErrConversion : public EErreur { using EErreur::EErreur; };
// Échec de l'arithmétique réelle : division par zéro, dépassement, domaine.
class EErrArithmetique : public EErreur { using EErreur::EErreur; };
// Division entière (DIV, MOD) par zéro.
class EErrDivisionEntiere : public EErreur { using EErreur::EErreur; };
// Échec d'une lecture ou d'une écriture de fichier.
class EErrEntreeSortie : public EErreur { using EErreur::EErreur; };

namespace Erreurs {
// Messages des échecs arithmétiques signalés par les tests explicites.
inline const QString DivisionParZero = QStringLiteral("division par zéro");
inline const QString OperationInvalide = QStringLiteral("opération en virgule flottante invalide");
inline const QString Depassement = QStringLiteral("dépassement de capacité en virgule flottante");
inline const QString DivisionEntiereParZero = QStringLiteral("division entière par zéro");
}

// Contrôle d'un résultat réel : aucune valeur infinie ni NaN ne doit
// circuler. Lève EErrArithmetique avec le message donné (par défaut celui
// d'un dépassement ou d'une opération invalide).
double VerifierReel(double v);
double VerifierReel(double v, const QString& message);
// Quotient réel contrôlé : diviseur nul ou résultat non fini -> erreur.
double DiviserReel(double numerateur, double diviseur);
