// Listes délimitées, blocs délimités et petites conversions.
#include "util/Erreurs.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// The line separator, passed explicitly to ExtraireDernier when it works on lines.
const QString CRLF = QStringLiteral("\r\n");

// Turns a UTF-8 literal into a QString, so accented and non-ASCII test text is read correctly.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------- Comptes

struct CasCompte {
    // Holds a result computed when the array is built and the count expected. Each call therefore
    // runs once, before the loop compares them.
    const char* nom;
    qsizetype obtenu;
    qsizetype attendu;
};

TEST(Listes, ComptesDOccurrencesEtDeChamps)
{
    // NbLignes splits only on CR LF. Empty text counts 0 lines, and a trailing CR LF adds an empty
    // last line, so "a\r\n" counts 2. NbOccurrences counts matches that do not overlap, reading
    // left to right. A non-zero limit keeps only the matches whose 1-based start is at most the
    // limit: in "a;b;c" the separators start at 2 and 4, so a limit of 3 gives 1. An empty pattern
    // counts 0.
    const CasCompte cas[] = {
        {"NbLignes du texte vide", NbLignes(QString()), 0},
        {"NbLignes de a", NbLignes(T("a")), 1},
        {"NbLignes de a CR LF", NbLignes(T("a\r\n")), 2},
        {"NbLignes : CR ou LF seuls ne séparent pas", NbLignes(T("a\rb\nc")), 1},
        {"NbLignes : CR CR LF", NbLignes(T("a\r\r\nb")), 2},
        {"NbChamps texte", NbChamps(T("a;b;c"), T(";")), 3},
        {"NbChamps caractère", NbChamps(T("a;b;c"), QChar(u';')), 3},
        {"NbChamps d'un séparateur seul", NbChamps(T(";"), QChar(u';')), 2},
        {"NbChamps vide", NbChamps(QString(), QChar(u';')), 0},
        {"NbChamps U+0002", NbChamps(T("x\x02y"), QChar(u'\x02')), 2},
        {"NbOccurrences sans chevauchement", NbOccurrences(T("aaaa"), T("aa")), 2},
        {"NbOccurrences sans chevauchement (impair)", NbOccurrences(T("aaa"), T("aa")), 1},
        {"NbOccurrences limite 0 = toute la longueur", NbOccurrences(T("a;b;c"), T(";"), 0), 2},
        {"NbOccurrences limite sur la 2e occurrence", NbOccurrences(T("a;b;c"), T(";"), 4), 2},
        {"NbOccurrences limite juste avant", NbOccurrences(T("a;b;c"), T(";"), 3), 1},
        {"NbOccurrences limite avant tout", NbOccurrences(T("a;b;c"), T(";"), 1), 0},
        // Seul le début de l'occurrence compte pour la limite.
        {"NbOccurrences à cheval sur la limite", NbOccurrences(T("xab"), T("ab"), 2), 1},
        {"NbOccurrences d'un sous-texte vide", NbOccurrences(T("abc"), QString()), 0},
        {"NbOccurrences dans un texte vide", NbOccurrences(QString(), T("a")), 0},
    };
    for (const CasCompte& c : cas)
        EXPECT_EQ(c.obtenu, c.attendu) << c.nom;
}

struct CasPosNum {
    int n;
    const char* liste;
    const char* sep;
    qsizetype attendu;
};

TEST(Listes, PosNum)
{
    // PosNum returns the 1-based start of field n, or 0 when the field is absent. In "ab;cd;ef",
    // field 2 starts at 7 and field 3 gives 0. An empty list has no fields, so even field 0 gives
    // 0. A trailing separator makes an empty field that starts one past the end, as in "a;".
    const CasPosNum cas[] = {
        {2, "ab;cd;ef", ";", 7},
        {0, "ab;cd;ef", ";", 1},
        {1, "ab;cd;ef", ";", 4},
        {3, "ab;cd;ef", ";", 0},
        {0, "", ";", 0},
        {1, "", ";", 0},
        {1, "a;;b", ";", 3},
        {2, "a;;b", ";", 4},
        // Après un séparateur final : le champ vide commence après la fin.
        {1, "a;", ";", 3},
        {1, "ab\r\ncd", "\r\n", 5},
        {2, "ab\r\ncd", "\r\n", 0},
    };
    for (const CasPosNum& c : cas) {
        EXPECT_EQ(PosNum(c.n, T(c.liste), T(c.sep)), c.attendu)
            << "PosNum(" << c.n << ", " << c.liste << ")";
        // Only one-character separators also test the QChar overload. The CR LF rows use only the
        // string form.
        if (QString::fromUtf8(c.sep).size() == 1) {
            EXPECT_EQ(PosNum(c.n, T(c.liste), QChar::fromLatin1(c.sep[0])), c.attendu)
                << "forme caractère, PosNum(" << c.n << ", " << c.liste << ")";
        }
    }
}

struct CasChamp {
    int n;
    const char* liste;
    const char* attendu;
};

TEST(Listes, Champ)
{
    // Champ returns an empty string both for an absent field and for an empty one, so "a;b;c"
    // field 3 and "a;;c" field 1 give the same result. A list without a separator is a single
    // field.
    const CasChamp cas[] = {
        {1, "a;b;c", "b"},   {0, "a;b;c", "a"}, {2, "a;b;c", "c"}, {3, "a;b;c", ""},
        {0, "", ""},         {5, "", ""},       {0, "abc", "abc"}, {1, "abc", ""},
        {2, "a;b;", ""},     {1, "a;;c", ""},   {2, "a;;c", "c"},  {0, ";b", ""},
        {1, ";b", "b"},
    };
    for (const CasChamp& c : cas) {
        EXPECT_EQ(Champ(c.n, T(c.liste), T(";")), T(c.attendu)) << c.n << " de " << c.liste;
        EXPECT_EQ(Champ(c.n, T(c.liste), QChar(u';')), T(c.attendu)) << c.n << " de " << c.liste;
    }
    const QString lignes = T("x\r\ny\r\n");
    EXPECT_EQ(Ligne(0, lignes), T("x"));
    EXPECT_EQ(Ligne(1, lignes), T("y"));
    EXPECT_EQ(Ligne(2, lignes), QString());
    EXPECT_EQ(Ligne(3, lignes), QString());
    // Un CR isolé fait partie de la ligne.
    EXPECT_EQ(Ligne(0, T("a\rb\r\nc")), T("a\rb"));
}

// ---------------------------------------------------------------- Insertion, suppression

struct CasInserer {
    int n;
    const char* item;
    const char* liste;
    bool remplacer;
    const char* attendu;
};

TEST(Listes, StrInserer)
{
    // StrInserer inserts the item as field n, or overwrites field n when remplacer is true. Past
    // the end it pads with empty fields, so "a" with n=4 becomes "a;;;;x": four separators, making
    // x field 4. On an empty list, n=0 adds no separator and n=2 gives ";;x". An item that
    // contains the separator becomes several fields, as with "y;z".
    const CasInserer cas[] = {
        {1, "x", "a;b", false, "a;x;b"},
        {1, "x", "a;b", true, "a;x"},
        {4, "x", "a", false, "a;;;;x"},
        {4, "x", "a", true, "a;;;;x"},
        {0, "x", "", false, "x"},
        {0, "x", "", true, "x"},
        {2, "x", "", false, ";;x"},
        {0, "x", "a;b", false, "x;a;b"},
        {0, "x", "a;b", true, "x;b"},
        {2, "x", "a;b", false, "a;b;x"},
        // Remplacer au-delà du dernier champ ajoute comme une insertion.
        {2, "x", "a;b", true, "a;b;x"},
        {3, "x", "a;b", true, "a;b;;x"},
        // Le dernier champ vide d'une liste finie par un séparateur existe.
        {2, "x", "a;b;", true, "a;b;x"},
        {2, "x", "a;b;", false, "a;b;x;"},
        {1, "", "a;b;c", true, "a;;c"},
        {1, "", "a;b;c", false, "a;;b;c"},
        {1, "y;z", "a;b", true, "a;y;z"},
    };
    for (const CasInserer& c : cas)
        EXPECT_EQ(StrInserer(c.n, T(c.item), T(c.liste), T(";"), c.remplacer), T(c.attendu))
            << "StrInserer(" << c.n << ", " << c.item << ", " << c.liste << ", "
            << c.remplacer << ")";
}

TEST(Listes, FormesDeStrInserer)
{
    // The character and line forms behave the same way. RemplacerLigne past the end pads with
    // empty lines, so "a" with n=2 gives a, an empty line, then x.
    EXPECT_EQ(InsererChamp(1, T("x"), T("a\tb"), QChar(u'\t')), T("a\tx\tb"));
    EXPECT_EQ(RemplacerChamp(0, T("x"), T("a\tb"), QChar(u'\t')), T("x\tb"));
    EXPECT_EQ(RemplacerChamp(3, T("x"), T("a"), QChar(u'\x02')), T("a\x02\x02\x02x"));
    EXPECT_EQ(InsererLigne(1, T("x"), T("a\r\nb")), T("a\r\nx\r\nb"));
    EXPECT_EQ(RemplacerLigne(1, T("x"), T("a\r\nb\r\nc")), T("a\r\nx\r\nc"));
    EXPECT_EQ(RemplacerLigne(2, T("x"), T("a")), T("a\r\n\r\nx"));
    // Un CR en fin de ligne ne se confond pas avec le séparateur CR LF.
    EXPECT_EQ(RemplacerLigne(1, T("x"), T("a\r\r\nb")), T("a\r\r\nx"));
}

struct CasSupp {
    int n;
    const char* liste;
    const char* attendu;
};

TEST(Listes, StrSupp)
{
    // StrSupp removes field n together with one separator. That is the one after the field, or the
    // one before it when the field is last: "a;b;c" with n=2 gives "a;b", and the empty last field
    // of "a;" is removed with its separator, leaving "a".
    const CasSupp cas[] = {
        {1, "a;b;c", "a;c"}, {0, "a;b;c", "b;c"}, {2, "a;b;c", "a;b"}, {0, "a;", ""},
        {1, "a;", "a"},      {0, "a", ""},        {0, "", ""},         {1, "a;;c", "a;c"},
        {1, ";", ""},
    };
    for (const CasSupp& c : cas)
        EXPECT_EQ(StrSupp(c.n, T(c.liste), T(";")), T(c.attendu))
            << "StrSupp(" << c.n << ", " << c.liste << ")";
    EXPECT_EQ(SupprimerChamp(1, T("a b c"), QChar(u' ')), T("a c"));
    EXPECT_EQ(SupprimerLigne(0, T("a\r\nb")), T("b"));
    // The last line is removed with the CR LF that follows it, so the line before it keeps its own
    // CR LF.
    EXPECT_EQ(SupprimerLigne(1, T("a\r\nb\r\n")), T("a\r\n"));
}

// ---------------------------------------------------------------- Recherche, ajout

struct CasIndex {
    const char* item;
    const char* liste;
    int attendu;
};

TEST(Listes, IndexChamp)
{
    // IndexChamp returns the 0-based index of the first field equal to the item, or -1. Only whole
    // fields match: "a" is at 1 in "ab;a", and "ab" is not found in "a;b". An empty item matches
    // the empty field of an empty list, or a trailing empty field.
    const CasIndex cas[] = {
        {"b", "a;b;b", 1}, {"x", "a;b", -1},  {"", "", 0},     {"x", "", -1},
        {"", "a;b;", 2},   {"", "a;;b", 1},   {"a", "ab;a", 1}, {"ab", "a;b", -1},
        {"a;b", "a;b", -1}, {"c", "a;b;c", 2}, {"", "a", -1},
    };
    for (const CasIndex& c : cas) {
        EXPECT_EQ(IndexChamp(T(c.item), T(c.liste), T(";")), c.attendu)
            << c.item << " dans " << c.liste;
        EXPECT_EQ(IndexChamp(T(c.item), T(c.liste), QChar(u';')), c.attendu)
            << c.item << " dans " << c.liste;
    }
}

TEST(Listes, AjouterChampEtLigne)
{
    // When unique is true, AjouterChamp leaves the list unchanged if the item is already a field.
    // Otherwise it appends the separator and the item, except that an empty list gets the item
    // alone. An empty item appended to "a" still adds the separator, giving "a;".
    EXPECT_EQ(AjouterChamp(T("b"), T("a;b"), QChar(u';'), true), T("a;b"));
    EXPECT_EQ(AjouterChamp(T("b"), T("a;b"), QChar(u';'), false), T("a;b;b"));
    EXPECT_EQ(AjouterChamp(T("c"), T("a;b"), QChar(u';'), true), T("a;b;c"));
    EXPECT_EQ(AjouterChamp(T("x"), QString(), QChar(u';'), true), T("x"));
    EXPECT_EQ(AjouterChamp(T("x"), QString(), QChar(u';'), false), T("x"));
    // Le champ vide est déjà dans une liste vide.
    EXPECT_EQ(AjouterChamp(QString(), QString(), QChar(u';'), true), QString());
    EXPECT_EQ(AjouterChamp(QString(), T("a"), QChar(u';'), false), T("a;"));
    EXPECT_EQ(AjouterLigne(T("y"), T("x"), false), T("x\r\ny"));
    // Uniqueness is checked on whole lines: "x" is found in "x\r\ny" but not in "xx\r\ny", where
    // it is appended.
    EXPECT_EQ(AjouterLigne(T("x"), T("x\r\ny"), true), T("x\r\ny"));
    EXPECT_EQ(AjouterLigne(T("x"), T("xx\r\ny"), true), T("xx\r\ny\r\nx"));
}

// ---------------------------------------------------------------- Extraction

TEST(Extraction, ExtrairePremier)
{
    QString liste = T("a;b");
    // ExtrairePremier returns the first field and leaves everything after its separator in the
    // list. With no separator it returns the whole text and empties the list. A leading separator
    // gives an empty field.
    EXPECT_EQ(ExtrairePremier(liste, T(";")), T("a"));
    EXPECT_EQ(liste, T("b"));
    liste = T("ab");
    EXPECT_EQ(ExtrairePremier(liste, QChar(u';')), T("ab"));
    EXPECT_EQ(liste, QString());
    liste = T(";x");
    EXPECT_EQ(ExtrairePremier(liste, QChar(u';')), QString());
    EXPECT_EQ(liste, T("x"));
    liste = QString();
    EXPECT_EQ(ExtrairePremier(liste, QChar(u';')), QString());
    EXPECT_EQ(liste, QString());
    // Séparateur de plusieurs caractères.
    liste = T("12 <> 34 <> ");
    EXPECT_EQ(ExtrairePremier(liste, T(" <> ")), T("12"));
    EXPECT_EQ(liste, T("34 <> "));
}

TEST(Extraction, TousLesChampsUnAUn)
{
    struct Cas {
        const char* liste;
        std::vector<const char*> champs;
    };
    // The loop stops as soon as the list is empty, so ";" yields a single empty field.
    const Cas cas[] = {
        {"a;b;;c", {"a", "b", "", "c"}},
        // Le champ vide final disparaît : la liste est vide après « b; ».
        {"a;b;", {"a", "b"}},
        {";", {""}},
        {"x", {"x"}},
    };
    for (const Cas& c : cas) {
        QString liste = T(c.liste);
        std::vector<QString> obtenus;
        while (!liste.isEmpty())
            obtenus.push_back(ExtrairePremier(liste, QChar(u';')));
        ASSERT_EQ(obtenus.size(), c.champs.size()) << c.liste;
        for (std::size_t i = 0; i < obtenus.size(); ++i)
            EXPECT_EQ(obtenus[i], T(c.champs[i])) << c.liste << " champ " << i;
    }

    QString lignes = T("l1\r\nl2\r\n\r\nl4");
    EXPECT_EQ(ExtrairePremiereLigne(lignes), T("l1"));
    EXPECT_EQ(ExtrairePremiereLigne(lignes), T("l2"));
    // The empty line between l2 and l4 comes back as an empty string rather than being skipped.
    EXPECT_EQ(ExtrairePremiereLigne(lignes), QString());
    EXPECT_EQ(ExtrairePremiereLigne(lignes), T("l4"));
    EXPECT_TRUE(lignes.isEmpty());

    QString tab = T("cle\tvaleur\tfin");
    // The tab form: after two fields have been taken, the rest "fin" has no tab left in it.
    EXPECT_EQ(ExtraireChampTab(tab), T("cle"));
    EXPECT_EQ(ExtraireChampTab(tab), T("valeur"));
    EXPECT_EQ(tab, T("fin"));
}

// Extraire le premier champ d'une liste qui n'est plus partagée n'en recopie
// pas le reste : le texte restant est au même endroit, son début avancé. Une
// recopie rendrait quadratique la lecture champ par champ d'une longue liste.
TEST(Extraction, SansRecopieDuReste)
{
    QString liste;
    // 20000 fields make a long list, so the loop below checks the buffer pointer on every
    // extraction.
    for (int i = 0; i < 20000; ++i)
        liste += QStringLiteral("champ%1;").arg(i);
    const qsizetype longueur = liste.size();
    QString premier = ExtrairePremier(liste, QChar(u';'));
    EXPECT_EQ(premier, T("champ0"));
    for (int i = 1; i < 20000; ++i) {
        const QChar* avant = liste.constData();
        const QString champ = ExtrairePremier(liste, QChar(u';'));
        ASSERT_EQ(champ, QStringLiteral("champ%1").arg(i));
        if (!liste.isEmpty()) {
            // Taking a field and its one-character separator must move the start of the same
            // buffer forward by exactly champ.size() + 1 characters.
            ASSERT_EQ(liste.constData(), avant + champ.size() + 1) << "champ " << i;
        }
    }
    EXPECT_TRUE(liste.isEmpty());
    EXPECT_GT(longueur, 0);

    QString lignes = T("a\r\nb\r\nc");
    // detach gives the string its own unshared buffer, which is the case where extraction moves
    // the start instead of copying.
    lignes.detach();
    const QChar* debut = lignes.constData();
    ExtrairePremiereLigne(lignes);
    // One character for "a" plus two for CR LF.
    EXPECT_EQ(lignes.constData(), debut + 3);

    QString fin = T("a;b;c");
    fin.detach();
    const QChar* debutFin = fin.constData();
    EXPECT_EQ(ExtraireDernier(fin, QChar(u';')), T("c"));
    // Taking the last field shortens the text in place, so its start does not move.
    EXPECT_EQ(fin.constData(), debutFin);
}

TEST(Extraction, ExtraireDernier)
{
    // ExtraireDernier removes the last field together with the separator before it. A single field
    // empties the list, and "a;" gives the empty last field and leaves "a".
    QString liste = T("a;b;c");
    EXPECT_EQ(ExtraireDernier(liste, T(";")), T("c"));
    EXPECT_EQ(liste, T("a;b"));
    EXPECT_EQ(ExtraireDernier(liste, QChar(u';')), T("b"));
    EXPECT_EQ(liste, T("a"));
    EXPECT_EQ(ExtraireDernier(liste, QChar(u';')), T("a"));
    EXPECT_EQ(liste, QString());
    liste = T("a;");
    EXPECT_EQ(ExtraireDernier(liste, QChar(u';')), QString());
    EXPECT_EQ(liste, T("a"));
    liste = T("l1\r\nl2");
    EXPECT_EQ(ExtraireDernier(liste, CRLF), T("l2"));
    EXPECT_EQ(liste, T("l1"));
}

TEST(Extraction, MotsEtReels)
{
    QString liste = T("12.5  -3e2\t x");
    // ExtraireReel reads the first word, which ends at a space, as a real and removes it together
    // with the blanks that follow. An unreadable word such as "x" gives 0.0 but is still removed.
    // An empty list gives 0.0.
    EXPECT_EQ(ExtraireReel(liste), 12.5);
    EXPECT_EQ(liste, T("-3e2\t x"));
    // Le mot « -3e2\t » est lu sans ses blancs.
    EXPECT_EQ(ExtraireReel(liste), -300.0);
    EXPECT_EQ(liste, T("x"));
    EXPECT_EQ(ExtraireReel(liste), 0.0);
    EXPECT_EQ(liste, QString());
    EXPECT_EQ(ExtraireReel(liste), 0.0);

    // La virgule n'est pas un séparateur décimal, même sous une locale
    // française.
    liste = T("1,5 2");
    // "1,5" is a single word that cannot be read, so it gives 0.0 and the next call reads 2.
    EXPECT_EQ(ExtraireReel(liste), 0.0);
    EXPECT_EQ(ExtraireReel(liste), 2.0);

    liste = T("un  deux\r\ntrois");
    // Only spaces end a word: CR LF and the text after it stay inside the second word.
    EXPECT_EQ(ExtraireMot(liste), T("un"));
    EXPECT_EQ(liste, T("deux\r\ntrois"));
    EXPECT_EQ(ExtraireMot(liste), T("deux\r\ntrois"));
    EXPECT_EQ(liste, QString());

    // Les blancs de tête d'une liste ne sont sautés qu'après un mot.
    liste = T(" a");
    // A leading space ends an empty first word. That word and its one space are removed.
    EXPECT_EQ(ExtraireMot(liste), QString());
    EXPECT_EQ(liste, T("a"));
}

TEST(Listes, SansEspaces)
{
    // Only spaces and U+00A0 no-break spaces are removed. Tab, CR and LF stay.
    EXPECT_EQ(SansEspaces(T("1 000\u00A0,5 x")), T("1000,5x"));
    EXPECT_EQ(SansEspaces(T(" \u00A0 ")), QString());
    // Les autres blancs restent.
    EXPECT_EQ(SansEspaces(T("a\tb\r\n")), T("a\tb\r\n"));
}

// ---------------------------------------------------------------- Erreurs

struct CasErreur {
    const char* nom;
    std::function<void()> appel;
    const char* message;
};

TEST(Listes, MessagesDesErreurs)
{
    const QString l = T("a;b;c");
    // The character and line forms report the messages of PosNum, StrInserer and StrSupp. Unlike
    // StrInserer, which pads, StrSupp throws for a field past the end: "a;" has fields 0 and 1, so
    // field 2 is out of range. The exact message text is compared, including its spacing. A
    // CoderDecoderTexte mode other than C or D throws.
    const CasErreur cas[] = {
        {"PosNum", [&] { PosNum(-1, l, T(";")); }, "PosNum : index négatif"},
        {"PosNum car", [&] { PosNum(-1, l, QChar(u';')); }, "PosNum : index négatif"},
        {"Champ", [&] { Champ(-1, l, T(";")); }, "PosNum : index négatif"},
        {"Champ car", [&] { Champ(-2, l, QChar(u';')); }, "PosNum : index négatif"},
        {"Champ liste vide", [&] { Champ(-1, QString(), QChar(u';')); }, "PosNum : index négatif"},
        {"Ligne", [&] { Ligne(-1, l); }, "PosNum : index négatif"},
        {"StrInserer", [&] { StrInserer(-1, T("x"), l, T(";"), false); },
         "StrInserer : index négatif"},
        {"InsererChamp", [&] { InsererChamp(-1, T("x"), l, QChar(u';')); },
         "StrInserer : index négatif"},
        {"RemplacerChamp", [&] { RemplacerChamp(-1, T("x"), l, QChar(u';')); },
         "StrInserer : index négatif"},
        {"InsererLigne", [&] { InsererLigne(-1, T("x"), l); }, "StrInserer : index négatif"},
        {"RemplacerLigne", [&] { RemplacerLigne(-1, T("x"), l); }, "StrInserer : index négatif"},
        {"StrSupp", [&] { StrSupp(-1, l, T(";")); }, "StrSupp : index négatif"},
        {"SupprimerChamp", [&] { SupprimerChamp(-1, l, QChar(u';')); }, "StrSupp : index négatif"},
        {"SupprimerLigne", [&] { SupprimerLigne(-1, l); }, "StrSupp : index négatif"},
        {"StrSupp après la fin", [&] { StrSupp(3, l, T(";")); }, "StrSupp:index après la fin"},
        {"StrSupp liste vide", [&] { StrSupp(1, QString(), T(";")); },
         "StrSupp:index après la fin"},
        {"SupprimerChamp après la fin", [&] { SupprimerChamp(2, T("a;"), QChar(u';')); },
         "StrSupp:index après la fin"},
        {"SupprimerLigne après la fin", [&] { SupprimerLigne(1, T("a")); },
         "StrSupp:index après la fin"},
        {"CoderDecoderTexte",
         [&] {
             QByteArray o("abc"), c;
             CoderDecoderTexte(o, c, QChar(u'X'));
         },
         "paramètre CD faux dans l'appel à CoderDecoderTexte"},
        {"CoderDecoderTexte, seconde forme", [&] { CoderDecoderTexte(QByteArray("a"), QChar(u'c')); },
         "paramètre CD faux dans l'appel à CoderDecoderTexte"},
    };
    for (const CasErreur& c : cas) {
        try {
            c.appel();
            // ADD_FAILURE, rather than FAIL, lets the remaining cases run after one of them fails.
            ADD_FAILURE() << c.nom << " : aucune erreur levée";
        } catch (const EErreur& e) {
            EXPECT_EQ(e.Message(), T(c.message)) << c.nom;
        }
    }
}

// Un séparateur vide ferait tourner sans fin une boucle d'extraction : c'est
// une faute de l'appelant, signalée comme telle.
TEST(Listes, SeparateurVideRefuse)
{
    QString liste = T("abc");
    // The throw comes before the list is changed, so liste is still "abc" when the next calls use
    // it.
    EXPECT_THROW(ExtrairePremier(liste, QString()), EErreur);
    EXPECT_EQ(liste, T("abc"));
    EXPECT_THROW(ExtraireDernier(liste, QString()), EErreur);
    EXPECT_THROW(Champ(0, liste, QString()), EErreur);
    EXPECT_THROW(NbChamps(liste, QString()), EErreur);
    EXPECT_THROW(StrInserer(0, T("x"), liste, QString(), false), EErreur);
    EXPECT_THROW(StrSupp(0, liste, QString()), EErreur);
    EXPECT_THROW(IndexChamp(T("a"), liste, QString()), EErreur);
    try {
        ExtrairePremier(liste, QString());
    } catch (const EErreur& e) {
        // The message starts with the prefix that marks an error made by the calling program.
        EXPECT_TRUE(e.Message().startsWith(T("erreur conception: "))) << e.Message().toStdString();
    }
}

// ---------------------------------------------------------------- Blocs

TEST(Blocs, DelimiteurChoisiHorsDuTexte)
{
    // DelimiterTexte puts the text between two copies of "< délimstr X >", using the first letter
    // X whose delimiter does not occur in the text. In line form, each delimiter is followed by CR
    // LF. A text that already contains the A delimiter gets B.
    EXPECT_EQ(DelimiterTexte(T("abc"), false), T("< délimstr A >\r\nabc< délimstr A >\r\n"));
    EXPECT_EQ(DelimiterTexte(T("abc"), true), T("< délimstr A >abc< délimstr A >"));
    EXPECT_EQ(DelimiterTexte(T("x< délimstr A >y"), true),
              T("< délimstr B >x< délimstr A >y< délimstr B >"));
    // Le texte qui finit par CR LF met le délimiteur fermant en début de ligne.
    EXPECT_EQ(DelimiterTexte(T("l1\r\n"), false), T("< délimstr A >\r\nl1\r\n< délimstr A >\r\n"));

    // Once all 26 letters occur, an underscore is prefixed and the letters start again. After _A
    // to _Y comes _Z, and after _Z comes __A.
    QString lesVingtSix;
    for (char16_t x = u'A'; x <= u'Z'; ++x)
        lesVingtSix += T("< délimstr ") + QChar(x) + T(" >");
    EXPECT_TRUE(DelimiterTexte(lesVingtSix, true).startsWith(T("< délimstr _A >")));
    QString deuxTours = lesVingtSix;
    for (char16_t x = u'A'; x <= u'Y'; ++x)
        deuxTours += T("< délimstr _") + QChar(x) + T(" >");
    EXPECT_TRUE(DelimiterTexte(deuxTours, true).startsWith(T("< délimstr _Z >")));
    deuxTours += T("< délimstr _Z >");
    EXPECT_TRUE(DelimiterTexte(deuxTours, true).startsWith(T("< délimstr __A >")));
}

TEST(Blocs, AllerRetourDansLesDeuxFormes)
{
    QString tous;
    for (char16_t x = u'A'; x <= u'Z'; ++x)
        tous += T("< délimstr ") + QChar(x) + T(" >\r\n");
    // Each text must come back exactly, including empty text, text with CR LF, delimiter lines and
    // unfinished delimiters inside it. The unchanged suite afterwards shows that ExtraireBloc
    // removes only the block and its closing delimiter.
    const QString textes[] = {
        QString(),
        T("abc"),
        T("l1\r\nl2\r\n"),
        T("\r\n"),
        T("< délimstr A >\r\n"),
        T("fin par un chevron <"),
        T("< délimstr"),
        tous,
        tous + T("< délimstr _A >"),
    };
    const QString suite = T("clé\tvaleur\r\n< délimstr A >\r\nautre< délimstr A >\r\n");
    for (const bool uneLigne : {false, true}) {
        for (const QString& texte : textes) {
            QString flux = DelimiterTexte(texte, uneLigne) + suite;
            EXPECT_EQ(ExtraireBloc(flux, uneLigne), texte) << "uneLigne " << uneLigne;
            EXPECT_EQ(flux, suite) << "uneLigne " << uneLigne;
        }
    }
}

TEST(Blocs, LectureDeBlocsSuccessifs)
{
    // Comme un fichier de réglages : une clé par ligne, puis sa valeur.
    QString texte = T("f\tv1\r\n") + DelimiterTexte(T("a\r\nb"), false) + T("f\tv2\r\n")
                    + DelimiterTexte(QString(), false);
    EXPECT_EQ(ExtrairePremiereLigne(texte), T("f\tv1"));
    EXPECT_EQ(ExtraireBloc(texte, false), T("a\r\nb"));
    EXPECT_EQ(ExtrairePremiereLigne(texte), T("f\tv2"));
    EXPECT_EQ(ExtraireBloc(texte, false), QString());
    EXPECT_EQ(texte, QString());
}

struct CasBloc {
    const char* nom;
    const char* texte;
    bool uneLigne;
    const char* bloc;
    const char* reste;
};

TEST(Blocs, FormesIrregulieres)
{
    // In line form, the whole first line, whatever it holds, is the delimiter, and the block runs
    // to its next occurrence followed by CR LF. "aDb" does not close on the D because no CR LF
    // follows it. Without a closing delimiter, the rest of the text is the block. Without any CR
    // LF, the whole text is taken as the delimiter and the block is empty. In one-line form, text
    // that does not start with "< délimstr" is read as lines.
    const CasBloc cas[] = {
        {"première ligne quelconque comme délimiteur", "XYZ\r\nabcXYZ\r\nreste", false, "abc",
         "reste"},
        {"délimiteur fermant absent", "< délimstr A >\r\nabc", false, "abc", ""},
        {"une ligne : fermant absent", "< délimstr A >abc", true, "abc", ""},
        {"une ligne sans délimstr : lu en lignes", "D\r\nxD\r\nr", true, "x", "r"},
        {"sans CR LF : le délimiteur prend tout", "abc", false, "", ""},
        {"une ligne, délimiteur inachevé", "< délimstr A", true, "", ""},
        {"texte vide", "", false, "", ""},
        {"ligne vide comme délimiteur", "\r\nab\r\ncd", false, "ab", "cd"},
        {"délimiteur sans CR LF qui le suit", "D\r\naDb\r\nD\r\nr", false, "aDb\r\n", "r"},
    };
    for (const CasBloc& c : cas) {
        QString texte = T(c.texte);
        EXPECT_EQ(ExtraireBloc(texte, c.uneLigne), T(c.bloc)) << c.nom;
        EXPECT_EQ(texte, T(c.reste)) << c.nom;
    }
}

// ---------------------------------------------------------------- Divers

TEST(Divers, Hexadecimal)
{
    // EntierVersHex writes uppercase digits with no leading zeros. 0 gives "0".
    EXPECT_EQ(EntierVersHex(255), T("FF"));
    EXPECT_EQ(EntierVersHex(0), T("0"));
    EXPECT_EQ(EntierVersHex(0x1A2B3C), T("1A2B3C"));
    EXPECT_EQ(EntierVersHex(std::numeric_limits<quint64>::max()), T("FFFFFFFFFFFFFFFF"));

    struct Cas {
        const char* texte;
        quint64 attendu;
    };
    // HexVersEntier accepts only ASCII hex digits, in either case. Blanks, a sign, a 0x prefix,
    // full-width digits, empty text and any value wider than 64 bits all give 0. Extra leading
    // zeros are fine as long as the value fits.
    const Cas cas[] = {
        {"ff", 255},
        {"FF", 255},
        {"zz", 0},
        {"", 0},
        {"1A2b3C", 0x1A2B3C},
        {"FFFFFFFFFFFFFFFF", std::numeric_limits<quint64>::max()},
        {"00000000000000000001", 1},
        {"10000000000000000", 0},  // au-delà de 64 bits
        {"0x10", 0},
        {" ff", 0},
        {"ff ", 0},
        {"-1", 0},
        {"+1", 0},
        {"１", 0},  // chiffre pleine chasse
    };
    for (const Cas& c : cas)
        EXPECT_EQ(HexVersEntier(T(c.texte)), c.attendu) << c.texte;
    // The round trip includes 0 and the top bit, 1 << 63.
    for (const quint64 v : {quint64(0), quint64(1), quint64(0xDEADBEEF), quint64(1) << 63})
        EXPECT_EQ(HexVersEntier(EntierVersHex(v)), v);
}

TEST(Divers, MinusculeCar)
{
    // Only ASCII A to Z are lowered. The neighbours '@' and '[', digits and É stay as they are.
    EXPECT_EQ(MinusculeCar(QChar(u'A')), QChar(u'a'));
    EXPECT_EQ(MinusculeCar(QChar(u'Z')), QChar(u'z'));
    EXPECT_EQ(MinusculeCar(QChar(u'@')), QChar(u'@'));
    EXPECT_EQ(MinusculeCar(QChar(u'[')), QChar(u'['));
    EXPECT_EQ(MinusculeCar(QChar(u'a')), QChar(u'a'));
    EXPECT_EQ(MinusculeCar(QChar(u'É')), QChar(u'É'));
    EXPECT_EQ(MinusculeCar(QChar(u'5')), QChar(u'5'));
}

TEST(Divers, CoderDecoderTexte)
{
    // Mode C writes each byte as two letters from A to P, low nibble first: 'a' is 0x61, so it
    // becomes B (1) then G (6). The source is left unchanged.
    QByteArray octets("abc");
    QByteArray code;
    CoderDecoderTexte(octets, code, QChar(u'C'));
    EXPECT_EQ(code, QByteArray("BGCGDG"));
    EXPECT_EQ(octets, QByteArray("abc"));

    QByteArray decode = "reste";
    // Mode D overwrites its first argument with the decoded bytes, so the earlier "reste" is gone.
    CoderDecoderTexte(decode, code, QChar(u'D'));
    EXPECT_EQ(decode, QByteArray("abc"));

    QByteArray vide = "non vide";
    QByteArray codeVide;
    CoderDecoderTexte(vide, codeVide, QChar(u'D'));
    EXPECT_TRUE(vide.isEmpty());

    // Tous les octets : rien que des lettres A à P, deux fois plus long, et
    // retour exact (U+0002, séparateur des enregistrements, n'y paraît jamais).
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(static_cast<char>(b));
    const QByteArray codeTous = CoderDecoderTexte(tous, QChar(u'C'));
    EXPECT_EQ(codeTous.size(), 512);
    for (const char c : codeTous)
        ASSERT_TRUE(c >= 'A' && c <= 'P') << c;
    // 0x00 puis 0x01 : le chiffre faible vient d'abord.
    EXPECT_EQ(codeTous.left(4), QByteArray("AABA"));
    // Byte 0x10 is encoded at offset 2 × 16 = 32: low nibble 0 gives A, high nibble 1 gives B.
    EXPECT_EQ(codeTous.mid(32, 2), QByteArray("AB"));
    // 0xFF becomes PP, the highest pair.
    EXPECT_EQ(codeTous.right(2), QByteArray("PP"));
    EXPECT_EQ(CoderDecoderTexte(codeTous, QChar(u'D')), tous);
    // An odd trailing letter has no partner and is left out of the decoded bytes.
    EXPECT_EQ(CoderDecoderTexte(QByteArray("BGCGD"), QChar(u'D')), QByteArray("ab"));
}

TEST(Divers, TexteBalise)
{
    const QString texte = T("<a>un<b>deux");
    // TexteBalise returns the text after the opening marker, the name and the closing marker, up
    // to the next opening marker or the end.
    EXPECT_EQ(TexteBalise(texte, T("b"), T("<"), T(">")), T("deux"));
    EXPECT_EQ(TexteBalise(texte, T("a"), T("<"), T(">")), T("un"));
    EXPECT_EQ(TexteBalise(texte, T("c"), T("<"), T(">")), QString());
    EXPECT_EQ(TexteBalise(T("[[x]]1[[y]]2"), T("y"), T("[["), T("]]")), T("2"));
    // With an empty opening marker, the value found here runs to the end of the text, "#y:2"
    // included.
    EXPECT_EQ(TexteBalise(T("#x:1#y:2"), T("x"), QString(), T(":")), T("1#y:2"));
}

} // namespace
