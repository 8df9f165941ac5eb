#pragma once
// Les dialogues du document et de l'aide branchés sur la fenêtre de base :
// propriétés du fichier, manuel, aide personnalisée, fenêtre de révision.
class TFBaseM2;
class TFPropEdit;
class TFinfoRev;

// Remplit les crochets de la fenêtre de base (OuvrirProprietes,
// OuvrirIndexAide, MontrerRevision, ConstruireAidePerso, PreparerDialogues,
// RevisionAuDemarrage). À appeler avant DebutAppli. La révision est tirée de
// la version de l'application (QCoreApplication::applicationVersion) au
// moment où les dialogues sont préparés.
void InstallerDialoguesDocument(TFBaseM2& base);

// Les dialogues faits au démarrage du gestionnaire, nuls avant.
TFPropEdit* DialogueProprietes(TFBaseM2& base);
TFinfoRev* FenetreRevision(TFBaseM2& base);
