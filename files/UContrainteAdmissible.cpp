/*
 * Reads and writes the soil's optional admissible stress as a header property. The stored text
 * comes from GetValeur and is parsed by LireContrainteAdmissible. Any change goes only through
 * SetValeur.
 */
#include "files/UContrainteAdmissible.h"

#include "calc/URecapitulatif.h"
#include "files/CFileHeader.h"
#include "util/Nombres.h"

QString TexteContrainteAdmissible(const TFileHeader& FH)
{
    return FH.GetValeur(NomContrainteAdmissible);
}

std::optional<double> ContrainteAdmissible(const TFileHeader& FH)
{
    return LireContrainteAdmissible(TexteContrainteAdmissible(FH));
}

bool SetContrainteAdmissible(TFileHeader& FH, const QString& texte)
{
    if (texte.trimmed().isEmpty()) {
        // SetValeur d'un nom absent ajouterait « ContrainteAdmissible= ».
        bool presente = false;
        // The name check ignores case, like GetValeur's lookup.
        for (int i = 0; i < FH.NbValeurs(); ++i)
            presente = presente || FH.GetNom(i).compare(NomContrainteAdmissible, Qt::CaseInsensitive) == 0;
        if (presente)
            FH.SetValeur(NomContrainteAdmissible, QString());
        return true;
    }
    const std::optional<double> v = LireContrainteAdmissible(texte);
    // Rejected text returns before any SetValeur, so the header stays unchanged.
    if (!v)
        return false;
    const QString ecrit = ReelVersTexte(*v);
    // Une valeur inchangée garde son texte : l'en-tête ne passe pas pour
    // modifié.
    if (ContrainteAdmissible(FH) != v)
        FH.SetValeur(NomContrainteAdmissible, ecrit);
    return true;
}
