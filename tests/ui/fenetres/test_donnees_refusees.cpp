// La fenêtre de calcul ne montre jamais un nombre faux : virgule décimale
// tapée, champ refusé (état, onglet, note copiée), nombre illisible laissé
// tel que tapé, coordonnées refusées en rouge, étiquettes du dessin sans
// recouvrement. Vraies touches dans la fenêtre montrée et active.
#include "../FenetresTest.h"

#include "calc/UResolution.h"
#include "ui/DessinSection.h"
#include "ui/UAccessibiliteOnglets.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class DonneesRefusees : public TFenetresTest {
protected:
    void Taper(QWidget* champ, const QString& texte)
    {
        QTest::mouseClick(champ, Qt::LeftButton);
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, texte);
    }

    void Valider(QWidget* champ)
    {
        QTest::keyClick(champ, Qt::Key_Tab);
        Repos();
    }

    QString Statut() const { return calcul->LbInfo->text(); }
};

TEST_F(DonneesRefusees, VirguleTapeeDansMyDonneDeuxVirguleCinq)
{
    Demarrer({doc});
    ClicOnglet(2);
    Taper(calcul->GEdMy, QStringLiteral("2,5"));
    Valider(calcul->GEdMy);
    EXPECT_EQ(calcul->GEdMy->ReadText(), QStringLiteral("2.50"));
    EXPECT_EQ(Calcul(2)->DAP->Data.TMy, 2.5);
    EXPECT_EQ(Calcul(2)->EtatCalcul(), 1);
}

// N = -100 après une solution : état refusé, onglet rouge, ni croix ni zone,
// et « Résultats==>PP » ne copie rien du calcul d'avant.
TEST_F(DonneesRefusees, ChampRefuseApresUneSolution)
{
    Demarrer({doc});
    ClicOnglet(2);
    ASSERT_EQ(Calcul(2)->EtatCalcul(), 1);
    // La ligne de l'équation de l'axe du calcul réussi.
    const QString axeAvant = calcul->M->toPlainText().section(QLatin1Char('\n'), 2, 2);
    ASSERT_FALSE(axeAvant.isEmpty());
    Taper(calcul->GEdN, QStringLiteral("-100"));
    Valider(calcul->GEdN);
    EXPECT_EQ(Statut(), QStringLiteral("données refusées : N (kN) : 1 < (valeur admise) < 1E9"));
    EXPECT_EQ(Calcul(2)->EtatCalcul(), -1);
    EXPECT_TRUE(EtatOngletEnMots(*base->TC, 2).contains(QStringLiteral("pas de solution")))
        << EtatOngletEnMots(*base->TC, 2).toStdString();
    EXPECT_TRUE(calcul->M->toPlainText().isEmpty());
    EXPECT_FALSE(Calcul(2)->DAP->Data.exc_ok);
    EXPECT_TRUE(calcul->EtiquettesDessinees().empty());

    QApplication::clipboard()->clear();
    QTest::mouseClick(calcul->BtResulPP, Qt::LeftButton);
    const QString note = QApplication::clipboard()->text();
    EXPECT_TRUE(note.contains(QStringLiteral("   N  =    -100.00\n")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("RESULTATS :\n\n") + Statut() + QStringLiteral("\n")));
    EXPECT_FALSE(note.contains(axeAvant));
    EXPECT_FALSE(note.contains(QStringLiteral("Equation de l'axe neutre")));
}

// Un nombre qui ne se lit pas (1E400, champ vidé) reste tel que tapé, en
// rouge ; le calcul n'en prend rien et le dit.
TEST_F(DonneesRefusees, NombreIllisibleResteTelQueTape)
{
    Demarrer({doc});
    ClicOnglet(2);
    for (const QString& texte : {QStringLiteral("1E400"), QString()}) {
        SCOPED_TRACE(texte.toStdString());
        Taper(calcul->GEdMx, texte);
        if (texte.isEmpty())
            QTest::keyClick(calcul->GEdMx, Qt::Key_Delete);
        Valider(calcul->GEdMx);
        EXPECT_EQ(calcul->GEdMx->ReadText(), texte);
        EXPECT_EQ(calcul->GEdMx->Color(), calcul->GEdMx->GE_ColorErr());
        EXPECT_EQ(Calcul(2)->DAP->Data.TMx, -120.0);
        EXPECT_EQ(Statut(), QStringLiteral("données refusées : Mx (kNm) : -1E9 < (valeur admise) < 1E9"));
        EXPECT_EQ(Calcul(2)->EtatCalcul(), -1);
    }
    // Corrigé : le calcul reprend.
    Taper(calcul->GEdMx, QStringLiteral("-100"));
    Valider(calcul->GEdMx);
    EXPECT_EQ(Calcul(2)->DAP->Data.TMx, -100.0);
    EXPECT_EQ(Calcul(2)->EtatCalcul(), 1);
    EXPECT_TRUE(Statut().startsWith(QStringLiteral("Solution trouvée")));
}

TEST_F(DonneesRefusees, CoordonneesFautivesEnRougeEtNommees)
{
    Demarrer({doc});
    ClicOnglet(2);
    const QColor fond = calcul->MmCoo->palette().color(QPalette::Base);
    calcul->MmCoo->TypeText(QStringLiteral("-1 -0.75\r\n-1 0.75\r\n1,5 0.75\r\n1 -0.75"));
    Repos();
    EXPECT_EQ(Statut(), QStringLiteral("coordonnées, ligne 3 : « 1,5 » n'est pas un nombre (virgule décimale ? "
                                       "écrivez 1.5)"));
    EXPECT_TRUE(calcul->CoordonneesRefusees());
    EXPECT_EQ(calcul->MmCoo->palette().color(QPalette::Base), calcul->GEdN->GE_ColorErr());
    EXPECT_EQ(Calcul(2)->EtatCalcul(), -1);
    calcul->MmCoo->TypeText(QStringLiteral("-1 -0.75\r\n-1 0.75\r\n1.5 0.75\r\n1 -0.75"));
    Repos();
    EXPECT_FALSE(calcul->CoordonneesRefusees());
    EXPECT_EQ(calcul->MmCoo->palette().color(QPalette::Base), fond);
    EXPECT_EQ(Calcul(2)->EtatCalcul(), 1);
}

// Semelle de 3 m × 2 m, N 500, Mx 100, My 740 : la plus grande contrainte
// s'écrit entière, aucune étiquette n'en couvre une autre.
TEST_F(DonneesRefusees, EtiquettesDuDessinSansRecouvrement)
{
    Demarrer({doc});
    ClicOnglet(2);
    calcul->MmCoo->TypeText(QStringLiteral("-1.5 -1\r\n-1.5 1\r\n1.5 1\r\n1.5 -1"));
    Repos();
    Taper(calcul->GEdN, QStringLiteral("500"));
    Valider(calcul->GEdN);
    Taper(calcul->GEdMx, QStringLiteral("100"));
    Valider(calcul->GEdMx);
    Taper(calcul->GEdMy, QStringLiteral("740"));
    Valider(calcul->GEdMy);
    ASSERT_EQ(Calcul(2)->EtatCalcul(), 1) << Statut().toStdString();
    calcul->pb->repaint();
    const auto& e = calcul->EtiquettesDessinees();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front().texte, TexteContrainte(Calcul(2)->DAP->Data.contours.ctrmax));
    EXPECT_TRUE(calcul->pb->rect().contains(e.front().rect));
    for (std::size_t i = 0; i < e.size(); ++i)
        for (std::size_t j = i + 1; j < e.size(); ++j)
            EXPECT_FALSE(e[i].rect.intersects(e[j].rect)) << e[i].texte.toStdString() << " / "
                                                           << e[j].texte.toStdString();
    EXPECT_TRUE(calcul->pb->accessibleDescription().startsWith(QStringLiteral("contraintes écrites (MPa) : ")
                                                               + e.front().texte));
}

} // namespace
