// La langue des sorties choisie dans la fenêtre : une langue ajoutée au
// fichier des textes apparaît dans le choix ; une fois choisie, la ligne
// d'état, la liste des résultats, la note copiée par « Résultats==>PP » et
// les lignes du rapport la suivent. Annuler ne change rien.
#include "FenetresTest.h"
#include "LangueInventee.h"
#include "OutilsConfig.h"

#include "ui/UDialoguesConfig.h"
#include "ui/URapport.h"
#include "ui/USelLangue.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class LangueFenetre : public TFenetresTest {
protected:
    TFichierTextes Fichier;
    QObject Minuteries;

    void SetUp() override
    {
        TFenetresTest::SetUp();
        AvantDemarrage = [](TFBaseM2& b) { InstallerDialoguesConfig(b); };
    }

    // Choisit au clavier la langue à `pas` crans de la courante dans la
    // liste triée, puis OK (ou Annuler).
    void Choisir(int pas, bool ok = true)
    {
        QuandModal<TFSelLangue>(&Minuteries, [pas, ok](TFSelLangue* f) {
            f->CBxLng->setFocus();
            for (int i = 0; i < pas; ++i)
                QTest::keyClick(f->CBxLng, Qt::Key_Down);
            QTest::mouseClick(f->BtsOkAnnuler->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        CliquerMenu(base.get(), base->MiLangue);
        Repos();
    }

    QString NoteCopiee()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("vide"));
        QTest::mouseClick(calcul->BtResulPP, Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }
};

TEST_F(LangueFenetre, LangueAjouteeChoisieDansLeMenu)
{
    Fichier.Ecrire(AvecLangueInventee(TextesLivres()).toUtf8());
    Demarrer({doc});
    ASSERT_TRUE(base->MiLangue->isVisible());
    EXPECT_EQ(base->MiLangue->text(), QStringLiteral("&Langue (français)"));
    ClicOnglet(1);
    const QString statutFrancais = calcul->LbInfo->text();
    ASSERT_TRUE(statutFrancais.startsWith(QStringLiteral("Solution trouvée en "))) << statutFrancais.toStdString();
    const QString noteFrancaise = NoteCopiee();
    ASSERT_TRUE(noteFrancaise.startsWith(QStringLiteral("CALCUL DES CONTRAINTES")));

    // Annuler : rien ne change.
    Choisir(1, false);
    EXPECT_EQ(base->MiLangue->text(), QStringLiteral("&Langue (français)"));
    EXPECT_EQ(calcul->LbInfo->text(), statutFrancais);

    // english, français, zorvéen : un cran plus bas que le français.
    Choisir(1);
    EXPECT_EQ(base->MiLangue->text(), QStringLiteral("&Langue (zorvéen)"));
    const QString iterations = statutFrancais.section(QLatin1Char(' '), 3, 3);
    // La part comprimée suit, elle aussi dans la langue.
    EXPECT_EQ(calcul->LbInfo->text(),
              QStringLiteral("zv SOLUTION FOUND IN zv %1 ITERATIONSzv  ; COMPRESSED ZONE 100 %").arg(iterations));
    EXPECT_TRUE(calcul->M->toPlainText().startsWith(
        QStringLiteral("zv RESULT IN zv %1 ITERATIONS\nzv EQUATION OF THE NEUTRAL AXIS:\n").arg(iterations)))
        << calcul->M->toPlainText().toStdString();
    const QString note = NoteCopiee();
    EXPECT_TRUE(note.startsWith(QStringLiteral("zv STRESSES IN A SECTION OF ARBITRARY SHAPE\n"
                                               "zv WITH NO TENSILE STRENGTH\n\n"
                                               "zv PAGE REFERENCE: Tiers central\n")))
        << note.toStdString();
    // Même nombre de lignes, mêmes nombres.
    EXPECT_EQ(note.count(QLatin1Char('\n')), noteFrancaise.count(QLatin1Char('\n')));
    EXPECT_TRUE(note.contains(QStringLiteral("\n 90 * X + 106.7 * Y + 200 = 0\n"))) << note.toStdString();

    // Le rapport du calcul : la ligne d'état sous la note, dans la langue.
    const QStringList lignes = TRapport::LignesCalcul(
        TCalculRapport{Calcul(1)->nomtab, Calcul(1)->DAP.get(), calcul->LbInfo->text()});
    EXPECT_EQ(lignes.last(),
              QStringLiteral("zv CALCULATION STATUS: zv SOLUTION FOUND IN zv %1 ITERATIONSzv  ; COMPRESSED ZONE 100 %")
                  .arg(iterations));

    // Retour au français : la note d'avant, à l'octet près.
    QuandModal<TFSelLangue>(&Minuteries, [](TFSelLangue* f) {
        f->CBxLng->setFocus();
        QTest::keyClick(f->CBxLng, Qt::Key_Up);
        QTest::mouseClick(f->BtsOkAnnuler->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CliquerMenu(base.get(), base->MiLangue);
    Repos();
    EXPECT_EQ(base->MiLangue->text(), QStringLiteral("&Langue (français)"));
    EXPECT_EQ(calcul->LbInfo->text(), statutFrancais);
    EXPECT_EQ(NoteCopiee(), noteFrancaise);
}

} // namespace
