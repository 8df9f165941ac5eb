/*
 * Builds a document's summary from the admissible stress in its header, then one line per
 * calculation in Calculs order.
 */
#include "files/URecapDocument.h"

#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"

TRecapitulatif RecapitulatifDocument(const TFichPb& doc)
{
    TRecapitulatif r;
    // Without a header, sigmaAdm keeps its default.
    if (doc.FH)
        r.sigmaAdm = ContrainteAdmissible(*doc.FH);
    // Un calcul illisible garde sa place parmi les onglets.
    for (const TCalcul* C : doc.Calculs)
        r.lignes << (C->Illisible() ? LigneIllisible(C->nomtab, C->RaisonIllisible())
                                    : LigneRecap(C->nomtab, *C->DAP));
    return r;
}
