// Fichiers › Importer un contour DXF... et dessin déposé sur les
// coordonnées : boîte des choix manœuvrée au clavier et à la souris, texte
// des contours du calcul remplacé d'une seule saisie, annulation, refus.
#include "DessinDxfTest.h"
#include "FenetresTest.h"
#include "QuandFenetre.h"

#include "engine/ImportDxf.h"
#include "ui/UImportDxf.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <functional>

namespace {

// Tests the import of a DXF contour into a calculation's coordinate text, started from the menu,
// by a direct call or by dropping a file onto the coordinates. The fixture writes test drawings
// into the test folder and arms a handler that drives the TFImportDxf dialog as soon as it opens.
// It reads back a calculation's coordinate text for comparison. The scripted answers in `script`
// must be queued before each import starts, in the order the import asks for them.
class ImportDxfFenetre : public TFenetresTest {
protected:
    QString Dessin(const QString& nom, const TDessinDxfTest& d)
    {
        const QString chemin = dossier.filePath(nom);
        // EXPECT rather than ASSERT, so the path is still returned and a failed write shows up
        // later as a failed import.
        EXPECT_TRUE(d.Ecrire(chemin));
        return chemin;
    }

    // Manœuvre la boîte des choix dès qu'elle s'ouvre ; `vue` dit si elle
    // s'est ouverte.
    void QuandLaBoiteSOuvre(std::function<void(TFImportDxf*)> manoeuvre)
    {
        // Reset on every arming, so that a dialog seen by an earlier import cannot satisfy the
        // check for the next one.
        FBoiteVue = false;
        Quand<TFImportDxf>(base.get(), [this, manoeuvre](TFImportDxf* boite) {
            FBoiteVue = true;
            manoeuvre(boite);
        });
    }
    bool FBoiteVue = false;

    // Static so that `&Ok` can be handed straight to QuandLaBoiteSOuvre as the whole manoeuvre.
    static void Ok(TFImportDxf* boite)
    {
        QTest::mouseClick(boite->BtsOkAnnuler->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    QString Coordonnees(int ix) const { return Calcul(ix)->DAP->Data.txtcoo; }
};

// A 3000 × 2000 rectangle and a circle of radius 300 centred at (1500, 1000), both on FONDATION,
// plus a dimension line on COTES. The layer list therefore offers all layers, FONDATION and COTES.
TDessinDxfTest Semelle()
{
    return TDessinDxfTest(4)
        .Polyligne("2F", "FONDATION", {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}})
        .Cercle("3C", "FONDATION", 1500, 1000, 300)
        .Ligne("40", "COTES", 0, -500, 3000, -500);
}

TEST_F(ImportDxfFenetre, MenuPuisChoixPuisUneAnnulation)
{
    const QString dxf = Dessin("semelle.dxf", Semelle());
    Demarrer({doc});
    ClicOnglet(1);
    const QString avant = Coordonnees(1);
    // The text must start non-empty, so that the undo at the end proves a restore and not just an
    // empty field.
    ASSERT_FALSE(avant.isEmpty());
    // One file name for the open dialog and one Yes for the replace question, queued before the
    // menu is triggered.
    script->Saisies << dxf;
    script->Reponses << TReponse::Oui;
    QuandLaBoiteSOuvre([](TFImportDxf* boite) {
        // Calque choisi au clavier (liste : tous, FONDATION, COTES), origine
        // au centre de gravité d'un clic.
        boite->CbCalque->setFocus();
        // Down from the first entry, "all layers", selects FONDATION, which matches `o.Calque`
        // below.
        QTest::keyClick(boite->CbCalque, Qt::Key_Down);
        QTest::mouseClick(boite->RbOrigineCentre, Qt::LeftButton);
        // The drawing's header declares a unit (the expected text says mm), so the unit combo
        // stays disabled.
        EXPECT_FALSE(boite->CbUnite->isEnabled()) << "l'unité de l'en-tête ne se choisit pas";
        Ok(boite);
    });
    ASSERT_TRUE(base->MiImportDxf->isEnabled());
    base->MiImportDxf->trigger();
    Repos();
    EXPECT_TRUE(FBoiteVue);

    TOptionsImportDxf o;
    o.Calque = QStringLiteral("FONDATION");
    o.OrigineCentre = true;
    // The expected text comes from the engine called with the same choices. The test therefore
    // checks that the dialog passes those choices through, not how the conversion is done.
    const TResultatImportDxf attendu = ImporterFichierDxf(dxf, o);
    ASSERT_TRUE(attendu.Ok);
    EXPECT_EQ(Coordonnees(1), attendu.Texte);
    EXPECT_TRUE(attendu.Texte.startsWith(
        QStringLiteral("; importé de semelle.dxf, calque FONDATION, unité mm, origine au centre de gravité\r\n")));
    EXPECT_EQ(script->Journal.value(0).left(6), QStringLiteral("ouvrir"));
    EXPECT_TRUE(script->Journal.contains(
        QStringLiteral("question: Remplacer les coordonnées par les contours de semelle.dxf ?")))
        << script->Journal.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script->Imprevus.isEmpty()) << script->Imprevus.join(QLatin1Char('\n')).toStdString();
    // Le calcul suit le nouveau contour : la section est lue et dessinée.
    EXPECT_TRUE(Calcul(1)->DAP->Data.section_ok);

    // Une seule annulation rend les coordonnées d'avant.
    base->DC->Undo();
    Repos();
    EXPECT_EQ(Coordonnees(1), avant);
}

TEST_F(ImportDxfFenetre, RefusEtRenoncementNeChangentRien)
{
    const QString croises =
        Dessin("croises.dxf", TDessinDxfTest(4)
                                  .Polyligne("A1", "MUR", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
                                  .Polyligne("B2", "MUR", {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}));
    const QString semelle = Dessin("semelle.dxf", Semelle());
    Demarrer({doc});
    ClicOnglet(1);
    const QString avant = Coordonnees(1);
    // Recorded so that the end of the test can show that no refusal left an undo step behind.
    const bool annulable = base->DC->CanUndo();

    // Contours qui se coupent : le message nomme les deux entités.
    script->Saisies << croises;
    QuandLaBoiteSOuvre(&Ok);
    EXPECT_FALSE(calcul->ImporterContourDxf());
    EXPECT_EQ(script->Messages().value(0),
              QStringLiteral("Import DXF impossible : les contours LWPOLYLINE A1, calque MUR et LWPOLYLINE B2, "
                             "calque MUR se coupent ou se touchent : import refusé"));
    // Boîte annulée, puis Non à la question du remplacement.
    script->Saisies << semelle;
    QuandLaBoiteSOuvre([](TFImportDxf* boite) {
        QTest::mouseClick(boite->BtsOkAnnuler->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // Cancelling the dialog still opens it, as FBoiteVue confirms, but the import returns false.
    EXPECT_FALSE(calcul->ImporterContourDxf());
    EXPECT_TRUE(FBoiteVue);
    script->Saisies << semelle;
    script->Reponses << TReponse::Non;
    QuandLaBoiteSOuvre(&Ok);
    EXPECT_FALSE(calcul->ImporterContourDxf());
    // Un fichier qui n'est pas un dessin.
    const QString faux = dossier.filePath(QStringLiteral("note.dxf"));
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bonjour\n");
    f.close();
    script->Saisies << faux;
    // No dialog handler is armed, because the unreadable file is refused before the choices are
    // offered. It is the second message: Cancel and No added none.
    EXPECT_FALSE(calcul->ImporterContourDxf());
    EXPECT_TRUE(script->Messages().value(1).startsWith(
        QStringLiteral("Import DXF impossible : note.dxf : ce n'est pas un fichier DXF texte lisible")))
        << script->Messages().join(QLatin1Char('\n')).toStdString();

    Repos();
    EXPECT_EQ(Coordonnees(1), avant);
    EXPECT_EQ(base->DC->CanUndo(), annulable);
}

// Dessin sans unité déposé sur les coordonnées d'un calcul vide : l'unité
// se choisit, aucune question, les entités écartées sont dites.
TEST_F(ImportDxfFenetre, DessinDeposeSurLesCoordonnees)
{
    // Drawn without a unit. The 40-unit square, read as cm, comes out as 0.4 in the expected text,
    // with its vertices listed in reverse order.
    const QString dxf = Dessin("poteau.dxf", TDessinDxfTest(-1)
                                                 .Polyligne("", "0", {{0, 0}, {40, 0}, {40, 40}, {0, 40}})
                                                 .Autre("TEXT", "", "0"));
    Demarrer({doc});
    ClicOnglet(1);
    // Empty coordinates mean no replace question, so no answer is queued.
    calcul->MmCoo->TypeText(QString());
    Repos();
    ASSERT_TRUE(Coordonnees(1).isEmpty());

    QuandLaBoiteSOuvre([](TFImportDxf* boite) {
        ASSERT_TRUE(boite->CbUnite->isEnabled());
        boite->CbUnite->setFocus();
        QTest::keyClick(boite->CbUnite, Qt::Key_Down);  // mm → cm
        Ok(boite);
    });
    QMimeData donnees;
    donnees.setUrls({QUrl::fromLocalFile(dxf)});
    QWidget* cible = calcul->MmCoo->viewport();
    const QPoint p = cible->rect().center();
    // The drag-enter must be accepted first, as in a real drag, or the drop would not be
    // delivered.
    QDragEnterEvent entree(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &entree);
    EXPECT_TRUE(entree.isAccepted());
    QDropEvent depot(QPointF(p), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &depot);
    EXPECT_TRUE(depot.isAccepted());
    // The dialog opens after the drop returns, so the test waits up to 50 × 20 ms for it.
    for (int i = 0; i < 50 && !FBoiteVue; ++i)
        QTest::qWait(20);
    Repos();
    EXPECT_TRUE(FBoiteVue);
    EXPECT_EQ(Coordonnees(1), QStringLiteral("; importé de poteau.dxf, calque 0, unité cm, origine du dessin\r\n"
                                             "0 0 ; LWPOLYLINE n° 1, calque 0\r\n0 0.4\r\n0.4 0.4\r\n0.4 0\r\n"));
    // The TEXT entity is not imported; it is only counted in the summary message.
    EXPECT_EQ(script->Messages(),
              QStringList{QStringLiteral("1 contour(s) importé(s) ; entités non importées : 1 TEXT.")});
    EXPECT_TRUE(script->Imprevus.isEmpty()) << script->Imprevus.join(QLatin1Char('\n')).toStdString();
}

} // namespace
