// Expressions tapées dans un champ numérique : l'évaluateur rend un
// résultat, échoue, ou lève une des erreurs documentées ; jamais de plantage,
// de fuite, de boucle sans fin, ni de réel non fini dans un résultat.
#include "expr/UEvalExp.h"
#include "util/Erreurs.h"
#include "Verifier.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Crochets de test : une variable tableau A(3, 2), un réel X, une fonction
// F(…) qui rend le nombre de ses arguments.
std::unique_ptr<Tvaleur> Variable(const QString& nom)
{
    if (nom == QStringLiteral("X"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(2.5));
    if (nom == QStringLiteral("A"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateTbl(tvDbl, 2, TIndTbl{3, 2, 1}));
    return nullptr;
}

std::unique_ptr<Tvaleur> Appel(const QString& nom, const TValArray& arguments)
{
    if (nom == QStringLiteral("F"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(static_cast<int>(arguments.size())));
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    const bool sansEspace = donnees[0] & 1;
    const bool avecCrochets = donnees[0] & 2;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees + 1),
                                            static_cast<qsizetype>(taille - 1));
    Tvaleur valeur;
    int position = 1;
    try {
        const bool ok = avecCrochets
            ? EvaluerExpression(valeur, texte, position, Variable, Appel, sansEspace)
            : EvaluerExpression(valeur, texte, position, {}, {}, sansEspace);
        Verifier(position >= 1 && position <= texte.size() + 1);
        if (ok) {
            if (valeur.valdbl() && !valeur.valtableau())
                Verifier(std::isfinite(valeur.val_D()));
            valeur.formattxt();
        } else {
            Verifier(valeur.valna());
        }
    } catch (const EErrArithmetique&) {
    } catch (const EErrDivisionEntiere&) {
    } catch (const EErrAffectation&) {
    } catch (const EErrIndice&) {
    }
    return 0;
}
