/*
 * Tests TVerrousFichiers, a registry of timed lock files. Each lock file holds the holder name, CR
 * LF, and an expiry written in days since 1899 with a decimal point. The registry text Verrous
 * keeps one "lock file TAB holder CR LF" line for each lock it holds. A 300000 ms timer pushes the
 * expiry of held locks back to ten minutes from now. AjouterVerrou returns an empty string on
 * success, the holder name for a live foreign lock, and "*erreur*" on failure. An expired or
 * unreadable lock is taken over.
 */
#include "docs/Verrous.h"
#include "docs/VerrousFichiers.h"
#include "util/Interaction.h"
#include "util/Nombres.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

class RegistreVerrous : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dossier.isValid()); }

    QString Doc(const char* nom) const { return Dossier.filePath(QString::fromUtf8(nom)); }

    static QByteArray Lire(const QString& nom)
    {
        QFile f(nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void Ecrire(const QString& nom, const QByteArray& contenu)
    {
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    // Vérifie un fichier verrou : le détenteur, CR LF, une échéance à dix
    // minutes de maintenant.
    static void VerifierFrais(const QString& nom, const QString& detenteur)
    {
        const QString texte = QString::fromLatin1(Lire(nom));
        const qsizetype fin = texte.indexOf("\r\n");
        ASSERT_GE(fin, 0) << texte.toStdString();
        EXPECT_EQ(texte.left(fin), detenteur);
        double echeance = 0;
        ASSERT_TRUE(LireReel(texte.mid(fin + 2), echeance)) << texte.toStdString();
        // Ten minutes is 10/1440 ≈ 0.00694 day. The 1e-4 day tolerance is about 8.6 s.
        EXPECT_NEAR(echeance, MaintenantEnJours() + 10.0 / 1440.0, 1e-4);
        EXPECT_FALSE(texte.mid(fin + 2).contains(',')) << "séparateur décimal : le point";
    }

    QTemporaryDir Dossier;
    TInteractionScriptee Script;
};

// The integer part counts whole days and the fraction is milliseconds since local midnight divided
// by 86400000, so noon gives .5.
TEST(Jours, JoursDepuis1899)
{
    // 1er janvier 2000 à 0 h = 36526 jours ; la fraction suit l'heure locale.
    const double maintenant = MaintenantEnJours();
    const QDateTime t = QDateTime::currentDateTime();
    EXPECT_EQ(std::floor(maintenant), 36526 + QDate(2000, 1, 1).daysTo(t.date()));
    EXPECT_NEAR(maintenant - std::floor(maintenant), t.time().msecsSinceStartOfDay() / 86400000.0,
                1e-5);
}

TEST_F(RegistreVerrous, PrendreUnVerrouLibre)
{
    TVerrousFichiers registre;
    EXPECT_TRUE(registre.TimVerrou.isActive());
    EXPECT_EQ(registre.TimVerrou.interval(), 300000);

    EXPECT_EQ(registre.AjouterVerrou(Doc("Mur.KVR"), 2), QString());
    VerifierFrais(Doc("mur.~kvr"), NomUtilisateur());
    EXPECT_EQ(registre.AjouterVerrou(Doc("dalle.kvr"), 1), QString());
    VerifierFrais(Doc("dalle.~kvr"), NomOrdinateur());
    // "dalle" is listed before "mur" even though "mur" was added first.
    EXPECT_EQ(registre.Verrous, Doc("dalle.~kvr") + "\t" + NomOrdinateur() + "\r\n"
                                    + Doc("mur.~kvr") + "\t" + NomUtilisateur() + "\r\n");
    EXPECT_TRUE(Script.Journal.isEmpty());
}

TEST_F(RegistreVerrous, VerrouVivantOuEchu)
{
    struct Cas {
        const char* contenu;
        // A NAN offset means no expiry is written, so the line after the holder is unreadable or
        // missing.
        double decalage;  // échéance relative à maintenant, en jours
        QString attendu;
    } cas[] = {
        {"AUTRE-PC\r\n", 1.0, "AUTRE-PC"},
        {"AUTRE-PC\r\n", 0.001, "AUTRE-PC"},
        {"AUTRE-PC\r\n", -0.001, ""},
        {"AUTRE-PC\r\n", -1.0, ""},
        {"AUTRE-PC\r\nillisible", NAN, ""},
        {"", NAN, ""},
    };
    for (const Cas& c : cas) {
        TVerrousFichiers registre;
        QByteArray contenu(c.contenu);
        if (!std::isnan(c.decalage))
            contenu += ReelVersTexte(MaintenantEnJours() + c.decalage).toLatin1();
        Ecrire(Doc("mur.~kvr"), contenu);

        EXPECT_EQ(registre.AjouterVerrou(Doc("mur.kvr"), 1), c.attendu) << contenu.constData();
        // An expired or unreadable lock is overwritten with this computer's name and recorded,
        // while a live one is returned by holder name and left unrecorded.
        if (c.attendu.isEmpty()) {
            VerifierFrais(Doc("mur.~kvr"), NomOrdinateur());
            EXPECT_FALSE(registre.Verrous.isEmpty());
        } else {
            EXPECT_EQ(Lire(Doc("mur.~kvr")), contenu) << "un verrou vivant n'est pas touché";
            EXPECT_TRUE(registre.Verrous.isEmpty());
        }
        registre.DeverrouillerTout();
    }
}

TEST_F(RegistreVerrous, ErreursDeConceptionEtCheminsImpossibles)
{
    TVerrousFichiers registre;
    // A blank path fails without a message, while mode 0 is reported as a design error.
    EXPECT_EQ(registre.AjouterVerrou("  ", 1), "*erreur*");
    EXPECT_EQ(registre.AjouterVerrou(Doc("mur.kvr"), 0), "*erreur*");
    EXPECT_EQ(Script.Messages(), QStringList{"err.conception:AjouterVerrou, mode doit être 1 ou 2"});
    EXPECT_FALSE(QFile::exists(Doc("mur.~kvr")));
    // Un verrou qu'on ne peut écrire n'est pas pris.
    EXPECT_EQ(registre.AjouterVerrou(Doc("absent/mur.kvr"), 1), "*erreur*");
    EXPECT_TRUE(registre.Verrous.isEmpty());
}

TEST_F(RegistreVerrous, LibererUnVerrouLaisseLesAutres)
{
    TVerrousFichiers registre;
    for (const char* doc : {"mur.kvr", "mur.kvr2", "dalle.kvr"})
        ASSERT_EQ(registre.AjouterVerrou(Doc(doc), 1), QString()) << doc;
    // The uppercase spelling maps to "mur.~kvr" only, and "mur.~kvr2" is a different lock.
    registre.Deverrouiller(Doc("MUR.kvr"));
    EXPECT_FALSE(QFile::exists(Doc("mur.~kvr")));
    EXPECT_TRUE(QFile::exists(Doc("mur.~kvr2")));
    EXPECT_TRUE(QFile::exists(Doc("dalle.~kvr")));
    const QString pc = NomOrdinateur();
    EXPECT_EQ(registre.Verrous,
              Doc("dalle.~kvr") + "\t" + pc + "\r\n" + Doc("mur.~kvr2") + "\t" + pc + "\r\n");

    // An unknown document changes nothing and leaves two lines.
    registre.Deverrouiller(Doc("jamais.kvr"));
    EXPECT_EQ(registre.Verrous.count("\r\n"), 2);
    registre.DeverrouillerTout();
    EXPECT_TRUE(registre.Verrous.isEmpty());
    EXPECT_FALSE(QFile::exists(Doc("mur.~kvr2")));
    EXPECT_FALSE(QFile::exists(Doc("dalle.~kvr")));
}

TEST_F(RegistreVerrous, LeTicRafraichitLesVerrousPris)
{
    TVerrousFichiers registre;
    ASSERT_EQ(registre.AjouterVerrou(Doc("mur.kvr"), 2), QString());
    // Échéance vieillie à la main : le tic la repousse à dix minutes.
    Ecrire(Doc("mur.~kvr"),
           (NomUtilisateur() + "\r\n" + ReelVersTexte(MaintenantEnJours() - 1)).toLatin1());
    // Calling the timer slot directly rewrites the lock with a fresh expiry.
    registre.TimVerrouTimer();
    VerifierFrais(Doc("mur.~kvr"), NomUtilisateur());
}

TEST_F(RegistreVerrous, LaDestructionLibereTout)
{
    {
        auto* registre = new TVerrousFichiers;
        QObject proprietaire;
        // Destroying the parent deletes the registry, and its destruction removes the lock file.
        registre->setParent(&proprietaire);
        ASSERT_EQ(registre->AjouterVerrou(Doc("mur.kvr"), 1), QString());
        ASSERT_TRUE(QFile::exists(Doc("mur.~kvr")));
    }
    EXPECT_FALSE(QFile::exists(Doc("mur.~kvr")));
}

} // namespace
