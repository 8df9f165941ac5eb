#pragma once
// Outils des tests de la boîte de saisie des expressions : agir dans la
// boîte modale pendant que sa boucle tourne (Quand<TFMiniInput>), y taper
// une expression.
#include "QuandFenetre.h"

#include "expr/UMiniInput.h"

#include <QLineEdit>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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

// « = » dans le champ (qui a le focus), `action` dans la boîte qu'il ouvre,
// puis `fenetre` redevient active comme après la boîte ; rend vrai quand la
// boîte s'est ouverte. La minuterie d'une boîte qui n'est pas venue meurt au
// retour : elle n'agit pas sur la suivante.
inline bool EgalDansLeChamp(QWidget* champ, QWidget* fenetre, const std::function<void(TFMiniInput*)>& action)
{
    QObject minuteries;
    bool ouverte = false;
    Quand<TFMiniInput>(&minuteries, [&](TFMiniInput* f) {
        ouverte = true;
        action(f);
    });
    QTest::keyClick(champ, '=');
    EXPECT_TRUE(Activer(fenetre));
    return ouverte;
}
