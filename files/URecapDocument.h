#pragma once
// Récapitulatif d'un document : la ligne de chaque calcul dans l'ordre des
// onglets, celles des calculs illisibles ensuite, et la contrainte
// admissible de son en-tête.
#include "calc/URecapitulatif.h"

class TFichPb;

TRecapitulatif RecapitulatifDocument(const TFichPb& doc);
