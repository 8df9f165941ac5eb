// Langue des sorties dans la fenêtre de base : libellé du menu au
// démarrage, élément caché sans textes lisibles, dialogue de choix ouvert
// sous le pointeur, OK et Annuler.
#include "OutilsConfig.h"

#include "ui/USelLangue.h"
#include "util/StringUtils.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

const QString Exemple = QStringLiteral(
    "français / english /  / 1 / >Calcul< / >Calculation< / 2 / >Aire_=< / >Area_=<");

class Langue : public ::testing::Test {
protected:
    EnvReglages Env;
    TFichierTextes Fichier;
    TInteractionScriptee Script;
    QObject Minuteries;
};

// Le démarrage montre la langue, en UTF-8 comme en Windows-1252 ; une faute
// dans le fichier ou son absence cachent l'élément sans rien dire.
TEST_F(Langue, LibelleAuDemarrage)
{
    QString texte = Exemple;
    texte.replace(QStringLiteral(" / "), QStringLiteral("\r\n"));
    struct Cas {
        const char* nom;
        QByteArray octets;
        bool visible;
    };
    const QList<Cas> cas{
        {"UTF-8", texte.toUtf8(), true},
        {"Windows-1252", TexteVersAnsi(texte), true},
        {"numéro négatif", (texte + QStringLiteral("\r\n-3\r\n>a<\r\n>b<")).toUtf8(), false},
        {"marque manquante", (texte + QStringLiteral("\r\n3\r\n>Calcul\r\n>b<")).toUtf8(), false},
        {"absent", QByteArray(), false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile::remove(Fichier.Chemin());
        if (!c.octets.isEmpty())
            Fichier.Ecrire(c.octets);
        TSession session;
        EXPECT_EQ(session.base->MiLangue->isVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(session.base->MiLangue->text(), QStringLiteral("&Langue (français)"));
            EXPECT_TRUE(session.base->menuBar()->actionGeometry(session.base->MiLangue).isValid());
        }
        EXPECT_TRUE(session.Fermer());
    }
    EXPECT_TRUE(Script.Journal.isEmpty()) << Script.Journal.join(QLatin1Char('|')).toStdString();
}

// Choix au clavier dans la liste triée : OK montre la langue choisie,
// Annuler garde l'ancienne.
TEST_F(Langue, OkChangeAnnulerGarde)
{
    Fichier.EcrireLignes(QStringLiteral("français / english / deutsch /  / 1 / >a< / >b< / >c<"));
    TSession session;
    TFBaseM2& base = *session.base;
    ASSERT_EQ(base.MiLangue->text(), QStringLiteral("&Langue (français)"));

    QStringList vues;
    QString choisieAuDebut;
    QuandModal<TFSelLangue>(&Minuteries, [&](TFSelLangue* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Sélection de la langue pour les sorties"));
        EXPECT_FALSE(f->CBxLng->isEditable());
        for (int i = 0; i < f->CBxLng->count(); ++i)
            vues << f->CBxLng->itemText(i);
        choisieAuDebut = f->CBxLng->currentText();
        f->CBxLng->setFocus();
        QTest::keyClick(f->CBxLng, Qt::Key_Up);  // english, juste avant
        QTest::mouseClick(f->BtsOkAnnuler->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CliquerMenu(&base, base.MiLangue);
    EXPECT_EQ(vues, (QStringList{QStringLiteral("deutsch"), QStringLiteral("english"), QStringLiteral("français")}));
    EXPECT_EQ(choisieAuDebut, QStringLiteral("français"));
    EXPECT_EQ(base.MiLangue->text(), QStringLiteral("&Langue (english)"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("english"));

    QuandModal<TFSelLangue>(&Minuteries, [&](TFSelLangue* f) {
        EXPECT_EQ(f->CBxLng->currentText(), QStringLiteral("english"));
        f->CBxLng->setFocus();
        QTest::keyClick(f->CBxLng, Qt::Key_Home);
        QTest::mouseClick(f->BtsOkAnnuler->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    CliquerMenu(&base, base.MiLangue);
    EXPECT_EQ(base.MiLangue->text(), QStringLiteral("&Langue (english)"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("english"));

    // Échap ferme sans rien changer.
    QuandModal<TFSelLangue>(&Minuteries, [&](TFSelLangue* f) {
        f->CBxLng->setFocus();
        QTest::keyClick(f->CBxLng, Qt::Key_Home);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    CliquerMenu(&base, base.MiLangue);
    EXPECT_EQ(base.MiLangue->text(), QStringLiteral("&Langue (english)"));
    EXPECT_TRUE(Script.Journal.isEmpty()) << Script.Journal.join(QLatin1Char('|')).toStdString();

    // Un nouveau lancement repart de la première langue du fichier.
    ASSERT_TRUE(session.Fermer());
    TSession suivante;
    EXPECT_EQ(suivante.base->MiLangue->text(), QStringLiteral("&Langue (français)"));
}

// Le dialogue s'ouvre sous le pointeur ; au coin bas droit de l'écran, il
// reste entier sur l'écran.
TEST_F(Langue, OuvertSousLePointeurEtGardeSurLEcran)
{
    Fichier.EcrireLignes(Exemple);
    ASSERT_TRUE(ChargerTextesNdc(false));
    QWidget proprietaire;
    proprietaire.show();
    ASSERT_TRUE(Activer(&proprietaire));
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    struct Cas {
        const char* nom;
        QPoint souris;
    };
    const QList<Cas> cas{{"milieu", ecran.center()}, {"coin bas droit", ecran.bottomRight()}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QCursor::setPos(c.souris);
        ASSERT_EQ(QCursor::pos(), c.souris);
        QRect place;
        QuandModal<TFSelLangue>(&Minuteries, [&](TFSelLangue* f) {
            place = f->frameGeometry();
            QTest::mouseClick(f->BtsOkAnnuler->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EXPECT_FALSE(SelectionnerLangueNdc(&proprietaire));
        ASSERT_TRUE(place.isValid());
        EXPECT_TRUE(ecran.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x"
                                           << place.height();
        if (QByteArray(c.nom) == "milieu")
            EXPECT_EQ(place.topLeft(), c.souris);
        else
            EXPECT_EQ(place.bottomRight(), ecran.bottomRight());
        EXPECT_GE(place.height(), 100);
    }
}

// Table vide à l'ouverture du dialogue : le fichier est lu, et son absence
// est alors dite ; le dialogue s'ouvre quand même, sans langue.
TEST_F(Langue, DialogueSansTextesSignaleLeFichierAbsent)
{
    Fichier.EcrireLignes(Exemple);
    TSession session;
    TFBaseM2& base = *session.base;
    ASSERT_TRUE(base.MiLangue->isVisible());
    // Le fichier disparaît et une lecture échouée laisse la table vide.
    Fichier.EcrireLignes(QStringLiteral("seule"));
    ASSERT_TRUE(ChargerTextesNdc(false));
    QFile::remove(Fichier.Chemin());
    int nb = -1;
    QuandModal<TFSelLangue>(&Minuteries, [&](TFSelLangue* f) {
        nb = f->CBxLng->count();
        QTest::mouseClick(f->BtsOkAnnuler->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    CliquerMenu(&base, base.MiLangue);
    EXPECT_EQ(nb, 1);
    // Le choix par le nom relit aussi la table vide : le message revient.
    ASSERT_FALSE(Script.Messages().isEmpty());
    for (const QString& m : Script.Messages())
        EXPECT_EQ(m, QStringLiteral("pas trouvé le fichier des textes de NdC : ") + Fichier.Chemin());
    EXPECT_EQ(base.MiLangue->text(), QStringLiteral("&Langue (seule)"));
}

// Un « & » dans un nom de langue reste un caractère du libellé.
TEST_F(Langue, EsperluetteDuNomNonRaccourci)
{
    Fichier.EcrireLignes(QStringLiteral("r&d /  / 1 / >a<"));
    TSession session;
    EXPECT_EQ(session.base->MiLangue->text(), QStringLiteral("&Langue (r&&d)"));
    EXPECT_EQ(SansEsperluette(session.base->MiLangue->text()), QStringLiteral("Langue (r&d)"));
}

} // namespace
