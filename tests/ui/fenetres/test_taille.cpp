// Taille et place de la fenêtre d'un démarrage à l'autre, hors écran.
#include "docs/CDocFich.h"
#include "ui/UBaseM2.h"
#include "ui/Ukalvora.h"

#include <gtest/gtest.h>

#include "FenetresTest.h"

#include <QScreen>

namespace {

class TailleFenetreTest : public TFenetresTest {
protected:
    // Un démarrage complet, document ouvert, puis la fermeture qui range les
    // réglages ; rend la géométrie qu'avait la fenêtre.
    QRect DemarrerFermer()
    {
        DemarrerTelQuel({doc});
        const QRect vue = base->geometry();
        base->close();
        EXPECT_FALSE(base->isVisible());
        base.reset();
        return vue;
    }
};

// Trois démarrages de suite : la fenêtre revient à la taille rangée, son
// minimum ne suit pas sa taille.
TEST_F(TailleFenetreTest, TailleStableDeDemarrageEnDemarrage)
{
    const QRect premiere = DemarrerFermer();
    for (int k = 2; k <= 3; ++k) {
        const QRect r = DemarrerFermer();
        EXPECT_EQ(r.size(), premiere.size()) << "démarrage " << k;
    }
    DemarrerTelQuel({doc});
    EXPECT_LE(base->minimumWidth(), 1000);
    EXPECT_LE(base->minimumHeight(), 700);
    EXPECT_LT(base->minimumSize().width(), base->width());
}

} // namespace
