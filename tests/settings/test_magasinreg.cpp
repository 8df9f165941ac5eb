// Magasin des réglages : clés sans égard à la casse, lecture et écriture du
// registre (QSettings) et du texte INI.
#include "EnvReglages.h"

#include "settings/MagasinReg.h"
#include "util/Erreurs.h"
#include "util/StringUtils.h"

#include <QSettings>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

// Encodes a double as exactly 8 raw bytes in little-endian order, whatever the host's byte order.
// bit_cast keeps the bit pattern, so the tests can store a byte array that the store must read
// back as a real.
QByteArray OctetsReel(double v)
{
    // Eight zero bytes match the width of quint64; qToLittleEndian then overwrites all of them.
    QByteArray octets(8, '\0');
    qToLittleEndian<quint64>(std::bit_cast<quint64>(v), octets.data());
    return octets;
}

// Builds a location with application name "Kalvora". An empty CleConfig reads and writes the
// application key itself; a non-empty one targets a group of that name, as the test at 197 shows.
TLieuReglages LieuRegistre(const QString& cleConfig = QString())
{
    TLieuReglages lieu;
    lieu.NomAppli = QStringLiteral("Kalvora");
    lieu.CleConfig = cleConfig;
    return lieu;
}

// Reads directly through QSettings with the same organisation and application names that the tests
// write with. Fallbacks are off, so the organisation-wide and system files are never consulted,
// which lets the checks at 175-178 prove that nothing leaked into the user file.
QVariant ValeurAppli(const QString& cle)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                QStringLiteral("Kalvora"));
    s.setFallbacksEnabled(false);
    return s.value(cle);
}

}  // namespace

// Keys are tab-joined "group\tname" strings, compared without regard to case. The four writes
// below touch only three distinct keys, because the first and third differ only in case.
TEST(MagasinReg, ClesSansEgardALaCasseEtTrieesAinsi)
{
    TMagasinReg m;
    // The entry read back at 63 shows that Cle joins group and name with a tab.
    m.Ecrire(TMagasinReg::Cle(QStringLiteral("FBaseM2"), QStringLiteral("WinLTWH")),
             QStringLiteral("A1 2 3 4"));
    m.Ecrire(QStringLiteral("fbasem2\tb"), QStringLiteral("x"));
    // This replaces the value of the first key, but the spelling from the first write is kept.
    m.Ecrire(QStringLiteral("FBASEM2\tWINLTWH"), QStringLiteral("5 6 7 8"));
    m.Ecrire(QStringLiteral("Autre\tZ"), QStringLiteral("z"));

    EXPECT_EQ(m.Nombre(), 3);
    EXPECT_EQ(m.Lire(QStringLiteral("fbasem2\twinltwh")), QStringLiteral("5 6 7 8"));
    EXPECT_TRUE(m.Existe(QStringLiteral("FBaseM2\tB")));
    // An absent key reads as a null QString, not as an error.
    EXPECT_EQ(m.Lire(QStringLiteral("FBaseM2\tabsent")), QString());
    // La première écriture donne la casse de la clé.
    const auto entrees = m.Entrees();
    // The order is case-insensitive: "autre" < "fbasem2\tb" < "fbasem2\twinltwh", since 'b' sorts
    // before 'w'.
    ASSERT_EQ(entrees.size(), 3);
    EXPECT_EQ(entrees.at(0).first, QStringLiteral("Autre\tZ"));
    EXPECT_EQ(entrees.at(1).first, QStringLiteral("fbasem2\tb"));
    EXPECT_EQ(entrees.at(2).first, QStringLiteral("FBaseM2\tWinLTWH"));
}

// Each entry is serialised as its key line, a delimiter line, the value, and the delimiter again.
// A delimiter that occurs in the value is replaced by the next one, and an empty value is written
// as two delimiters with nothing between them.
TEST(MagasinReg, TexteINIBlocsDelimitesEtRelecture)
{
    TMagasinReg m;
    // The value contains delimiter A on a line of its own, so the serialiser must switch to B for
    // this entry.
    const QString piege = QStringLiteral("ligne 1\r\n< délimstr A >\r\nligne 3");
    m.Ecrire(QStringLiteral("FBaseM2\tV"), piege);
    m.Ecrire(QStringLiteral("FBaseM2\tVide"), QString());
    m.Ecrire(QStringLiteral("A\tn"), QStringLiteral("1"));

    const QString texte = m.TexteINI();
    // Entries come out in sorted order: "A\tn" first, then the two FBaseM2 keys. Only the trap
    // value uses B.
    EXPECT_EQ(texte, QStringLiteral("A\tn\r\n< délimstr A >\r\n1< délimstr A >\r\n"
                                    "FBaseM2\tV\r\n< délimstr B >\r\n")
                         + piege
                         + QStringLiteral("< délimstr B >\r\n"
                                          "FBaseM2\tVide\r\n< délimstr A >\r\n< délimstr A >\r\n"));

    TMagasinReg relu;
    relu.LireTexteINI(texte);
    // The round trip must restore every key, including its spelling and the empty value.
    EXPECT_EQ(relu.Entrees(), m.Entrees());
}

// An empty line where a key line is expected ends the parse. The B entry after it is silently
// ignored.
TEST(MagasinReg, TexteINILigneDeCleVideArreteLaLecture)
{
    TMagasinReg m;
    m.LireTexteINI(QStringLiteral("A\tx\r\n< délimstr A >\r\n1< délimstr A >\r\n\r\n"
                                  "B\ty\r\n< délimstr A >\r\n2< délimstr A >\r\n"));
    EXPECT_EQ(m.Nombre(), 1);
    // The lookup matches "A\tx" despite the different case.
    EXPECT_EQ(m.Lire(QStringLiteral("a\tX")), QStringLiteral("1"));
}

// TexteValeurRegistre returns whether a raw registry value is kept, and writes its text form. A
// byte array is accepted only when it is exactly 8 bytes holding a finite double; NaN and infinity
// are rejected. Empty strings are dropped, and string lists are joined with ", ".
TEST(MagasinReg, ValeursDUnAutreTypeDeviennentTexte)
{
    struct Cas {
        const char* nom;
        QVariant valeur;
        bool garde;
        QString texte;
    };
    const Cas cas[] = {
        {"texte", QStringLiteral("C:/x y"), true, QStringLiteral("C:/x y")},
        {"texte vide", QString(), false, {}},
        {"entier", QVariant(7), true, QStringLiteral("7")},
        {"entier négatif 64 bits", QVariant(qint64(-5000000000)), true,
         QStringLiteral("-5000000000")},
        {"réel de 8 octets", OctetsReel(2.5), true, QStringLiteral("2.5")},
        {"réel de 8 octets petit", OctetsReel(1e-6), true, QStringLiteral("1E-6")},
        {"3 octets", QByteArray("abc"), false, {}},
        {"9 octets", OctetsReel(2.5) + 'x', false, {}},
        {"NaN", OctetsReel(std::numeric_limits<double>::quiet_NaN()), false, {}},
        {"infini", OctetsReel(-std::numeric_limits<double>::infinity()), false, {}},
        {"liste d'une virgule tapée", QStringList{QStringLiteral("a"), QStringLiteral("b")}, true,
         QStringLiteral("a, b")},
        {"réel", QVariant(0.1), true, QStringLiteral("0.1")},
    };
    for (const Cas& c : cas) {
        // The sentinel is only compared when the value is kept, so this test does not pin down
        // what a rejected value leaves in texte.
        QString texte = QStringLiteral("avant");
        EXPECT_EQ(TexteValeurRegistre(c.valeur, texte), c.garde) << c.nom;
        if (c.garde) {
            EXPECT_EQ(texte, c.texte) << c.nom;
        }
    }
}

// Loading keeps only values that convert to text, and only from the user's own application file.
// Saving rewrites the kept values as strings and deletes nothing.
TEST(MagasinReg, RegistreLuEtReecritEnTextes)
{
    EnvReglages env;
    {
        // Un autre programme a écrit un entier, des réels en octets, une
        // liste tapée à la main.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                    QStringLiteral("Kalvora"));
        s.setValue(QStringLiteral("FBaseM2/Entier"), 7);
        s.setValue(QStringLiteral("FBaseM2/Reel"), OctetsReel(2.5));
        s.setValue(QStringLiteral("FBaseM2/Court"), QByteArray("abc"));
        s.setValue(QStringLiteral("FBaseM2/Vide"), QString());
        s.setValue(QStringLiteral("FKalvora/Sous/Profond"), QStringLiteral("p"));
        // sync flushes to disk before the file is appended to by hand below; otherwise the later
        // write could overwrite the appended group.
        s.sync();
    }
    {
        QFile f(env.FichierAppli());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // QSettings parses the unquoted "a, b" as a string list, which exercises the list-joining
        // path on load.
        f.write("\n[FConfig]\nListe=a, b\n");
    }
    // Ni la clé de l'éditeur ni les réglages du système n'entrent.
    EnvReglages::EcrireOctets(env.FichierEditeur(), "[General]\nFuite=1\n");
    EnvReglages::EcrireOctets(env.Systeme() + QStringLiteral("/Vorn/Kalvora.conf"),
                              "[FBaseM2]\nSysteme=1\n");
    EnvReglages::EcrireOctets(env.Systeme() + QStringLiteral("/Vorn.conf"),
                              "[FBaseM2]\nSysteme2=1\n");

    TMagasinReg m;
    m.Charger(LieuRegistre());
    EXPECT_EQ(m.Lire(QStringLiteral("FBaseM2\tEntier")), QStringLiteral("7"));
    EXPECT_EQ(m.Lire(QStringLiteral("FBaseM2\tReel")), QStringLiteral("2.5"));
    // A 3-byte array is not a real, and an empty string is dropped, so neither entry exists.
    EXPECT_FALSE(m.Existe(QStringLiteral("FBaseM2\tCourt")));
    EXPECT_FALSE(m.Existe(QStringLiteral("FBaseM2\tVide")));
    EXPECT_EQ(m.Lire(QStringLiteral("FConfig\tListe")), QStringLiteral("a, b"));
    // Un seul niveau de sous-clés.
    EXPECT_FALSE(m.Existe(QStringLiteral("FKalvora\tSous/Profond")));
    EXPECT_FALSE(m.Existe(QStringLiteral("FKalvora\tProfond")));
    // The three entries are Entier, Reel and Liste.
    EXPECT_EQ(m.Nombre(), 3);

    m.Ranger(LieuRegistre());
    // After Ranger, even the integer that was originally stored is a QString.
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/Entier")).typeId(), QMetaType::QString);
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/Entier")).toString(), QStringLiteral("7"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/Reel")).typeId(), QMetaType::QString);
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/Reel")).toString(), QStringLiteral("2.5"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FConfig/Liste")).typeId(), QMetaType::QString);
    // Rien n'est effacé : la valeur écartée reste telle quelle.
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/Court")).toByteArray(), QByteArray("abc"));
    EXPECT_FALSE(ValeurAppli(QStringLiteral("General/Fuite")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("Fuite")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FBaseM2/Systeme")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FBaseM2/Systeme2")).isValid());
}

// Writing to an existing key reuses the stored spelling ("fbasem2", "winltwh"). A new name in that
// group goes into the existing group but keeps its own spelling "Nouveau".
TEST(MagasinReg, EcritureSansDoublonDeCasse)
{
    EnvReglages env;
    EnvReglages::EcrireOctets(env.FichierAppli(), "[fbasem2]\nwinltwh=1 2 3 4\n");
    TMagasinReg m;
    m.Charger(LieuRegistre());
    m.Ecrire(QStringLiteral("FBaseM2\tWinLTWH"), QStringLiteral("5 6 7 8"));
    m.Ecrire(QStringLiteral("FBASEM2\tNouveau"), QStringLiteral("n"));
    m.Ranger(LieuRegistre());

    QSettings s(env.FichierAppli(), QSettings::IniFormat);
    EXPECT_EQ(s.childGroups(), QStringList{QStringLiteral("fbasem2")});
    EXPECT_EQ(s.value(QStringLiteral("fbasem2/winltwh")).toString(), QStringLiteral("5 6 7 8"));
    EXPECT_EQ(s.value(QStringLiteral("fbasem2/Nouveau")).toString(), QStringLiteral("n"));
}

// When the group CONFIG_2 is absent, the values are loaded from the root (configuration zero).
// Ranger then writes only under CONFIG_2/, leaving the root untouched.
TEST(MagasinReg, ConfigurationAbsenteLitLaZeroEtEcritLaSienne)
{
    EnvReglages env;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                    QStringLiteral("Kalvora"));
        s.setValue(QStringLiteral("FBaseM2/DossierParDefaut"), QStringLiteral("/zero"));
        // A root-level value with no group. It is loaded with configuration zero but is written
        // back to the root, not copied into CONFIG_2.
        s.setValue(QStringLiteral("Jeton"), QStringLiteral("j"));
    }
    TMagasinReg m;
    m.Charger(LieuRegistre(QStringLiteral("CONFIG_2")));
    EXPECT_EQ(m.Lire(QStringLiteral("FBaseM2\tDossierParDefaut")), QStringLiteral("/zero"));
    m.Ecrire(QStringLiteral("FBaseM2\tDossierParDefaut"), QStringLiteral("/deux"));
    m.Ranger(LieuRegistre(QStringLiteral("CONFIG_2")));

    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/FBaseM2/DossierParDefaut")).toString(),
              QStringLiteral("/deux"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/DossierParDefaut")).toString(),
              QStringLiteral("/zero"));
    // La valeur propre de la clé d'application y retourne.
    EXPECT_FALSE(ValeurAppli(QStringLiteral("CONFIG_2/Jeton")).isValid());
    EXPECT_EQ(ValeurAppli(QStringLiteral("Jeton")).toString(), QStringLiteral("j"));

    // La configuration existe désormais : elle est lue, la zéro ne l'est plus.
    TMagasinReg deux;
    // The group now exists, so only it is read; the root's Jeton is no longer visible.
    deux.Charger(LieuRegistre(QStringLiteral("CONFIG_2")));
    EXPECT_EQ(deux.Lire(QStringLiteral("FBaseM2\tDossierParDefaut")), QStringLiteral("/deux"));
    EXPECT_FALSE(deux.Existe(QStringLiteral("Jeton")));
}

// SuivreValeurAppli, called with a key in a different case, updates the root value under its
// stored spelling "Jeton". It creates no new group, so childGroups still lists only FBaseM2.
TEST(MagasinReg, ValeurPropreSansGroupeNouveauEtSuivieParLEcritureDirecte)
{
    EnvReglages env;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                    QStringLiteral("Kalvora"));
        s.setValue(QStringLiteral("Jeton"), QStringLiteral("t"));
        s.setValue(QStringLiteral("FBaseM2/X"), QStringLiteral("1"));
    }
    TMagasinReg m;
    m.Charger(LieuRegistre());
    EXPECT_EQ(m.Lire(QStringLiteral("Jeton")), QStringLiteral("t"));
    m.SuivreValeurAppli(QStringLiteral("jeton"), QStringLiteral("x"));
    m.Ranger(LieuRegistre());

    QSettings s(env.FichierAppli(), QSettings::IniFormat);
    EXPECT_EQ(s.childGroups(), QStringList{QStringLiteral("FBaseM2")});
    EXPECT_EQ(s.value(QStringLiteral("Jeton")).toString(), QStringLiteral("x"));
}

TEST(MagasinReg, RegistreMalFormeNeSeChargePasEtResteIntact)
{
    EnvReglages env;
    // The first line has no '=', which makes the file unreadable as an INI file.
    const QByteArray octets = "ligne sans egal\n[FBaseM2]\nX=1\n";
    EnvReglages::EcrireOctets(env.FichierAppli(), octets);
    TMagasinReg m;
    // Loading must throw, and the bytes on disk must stay identical, because no save happens after
    // the failure.
    EXPECT_THROW(m.Charger(LieuRegistre()), EErrEntreeSortie);
    EXPECT_EQ(EnvReglages::LireOctets(env.FichierAppli()), octets);
}

TEST(MagasinReg, EcritureImpossibleLeve)
{
    EnvReglages env;
    // Un fichier à la place du dossier de l'éditeur : rien ne peut y être
    // créé, même par root.
    EnvReglages::EcrireOctets(env.Config() + QStringLiteral("/Vorn"), "fichier");
    TMagasinReg m;
    m.Charger(LieuRegistre());
    m.Ecrire(QStringLiteral("FBaseM2\tX"), QStringLiteral("1"));
    try {
        m.Ranger(LieuRegistre());
        FAIL() << "aucune erreur";
    } catch (const EErrEntreeSortie& e) {
        // Only the message prefix is checked; the rest of the message is left free.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur d'écriture des réglages « ")))
            << e.Message().toStdString();
    }
}

// In INI mode, the most specific non-empty file among generic, Kalvora.INI, Kalvora_JEAN.INI and
// Kalvora_JEAN_CONFIG_2.INI wins. When none exists, the registry value is read.
TEST(MagasinReg, ModeINICandidatsDansLOrdrePuisRegistre)
{
    EnvReglages env;
    TLieuReglages lieu = LieuRegistre(QStringLiteral("CONFIG_2"));
    lieu.FichierINI = true;
    lieu.DossierINI = env.Racine() + QLatin1Char('/');
    lieu.Utilisateur = QStringLiteral("JEAN");
    lieu.PathINILecGenerique = env.Racine() + QStringLiteral("/generique.ini");
    // Writes a one-entry INI file in the store's own text format, with key "F\tV".
    auto fichier = [&](const QString& nom, const QString& valeur) {
        TMagasinReg m;
        m.Ecrire(QStringLiteral("F\tV"), valeur);
        RangerTexte(m.TexteINI(), env.Racine() + QLatin1Char('/') + nom);
    };
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                    QStringLiteral("Kalvora"));
        s.setValue(QStringLiteral("F/V"), QStringLiteral("registre"));
    }
    // A fresh store is loaded on each call, so every check sees the files as they are on disk at
    // that moment.
    auto lu = [&] {
        TMagasinReg m;
        m.Charger(lieu);
        return m.Lire(QStringLiteral("F\tV"));
    };
    EXPECT_EQ(lu(), QStringLiteral("registre"));
    fichier(QStringLiteral("generique.ini"), QStringLiteral("générique"));
    EXPECT_EQ(lu(), QStringLiteral("générique"));
    fichier(QStringLiteral("Kalvora.INI"), QStringLiteral("appli"));
    EXPECT_EQ(lu(), QStringLiteral("appli"));
    fichier(QStringLiteral("Kalvora_JEAN.INI"), QStringLiteral("utilisateur"));
    EXPECT_EQ(lu(), QStringLiteral("utilisateur"));
    // Un candidat vide ne compte pas.
    EnvReglages::EcrireOctets(env.Racine() + QStringLiteral("/Kalvora_JEAN_CONFIG_2.INI"), "");
    EXPECT_EQ(lu(), QStringLiteral("utilisateur"));
    fichier(QStringLiteral("Kalvora_JEAN_CONFIG_2.INI"), QStringLiteral("config"));
    EXPECT_EQ(lu(), QStringLiteral("config"));

    // NomFichierINI names the most specific candidate. Without CleConfig, the "_CONFIG_2" suffix
    // disappears.
    EXPECT_EQ(NomFichierINI(lieu), env.Racine() + QStringLiteral("/Kalvora_JEAN_CONFIG_2.INI"));
    lieu.CleConfig.clear();
    EXPECT_EQ(NomFichierINI(lieu), env.Racine() + QStringLiteral("/Kalvora_JEAN.INI"));
}
