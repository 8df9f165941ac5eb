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

#include "DossierProtege.h"
#include "FenetresTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
#include <QToolBar>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// Un caractère que la page de code des fichiers ne sait pas écrire, venu
// d'une méthode de saisie (touche morte, palette) dans chacun des textes du
// document : l'enregistrement est refusé en nommant le caractère et le
// champ, le fichier ne change pas et le document reste modifié.
TEST_F(FenetresTest, CaractereHorsWindows1252RefuseDansChaqueChamp)
{
    auto saisirCaractere = [](QWidget* champ, const QString& c) {
        QInputMethodEvent saisie;
        saisie.setCommitString(c);
        QApplication::sendEvent(champ, &saisie);
    };
    struct TCas {
        const char* champ;
        QString caractere;
        QString code;
        std::function<void(const QString&)> saisir;
    };
    const std::vector<TCas> cas = {
        {"mémo", QStringLiteral("Δ"), QStringLiteral("U+0394"),
         [&](const QString& c) {
             ClicOnglet(0);
             QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
             saisirCaractere(base->MemoFich, c);
         }},
        {"nom de l'onglet", QStringLiteral("√"), QStringLiteral("U+221A"),
         [&](const QString& c) {
             ClicOnglet(2);
             script->Saisies << QStringLiteral("Hors tiers ") + c;
             base->CommandeOnglets(base->MiRenommer);
         }},
        {"repère", QStringLiteral("≤"), QStringLiteral("U+2264"),
         [&](const QString& c) {
             ClicOnglet(1);
             QTest::mouseClick(calcul->GEdRepere, Qt::LeftButton);
             QTest::keyClick(calcul->GEdRepere, Qt::Key_End);
             saisirCaractere(calcul->GEdRepere, c);
         }},
        {"coordonnées", QStringLiteral("→"), QStringLiteral("U+2192"),
         [&](const QString& c) {
             ClicOnglet(3);
             QTest::mouseClick(calcul->MmCoo->viewport(), Qt::LeftButton);
             QTest::keyClick(calcul->MmCoo, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(calcul->MmCoo, QStringLiteral(" ; "));
             saisirCaractere(calcul->MmCoo, c);
         }},
    };
    Demarrer({doc});
    const QByteArray avant = LireOctets(doc);
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.champ);
        script->Journal.clear();
        c.saisir(c.caractere);
        EnregistrerTousChangements();
        Repos();
        ASSERT_TRUE(base->AcFichEnr->isEnabled());
        base->AcFichEnr->trigger();
        Repos();
        EXPECT_EQ(LireOctets(doc), avant);
        EXPECT_TRUE(base->DF->Modified());
        const QStringList messages = script->Messages();
        ASSERT_EQ(messages.size(), 1) << script->Journal.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("« ") + c.caractere + QStringLiteral(" » (") + c.code))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral(", ") + QString::fromUtf8(c.champ) + QLatin1Char(')')))
            << messages[0].toStdString();
        // Défait : le cas suivant ne porte que son propre caractère.
        base->DC->Undo();
        Repos();
    }
}

// Un champ tapé puis Ctrl+S sans le quitter : Enregistrer est permis dès la
// frappe (menu et barre d'outils), et le fichier tient ce qui est à l'écran.
TEST_F(FenetresTest, CtrlSSansQuitterLeChampEnregistreLaSaisie)
{
    Demarrer({doc});
    QWidget* bouton = base->TBrEdit->widgetForAction(base->AcFichEnr);
    ASSERT_NE(bouton, nullptr);
    ClicOnglet(1);
    ASSERT_FALSE(base->AcFichEnr->isEnabled());
    Taper(calcul->GEdMx, QStringLiteral("-65"));
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(bouton->isEnabled());
    ASSERT_TRUE(calcul->GEdMx->hasFocus());
    QTest::keyClick(calcul->GEdMx, Qt::Key_S, Qt::ControlModifier);
    Repos();
    EXPECT_TRUE(script->Messages().isEmpty()) << script->Journal.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(LireOctets(doc).contains("\r\n600\r\n-65\r\n90\r\n")) << LireOctets(doc).toStdString();
    EXPECT_FALSE(base->DF->Modified());
    EXPECT_FALSE(base->AcFichEnr->isEnabled());
    EXPECT_EQ(Calcul(1)->DAP->Data.TMx, -65.0);

    // Le mémo de même.
    ClicOnglet(0);
    QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
    QTest::keyClick(base->MemoFich, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(base->MemoFich, QStringLiteral(" Revu."));
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(bouton->isEnabled());
    QTest::keyClick(base->MemoFich, Qt::Key_S, Qt::ControlModifier);
    Repos();
    EXPECT_TRUE(LireOctets(doc).contains("du sol. Revu.")) << LireOctets(doc).toStdString();
    EXPECT_FALSE(base->DF->Modified());
}

// Un document abîmé : le calcul illisible est nommé, reste un onglet gris
// dont le texte se lit sans se changer, et revient à l'octet près après
// une retouche du mémo et un enregistrement.
TEST_F(FenetresTest, CalculIllisibleGardeDansUnOngletEtReecrit)
{
    QByteArray octets = LireOctets(doc);
    const qsizetype i = octets.indexOf("\r\n450\r\n");
    ASSERT_GT(i, 0);
    octets.replace(i, 7, "\r\n4x0\r\n");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    Demarrer({doc});
    ASSERT_NE(base->Document(), nullptr);
    ASSERT_EQ(base->TC->TabsCount(), 4);
    // (un message sur la place des fenêtres peut précéder, selon les essais
    // d'avant)
    const QStringList messages = script->Messages().filter(QStringLiteral("document abîmé"));
    ASSERT_EQ(messages.size(), 1) << script->Journal.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("« Hors tiers, un axe » : « 4x0 »"))) << messages[0].toStdString();
    ASSERT_TRUE(Calcul(3)->Illisible());
    EXPECT_EQ(Calcul(3)->EtatCalcul(), 0);
    EXPECT_EQ(EtatOngletEnMots(*base->TC, 3), QStringLiteral("calcul illisible, gardé tel quel"));
    EXPECT_EQ(Calcul(2)->EtatCalcul(), 1);
    EXPECT_FALSE(base->DF->Modified());

    ClicOnglet(3);
    EXPECT_EQ(base->PageMontree(), QLatin1Char('I'));
    EXPECT_TRUE(base->MmIllisible->isReadOnly());
    EXPECT_EQ(base->MmIllisible->toPlainText(), QString(Calcul(3)->TexteIllisible()).remove(QLatin1Char('\r')));
    EXPECT_TRUE(base->LbIllisible->text().contains(QStringLiteral("4x0")));
    base->grab().save(dossier.filePath(QStringLiteral("illisible.png")));
    // Son nom est dans son texte, réécrit tel quel : il ne se renomme pas
    // (F2 ne fait rien), un calcul lisible si.
    EXPECT_FALSE(base->MiRenommer->isEnabled());
    EXPECT_FALSE(base->MiCalculRenommer->isEnabled());
    QTest::keyClick(base.get(), Qt::Key_F2);
    Repos();
    EXPECT_EQ(base->TC->GetTab(3), QStringLiteral("Hors tiers, un axe"));
    ClicOnglet(2);
    EXPECT_TRUE(base->MiRenommer->isEnabled());
    ClicOnglet(3);
    // Avec un calcul lisible dans la sélection, c'est lui que l'on voit.
    ClicOnglet(2, Qt::ControlModifier);
    EXPECT_EQ(base->PageMontree(), QLatin1Char('F'));

    ClicOnglet(0);
    QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
    QTest::keyClick(base->MemoFich, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(base->MemoFich, QStringLiteral("Lu. "));
    QTest::keyClick(base->MemoFich, Qt::Key_S, Qt::ControlModifier);
    Repos();
    const QByteArray enregistre = LireOctets(doc);
    EXPECT_TRUE(enregistre.contains("Lu. Semelle"));
    const qsizetype debut = octets.lastIndexOf("< d\xE9limstr B >\r\nHors tiers, un axe");
    ASSERT_GT(debut, 0);
    EXPECT_TRUE(enregistre.endsWith(octets.mid(debut)));
    EXPECT_EQ(enregistre.size(), octets.size() + 4);
}

// La copie automatique d'un document de cette session disparaît quand il
// est enregistré (Ctrl+S), enregistré sous un autre nom ou fermé sans être
// enregistré : le rouvrir ne pose pas la question de la reprise après un
// arrêt.
TEST_F(FenetresTest, CopieAutomatiqueSupprimeeParEnregistrerSousEtFermeture)
{
    Demarrer({doc});
    auto modifierEtCopier = [this](const QString& texte) {
        ClicOnglet(0);
        QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
        QTest::keyClick(base->MemoFich, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(base->MemoFich, texte);
        EnregistrerTousChangements();
        Repos();
        base->DF->TimSvgAutoTimer();
        Repos();
    };
    modifierEtCopier(QStringLiteral(" a"));
    ASSERT_TRUE(QFileInfo::exists(doc + QStringLiteral(".SVG")));
    QTest::keyClick(base->MemoFich, Qt::Key_S, Qt::ControlModifier);
    Repos();
    EXPECT_FALSE(QFileInfo::exists(doc + QStringLiteral(".SVG")));
    EXPECT_TRUE(LireOctets(doc).contains(" a< d"));

    modifierEtCopier(QStringLiteral(" c"));
    ASSERT_TRUE(QFileInfo::exists(doc + QStringLiteral(".SVG")));
    const QString autre = dossier.filePath(QStringLiteral("autre.kvr"));
    script->Saisies << autre;
    ASSERT_TRUE(base->DF->EnregistrerSous());
    EXPECT_FALSE(QFileInfo::exists(doc + QStringLiteral(".SVG")))
        << base->DF->FichiersSvgAuto().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(base->DF->PathFichier(), autre);

    modifierEtCopier(QStringLiteral(" b"));
    ASSERT_TRUE(QFileInfo::exists(autre + QStringLiteral(".SVG")))
        << base->DF->FichiersSvgAuto().join(QLatin1Char('|')).toStdString() << " modifié "
        << base->DF->Modified() << " mémo " << base->Document()->MemoFich.right(10).toStdString();
    script->Reponses << TReponse::Non;  // ne pas enregistrer
    ASSERT_TRUE(base->DF->Fermer(true));
    EXPECT_FALSE(QFileInfo::exists(autre + QStringLiteral(".SVG")));

    script->Journal.clear();
    Ouvrir(doc);
    Ouvrir(autre);
    for (const QString& ligne : std::as_const(script->Journal))
        EXPECT_FALSE(ligne.contains(QStringLiteral("plus récente"))) << ligne.toStdString();
}

// Un enregistrement manqué ne touche ni au document ni à son .bak.
class EnregistrementManque : public FenetresTest {
protected:
    QByteArray avant;
    QByteArray bakAvant = "ancienne génération";
    QString bak;

    // Le document dans un sous-dossier, que l'essai du dossier protégé
    // protège seul.
    void Ranger()
    {
        QDir().mkpath(dossier.filePath(QStringLiteral("etudes")));
        const QString rang = dossier.filePath(QStringLiteral("etudes/semelle.KVR"));
        ASSERT_TRUE(QFile::rename(doc, rang));
        doc = rang;
        bak = doc + QStringLiteral(".bak");
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bakAvant);
        f.close();
        avant = LireOctets(doc);
    }

    void Preparer()
    {
        Ranger();
        Demarrer({doc});
        ClicOnglet(0);
        QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
        QTest::keyClick(base->MemoFich, Qt::Key_End, Qt::ControlModifier);
        // De quoi dépasser toute petite limite de taille de fichier.
        QTest::keyClicks(base->MemoFich, QString(200, QLatin1Char('x')));
        EnregistrerTousChangements();
        Repos();
    }

    void VerifierIntacts()
    {
        EXPECT_EQ(LireOctets(doc), avant);
        EXPECT_EQ(LireOctets(bak), bakAvant);
        EXPECT_TRUE(base->DF->Modified());
        EXPECT_TRUE(base->AcFichEnr->isEnabled());
    }
};

TEST_F(EnregistrementManque, DisquePlein)
{
    Preparer();
    // Une limite de taille de fichier juste au-dessus du document : le
    // nouveau, plus long, ne s'écrit pas en entier (comme un disque plein).
    struct rlimit ancienne {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ancienne), 0);
    struct rlimit petite = ancienne;
    petite.rlim_cur = rlim_t(avant.size() + 50);
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &petite), 0);
    base->AcFichEnr->trigger();
    Repos();
    setrlimit(RLIMIT_FSIZE, &ancienne);

    std::signal(SIGXFSZ, signalAvant);
    VerifierIntacts();
    const QStringList messages = script->Messages();
    ASSERT_EQ(messages.size(), 1) << script->Journal.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Erreur d'écriture"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("octets écrits sur"))) << messages[0].toStdString();
    // Une fois la place revenue, l'enregistrement se fait et le .bak prend
    // l'ancien document.
    base->AcFichEnr->trigger();
    Repos();
    EXPECT_EQ(LireOctets(bak), avant);
    EXPECT_TRUE(LireOctets(doc).contains(QByteArray(200, 'x')));
}

TEST_F(EnregistrementManque, DossierEnLectureSeule)
{
    Preparer();
    const QString rep = QFileInfo(doc).absolutePath();
    TDossierProtege protege(rep);
    if (!protege.Fait())
        GTEST_SKIP() << "dossier impossible à protéger ici (montage en lecture seule refusé)";
    base->AcFichEnr->trigger();
    Repos();
    const QStringList messages = script->Messages();
    protege.Rendre();
    ASSERT_EQ(messages.size(), 1) << script->Journal.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("dossier non accessible en écriture : ") + rep))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("en cours d'utilisation")));
    EXPECT_EQ(LireOctets(doc), avant);
    EXPECT_EQ(LireOctets(bak), bakAvant);
}

// Ouvrir un document d'un dossier où l'on ne peut écrire : le verrou ne
// peut être posé, et la question le dit, au lieu d'un autre utilisateur qui
// tiendrait le document ; « Oui » l'ouvre en lecture seule.
TEST_F(EnregistrementManque, OuvertureDansUnDossierEnLectureSeule)
{
    Ranger();
    const QString rep = QFileInfo(doc).absolutePath();
    TDossierProtege protege(rep);
    if (!protege.Fait())
        GTEST_SKIP() << "dossier impossible à protéger ici (montage en lecture seule refusé)";
    Demarrer();
    script->Reponses << TReponse::Oui;
    EXPECT_TRUE(base->DF->Ouvrir(doc));
    Repos();
    const QStringList questions = script->Journal.filter(QStringLiteral("question"));
    protege.Rendre();
    ASSERT_EQ(questions.size(), 1) << script->Journal.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("dossier non accessible en écriture : ") + rep))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("lecture seule"))) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains(QStringLiteral("en cours d'utilisation")));
    EXPECT_TRUE(base->DF->LectureSeule());
    EXPECT_EQ(base->TC->TabsCount(), 4);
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
