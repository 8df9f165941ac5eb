#pragma once
// Branche sur la fenêtre de base les dialogues des langues de sortie et des
// options : chargement des textes au démarrage, commande « Langue »,
// commande « Options... ».
class TFBaseM2;

void InstallerDialoguesConfig(TFBaseM2& base);
