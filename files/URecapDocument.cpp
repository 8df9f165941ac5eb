#include "files/URecapDocument.h"

#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"

TRecapitulatif RecapitulatifDocument(const TFichPb& doc)
{
    TRecapitulatif r;
    if (doc.FH)
        r.sigmaAdm = ContrainteAdmissible(*doc.FH);
    for (const TCalcul* C : doc.Calculs)
        r.lignes << LigneRecap(C->nomtab, *C->DAP);
    for (const TCalculIllisible& c : doc.CalculsIllisibles)
        r.lignes << LigneIllisible(c.nomtab, c.raison);
    return r;
}
