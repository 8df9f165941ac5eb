/*
 * Turns non-finite real results into EErrArithmetique, with separate default messages for NaN and
 * infinity. A zero divisor is refused before dividing, so 1/0 reports division by zero rather than
 * overflow.
 */
#include "util/Erreurs.h"

#include <cmath>

EErreur::EErreur(const QString& message)
    : FMessage(message), FMessageUtf8(message.toUtf8())
{
}

double VerifierReel(double v)
{
    if (std::isnan(v))
        throw EErrArithmetique(Erreurs::OperationInvalide);
    if (std::isinf(v))
        throw EErrArithmetique(Erreurs::Depassement);
    return v;
}

double VerifierReel(double v, const QString& message)
{
    if (!std::isfinite(v))
        throw EErrArithmetique(message);
    return v;
}

double DiviserReel(double numerateur, double diviseur)
{
    if (diviseur == 0.0)
        throw EErrArithmetique(Erreurs::DivisionParZero);
    return VerifierReel(numerateur / diviseur);
}
