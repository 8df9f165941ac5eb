#pragma once
// Outils des tests de la boîte de saisie des expressions : agir dans la
// boîte modale pendant que sa boucle tourne (Quand<TFMiniInput>), y taper
// une expression.
#include "QuandFenetre.h"

#include "expr/UMiniInput.h"

#include <QLineEdit>
#include <QTest>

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
