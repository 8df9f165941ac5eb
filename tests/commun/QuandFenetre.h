#pragma once
// Agir dans une fenêtre modale ou surgissante pendant que sa boucle tourne :
// une minuterie guette la fenêtre, la rend active et y joue l'action du
// test. Commun aux tests des boîtes, des listes d'annulation et des
// dialogues de la fenêtre de base.
#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Rend la fenêtre active comme le ferait un clic de l'utilisateur.
inline bool Activer(QWidget* w)
{
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Ce que vaut une fenêtre que l'action laisse ouverte : elle est toujours
// fermée (le test ne reste pas bloqué) ; `Echec` fait aussi échouer le test,
// comme une fenêtre qui ne devient pas active.
enum class TFenetreLaissee { Fermee, Echec };

// Agit sur la prochaine fenêtre de type T, surgissante ou modale, dès
// qu'elle est montrée ; une fenêtre modale est d'abord rendue active. Les
// minuteries appartiennent à `proprietaire` : une fenêtre qui ne vient
// jamais ne laisse rien derrière le test.
template <class T>
void Quand(QObject* proprietaire, std::function<void(T*)> action,
           TFenetreLaissee laissee = TFenetreLaissee::Fermee)
{
    auto* minuterie = new QTimer(proprietaire);
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, action, laissee] {
        bool modale = false;
        T* f = qobject_cast<T*>(QApplication::activePopupWidget());
        if (!f) {
            f = qobject_cast<T*>(QApplication::activeModalWidget());
            modale = true;
        }
        if (!f || !f->isVisible())
            return;
        minuterie->stop();
        minuterie->deleteLater();
        const bool strict = laissee == TFenetreLaissee::Echec;
        if (modale) {
            const bool active = Activer(f);
            if (strict) {
                EXPECT_TRUE(active);
            }
        }
        QPointer<QWidget> garde(f);
        action(f);
        if (!garde || !garde->isVisible())
            return;
        if (strict) {
            ADD_FAILURE() << "fenêtre restée ouverte : " << garde->objectName().toStdString();
        }
        if (auto* d = qobject_cast<QDialog*>(garde.data()))
            d->reject();
        else
            garde->hide();
    });
    minuterie->start();
}
