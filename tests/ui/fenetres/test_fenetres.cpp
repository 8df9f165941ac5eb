// La fenêtre de base et la fenêtre de calcul, hors écran, avec de vrais
// événements du clavier, de la souris et du focus sur des fenêtres montrées
// et actives. Le port d'interaction est scripté.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UinterfaceAppli.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UAccessibiliteOnglets.h"
#include "ui/UBaseM2.h"
#include "ui/UInteractionQt.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include "FenetresTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

QByteArray LireOctets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FenetresTest : public TFenetresTest {
protected:
    void Demarrer(const QStringList& arguments = {}) { TFenetresTest::Demarrer(arguments); }

    void Ouvrir(const QString& chemin)
    {
        ASSERT_TRUE(base->DF->Ouvrir(chemin));
        Repos();
    }

    void Taper(QWidget* champ, const QString& texte)
    {
        QTest::mouseClick(champ, Qt::LeftButton);
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, texte);
    }
};

TEST_F(FenetresTest, OuvertureMontreLeMemoEtCalculeChaqueOnglet)
{
    Demarrer({doc});
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Kalvora : ") + doc);
    ASSERT_EQ(base->TC->TabsCount(), 4);
    EXPECT_TRUE(base->TC->GetSelection(0));
    EXPECT_EQ(base->PageMontree(), QLatin1Char('T'));
    for (int ix = 1; ix < 4; ++ix)
        EXPECT_EQ(Calcul(ix)->EtatCalcul(), 1) << ix;
    EXPECT_EQ(EtatOngletEnMots(*base->TC, 0), QStringLiteral("sélectionné, mémo du document"));
    EXPECT_EQ(EtatOngletEnMots(*base->TC, 2), QStringLiteral("solution trouvée"));
    EXPECT_TRUE(base->TC->isEnabled());
    EXPECT_FALSE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(script->Imprevus.isEmpty()) << script->Imprevus.join(QLatin1Char('|')).toStdString();
}

TEST_F(FenetresTest, SansDocumentToutEstGriseEtLeTitreLeDit)
{
    Demarrer();
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Kalvora : (rien en cours)"));
    EXPECT_FALSE(base->TC->isEnabled());
    for (QAction* a : {base->AcFichEnr, base->AcFichEnrSous, base->AcFichFerm, base->MiCalcul, base->MiProprietes})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(base->PageMontree(), QLatin1Char(' '));
}

// Chaque contrôle porte un nom d'objet et un nom accessible en français.
TEST_F(FenetresTest, ChaqueControleEstNomme)
{
    Demarrer({doc});
    ClicOnglet(1);
    QStringList sansNom;
    const QList<QWidget*> controles = base->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        const bool controle = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                              || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<TCustomTabsZK*>(w)
                              || qobject_cast<TDataControl*>(w);
        if (!controle)
            continue;
        if (w->objectName().isEmpty() || w->accessibleName().isEmpty())
            sansNom << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
    }
    EXPECT_TRUE(sansNom.isEmpty()) << sansNom.join(QLatin1Char(' ')).toStdString();
    QStringList actionsSansNom;
    // Les actions du programme (les entrées faites à la volée, fichiers
    // récents et modèles, portent leur chemin en donnée).
    for (QAction* a : base->findChildren<QAction*>()) {
        if (a->isSeparator() || a->text().isEmpty() || a->data().isValid())
            continue;
        if (a->objectName().isEmpty())
            actionsSansNom << a->text();
    }
    EXPECT_TRUE(actionsSansNom.isEmpty()) << actionsSansNom.join(QLatin1Char(' ')).toStdString();
    for (const char* nom : {"GEdN", "GEdMx", "GEdMy", "GedPrec", "GedMaxIter", "GEdRepere", "MmCoo", "M",
                            "BtCollerCoo", "CkBxNoDessCtr", "BtRaffAffi", "pb", "BtResulPP", "BtTracePP",
                            "TC", "DC", "MemoFich", "TBrEdit", "PnPG", "PnData"})
        EXPECT_NE(base->findChild<QWidget*>(QString::fromLatin1(nom)), nullptr) << nom;
}

// Deux onglets aux N différents : le champ est vide ; 10, Tab : les deux
// calculs prennent 10 ; une annulation rend à chacun le sien.
TEST_F(FenetresTest, SaisieSurDeuxOngletsPuisAnnulation)
{
    Demarrer({doc});
    ClicOnglet(2);
    ClicOnglet(3, Qt::ControlModifier);
    ASSERT_TRUE(base->TC->GetSelection(2) && base->TC->GetSelection(3));
    EXPECT_TRUE(calcul->GEdN->AffichageMultiple());
    Taper(calcul->GEdN, QStringLiteral("10"));
    QTest::keyClick(calcul->GEdN, Qt::Key_Tab);
    Repos();
    EXPECT_EQ(Calcul(2)->DAP->Data.TN, 10.0);
    EXPECT_EQ(Calcul(3)->DAP->Data.TN, 10.0);
    EXPECT_EQ(Calcul(2)->EtatCalcul(), -1);
    EXPECT_EQ(Calcul(3)->EtatCalcul(), -1);
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    base->DC->Undo();
    Repos();
    EXPECT_EQ(Calcul(2)->DAP->Data.TN, 600.0);
    EXPECT_EQ(Calcul(3)->DAP->Data.TN, 450.0);
    EXPECT_EQ(Calcul(2)->EtatCalcul(), 1);
    EXPECT_TRUE(base->TC->GetSelection(2) && base->TC->GetSelection(3));
}

// La liste et la note restent complètes après l'ouverture puis l'abandon du
// menu des onglets (sa validation relit les contours).
TEST_F(FenetresTest, MenuDesOngletsAbandonneGardeListeEtNote)
{
    Demarrer({doc});
    ClicOnglet(2);
    const QString liste = calcul->M->toPlainText();
    ASSERT_TRUE(liste.contains(QStringLiteral("Equation de l'axe neutre")));
    base->PPmTabPopup();
    Repos();
    EXPECT_EQ(calcul->M->toPlainText(), liste);
    ASSERT_TRUE(calcul->BtResulPPClick());
    const QString note = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(note.contains(QLatin1Char('\r')));
    EXPECT_TRUE(note.contains(QStringLiteral("Hors tiers central")));
    EXPECT_TRUE(note.contains(QStringLiteral("contrainte"))) << note.toStdString();
    // Menu d'un onglet de calcul seul : tout sauf coller (tampon vide).
    EXPECT_TRUE(base->MiCouper->isEnabled());
    EXPECT_TRUE(base->MiRenommer->isEnabled());
    EXPECT_FALSE(base->MiCollerAvant->isEnabled());
    EXPECT_TRUE(base->MiAjouter->isEnabled());
    // Sur l'onglet du mémo, seul « Ajouter ».
    ClicOnglet(0);
    base->PPmTabPopup();
    EXPECT_FALSE(base->MiCouper->isEnabled());
    EXPECT_FALSE(base->MiRenommer->isEnabled());
    EXPECT_TRUE(base->MiAjouter->isEnabled());
}

// Une copie automatique n'enregistre pas le document : il reste modifié,
// l'annulation reste possible, la fermeture demande encore.
TEST_F(FenetresTest, CopieAutomatiqueLaisseLeDocumentModifie)
{
    Demarrer({doc});
    const QByteArray avant = LireOctets(doc);
    QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
    QTest::keyClick(base->MemoFich, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(base->MemoFich, QStringLiteral(" vu"));
    EnregistrerTousChangements();
    Repos();
    ASSERT_TRUE(base->DC->CanUndo());
    ASSERT_TRUE(base->AcFichEnr->isEnabled());
    base->DF->TimSvgAutoTimer();
    Repos();
    const QByteArray copie = LireOctets(doc + QStringLiteral(".SVG"));
    EXPECT_TRUE(copie.contains(" vu")) << "copie automatique absente ou sans le mémo";
    EXPECT_EQ(LireOctets(doc), avant);
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(base->DC->CanUndo());
    EXPECT_TRUE(base->DF->Modified());
    script->Reponses << TReponse::Annuler;
    EXPECT_FALSE(base->close());
    ASSERT_EQ(script->Journal.size(), 1);
    EXPECT_TRUE(script->Journal[0].startsWith(QStringLiteral("question3: "))) << script->Journal[0].toStdString();
}

// Un deuxième document remplace le premier : la page de calcul ne garde
// aucun calcul libéré (le dessin se peint sans lire l'ancien).
TEST_F(FenetresTest, DeuxiemeDocumentNeLaissePasDeCalculLibere)
{
    Demarrer({doc});
    ClicOnglet(1);
    ASSERT_NE(calcul->DAactif(), nullptr);
    const QString autre = dossier.filePath(QStringLiteral("autre.KVR"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALVORA_RACINE "/examples/mur_en_T.KVR"), autre));
    Ouvrir(autre);
    EXPECT_EQ(calcul->DAactif(), nullptr);
    const QImage image = calcul->pb->grab().toImage();
    EXPECT_FALSE(image.isNull());
    ClicOnglet(1);
    ASSERT_NE(calcul->DAactif(), nullptr);
    EXPECT_EQ(calcul->DAactif(), Calcul(1)->DAP.get());
}

// Un caractère que la page de code des fichiers ne sait pas écrire :
// l'enregistrement est refusé en le nommant, le fichier ne change pas.
TEST_F(FenetresTest, CaractereHorsPageDeCodeRefuseAEnregistrement)
{
    Demarrer({doc});
    const QByteArray avant = LireOctets(doc);
    QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
    // Un caractère venu d'une méthode de saisie (touche morte, palette).
    QInputMethodEvent saisie;
    saisie.setCommitString(QStringLiteral("Δ"));
    QApplication::sendEvent(base->MemoFich, &saisie);
    ASSERT_TRUE(base->MemoFich->Relais() != nullptr);
    EnregistrerTousChangements();
    Repos();
    base->AcFichEnr->trigger();
    Repos();
    EXPECT_EQ(LireOctets(doc), avant);
    EXPECT_TRUE(base->DF->Modified());
    const QStringList messages = script->Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("U+0394"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("mémo")));
}

// Un calcul illisible est écarté à la lecture : l'utilisateur l'apprend.
TEST_F(FenetresTest, CalculIllisibleEstSignale)
{
    QByteArray octets = LireOctets(doc);
    const int i = octets.indexOf("\r\n450\r\n");
    ASSERT_GT(i, 0);
    octets.replace(i, 7, "\r\n4x0\r\n");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    Demarrer({doc});
    ASSERT_NE(base->Document(), nullptr);
    EXPECT_EQ(base->TC->TabsCount(), 3);
    const QStringList messages = script->Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join(QLatin1Char('|')).contains(QStringLiteral("Hors tiers, un axe")));
}

// Les fichiers récents sont écrits dès chaque ouverture ou enregistrement :
// un arrêt brutal ne les perd pas ; la place de la fenêtre attend la fin.
TEST_F(FenetresTest, RecentsEcritsDesLOuverture)
{
    const QString second = dossier.filePath(QStringLiteral("mur T.KVR"));
    ASSERT_TRUE(QFile::copy(doc, second));
    Demarrer();
    auto stockee = [] {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"), QStringLiteral("Kalvora"));
        return s.value(QStringLiteral("FBaseM2/HistoFichiers")).toString();
    };
    Ouvrir(doc);
    EXPECT_EQ(stockee(), doc);
    Ouvrir(second);
    EXPECT_EQ(stockee(), QLatin1Char('"') + second + QStringLiteral("\",") + doc);
    const QString copie = dossier.filePath(QStringLiteral("copie.kvr"));
    script->Saisies << copie;
    ASSERT_TRUE(base->DF->EnregistrerSous());
    EXPECT_EQ(stockee(), copie + QStringLiteral(",\"") + second + QStringLiteral("\",") + doc);
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"), QStringLiteral("Kalvora"));
    EXPECT_FALSE(s.contains(QStringLiteral("FBaseM2/WinLTWH")));
}

// La largeur des données ne descend pas sous 250 pixels.
TEST_F(FenetresTest, LargeurDesDonneesAuMoins250)
{
    Demarrer({doc});
    calcul->WR->PutLong(QStringLiteral("PnDataWidth"), 120);
    calcul->WRChargeReg();
    EXPECT_GE(calcul->LargeurPnData(), 250);
    calcul->WR->PutLong(QStringLiteral("PnDataWidth"), 300);
    calcul->WRChargeReg();
    EXPECT_EQ(calcul->LargeurPnData(), 300);
    calcul->WRRangeReg();
    EXPECT_EQ(calcul->WR->GetLong(QStringLiteral("PnDataWidth"), 0), 300);
}

// Le dessin copié garde les pixels de l'écran, en JPEG.
TEST_F(FenetresTest, TraceVersPressePapiersEnJpeg)
{
    Demarrer({doc});
    ClicOnglet(1);
    ASSERT_TRUE(calcul->BtTracePPClick());
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(donnees, nullptr);
    const QByteArray jpeg = donnees->data(QStringLiteral("image/jpeg"));
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const QImage image = QImage::fromData(jpeg, "JPEG");
    EXPECT_EQ(image.size(), calcul->pb->grab().size());
}

struct CasCollage {
    const char* presse;
    const char* attendu;
};

// Colonnes d'un tableur : deux premières colonnes, toutes fins de ligne,
// virgule décimale d'un nombre écrite en point.
TEST(CollageTableur, ColonnesEtFinsDeLigne)
{
    const CasCollage cas[] = {
        {"1\t2\r\n3\t4\tnote\r\n", "1 2\r\n3 4"},
        {"-0.5\t-0.5\n-0.5\t0.5\n0.5\t0.5\n", "-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5"},
        {"1\t2\r3\t4\r", "1 2\r\n3 4"},
        {"1,5\t2", "1.5 2"},
        {"-0,25\t1,5E3", "-0.25 1.5E3"},
        {"a,b\t1,2,3", "a,b 1,2,3"},
        {"  7   8  \n\n\n9\t10", "7 8\r\n9 10"},
        {"", ""},
    };
    for (const CasCollage& c : cas)
        EXPECT_EQ(TFKalvora::TexteTableurEnCoordonnees(QString::fromUtf8(c.presse)), QString::fromUtf8(c.attendu))
            << c.presse;
}

struct CasPlacement {
    QPoint souris;
    QSize boite;
    QRect ecran;
    QPoint attendu;
};

// La question au pointeur reste entière sur l'écran sous le pointeur, y
// compris un deuxième écran à droite du premier.
TEST(PlacementQuestion, RestePourEntierSurLEcran)
{
    const CasPlacement cas[] = {
        {{100, 100}, {300, 120}, {0, 0, 1280, 1024}, {100, 100}},
        {{1279, 1023}, {300, 120}, {0, 0, 1280, 1024}, {980, 904}},
        {{1200, 10}, {300, 120}, {0, 0, 1280, 1024}, {980, 10}},
        {{3000, 1000}, {300, 120}, {1280, 0, 1920, 1080}, {2900, 960}},
        {{1300, 5}, {300, 120}, {1280, 0, 1920, 1080}, {1300, 5}},
    };
    for (const CasPlacement& c : cas)
        EXPECT_EQ(PlacerAuPointeur(c.souris, c.boite, c.ecran), c.attendu) << c.souris.x() << "," << c.souris.y();
}

TEST(FiltreFichiers, FiltreDuPortEnFiltreQt)
{
    EXPECT_EQ(FiltreQt(QStringLiteral("fichiers KVR (*.KVR)|*.KVR|tous fichiers (*.*)|*.*")),
              QStringLiteral("fichiers KVR (*.KVR);;tous fichiers (*)"));
    EXPECT_EQ(TexteBoite(QStringLiteral("a :\rb\r\nc")), QStringLiteral("a :\nb\nc"));
}

} // namespace
