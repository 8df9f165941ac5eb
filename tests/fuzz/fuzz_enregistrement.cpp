// Bloc de texte d'un calcul lu depuis un document venu d'ailleurs : pour
// chaque version de disposition, la lecture termine sans planter ; un bloc
// lu s'écrit puis se relit à l'identique, et le calcul qui suit ne produit
// aucune valeur non finie.
#include "calc/UinterfaceAppli.h"
#include "util/Erreurs.h"
#include "Verifier.h"

#include <QString>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    // Premier octet : la version de disposition (1 à 3).
    const int version = 1 + donnees[0] % 3;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees + 1),
                                            static_cast<qsizetype>(taille - 1));
    TDonneesAppli da;
    da.InitDA();
    QString reste = texte;
    try {
        da.StrToDA(reste, version);
    } catch (const EErrConversion&) {
        return 0; // nombre illisible : signalé à l'appelant, qui écarte le calcul
    }
    Verifier(reste.size() <= texte.size());

    // Le bloc écrit se relit en le même bloc.
    const QString bloc = da.DAToStr();
    TDonneesAppli relu;
    relu.InitDA();
    QString copie = bloc + QStringLiteral("suite");
    relu.StrToDA(copie, VersionIA);
    Verifier(copie == QStringLiteral("suite"));
    Verifier(relu.DAToStr() == bloc);
    Verifier(relu.DA_CRC == da.DA_CRC);

    // Calcul sur des données quelconques : jamais de NaN ni d'infini.
    if (da.Data.txtcoo.size() < 4000 && da.Data.maxiter <= 200) {
        da.Calculer();
        if (da.Data.exc_ok) {
            Verifier(std::isfinite(da.Data.exc_x) && std::isfinite(da.Data.exc_y));
        }
        if (da.Data.calcul_ok) {
            Verifier(std::isfinite(da.Data.contours.ctrmax));
            for (const TContour& c : da.Data.contours.ctrs)
                for (double s : c.contraintes)
                    Verifier(std::isfinite(s));
        }
    }
    return 0;
}
