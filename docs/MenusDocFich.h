#pragma once
// Menus du gestionnaire de documents sur QMenu et QAction : les entrées des
// fichiers récents et le sous-menu Nouveau des modèles.
#include "docs/CDocFich.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;

// Texte d'une entrée de menu qui montre un chemin tel quel : « & » doublé.
QString LibelleMenu(const QString& texte);

// Entrées des fichiers récents dans un menu (l'élément « &Récents »). Le
// chemin est dans la donnée et l'aide de la barre d'état de chaque entrée.
// Un clic ouvre le fichier par le gestionnaire.
class TMenuRecents : public QObject, public TEltMenuRecents {
public:
    // S'installe comme EltMenuRecents du gestionnaire.
    TMenuRecents(TDocFich* DF, QMenu* menu);
    ~TMenuRecents() override;

    void EntreeEnTete(int ancien, const QString& PF) override;
    void SupprimerEntree(int rang) override;
    QList<QAction*> Entrees() const { return FEntrees; }
    QMenu* Menu() const { return FMenu; }

private:
    QPointer<TDocFich> FDF;
    QMenu* FMenu;
    QList<QAction*> FEntrees;
};

// Sous-menu des modèles sous l'élément Nouveau : « Nouveau » (sans modèle),
// puis, après un séparateur, un fichier par modèle trouvé. Il est refait à
// chaque ouverture. Un clic retient le modèle et lance la commande Nouveau
// de la fenêtre (Nouveau() du gestionnaire quand elle n'est pas donnée).
class TMenuNouveau : public QObject, public TEltMenuNouveau {
public:
    // S'installe comme EltMenuNouveau du gestionnaire.
    TMenuNouveau(TDocFich* DF, QAction* eltNouveau, std::function<void()> commandeNouveau = {});
    ~TMenuNouveau() override;

    void CreerSousMenu() override;
    // Refait les entrées des modèles.
    void Reconstruire();
    QMenu* SousMenu() const { return FSousMenu; }

private:
    QPointer<TDocFich> FDF;
    QAction* FElt;
    std::function<void()> FCommande;
    QMenu* FSousMenu = nullptr;
    QAction* FEntreeNouveau = nullptr;
    QAction* AjouterEntree(const QString& libelle, const QString& modele);
};
