#pragma once
// Bases des interfaces d'accessibilité des contrôles qui dessinent eux-mêmes
// leurs éléments (onglets de la barre, lignes de la liste des résultats) :
// le contrôle, dont les enfants sont ces éléments, et l'élément, une feuille
// sans objet Qt dont le parent est le contrôle.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

class TAccessibleConteneur : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // L'élément sous le point (coordonnées de l'écran), parmi les enfants.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* e = child(i); e && e->rect().contains(x, y))
                return e;
        return nullptr;
    }
};

class TAccessibleFeuille : public QAccessibleInterface {
public:
    explicit TAccessibleFeuille(QWidget* controle) : FControle(controle) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return FControle ? QAccessible::queryAccessibleInterface(FControle.data())->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return FControle ? QAccessible::queryAccessibleInterface(FControle.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

private:
    QPointer<QWidget> FControle;
};
