// Récapitulatif de la page du mémo, dans la vraie fenêtre : lignes et états
// de la semelle d'exemple, contrainte admissible tapée (refusée, annulée,
// enregistrée), ligne rouge quand un calcul la dépasse, ouverture d'un
// calcul par double clic ou Entrée, tri et copie pour un tableur.
#include "binding/CDataControl.h"
#include "files/UContrainteAdmissible.h"
#include "ui/URecapitulatifPage.h"

#include "FenetresTest.h"

#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

class Recapitulatif : public TFenetresTest {
protected:
    TPnRecap* recap() const { return base->PnRecap; }
    QTableWidget* table() const { return base->PnRecap->TbRecap; }

    // Tape le texte dans le champ puis quitte le champ par Tab, comme
    // l'utilisateur.
    void Saisir(QWidget* champ, const QString& texte)
    {
        QTest::mouseClick(champ, Qt::LeftButton);
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, texte);
        QTest::keyClick(champ, Qt::Key_Tab);
        Repos();
    }

    QString Cellule(int ligne, const QString& colonne) const
    {
        for (int j = 0; j < table()->columnCount(); ++j)
            if (table()->horizontalHeaderItem(j)->text() == colonne)
                return table()->item(ligne, j)->text();
        ADD_FAILURE() << "colonne absente : " << colonne.toStdString();
        return QString();
    }

    bool Rouge(int ligne) const { return table()->item(ligne, 0)->foreground().color() == QColor(190, 0, 0); }

    void CliquerLigne(int ligne, bool doubleClic)
    {
        const QRect r = table()->visualRect(table()->model()->index(ligne, 0));
        QWidget* vue = table()->viewport();
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, r.center());
        if (doubleClic)
            QTest::mouseDClick(vue, Qt::LeftButton, Qt::NoModifier, r.center());
        Repos();
    }
};

TEST_F(Recapitulatif, LignesDesOngletsEtContrainteAdmissible)
{
    Demarrer({doc});
    ClicOnglet(0);
    ASSERT_EQ(base->PnPgs->currentWidget(), static_cast<QWidget*>(base->PnPG));
    ASSERT_EQ(table()->rowCount(), 3);
    ASSERT_EQ(table()->columnCount(), 10);
    const char* onglets[] = {"Tiers central", "Hors tiers central", "Hors tiers, un axe"};
    const char* ctrmax[] = {"0.370", "0.798", "0.400"};
    const char* parts[] = {"100.0", "67.4", "75.0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Cellule(i, QStringLiteral("onglet")), QString::fromUtf8(onglets[i]));
        EXPECT_EQ(Cellule(i, QStringLiteral("σmax (MPa)")), QString::fromLatin1(ctrmax[i]));
        EXPECT_EQ(Cellule(i, QStringLiteral("zone comprimée (%)")), QString::fromLatin1(parts[i]));
        EXPECT_EQ(Cellule(i, QStringLiteral("état")), QStringLiteral("solution"));
        EXPECT_FALSE(Rouge(i));
    }
    EXPECT_TRUE(recap()->LbExtremes->text().startsWith(
        QStringLiteral("σmax la plus grande : 0.798 MPa (onglet « Hors tiers central »)")));

    // σadm = 0.5 : la colonne du rapport paraît, l'onglet à 0.798 MPa est rouge.
    Saisir(recap()->GEdSigmaAdm, QStringLiteral("0.5"));
    EXPECT_EQ(TexteContrainteAdmissible(*base->Document()->FH), QStringLiteral("0.5"));
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    ASSERT_EQ(table()->columnCount(), 11);
    EXPECT_EQ(Cellule(1, QStringLiteral("σmax/σadm")), QStringLiteral("1.60"));
    EXPECT_EQ(Cellule(0, QStringLiteral("σmax/σadm")), QStringLiteral("0.74"));
    EXPECT_TRUE(Rouge(1));
    EXPECT_FALSE(Rouge(0));
    EXPECT_FALSE(Rouge(2));
    if (!qEnvironmentVariableIsEmpty("KALVORA_CAPTURE"))
        base->grab().save(qEnvironmentVariable("KALVORA_CAPTURE"));

    // Un texte refusé ne change rien ; « 0 » non plus.
    for (const char* refuse : {"0", "-2"}) {
        Saisir(recap()->GEdSigmaAdm, QString::fromLatin1(refuse));
        EXPECT_EQ(TexteContrainteAdmissible(*base->Document()->FH), QStringLiteral("0.5")) << refuse;
        // Le champ remontre la valeur du document, le refus est dit à côté.
        EXPECT_EQ(recap()->GEdSigmaAdm->ReadText(), QStringLiteral("0.5")) << refuse;
        EXPECT_TRUE(recap()->LbRefusSigmaAdm->text().startsWith(QStringLiteral("« %1 » refusé").arg(refuse)))
            << recap()->LbRefusSigmaAdm->text().toStdString();
        EXPECT_TRUE(recap()->GEdSigmaAdm->ValOK()) << refuse;
    }
    Saisir(recap()->GEdSigmaAdm, QStringLiteral("0.9"));
    EXPECT_FALSE(Rouge(1));
    EXPECT_EQ(recap()->LbRefusSigmaAdm->text(), QString());

    // Une annulation remet 0.5 ; toutes, rien (la propriété disparaît, la
    // colonne aussi).
    base->DC->Undo();
    Repos();
    EXPECT_EQ(recap()->GEdSigmaAdm->ReadText(), QStringLiteral("0.5"));
    EXPECT_EQ(TexteContrainteAdmissible(*base->Document()->FH), QStringLiteral("0.5"));
    EXPECT_TRUE(Rouge(1));
    while (base->DC->CanUndo()) {
        base->DC->Undo();
        Repos();
    }
    EXPECT_EQ(TexteContrainteAdmissible(*base->Document()->FH), QString());
    EXPECT_FALSE(base->Document()->FH->Strings().join(QLatin1Char('\n')).contains(NomContrainteAdmissible));
    EXPECT_EQ(table()->columnCount(), 10);

    // Enregistrée puis relue avec le document.
    Saisir(recap()->GEdSigmaAdm, QStringLiteral("0.45"));
    base->AcFichEnr->trigger();
    Repos();
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\r\nContrainteAdmissible=0.45\r\n"));
}

TEST_F(Recapitulatif, CalculQuiDepasseRougeEtOuvertParDoubleClic)
{
    Demarrer({doc});
    ClicOnglet(0);
    Saisir(recap()->GEdSigmaAdm, QStringLiteral("0.9"));
    ASSERT_FALSE(Rouge(0));

    // N du premier calcul porté à 2400 kN : la semelle reste entièrement
    // comprimée, σmax = N/A + 6My/(B²H) + 6|Mx|/(BH²) = 800 + 90 + 80 kPa,
    // soit 0.970 MPa > 0.9.
    ClicOnglet(1);
    Saisir(calcul->GEdN, QStringLiteral("2400"));
    ASSERT_EQ(Calcul(1)->DAP->Data.TN, 2400.0);
    ClicOnglet(0);
    EXPECT_TRUE(Rouge(0));
    EXPECT_EQ(Cellule(0, QStringLiteral("N (kN)")), QStringLiteral("2400.00"));
    EXPECT_EQ(Cellule(0, QStringLiteral("σmax (MPa)")), QStringLiteral("0.970"));
    EXPECT_EQ(Cellule(0, QStringLiteral("σmax/σadm")), QStringLiteral("1.08"));

    // Double clic sur la ligne du troisième onglet : il s'ouvre.
    CliquerLigne(2, true);
    EXPECT_EQ(base->PnPgs->currentWidget(), base->PnData);
    EXPECT_TRUE(base->TC->GetSelection(3));
    EXPECT_FALSE(base->TC->GetSelection(0));
    EXPECT_EQ(calcul->DAactif(), Calcul(3)->DAP.get());

    // Retour au mémo, Entrée sur la deuxième ligne.
    ClicOnglet(0);
    CliquerLigne(1, false);
    QTest::keyClick(table(), Qt::Key_Return);
    Repos();
    EXPECT_TRUE(base->TC->GetSelection(2));
    EXPECT_EQ(base->PnPgs->currentWidget(), base->PnData);
}

TEST_F(Recapitulatif, TriEtCopiePourUnTableur)
{
    Demarrer({doc});
    ClicOnglet(0);
    // Tri par σmax décroissante : clic sur l'en-tête, deux fois.
    int colonne = -1;
    for (int j = 0; j < table()->columnCount(); ++j)
        if (table()->horizontalHeaderItem(j)->text() == QStringLiteral("σmax (MPa)"))
            colonne = j;
    ASSERT_GE(colonne, 0);
    QHeaderView* entete = table()->horizontalHeader();
    const QPoint centre(entete->sectionViewportPosition(colonne) + entete->sectionSize(colonne) / 2,
                        entete->height() / 2);
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Repos();
    EXPECT_EQ(Cellule(0, QStringLiteral("σmax (MPa)")), QStringLiteral("0.370"));
    EXPECT_EQ(Cellule(2, QStringLiteral("σmax (MPa)")), QStringLiteral("0.798"));
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Repos();
    EXPECT_EQ(Cellule(0, QStringLiteral("σmax (MPa)")), QStringLiteral("0.798"));

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(recap()->BtCopierRecap, Qt::LeftButton);
    const QStringList lignes = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("onglet\trepère\tN (kN)\t")));
    // Dans l'ordre montré, une ligne par calcul, point décimal.
    EXPECT_TRUE(lignes[1].startsWith(QStringLiteral("Hors tiers central\tS1 - ELU vent\t600.00\t-120.00\t300.00\t")))
        << lignes[1].toStdString();
    EXPECT_EQ(lignes[1].count(QLatin1Char('\t')), 9);
    // L'ouverture par la ligne triée vise toujours son onglet.
    CliquerLigne(0, true);
    EXPECT_TRUE(base->TC->GetSelection(2));
}

TEST_F(Recapitulatif, PartComprimeeApresLaLigneDEtat)
{
    Demarrer({doc});
    struct Cas {
        int onglet;
        const char* fin;
    };
    for (const Cas& c : {Cas{1, " ; zone comprimée 100 %"}, Cas{2, " ; zone comprimée 67 %"},
                         Cas{3, " ; zone comprimée 75 %"}}) {
        ClicOnglet(c.onglet);
        const QString statut = calcul->LbInfo->text();
        EXPECT_TRUE(statut.startsWith(QStringLiteral("Solution trouvée en "))) << statut.toStdString();
        EXPECT_TRUE(statut.endsWith(QString::fromUtf8(c.fin))) << statut.toStdString();
    }
    // Sans solution (charge hors de la semelle), pas de part comprimée.
    Saisir(calcul->GEdMy, QStringLiteral("3000"));
    EXPECT_EQ(calcul->LbInfo->text(), QStringLiteral("PAS DE SOLUTION"));
}

} // namespace
