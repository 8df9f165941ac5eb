// Lecture du fichier des textes des sorties : langues, textes numérotés,
// commentaires, fautes qui rendent le fichier illisible, fichier absent ou
// qu'on ne peut pas ouvrir, choix de la langue par son nom.
#include "OutilsConfig.h"

#include "util/StringUtils.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

const QString Exemple = QStringLiteral(
    "français / english /  / 1 / >Calcul< / >Calculation< / 2 / >Aire_=< / >Area_=<");

class TextesNdc : public ::testing::Test {
protected:
    TFichierTextes Fichier;
    TInteractionScriptee Script;
};

TEST_F(TextesNdc, ExempleDeuxLanguesEtTextes)
{
    Fichier.EcrireLignes(Exemple);
    ASSERT_TRUE(ChargerTextesNdc(true));
    EXPECT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("français"));
    EXPECT_EQ(TexteNdcNumero(1), QStringLiteral("Calcul\r\nCalculation\r\n"));
    EXPECT_EQ(TexteNdcNumero(2), QStringLiteral("Aire\t=\r\nArea\t=\r\n"));
    EXPECT_EQ(TexteNdcNumero(3), QString());
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Le même contenu en Windows-1252, avec marque d'ordre UTF-8, ou avec des
// fins de ligne LF d'un éditeur d'ici : la même lecture.
TEST_F(TextesNdc, CodagesEtFinsDeLigne)
{
    QString texte = Exemple;
    texte.replace(QStringLiteral(" / "), QStringLiteral("\r\n"));
    QString lf = texte;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QList<QByteArray> variantes{TexteVersAnsi(texte), QByteArray("\xEF\xBB\xBF") + texte.toUtf8(),
                                      lf.toUtf8()};
    for (const QByteArray& octets : variantes) {
        Fichier.Ecrire(octets);
        ASSERT_TRUE(ChargerTextesNdc(true)) << octets.toHex().toStdString();
        EXPECT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
        EXPECT_EQ(TexteNdcNumero(2), QStringLiteral("Aire\t=\r\nArea\t=\r\n"));
    }
    EXPECT_TRUE(Script.Journal.isEmpty());
}

TEST_F(TextesNdc, CasseCommentairesBlancsEtNumerosRedonnes)
{
    Fichier.EcrireLignes(QStringLiteral(
        "  Français ;; la langue de la maison / ;; une ligne de commentaire / ENGLISH /   / "
        ";; textes de la note /  / 2 ;; surface / >Aire< / >Area< ;; fin / ;; entre deux lignes / "
        "  / 000007 / > x < / >< / 2 / >Surface< / >Surface< / 999999999 / >Loin< / >Far<"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    EXPECT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
    // Un numéro redonné garde le dernier texte ; les blancs entre les
    // marques restent.
    EXPECT_EQ(TexteNdcNumero(2), QStringLiteral("Surface\r\nSurface\r\n"));
    EXPECT_EQ(TexteNdcNumero(7), QStringLiteral(" x \r\n\r\n"));
    // Un grand numéro ne remplit pas la table de vides.
    EXPECT_EQ(TexteNdcNumero(999999999), QStringLiteral("Loin\r\nFar\r\n"));
    EXPECT_EQ(TableTextesNdc().size(), 3);
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Chaque faute rend le fichier illisible : signalée avec le chemin quand on
// le demande, tue sinon ; les langues et les textes déjà lus restent.
TEST_F(TextesNdc, FichiersIllisibles)
{
    struct Cas {
        const char* nom;
        QString contenu;
    };
    const QString tete = QStringLiteral("français / english /  / 1 / >Calcul< / >Calculation< / ");
    const QList<Cas> cas{
        {"marque fermante manquante", tete + QStringLiteral("2 / >Aire / >Area<")},
        {"marque ouvrante manquante", tete + QStringLiteral("2 / Aire< / >Area<")},
        {"ligne d'un seul caractère", tete + QStringLiteral("2 / > / >Area<")},
        {"numéro qui n'en est pas un", tete + QStringLiteral("abc / >Aire< / >Area<")},
        {"numéro zéro", tete + QStringLiteral("0 / >Aire< / >Area<")},
        {"numéro négatif", tete + QStringLiteral("-3 / >Aire< / >Area<")},
        {"numéro non entier", tete + QStringLiteral("1.5 / >Aire< / >Area<")},
        {"numéro trop grand", tete + QStringLiteral("99999999999 / >Aire< / >Area<")},
        {"ligne de langue manquante", tete + QStringLiteral("2 / >Aire<")},
        {"texte pris pour un numéro", QStringLiteral("français /  / >Calcul<")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Fichier.EcrireLignes(c.contenu);
        Script.Journal.clear();
        EXPECT_FALSE(ChargerTextesNdc(false));
        EXPECT_TRUE(Script.Journal.isEmpty());
        EXPECT_FALSE(ChargerTextesNdc(true));
        EXPECT_EQ(Script.Messages(),
                  QStringList{QStringLiteral("fichier des textes de NdC illisible : ") + Fichier.Chemin()});
    }
    // Ce qui précède la faute reste lu.
    Fichier.EcrireLignes(tete + QStringLiteral("2 / >Aire"));
    EXPECT_FALSE(ChargerTextesNdc(false));
    EXPECT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
    EXPECT_EQ(TexteNdcNumero(1), QStringLiteral("Calcul\r\nCalculation\r\n"));
    EXPECT_EQ(TexteNdcNumero(2), QString());
}

TEST_F(TextesNdc, FichierAbsentOuVide)
{
    for (const QByteArray& octets : {QByteArray(), QByteArray(" \r\n\t\r\n  "), QByteArray("absent")}) {
        SCOPED_TRACE(octets.toStdString());
        QFile::remove(Fichier.Chemin());
        if (octets != "absent")
            Fichier.Ecrire(octets);
        Script.Journal.clear();
        EXPECT_FALSE(ChargerTextesNdc(false));
        EXPECT_TRUE(Script.Journal.isEmpty());
        EXPECT_FALSE(ChargerTextesNdc(true));
        EXPECT_EQ(Script.Messages(),
                  QStringList{QStringLiteral("pas trouvé le fichier des textes de NdC : ") + Fichier.Chemin()});
    }
}

// Un fichier présent qu'on ne peut pas ouvrir est illisible sur-le-champ,
// sans les tentatives répétées du lecteur général (qui dureraient des
// minutes). Une prise de communication locale ne s'ouvre pour personne,
// pas même pour root ; un fichier sans droit de lecture, pour les autres.
TEST_F(TextesNdc, FichierQuOnNePeutOuvrirIllisibleAussitot)
{
    int pauses = 0;
    const TPauseLecture pause = InstallerPauseLecture([&pauses](int) { ++pauses; });
    const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(prise, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray chemin = QFile::encodeName(Fichier.Chemin());
    ASSERT_LT(size_t(chemin.size()), sizeof(adresse.sun_path));
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
    ASSERT_EQ(::bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)), 0);

    QElapsedTimer duree;
    duree.start();
    EXPECT_FALSE(ChargerTextesNdc(true));
    EXPECT_EQ(Script.Messages(),
              QStringList{QStringLiteral("fichier des textes de NdC illisible : ") + Fichier.Chemin()});
    EXPECT_EQ(pauses, 0);
    ::close(prise);
    QFile::remove(Fichier.Chemin());

    if (::geteuid() != 0) {
        Fichier.EcrireLignes(Exemple);
        QFile::setPermissions(Fichier.Chemin(), QFileDevice::WriteOwner);
        Script.Journal.clear();
        EXPECT_FALSE(ChargerTextesNdc(true));
        EXPECT_EQ(Script.Messages(),
                  QStringList{QStringLiteral("fichier des textes de NdC illisible : ") + Fichier.Chemin()});
        EXPECT_EQ(pauses, 0);
    }
    InstallerPauseLecture(pause);
}

TEST_F(TextesNdc, ChoixDeLaLangueParSonNom)
{
    Fichier.EcrireLignes(QStringLiteral("français / english / deutsch /  / 1 / >a< / >b< / >c<"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    ChoisirLangueNdc(QStringLiteral("English"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("english"));
    EXPECT_EQ(IndexLangueNdc(), 1);
    ChoisirLangueNdc(QStringLiteral("DEUTSCH"));
    EXPECT_EQ(IndexLangueNdc(), 2);
    ChoisirLangueNdc(QStringLiteral("italiano"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("français"));
    // Une relecture repart de la première langue.
    ChoisirLangueNdc(QStringLiteral("english"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    EXPECT_EQ(LangueNdc(), QStringLiteral("français"));
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Table vide au moment du choix : le fichier est d'abord lu, et un fichier
// absent est alors signalé.
TEST_F(TextesNdc, ChoixAvecTableVideLitLeFichier)
{
    Fichier.EcrireLignes(QStringLiteral("français / english"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    ASSERT_TRUE(TableTextesNdc().isEmpty());
    Fichier.EcrireLignes(QString(Exemple).replace(QStringLiteral("français / english"), QStringLiteral("de / en")));
    ChoisirLangueNdc(QStringLiteral("en"));
    EXPECT_EQ(LangueNdc(), QStringLiteral("en"));
    EXPECT_EQ(TexteNdcNumero(1), QStringLiteral("Calcul\r\nCalculation\r\n"));

    Fichier.EcrireLignes(QStringLiteral("seule"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    QFile::remove(Fichier.Chemin());
    ChoisirLangueNdc(QStringLiteral("seule"));
    EXPECT_EQ(Script.Messages(),
              QStringList{QStringLiteral("pas trouvé le fichier des textes de NdC : ") + Fichier.Chemin()});
    EXPECT_EQ(LangueNdc(), QStringLiteral("seule"));
}

// Sans nom de langue (rien avant la première ligne vide), le nom de la
// langue courante est « erreur ».
TEST_F(TextesNdc, SansLangueLeNomEstErreur)
{
    Fichier.EcrireLignes(QStringLiteral(";; rien /  / 1"));
    ASSERT_TRUE(ChargerTextesNdc(true));
    EXPECT_EQ(LanguesNdc(), QString());
    EXPECT_EQ(LangueNdc(), QStringLiteral("erreur"));
    EXPECT_EQ(TexteNdcNumero(1), QString());
}

// Le fichier livré à côté du programme se lit en entier.
TEST(TextesNdcLivres, FichierDuProgrammeLisible)
{
    TInteractionScriptee script;
    DefinirFichierTextesNdc(QStringLiteral(KALVORA_DONNEES_TEST "/../../ressources/textesndc.txt"));
    EXPECT_TRUE(ChargerTextesNdc(true));
    DefinirFichierTextesNdc(QString());
    EXPECT_EQ(LanguesNdc(), QStringLiteral("français\r\nenglish"));
    EXPECT_EQ(TexteNdcNumero(1),
              QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE\r\n"
                             "STRESSES IN A SECTION OF ARBITRARY SHAPE\r\n"));
    // Les blancs entre les marques restent : les colonnes s'alignent sur
    // les nombres du tableau des contraintes.
    EXPECT_EQ(TexteNdcNumero(26), QStringLiteral("        X              Y           contrainte (MPa)\r\n"
                                                 "        X              Y           stress (MPa)\r\n"));
    EXPECT_TRUE(script.Journal.isEmpty());
}

} // namespace
