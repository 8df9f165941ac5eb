#include "files/U_CRC.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

TEST(TableCRC, EntreesDuPolynomeReflechi)
{
    EXPECT_EQ(TableCRC[0], 0x00000000u);
    EXPECT_EQ(TableCRC[1], 0x77073096u);
    EXPECT_EQ(TableCRC[2], 0xEE0E612Cu);
    EXPECT_EQ(TableCRC[128], 0xEDB88320u);
    EXPECT_EQ(TableCRC[255], 0x2D02EF8Du);
}

TEST(CRCAjouter, CoeurJamcrcSansNombre)
{
    // Valeur de contrôle de CRC-32/JAMCRC sur « 123456789 ».
    quint32 crc = 0;
    CRCInit(crc);
    EXPECT_EQ(crc, 0xFFFFFFFFu);
    CRCAjouter(crc, "123456789", 9, false);
    EXPECT_EQ(crc, 0x340BC6D9u);
}

TEST(CRCAjouter, VerserEnPlusieursFoisEgaleVerserDUnCoup)
{
    const char* donnees = "123456789";
    quint32 morceaux;
    CRCInit(morceaux);
    CRCAjouter(morceaux, donnees, 4, false);
    CRCAjouter(morceaux, donnees + 4, 0, false);
    CRCAjouter(morceaux, donnees + 4, 5, false);
    // Le nombre versé est celui de l'appel, ici 9 octets d'un coup.
    quint32 nombre = morceaux;
    const char compte[] = {9, 0, 0, 0};
    CRCAjouter(nombre, compte, 4, false);
    EXPECT_EQ(nombre, CRCBloc(donnees, 9));
    EXPECT_EQ(morceaux, 0x340BC6D9u);
}

TEST(CRCAjouter, NombreNulOuNegatifNeVerseQueLeNombre)
{
    // Un nombre négatif ne lit aucun octet mais verse ses quatre octets en
    // complément à deux (FF FF FF FF pour -1).
    quint32 negatif;
    CRCInit(negatif);
    CRCAjouter(negatif, nullptr, -1, true);
    quint32 attendu;
    CRCInit(attendu);
    const unsigned char moinsUn[] = {0xFF, 0xFF, 0xFF, 0xFF};
    CRCAjouter(attendu, moinsUn, 4, false);
    EXPECT_EQ(negatif, attendu);

    quint32 rien;
    CRCInit(rien);
    CRCAjouter(rien, nullptr, 0, false);
    EXPECT_EQ(rien, 0xFFFFFFFFu);
}

struct CasBloc {
    const char* nom;
    QByteArray octets;
    quint32 attendu;
};

TEST(CRCBloc, ValeursDeReference)
{
    const CasBloc cas[] = {
        {"vide : les quatre octets nuls du nombre sont versés", QByteArray(), 0xDEBB20E3u},
        {"123456789 puis 09 00 00 00", QByteArray("123456789"), 0x71367E15u},
        {"abc en octets", QByteArray("abc"), 0xC6496BF2u},
    };
    for (const CasBloc& c : cas)
        EXPECT_EQ(CRCBloc(c.octets.constData(), c.octets.size()), c.attendu) << c.nom;
}

struct CasTexte {
    const char* nom;
    QString texte;
    quint32 attendu;
};

TEST(CRCTexte, ValeursDeReference)
{
    const CasTexte cas[] = {
        {"texte vide : rien n'est versé", QString(), 0xFFFFFFFFu},
        {"123456789 : 18 octets puis 12 00 00 00", QStringLiteral("123456789"), 0x3C2BEE14u},
        {"abc", QStringLiteral("abc"), 0x1B957D29u},
    };
    for (const CasTexte& c : cas)
        EXPECT_EQ(CRCTexte(c.texte), c.attendu) << c.nom;
}

TEST(CRCTexte, EgaleLeBlocDesUnitesUtf16PoidsFaibleDAbord)
{
    // Caractères hors Latin-1 et paire de substitution : les deux octets de
    // chaque unité comptent.
    const QString texte = QString::fromUtf8("é€ 😀\r\n");
    QByteArray le;
    for (const QChar u : texte) {
        le.append(static_cast<char>(u.unicode() & 0xFF));
        le.append(static_cast<char>(u.unicode() >> 8));
    }
    ASSERT_EQ(le.size(), 2 * texte.size());
    EXPECT_EQ(CRCTexte(texte), CRCBloc(le.constData(), le.size()));
}

TEST(CRCTexte, DistingueCeQuUneSommeNaiveConfondrait)
{
    // Mêmes caractères en octets simples et en texte.
    EXPECT_NE(CRCTexte(QStringLiteral("abc")), CRCBloc("abc", 3));
    // Textes qui ne diffèrent que par l'octet fort d'un caractère (U+0101 et
    // U+0201 ont le même octet faible).
    EXPECT_NE(CRCTexte(QString(QChar(0x0101))), CRCTexte(QString(QChar(0x0201))));
    EXPECT_NE(CRCTexte(QString(QChar(0x0101))), CRCTexte(QString(QChar(0x0001))));
    // Un caractère NUL n'est pas le texte vide.
    EXPECT_NE(CRCTexte(QString(QChar(0))), CRCTexte(QString()));
    // Un texte vu à travers une vue partielle ne prend que ses propres unités.
    const QString long_ = QStringLiteral("xabcx");
    EXPECT_EQ(CRCTexte(QStringView(long_).mid(1, 3)), 0x1B957D29u);
}

} // namespace
