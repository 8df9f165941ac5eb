// Codage des textes en octets, lecteur et écrivain de fichiers texte.
#include "util/Erreurs.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Converts a UTF-8 literal to QString, so expected texts with accents and symbols can be written
// directly in the source.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds a QByteArray from a list of byte values by casting each to char and appending it in
// order; bytes above 0x7F and embedded zeros can then be written without string-literal escaping.
QByteArray O(std::initializer_list<unsigned char> octets)
{
    QByteArray b;
    for (const unsigned char c : octets)
        b.append(static_cast<char>(c));
    return b;
}

// ---------------------------------------------------------------- Codage

TEST(Codage, EncoderTexte)
{
    // Mode 'A' gives one byte per character in the ANSI page, so 'a', é and € become three bytes.
    EXPECT_EQ(EncoderTexte(T("aé€"), QChar(u'A')), O({'a', 0xE9, 0x80}));
    // Mode 'U' gives little-endian UTF-16 preceded by the FF FE mark, two bytes per character, so
    // three characters make eight bytes.
    EXPECT_EQ(EncoderTexte(T("aé€"), QChar(u'U')),
              O({0xFF, 0xFE, 'a', 0x00, 0xE9, 0x00, 0xAC, 0x20}));
    // For empty text, ANSI gives no bytes at all, while UTF-16 still writes its two-byte mark.
    EXPECT_EQ(EncoderTexte(QString(), QChar(u'A')), QByteArray());
    EXPECT_EQ(EncoderTexte(QString(), QChar(u'U')), O({0xFF, 0xFE}));
    // Un caractère absent de la page de code devient « ? ».
    EXPECT_EQ(EncoderTexte(T("α"), QChar(u'A')), QByteArray("?"));
    // An unknown mode letter throws EErreur.
    EXPECT_THROW(EncoderTexte(T("a"), QChar(u'Z')), EErreur);
}

// One row of the decoding table: input bytes, expected text, expected return of DecoderOctets, and
// a name printed when a check fails.
struct CasDecodage {
    const char* nom;
    QByteArray octets;
    QString texte;
    bool reponse;
};

TEST(Codage, DecoderOctets)
{
    // In these rows, DecoderOctets returns false only for empty or pure ASCII input, and true when
    // there is a mark or any byte above 0x7F. Only the first mark is consumed; a second one stays
    // as U+FEFF. Bytes that are not well-formed UTF-8 (overlong form, encoded surrogate, truncated
    // sequence, value past U+10FFFF, continuation byte with no lead) fall back to ANSI with one
    // character per byte.
    const CasDecodage cas[] = {
        {"vide", QByteArray(), QString(), false},
        {"ASCII seul", QByteArray("abc\r\n"), T("abc\r\n"), false},
        {"marque UTF-8", O({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), T("aé"), true},
        {"marque UTF-8 seule", O({0xEF, 0xBB, 0xBF}), QString(), true},
        {"marque UTF-8 puis ASCII", O({0xEF, 0xBB, 0xBF, 'a'}), T("a"), true},
        {"marque UTF-16LE", O({0xFF, 0xFE, 'a', 0, 0xAC, 0x20}), T("a€"), true},
        {"marque UTF-16BE", O({0xFE, 0xFF, 0, 'a', 0x20, 0xAC}), T("a€"), true},
        {"UTF-16LE : une deuxième marque est une donnée", O({0xFF, 0xFE, 0xFF, 0xFE, 'a', 0}),
         QChar(0xFEFF) + T("a"), true},
        {"UTF-8 : une deuxième marque est une donnée", O({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'a'}),
         QChar(0xFEFF) + T("a"), true},
        {"UTF-8 valide sans marque", O({'x', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}), T("xé€"), true},
        {"UTF-8 sur quatre octets", O({0xF0, 0x9F, 0x98, 0x80}), T("😀"), true},
        {"ANSI", O({'d', 0xE9, 'j', 0xE0}), T("déjà"), true},
        {"ANSI : l'euro", O({0x80}), T("€"), true},
        {"forme trop longue : ANSI", O({0xC0, 0xAF}), T("À¯"), true},
        {"substitut codé : ANSI", O({0xED, 0xA0, 0xBD}), T("í\u00A0½"), true},
        {"séquence tronquée en fin : ANSI", O({'a', 0xE2, 0x82}), T("aâ‚"), true},
        {"au-delà de U+10FFFF : ANSI", O({0xF4, 0x90, 0x80, 0x80}), T("ô\u0090€€"), true},
        {"suite sans tête : ANSI", O({0xA9, 'a'}), T("©a"), true},
    };
    for (const CasDecodage& c : cas) {
        // Starting from "ancien" proves that every row overwrites the output, including empty
        // input, which must leave an empty string.
        QString texte = T("ancien");
        EXPECT_EQ(DecoderOctets(c.octets, texte), c.reponse) << c.nom;
        EXPECT_EQ(texte, c.texte) << c.nom;
    }
}

TEST(Codage, AllerRetour)
{
    // Characters outside the ANSI page, such as σ and the emoji, survive a UTF-16 write and read
    // unchanged.
    const QString unicode = T("Section « T » : σ = 1.5 MPa 😀\r\n");
    QString lu;
    EXPECT_TRUE(DecoderOctets(EncoderTexte(unicode, QChar(u'U')), lu));
    EXPECT_EQ(lu, unicode);

    // Les 256 octets (ce n'est pas de l'UTF-8) : lus en ANSI et réécrits à
    // l'identique, y compris les cinq octets que Windows-1252 ne définit pas.
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(static_cast<char>(b));
    EXPECT_TRUE(DecoderOctets(tous, lu));
    // Each of the 256 bytes decodes to exactly one QChar, so the length equals the byte count, and
    // encoding again in ANSI returns the same bytes.
    EXPECT_EQ(lu.size(), 256);
    EXPECT_EQ(EncoderTexte(lu, QChar(u'A')), tous);

    // Text made only of ANSI-page characters round-trips through mode 'A'; the result is true
    // because é, ô and ² are stored as non-ASCII bytes.
    const QString ansi = T("Coordonnées ; côté 2 m²\r\n");
    EXPECT_TRUE(DecoderOctets(EncoderTexte(ansi, QChar(u'A')), lu));
    EXPECT_EQ(lu, ansi);
}

// ---------------------------------------------------------------- Fichiers

// Un fichier qui existe mais que personne ne peut ouvrir, même le
// superutilisateur : une socket du domaine Unix (open échoue en ENXIO).
class TSocketFichier {
public:
    // Creates a Unix-domain socket and binds it to chemin so that an entry exists at that path.
    // The bind is tried only if the socket was created and the encoded path is strictly shorter
    // than sun_path, which leaves room for the terminating zero that the zero-initialised address
    // provides.
    explicit TSocketFichier(const QString& chemin) : FChemin(chemin)
    {
        FDescripteur = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        const QByteArray nom = QFile::encodeName(chemin);
        if (FDescripteur >= 0 && nom.size() < static_cast<qsizetype>(sizeof adresse.sun_path)) {
            std::memcpy(adresse.sun_path, nom.constData(), static_cast<std::size_t>(nom.size()));
            FLiee = ::bind(FDescripteur, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
        }
    }
    ~TSocketFichier() { Fermer(); }
    // Copying is deleted so that only one object closes the descriptor and removes the path.
    TSocketFichier(const TSocketFichier&) = delete;
    TSocketFichier& operator=(const TSocketFichier&) = delete;

    bool Liee() const { return FLiee; }
    // Closes the descriptor and, if bound, removes the socket entry. Resetting both fields makes a
    // second call do nothing, as when the destructor runs after a test has already called Fermer.
    void Fermer()
    {
        if (FDescripteur >= 0) {
            ::close(FDescripteur);
            FDescripteur = -1;
        }
        if (FLiee) {
            QFile::remove(FChemin);
            FLiee = false;
        }
    }

private:
    QString FChemin;
    int FDescripteur = -1;
    bool FLiee = false;
};

class FichiersTexte : public ::testing::Test {
protected:
    // Replaces the read-pause hook with one that records each requested delay in FPauses instead
    // of sleeping, then calls FPendantPause with the pause number if a test set it. The previous
    // hook is kept so TearDown can put it back.
    void SetUp() override
    {
        ASSERT_TRUE(FDossier.isValid());
        FPausePrecedente = InstallerPauseLecture([this](int ms) {
            FPauses.push_back(ms);
            if (FPendantPause)
                FPendantPause(static_cast<int>(FPauses.size()));
        });
    }
    void TearDown() override { InstallerPauseLecture(FPausePrecedente); }

    // Paths point inside the temporary directory, which is removed together with the fixture.
    QString Chemin(const char* nom) const { return FDossier.filePath(QString::fromUtf8(nom)); }

    // Replaces the file's content with the given bytes, and fails the test if the open fails or
    // not every byte is written.
    static void Ecrire(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(octets), octets.size());
    }

    // Returns the marker "<illisible>" when the file cannot be opened, so a comparison with
    // expected content fails visibly.
    static QByteArray Lire(const QString& chemin)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<illisible>");
        return f.readAll();
    }

    QTemporaryDir FDossier;
    std::vector<int> FPauses;
    // Appelé à chaque pause avec son numéro (1 pour la première).
    std::function<void(int)> FPendantPause;
    TPauseLecture FPausePrecedente;
};

TEST_F(FichiersTexte, FichierAbsentRepondFauxSansAttendre)
{
    QString texte = T("ancien");
    EXPECT_FALSE(ChargerTexte(Chemin("absent.txt"), texte));
    EXPECT_EQ(texte, QString());
    EXPECT_EQ(LireFichierTexte(Chemin("absent.txt")), QString());
    // Un dossier n'est pas un fichier.
    EXPECT_FALSE(ChargerTexte(FDossier.path(), texte));
    // No pause is recorded: a missing file or a directory is answered at once, without the retry
    // loop used for files that exist but cannot be opened.
    EXPECT_TRUE(FPauses.empty());
}

struct CasLecture {
    const char* nom;
    QByteArray octets;
    QString texte;
    bool reponse;
};

TEST_F(FichiersTexte, LitEtDecodeLeContenu)
{
    // ChargerTexte returns the same flag as DecoderOctets, and LireFichierTexte returns the same
    // text whether or not the device is unbuffered. The row with zero bytes shows that they are
    // kept as U+0000 and do not make the content count as encoded.
    const CasLecture cas[] = {
        {"fichier vide", QByteArray(), QString(), false},
        {"ASCII", QByteArray("1;2\r\n3;4\r\n"), T("1;2\r\n3;4\r\n"), false},
        {"ANSI", O({'c', 0xF4, 't', 0xE9}), T("côté"), true},
        {"UTF-8", O({'c', 0xC3, 0xB4, 't', 0xC3, 0xA9}), T("côté"), true},
        {"UTF-16LE avec marque", O({0xFF, 0xFE, 'x', 0, '\r', 0, '\n', 0}), T("x\r\n"), true},
        {"octets nuls", O({'a', 0, 'b'}), T("a") + QChar(0) + T("b"), false},
    };
    const QString chemin = Chemin("lu.txt");
    for (const CasLecture& c : cas) {
        Ecrire(chemin, c.octets);
        QString texte = T("ancien");
        EXPECT_EQ(ChargerTexte(chemin, texte), c.reponse) << c.nom;
        EXPECT_EQ(texte, c.texte) << c.nom;
        EXPECT_EQ(LireFichierTexte(chemin), c.texte) << c.nom;
        EXPECT_EQ(LireFichierTexte(chemin, QIODevice::ReadOnly | QIODevice::Unbuffered), c.texte)
            << c.nom;
    }
    EXPECT_TRUE(FPauses.empty());
}

TEST_F(FichiersTexte, ModeDOuvertureAutreQueLectureRefuseSansToucherAuFichier)
{
    const QString chemin = Chemin("precieux.txt");
    Ecrire(chemin, QByteArray("contenu\r\n"));
    QString texte;
    // Write, read-write with truncate, text mode and append are each refused with EErreur. The
    // content is checked after every call, so a refused mode must not have opened the file for
    // writing first.
    for (const QIODevice::OpenMode mode :
         {QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::ReadWrite | QIODevice::Truncate,
          QIODevice::ReadOnly | QIODevice::Text, QIODevice::OpenMode(QIODevice::Append)}) {
        EXPECT_THROW(ChargerTexte(chemin, texte, mode), EErreur);
        EXPECT_EQ(Lire(chemin), QByteArray("contenu\r\n"));
    }
}

TEST_F(FichiersTexte, FichierInaccessibleUnMomentRelitApresDesPausesCroissantes)
{
    // The socket stays unopenable until the third pause closes it and writes ordinary content, so
    // the fourth attempt reads it. Pauses grow by 500 ms each time (500, 1000, 1500). The result
    // is false because "libre" is plain ASCII.
    const QString chemin = Chemin("verrou.kvr");
    TSocketFichier socket(chemin);
    ASSERT_TRUE(socket.Liee());
    // Le fichier se libère pendant la troisième pause.
    FPendantPause = [&](int numero) {
        if (numero == 3) {
            socket.Fermer();
            Ecrire(chemin, QByteArray("libre"));
        }
    };
    QString texte;
    EXPECT_FALSE(ChargerTexte(chemin, texte));
    EXPECT_EQ(texte, T("libre"));
    EXPECT_EQ(FPauses, (std::vector<int>{500, 1000, 1500}));
}

TEST_F(FichiersTexte, CentiemeEchecLeveUneErreurDEntreeSortie)
{
    const QString chemin = Chemin("bloque.kvr");
    TSocketFichier socket(chemin);
    ASSERT_TRUE(socket.Liee());
    QString texte = T("ancien");
    // With the socket left in place, every attempt fails; after the hundredth, EErrEntreeSortie is
    // thrown with the path in its message, and texte has already been cleared.
    try {
        ChargerTexte(chemin, texte);
        ADD_FAILURE() << "aucune erreur levée";
    } catch (const EErrEntreeSortie& e) {
        EXPECT_EQ(e.Message(), T("Impossible d'ouvrir le fichier « %1 »").arg(chemin));
    }
    // 100 tentatives, donc 99 pauses de k x 500 ms.
    ASSERT_EQ(FPauses.size(), 99u);
    for (std::size_t k = 0; k < FPauses.size(); ++k)
        EXPECT_EQ(FPauses[k], static_cast<int>(k + 1) * 500);
    EXPECT_EQ(texte, QString());

    FPauses.clear();
    // LireFichierTexte goes through the same retry loop, so it records another 99 pauses before it
    // throws.
    EXPECT_THROW(LireFichierTexte(chemin), EErrEntreeSortie);
    EXPECT_EQ(FPauses.size(), 99u);
}

TEST_F(FichiersTexte, FichierDisparuPendantLAttenteRepondFaux)
{
    const QString chemin = Chemin("supprime.kvr");
    TSocketFichier socket(chemin);
    ASSERT_TRUE(socket.Liee());
    // The entry disappears during the second pause, so the next attempt finds no file.
    // ChargerTexte then returns false with empty text and stops waiting, which leaves only two
    // pauses recorded.
    FPendantPause = [&](int numero) {
        if (numero == 2)
            socket.Fermer();
    };
    QString texte = T("ancien");
    EXPECT_FALSE(ChargerTexte(chemin, texte));
    EXPECT_EQ(texte, QString());
    EXPECT_EQ(FPauses, (std::vector<int>{500, 1000}));
}

TEST_F(FichiersTexte, RangerTexteEcritEnAnsiEtRemplaceLeContenu)
{
    const QString chemin = Chemin("note.txt");
    RangerTexte(T("σ = 1 MPa ; côté\r\n"), chemin);
    // Text is stored as ANSI bytes: σ has no byte in the page and becomes "?", while ô and é take
    // one byte each.
    EXPECT_EQ(Lire(chemin), QByteArray("? = 1 MPa ; c\xF4t\xE9\r\n"));

    // Un contenu plus court remplace entièrement l'ancien.
    RangerTexte(T("é"), chemin);
    EXPECT_EQ(Lire(chemin), O({0xE9}));
    QString relu;
    EXPECT_TRUE(ChargerTexte(chemin, relu));
    EXPECT_EQ(relu, T("é"));

    // Empty text still leaves an existing file of length zero.
    RangerTexte(QString(), chemin);
    EXPECT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(Lire(chemin), QByteArray());

    // Aucun fichier temporaire ne reste à côté.
    EXPECT_EQ(QDir(FDossier.path()).entryList(QDir::Files), QStringList{T("note.txt")});
}

TEST_F(FichiersTexte, RangerTexteDansUnDossierAbsentLeveUneErreurQuiNommeLeFichier)
{
    // The parent folder does not exist; the error message must contain the full path, and no file
    // may be created.
    const QString chemin = Chemin("absent/note.txt");
    try {
        RangerTexte(T("x"), chemin);
        ADD_FAILURE() << "aucune erreur levée";
    } catch (const EErrEntreeSortie& e) {
        EXPECT_TRUE(e.Message().contains(chemin)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(chemin));
}

TEST_F(FichiersTexte, RangerTexteQuiEchoueLaisseLAncienContenu)
{
    // Le nom désigne un dossier : l'écriture échoue au renommage, le dossier
    // et ce qu'il contient restent.
    const QString chemin = Chemin("dossier.txt");
    ASSERT_TRUE(QDir().mkdir(chemin));
    Ecrire(chemin + T("/dedans"), QByteArray("garde"));
    EXPECT_THROW(RangerTexte(T("nouveau"), chemin), EErrEntreeSortie);
    EXPECT_EQ(Lire(chemin + T("/dedans")), QByteArray("garde"));
    // After the failure, no plain file remains in the temporary directory: neither the target nor
    // any leftover.
    EXPECT_EQ(QDir(FDossier.path()).entryList(QDir::Files), QStringList());
}

} // namespace

namespace {

TEST(PageAnsi, ChaqueCaractereSansOctetDevientUnPointDInterrogation)
{
    struct Cas {
        QString texte;
        QByteArray octets;
    };
    // Each character with no byte in the page becomes exactly one "?", including invisible
    // characters and a character outside the BMP. TexteVersAnsi and mode 'A' of EncoderTexte give
    // identical bytes. Since no input contains a literal "?", EncodableEnAnsi must be true exactly
    // when no "?" appears.
    const Cas cas[] = {
        {QStringLiteral("é€ Œ"), QByteArray("\xE9\x80\x20\x8C")},
        {QString(QChar(0x0081)), QByteArray("\x81")},
        // σ, l'espace insécable de largeur nulle et la marque d'ordre : un
        // « ? » chacun, aucun n'est effacé.
        {QStringLiteral("a\u03C3b\uFEFFc\u200Bd"), QByteArray("a?b?c?d")},
        // Une paire de substitution est un seul caractère.
        {QStringLiteral("x\U0001F600y"), QByteArray("x?y")},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(TexteVersAnsi(c.texte), c.octets) << c.texte.toStdString();
        EXPECT_EQ(EncoderTexte(c.texte, QLatin1Char('A')), c.octets);
        EXPECT_EQ(EncodableEnAnsi(c.texte), !c.octets.contains('?'));
    }
}

TEST(PageAnsi, LesDeuxCentCinquanteSixOctetsFontLAllerRetour)
{
    // AnsiVersTexte gives one character per byte, and every resulting character is reported as
    // encodable and returns to its original byte.
    QByteArray tous(256, '\0');
    for (int i = 0; i < 256; ++i)
        tous[i] = static_cast<char>(i);
    const QString texte = AnsiVersTexte(tous);
    EXPECT_EQ(texte.size(), 256);
    EXPECT_TRUE(EncodableEnAnsi(texte));
    EXPECT_EQ(TexteVersAnsi(texte), tous);
}

} // namespace
