#pragma once
// Les onglets de la barre pour les lecteurs d'écran et l'accessibilité
// (AT-SPI) : la barre est une liste d'onglets dont chaque onglet est un
// enfant avec son nom et son état en mots.
#include <QString>

class TCustomTabsZK;

// Installe une fois la fabrique des interfaces accessibles des barres
// d'onglets.
void InstallerAccessibiliteOnglets();
// État d'un onglet en mots : « sélectionné », puis pour un calcul
// « solution trouvée », « pas de solution » ou « non calculé ».
QString EtatOngletEnMots(const TCustomTabsZK& barre, int ix);
