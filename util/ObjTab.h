#pragma once
// Types partagés par plusieurs couches : l'objet porté par un onglet et le
// tableau ordonné de références d'objets.
#include <QList>
#include <QString>

// Base de tout objet porté par un onglet : un nom (le titre de l'onglet) et
// la copie depuis un autre objet.
class TObjTab {
public:
    TObjTab() = default;
    explicit TObjTab(const QString& nom) : nomtab(nom) {}
    virtual ~TObjTab() = default;
    TObjTab(const TObjTab&) = delete;
    TObjTab& operator=(const TObjTab&) = delete;

    // La base prend le nom de la source suivi de « (2) » ; une classe dérivée
    // copie ses propres données puis appelle la base.
    virtual void Assign(const TObjTab* src);

    QString nomtab;
};

// Tableau ordonné et extensible de références d'objets (objets à éditer,
// objets des onglets, sélections, calculs du document). Il ne possède pas
// les objets.
using ArrayOfPointer = QList<void*>;
