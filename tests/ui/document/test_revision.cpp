// Fenêtre de révision : texte de la révision, montrée au démarrage jusqu'à
// ce qu'on coche de ne plus la voir, pour cette révision seulement.
#include "OutilsDocument.h"

#include "ui/Uinforev.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString SansRevision = QStringLiteral("informations de révision non accessibles");

TEST(TexteRevision, VersionDuProjet)
{
    struct Cas {
        const char* version;
        QString attendu;
    };
    const Cas cas[] = {
        {"1.0.0.0", QStringLiteral("Révision 1.0.0.0")},
        {"1.0.7426.16424", QStringLiteral("Révision 1.0.7426.16424")},
        {"1.0.0.1", QStringLiteral("Révision 1.0.0.1")},
        // project(VERSION 2.3) : les numéros absents valent 0.
        {"2.3", QStringLiteral("Révision 2.3.0.0")},
        {"", SansRevision},
        {"1.0.0.0.1", SansRevision},
        {"1.0.65536.0", SansRevision},
        {"1.-1.0.0", SansRevision},
        {"1..0.0", SansRevision},
        {"1.0.0.0-rc1", SansRevision},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TexteRevision(QString::fromLatin1(c.version)), c.attendu) << c.version;
}

class Revision : public ::testing::Test {
protected:
    EnvReglages env;
    TInteractionNotee port;
    QTemporaryDir dossier;

    // Une exécution : la fenêtre de révision, si elle se montre au
    // démarrage, voit sa case mise à `cocher` par un vrai clic.
    struct Resultat {
        bool montree = false;
        QString libelle;
        bool cocheeAuDepart = false;
    };
    Resultat Demarrer(const QString& version, int cocher = -1)
    {
        Resultat r;
        TSession s(version, QString(), [&](TFinfoRev* f) {
            r.libelle = f->LbRev->text();
            r.cocheeAuDepart = f->CkBxNoAffi->isChecked();
            if (cocher >= 0 && f->CkBxNoAffi->isChecked() != bool(cocher))
                QTest::mouseClick(f->CkBxNoAffi, Qt::LeftButton, {}, QPoint(5, f->CkBxNoAffi->height() / 2));
            QTest::mouseClick(f->BtOK, Qt::LeftButton);
        });
        r.montree = s.RevisionMontreeAuDemarrage;
        EXPECT_TRUE(s.Fermer());
        return r;
    }
};

TEST_F(Revision, MontreeAuDemarrageJusquACeQuOnCoche)
{
    // Premier démarrage : rien n'est rangé, la fenêtre se montre.
    Resultat r = Demarrer(QStringLiteral("1.0.0.0"), 1);
    EXPECT_TRUE(r.montree);
    EXPECT_EQ(r.libelle, QStringLiteral("Révision 1.0.0.0"));
    EXPECT_FALSE(r.cocheeAuDepart);

    // Cochée : plus montrée au démarrage de la même révision...
    r = Demarrer(QStringLiteral("1.0.0.0"));
    EXPECT_FALSE(r.montree);

    // ... mais « A propos » la montre, case cochée ; on la décoche.
    {
        TSession s(QStringLiteral("1.0.0.0"), QString());
        EXPECT_FALSE(s.RevisionMontreeAuDemarrage);
        bool vue = false;
        Quand<TFinfoRev>(&s.FMinuteries, [&](TFinfoRev* f) {
            vue = true;
            EXPECT_EQ(f->LbRev->text(), QStringLiteral("Révision 1.0.0.0"));
            EXPECT_TRUE(f->CkBxNoAffi->isChecked());
            EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Kalvora"));
            EXPECT_EQ(f->MemoRev->toPlainText(),
                      QStringLiteral("08/2017 : version 64 bits\nKalvora - Calcul des contraintes dans une "
                                     "section sans résistance en traction"));
            QTest::mouseClick(f->CkBxNoAffi, Qt::LeftButton, {}, QPoint(5, f->CkBxNoAffi->height() / 2));
            QTest::mouseClick(f->BtOK, Qt::LeftButton);
        });
        s.base->MiAPropos->trigger();
        EXPECT_TRUE(vue);
        ASSERT_TRUE(s.Fermer());
    }

    // Décochée : montrée de nouveau ; cochée encore une fois.
    r = Demarrer(QStringLiteral("1.0.0.0"), 1);
    EXPECT_TRUE(r.montree);
    EXPECT_FALSE(r.cocheeAuDepart);

    // Un autre exécutable : montrée, case décochée.
    r = Demarrer(QStringLiteral("1.0.0.1"));
    EXPECT_TRUE(r.montree);
    EXPECT_EQ(r.libelle, QStringLiteral("Révision 1.0.0.1"));
    EXPECT_FALSE(r.cocheeAuDepart);
    EXPECT_TRUE(port.Imprevus.isEmpty()) << port.Imprevus.join(QLatin1Char('|')).toStdString();
}

TEST_F(Revision, SansVersionLeChoixEstRangeSousLeTexteDeRemplacement)
{
    Resultat r = Demarrer(QString(), 1);
    EXPECT_TRUE(r.montree);
    EXPECT_EQ(r.libelle, SansRevision);
    r = Demarrer(QString());
    EXPECT_FALSE(r.montree);
    // Une vraie version ne se confond pas avec le texte de remplacement.
    r = Demarrer(QStringLiteral("1.0.0.0"));
    EXPECT_TRUE(r.montree);
}

TEST(RevisionSansArgument, TermineLeProgramme)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallerInteraction(nullptr);
            TFinfoRev f;
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "InfoRev ne peut être instanciée directement");
}

} // namespace
