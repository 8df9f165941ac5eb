#pragma once
// Ce que le programme de bureau installe au démarrage sous les couches sans
// écran : le port d'interaction sur les boîtes de Qt, le pilote du curseur et
// l'ouverture des documents par le bureau.
class QWidget;
class TInteractionQt;

// Installe les trois pour la durée du programme ; `principale` devient le
// parent des boîtes. Rend le port installé.
TInteractionQt& InstallerPlateformeQt(QWidget* principale);
// Charge la traduction française des boîtes de Qt (boutons, dialogues de
// fichiers) ; faux quand elle manque.
bool ChargerTraductionQt();
