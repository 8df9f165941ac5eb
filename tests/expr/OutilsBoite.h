#pragma once
// Outils des tests de la boîte de saisie des expressions : agir dans la
// boîte modale pendant que sa boucle tourne.
#include "expr/UMiniInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <functional>

// Rend la fenêtre active comme le ferait un clic de l'utilisateur.
inline bool ActiverFenetre(QWidget* w)
{
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Agit dans la prochaine boîte de saisie dès qu'elle est montrée et active
// (sa boucle modale tourne pendant ce temps). La minuterie appartient à
// `proprietaire` : une boîte qui ne vient jamais ne laisse rien derrière.
inline void QuandBoite(QObject* proprietaire, std::function<void(TFMiniInput*)> action)
{
    auto* minuterie = new QTimer(proprietaire);
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, action] {
        auto* f = qobject_cast<TFMiniInput*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible())
            return;
        minuterie->stop();
        minuterie->deleteLater();
        ActiverFenetre(f);
        action(f);
        // Une boîte que l'action laisse ouverte est abandonnée : le test ne
        // reste pas bloqué.
        if (f->isVisible())
            f->reject();
    });
    minuterie->start();
}

// Tape le texte dans la boîte puis relâche Entrée (appui et relâchement).
inline void TaperEtConfirmer(TFMiniInput* f, const QString& texte)
{
    f->Ed->selectAll();
    if (texte.isEmpty())
        QTest::keyClick(f->Ed, Qt::Key_Delete);
    else
        QTest::keyClicks(f->Ed, texte);
    QTest::keyClick(f->Ed, Qt::Key_Return);
}
