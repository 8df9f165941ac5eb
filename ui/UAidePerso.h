#pragma once
// Aide personnalisée et manuel : les aides-mémoire que l'utilisateur ou le
// site déposent dans le dossier AIDE_PERSO de l'application forment un
// sous-menu, et chacun s'ouvre avec le programme que le bureau lui associe.
// Le manuel est un dossier de pages HTML, « aide/ » à côté de l'exécutable :
// sa page d'accueil tient lieu de fichier d'aide, une rubrique est une page
// de ce dossier ; tous s'ouvrent par le bureau.
#include <QObject>
#include <QString>

class QAction;
class QMenu;

// Le dossier des aides-mémoire : « AIDE_PERSO » dans le dossier du programme
// quand l'utilisateur peut y écrire (construction, installation dans son
// dossier personnel), sinon « Kalvora/AIDE_PERSO » dans son dossier de
// données ($XDG_DATA_HOME, ~/.local/share par défaut). dossierAppli finit
// par « / ».
QString DossierAidePersoPour(const QString& dossierAppli);
// Le dossier des aides-mémoire du programme qui tourne.
QString DossierAidePerso();
// La page d'accueil du manuel : DossierAppli() suivi de « aide/index.html ».
QString FichierAide();

// Rappels des éléments du sous-menu, pour toute la durée du programme.
class TAidePerso : public QObject {
public:
    using QObject::QObject;
    // Le dossier où le dernier sous-menu a été lu.
    QString Dossier = DossierAidePerso();
    // Ouvre le document de l'élément : son nom est dans les données de
    // l'action.
    void APClick(QAction* sender);
    // Le message qui dit où placer les aides-mémoire.
    void APClickVide();
};
TAidePerso& AidePerso();

// Remplit le sous-menu avec les fichiers ordinaires et visibles du dossier
// qui répondent au motif, triés par nom, chacun une action dont les données
// portent le nom. Un nom avec « & » est refusé par un message et écarté.
// Sans aucun élément, ou quand le dossier ne peut être créé, l'élément du
// menu devient une commande simple qui montre APClickVide.
void CreerMenuAidePerso(QMenu* menu, const QString& motif, const QString& dossier = DossierAidePerso());

// Ouvre la page d'accueil du manuel.
void OuvrirAide();
// Ouvre une rubrique : la page de ce nom dans le dossier du manuel.
void OuvrirRubriqueAide(const QString& rubrique);
