// Noyau central dans la fenêtre de calcul, hors écran, avec de vrais
// événements : la case qui le dessine (gardée dans les réglages), la mention
// de la ligne d'état, et le déplacement de la charge par Ctrl + glisser de
// sa croix, enregistré en une seule annulation.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UinterfaceAppli.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/DessinSection.h"
#include "ui/UBaseM2.h"
#include "ui/UInteractionQt.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include "FenetresTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

int PixelsNoyau(const QImage& image)
{
    const QColor v = CouleurNoyau();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == v;
    return n;
}

int NbEnregistrements(const QString& pile)
{
    return pile.isEmpty() ? 0 : int(pile.count(SepUR::Enreg)) + 1;
}

// Les deux fenêtres démarrées comme par le programme sur l'exemple de la
// semelle biaxiale : onglet 1 « Tiers central » (N 600, Mx −60, My 90 :
// charge en (0.15, 0.1), dans le noyau), 2 « Hors tiers central » (N 600,
// charge en (0.5, 0.2)), 3 « Hors tiers, un axe » (N 450, charge en
// (0.5, 0)). Semelle de −1 à 1 sur −0.75 à 0.75.
class NoyauFenetre : public TFenetresTest {
protected:
    void Demarrer() { TFenetresTest::Demarrer({doc}); }

    TCadrageSection Cadre() const
    {
        return TCadrageSection(-1, -0.75, 1, 0.75, calcul->pb->width(), calcul->pb->height());
    }

    QPoint Croix(double x, double y) const { return Cadre().Pixel(x, y); }

    // Un mouvement de la souris bouton gauche enfoncé, Ctrl tenu.
    void Glisser(const QPoint& p)
    {
        QMouseEvent e(QEvent::MouseMove, p, calcul->pb->mapToGlobal(p), Qt::NoButton,
                      Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(calcul->pb, &e);
    }

    QString Statut() const { return calcul->LbInfo->text(); }
};

TEST_F(NoyauFenetre, CaseDuNoyauDessinEtLigneDEtat)
{
    Demarrer();
    QCheckBox* caseNoyau = base->findChild<QCheckBox*>(QStringLiteral("CkBxDessNoyau"));
    ASSERT_NE(caseNoyau, nullptr);
    EXPECT_EQ(caseNoyau->text(), QStringLiteral("dessiner le noyau central"));
    EXPECT_EQ(caseNoyau->accessibleName(), QStringLiteral("dessiner le noyau central"));
    EXPECT_FALSE(caseNoyau->isChecked()) << "décochée par défaut";

    ClicOnglet(1);
    const QString statutSeul = Statut();
    ASSERT_TRUE(statutSeul.startsWith(QStringLiteral("Solution trouvée en "))) << statutSeul.toStdString();
    EXPECT_FALSE(statutSeul.contains(QStringLiteral("noyau")));
    EXPECT_EQ(PixelsNoyau(calcul->pb->grab().toImage()), 0);

    QTest::mouseClick(caseNoyau, Qt::LeftButton);
    Repos();
    ASSERT_TRUE(caseNoyau->isChecked());
    EXPECT_EQ(Statut(), statutSeul + QStringLiteral(" ; ") + TFKalvora::TexteChargeDansNoyau());
    EXPECT_EQ(calcul->LbInfo->accessibleDescription(), Statut());
    const QImage avec = calcul->pb->grab().toImage();
    EXPECT_GT(PixelsNoyau(avec), 50);
    // Le losange de demi-diagonales 1/3 et 1/4 : son sommet droit.
    const QPoint droit = Croix(1.0 / 3, 0);
    bool vu = false;
    for (int dx = -1; dx <= 1; ++dx)
        vu = vu || avec.pixelColor(droit.x() + dx, droit.y()) == CouleurNoyau();
    EXPECT_TRUE(vu);

    // Charge hors du noyau : pas de mention, le noyau reste dessiné.
    ClicOnglet(2);
    EXPECT_TRUE(Statut().startsWith(QStringLiteral("Solution trouvée en ")));
    EXPECT_FALSE(Statut().contains(TFKalvora::TexteChargeDansNoyau())) << Statut().toStdString();
    EXPECT_GT(PixelsNoyau(calcul->pb->grab().toImage()), 50);

    // Décochée : la ligne d'état redevient celle du calcul.
    ClicOnglet(1);
    QTest::mouseClick(caseNoyau, Qt::LeftButton);
    Repos();
    EXPECT_EQ(Statut(), statutSeul);
}

// La case ne réserve que sa place de case : la largeur minimale du dessin,
// dont dépend celle laissée aux données, ne prend pas la longueur de son
// texte.
TEST_F(NoyauFenetre, CaseSansElargirLeMinimumDuDessin)
{
    Demarrer();
    const int avec = calcul->PnImg->minimumSizeHint().width();
    calcul->CkBxDessNoyau->hide();
    const int sans = calcul->PnImg->minimumSizeHint().width();
    calcul->CkBxDessNoyau->show();
    EXPECT_LE(avec - sans, 40) << avec << " contre " << sans;
    EXPECT_GT(calcul->CkBxDessNoyau->sizeHint().width(), 100) << "texte entier quand il y a la place";
}

TEST_F(NoyauFenetre, CaseGardeeDansLesReglages)
{
    Demarrer();
    EXPECT_FALSE(calcul->CkBxDessNoyau->isChecked());
    calcul->CkBxDessNoyau->setChecked(true);
    calcul->WRRangeReg();
    EXPECT_EQ(calcul->WR->GetLong(QStringLiteral("DessinerNoyau"), -1), 1);
    calcul->CkBxDessNoyau->setChecked(false);
    calcul->WRChargeReg();
    EXPECT_TRUE(calcul->CkBxDessNoyau->isChecked());
    calcul->WR->PutLong(QStringLiteral("DessinerNoyau"), 0);
    calcul->WRChargeReg();
    EXPECT_FALSE(calcul->CkBxDessNoyau->isChecked());
}

// Ctrl + glisser la croix : les champs suivent à chaque mouvement, le calcul
// du document ne change qu'au relâchement, en un seul enregistrement qu'une
// annulation défait entièrement.
TEST_F(NoyauFenetre, CtrlGlisserDeplaceLaChargeUneAnnulation)
{
    Demarrer();
    ClicOnglet(1);
    calcul->CkBxDessNoyau->setChecked(true);
    TDonneesAppli& DA = *Calcul(1)->DAP;
    const int avant = NbEnregistrements(base->DC->PileDefaire());
    const QString listeAvant = calcul->M->toPlainText();
    ASSERT_TRUE(listeAvant.startsWith(QStringLiteral("Résultat en ")));
    const TCadrageSection cadre = Cadre();
    const QPoint depart = Croix(0.15, 0.1);
    // Saisie à 2 pixels du centre de la croix : elle ne saute pas.
    const QPoint prise = depart + QPoint(2, -1);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise);
    ASSERT_TRUE(calcul->DeplacementChargeEnCours());

    // Vers (0.15 + 60/k, 0.1 + 40/k) environ : hors du noyau.
    Glisser(prise + QPoint(30, -20));
    Glisser(prise + QPoint(60, -40));
    // La charge se déplace du mouvement de la souris, où qu'on ait saisi la
    // croix.
    const double x = 0.15 + 60 / cadre.k;
    const double y = 0.1 + 40 / cadre.k;
    const QString mx = QString::asprintf("%.2f", -600 * y), my = QString::asprintf("%.2f", 600 * x);
    EXPECT_EQ(calcul->GEdMx->ReadText(), mx);
    EXPECT_EQ(calcul->GEdMy->ReadText(), my);
    // Le calcul du document n'a pas bougé ; la ligne d'état et le dessin
    // sont ceux de la nouvelle charge.
    EXPECT_EQ(DA.Data.TMx, -60.0);
    EXPECT_EQ(DA.Data.TMy, 90.0);
    EXPECT_TRUE(Statut().startsWith(QStringLiteral("Solution trouvée"))) << Statut().toStdString();
    EXPECT_FALSE(Statut().contains(TFKalvora::TexteChargeDansNoyau()));
    const TDonneesAppli* dessine = calcul->DADessine();
    ASSERT_NE(dessine, &DA);
    EXPECT_NEAR(dessine->Data.exc_x, x, 0.01 / 600 + 1e-12);
    EXPECT_TRUE(dessine->Data.calcul_ok);
    EXPECT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant);
    // La liste d'une section de quatre points suit la souris.
    EXPECT_TRUE(calcul->M->toPlainText().startsWith(QStringLiteral("Résultat en ")));
    EXPECT_NE(calcul->M->toPlainText(), listeAvant);

    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise + QPoint(60, -40));
    Repos();
    EXPECT_FALSE(calcul->DeplacementChargeEnCours());
    EXPECT_EQ(DA.Data.TMx, mx.toDouble());
    EXPECT_EQ(DA.Data.TMy, my.toDouble());
    EXPECT_EQ(DA.Data.TN, 600.0);
    EXPECT_EQ(Calcul(1)->EtatCalcul(), 1);
    ASSERT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant + 1);
    EXPECT_EQ(TDataControl::NomAction(base->DC->PileDefaire().section(SepUR::Enreg, 0, 0)),
              QStringLiteral("pbDeplacementCharge"));
    EXPECT_EQ(NbModifParBouton(), 0);
    EXPECT_TRUE(base->DC->URtext().isEmpty());
    EXPECT_EQ(calcul->DADessine(), &DA);

    base->DC->Undo();
    Repos();
    EXPECT_EQ(DA.Data.TMx, -60.0);
    EXPECT_EQ(DA.Data.TMy, 90.0);
    EXPECT_EQ(calcul->GEdMx->ReadText(), QStringLiteral("-60.00"));
    EXPECT_EQ(calcul->GEdMy->ReadText(), QStringLiteral("90.00"));
    EXPECT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant);
    EXPECT_TRUE(Statut().endsWith(TFKalvora::TexteChargeDansNoyau())) << Statut().toStdString();
}

// Un Ctrl + clic sur la croix, sans mouvement, ou un aller-retour qui
// ramène la souris où elle l'a saisie, ne change ni les moments ni les
// piles d'annulation.
TEST_F(NoyauFenetre, CtrlClicSansMouvementNeChangeRien)
{
    Demarrer();
    ClicOnglet(1);
    const int avant = NbEnregistrements(base->DC->PileDefaire());
    const QPoint prise = Croix(0.15, 0.1) + QPoint(-3, 2);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise);
    ASSERT_TRUE(calcul->DeplacementChargeEnCours());
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise);
    Repos();
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise);
    Glisser(prise + QPoint(25, 25));
    EXPECT_NE(calcul->GEdMx->ReadText(), QStringLiteral("-60.00"));
    Glisser(prise);
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, prise);
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TMx, -60.0);
    EXPECT_EQ(Calcul(1)->DAP->Data.TMy, 90.0);
    EXPECT_EQ(calcul->GEdMx->ReadText(), QStringLiteral("-60.00"));
    EXPECT_EQ(calcul->GEdMy->ReadText(), QStringLiteral("90.00"));
    EXPECT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant);
    EXPECT_TRUE(base->DC->URtext().isEmpty());
    EXPECT_EQ(NbModifParBouton(), 0);
    EXPECT_FALSE(base->AcFichEnr->isEnabled()) << "document non modifié";
}

// Sans Ctrl, ou loin de la croix, rien ne se déplace ; au-delà de la boîte
// englobante, la charge s'arrête à son bord.
TEST_F(NoyauFenetre, PriseEtBornes)
{
    Demarrer();
    ClicOnglet(1);
    const QPoint croix = Croix(0.15, 0.1);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::NoModifier, croix);
    EXPECT_FALSE(calcul->DeplacementChargeEnCours());
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::NoModifier, croix);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix + QPoint(20, 0));
    EXPECT_FALSE(calcul->DeplacementChargeEnCours());
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix + QPoint(20, 0));
    Repos();

    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix);
    ASSERT_TRUE(calcul->DeplacementChargeEnCours());
    Glisser(croix + QPoint(5000, 5000));
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix + QPoint(5000, 5000));
    Repos();
    // Coin bas droit de la semelle : X = 1, Y = −0.75.
    EXPECT_EQ(Calcul(1)->DAP->Data.TMy, 600.0);
    EXPECT_EQ(Calcul(1)->DAP->Data.TMx, 450.0);
}

// Plusieurs onglets : refusé quand leurs N diffèrent, message sur la ligne
// d'état et rien d'enregistré ; accepté quand ils sont égaux, et chacun
// reçoit les mêmes moments, qu'une annulation rend à chacun.
TEST_F(NoyauFenetre, PlusieursOngletsSelonLeursN)
{
    Demarrer();
    ClicOnglet(2);
    ClicOnglet(3, Qt::ControlModifier);
    ASSERT_TRUE(base->TC->GetSelection(2) && base->TC->GetSelection(3));
    const int avant = NbEnregistrements(base->DC->PileDefaire());
    const TDonneesAppli* montre = calcul->DAactif();
    ASSERT_NE(montre, nullptr);
    const QPoint croix = Croix(montre->Data.exc_x, montre->Data.exc_y);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix);
    EXPECT_FALSE(calcul->DeplacementChargeEnCours());
    EXPECT_EQ(Statut(), QStringLiteral("déplacement de la charge refusé : les calculs sélectionnés "
                                       "n'ont pas le même effort normal N"));
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix);
    Repos();
    EXPECT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant);
    EXPECT_EQ(Calcul(3)->DAP->Data.TMy, 225.0);

    // Onglets 1 et 2 : N = 600 tous deux.
    ClicOnglet(1);
    ClicOnglet(2, Qt::ControlModifier);
    ASSERT_TRUE(base->TC->GetSelection(1) && base->TC->GetSelection(2));
    const TDonneesAppli* m2 = calcul->DAactif();
    const QPoint c2 = Croix(m2->Data.exc_x, m2->Data.exc_y);
    const double x2 = m2->Data.exc_x - 30 / Cadre().k;
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, c2);
    ASSERT_TRUE(calcul->DeplacementChargeEnCours());
    Glisser(c2 + QPoint(-30, 0));
    QTest::mouseRelease(calcul->pb, Qt::LeftButton, Qt::ControlModifier, c2 + QPoint(-30, 0));
    Repos();
    EXPECT_NEAR(m2->Data.exc_x, x2, 0.01 / 600 + 1e-12);
    for (int ix : {1, 2}) {
        EXPECT_EQ(Calcul(ix)->DAP->Data.TMy, m2->Data.TMy) << ix;
        EXPECT_EQ(Calcul(ix)->DAP->Data.TMx, m2->Data.TMx) << ix;
    }
    base->DC->Undo();
    Repos();
    EXPECT_EQ(Calcul(1)->DAP->Data.TMx, -60.0);
    EXPECT_EQ(Calcul(1)->DAP->Data.TMy, 90.0);
    EXPECT_EQ(Calcul(2)->DAP->Data.TMx, -120.0);
    EXPECT_EQ(Calcul(2)->DAP->Data.TMy, 300.0);
}

// Un glisser interrompu (la boîte disparaît) ne laisse ni enregistrement,
// ni contrôle des changements bloqué, ni champ changé.
TEST_F(NoyauFenetre, GlisserInterrompu)
{
    Demarrer();
    ClicOnglet(1);
    const int avant = NbEnregistrements(base->DC->PileDefaire());
    const QPoint croix = Croix(0.15, 0.1);
    QTest::mousePress(calcul->pb, Qt::LeftButton, Qt::ControlModifier, croix);
    ASSERT_TRUE(calcul->DeplacementChargeEnCours());
    Glisser(croix + QPoint(40, 0));
    EXPECT_NE(calcul->GEdMy->ReadText(), QStringLiteral("90.00"));
    calcul->pb->hide();
    Repos();
    EXPECT_FALSE(calcul->DeplacementChargeEnCours());
    EXPECT_EQ(NbModifParBouton(), 0);
    EXPECT_EQ(calcul->GEdMy->ReadText(), QStringLiteral("90.00"));
    EXPECT_EQ(Calcul(1)->DAP->Data.TMy, 90.0);
    EXPECT_EQ(NbEnregistrements(base->DC->PileDefaire()), avant);
    EXPECT_TRUE(base->DC->URtext().isEmpty());
    calcul->pb->show();
}

} // namespace
