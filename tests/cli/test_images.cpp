// kalvora-calc --png : une image PNG du dessin par calcul, nommée d'après le
// fichier de contours ou l'onglet ; noms sûrs et uniques, taille, case « ne
// pas dessiner les contraintes », erreurs d'usage et d'écriture.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// A 1 m square centred on the origin, one corner per line with LF endings, written to .coo files
// or fed on standard input.
const QByteArray Carre = "-0.5 -0.5\n-0.5 0.5\n0.5 0.5\n0.5 -0.5\n";
// The same corners with CRLF endings and no final line break, because Document puts its own
// delimiter right after the last corner.
const QString CarreCRLF = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

// En-tête d'une image PNG : le dessin lui-même est vérifié pixel par pixel
// par les tests de kalvora_dessin ; ici, ce que le programme en a écrit.
struct TEntetePng {
    // Stays false unless the size, signature and IHDR checks in EntetePng all pass; the other
    // fields then keep their defaults.
    bool valide = false;
    QSize taille;
    int profondeur = 0;
    int typeCouleur = 0; // 2 : RVB, 6 : RVB et alpha ; 0 et 4 : gris
};

// A missing or unreadable file gives an empty array, which EntetePng reports as not valid.
QByteArray Octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads IHDR at the fixed offsets of the PNG standard: type at 12, width at 16, height at 20, bit
// depth at 24 and colour type at 25. The 33-byte minimum is the 8-byte signature plus length,
// type, 13 data bytes and CRC.
TEntetePng EntetePng(const QString& chemin)
{
    const QByteArray o = Octets(chemin);
    TEntetePng e;
    if (o.size() < 33 || !o.startsWith("\x89PNG\r\n\x1a\n") || o.mid(12, 4) != "IHDR")
        return e;
    // Big-endian 32-bit read. Each byte goes through quint8 first, so a char of 0x80 or more is
    // not sign-extended before the shift. Bytes 00 00 02 26 give 550.
    const auto u32 = [&o](int i) {
        return (quint32(quint8(o[i])) << 24) | (quint32(quint8(o[i + 1])) << 16) |
               (quint32(quint8(o[i + 2])) << 8) | quint32(quint8(o[i + 3]));
    };
    e.valide = true;
    e.taille = QSize(int(u32(16)), int(u32(20)));
    e.profondeur = quint8(o[24]);
    e.typeCouleur = quint8(o[25]);
    return e;
}

// Un document au format des fichiers : en-tête, corps 5_3, un bloc par
// onglet (nom, charges) sur le carré.
QByteArray Document(const QList<QPair<QString, QString>>& onglets, bool utf8 = false)
{
    // The text is built in Unicode and only encoded at the end, so accented tab names go through
    // the same encoding as the rest.
    const QString a = QStringLiteral("< délimstr A >\r\n");
    const QString b = QStringLiteral("< délimstr B >\r\n");
    QString t = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210\r\ncomments=essai\r\n\r\n5_3\r\n")
                + a + a + a + a;
    // Each tab block is its name, the square between two a delimiters, then five values of which
    // only the third, My, varies. Tabs therefore share the section and differ only by name and My.
    for (const auto& [nom, My] : onglets)
        t += b + nom + QStringLiteral("\r\n\r\n\r\nR\r\n") + a + CarreCRLF + a
             + QStringLiteral("100\r\n0\r\n") + My + QStringLiteral("\r\n100\r\n0.001\r\n") + b;
    // With utf8 the bytes are UTF-8 behind a byte order mark. Otherwise they are Windows-1252,
    // which holds é in one byte but has no combining accent, so the normalisation test passes
    // true.
    return utf8 ? QByteArray("\xEF\xBB\xBF") + t.toUtf8()
                : QTextCodec::codecForName("Windows-1252")->fromUnicode(t);
}

class ImagesCli : public ::testing::Test {
protected:
    QTemporaryDir FDossier;

    // A failed open only counts as a failed expectation; the path is returned all the same.
    QString Fichier(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = FDossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    QString Chemin(const QString& nom) const { return FDossier.filePath(nom); }
    // Lists every entry, hidden and system ones included but not . and .., sorted by name. A
    // missing folder gives an empty list, so stray or leftover files show up in the comparisons.
    static QStringList Fichiers(const QString& dossier)
    {
        return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }
};

// The image takes the base name of the contours file, with its spaces kept and .coo replaced by
// .png, at the default size of 550 × 450.
TEST_F(ImagesCli, CooUneImageNommeeDApresLeFichier)
{
    const QString coo = Fichier(QStringLiteral("semelle S1.coo"), Carre);
    const QString png = Chemin(QStringLiteral("images"));
    const TResultatCli r = LancerCli({"--coo", coo, "--N", "100", "--My", "5", "--png", png});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
    // La sortie est celle d'un calcul sans image.
    EXPECT_EQ(r.sortie, LancerCli({"--coo", coo, "--N", "100", "--My", "5"}).sortie);
    EXPECT_EQ(Fichiers(png), QStringList{QStringLiteral("semelle S1.png")});

    const TEntetePng e = EntetePng(png + QStringLiteral("/semelle S1.png"));
    ASSERT_TRUE(e.valide);
    EXPECT_EQ(e.taille, QSize(550, 450));
    // En couleur.
    EXPECT_TRUE(e.typeCouleur == 2 || e.typeCouleur == 6) << e.typeCouleur;

    // Le même calcul redonne la même image ; une autre charge, une autre.
    const QString png2 = Chemin(QStringLiteral("images2"));
    // The same inputs written to a second folder must give byte-identical files, while My = 20
    // instead of 5 must give different bytes.
    EXPECT_EQ(LancerCli({"--coo", coo, "--N", "100", "--My", "5", "--png", png2}).code, 0);
    EXPECT_EQ(Octets(png2 + QStringLiteral("/semelle S1.png")), Octets(png + QStringLiteral("/semelle S1.png")));
    const QString png3 = Chemin(QStringLiteral("images3"));
    EXPECT_EQ(LancerCli({"--coo", coo, "--N", "100", "--My", "20", "--png", png3}).code, 0);
    EXPECT_NE(Octets(png3 + QStringLiteral("/semelle S1.png")), Octets(png + QStringLiteral("/semelle S1.png")));
}

TEST_F(ImagesCli, TailleEtSansContraintes)
{
    const QString coo = Fichier(QStringLiteral("carre.coo"), Carre);
    // Runs one calculation into its own folder and returns where carre.png should be. Codes 0 and
    // 1 are both accepted, because My = 80 has no solution yet still yields an image.
    const auto image = [&](const QString& dossier, const QString& My, const QStringList& options) {
        const QString png = Chemin(dossier);
        const TResultatCli r =
            LancerCli(QStringList{"--coo", coo, "--N", "100", "--My", My, "--png", png} + options);
        EXPECT_LE(r.code, 1) << r.erreurs.toStdString();
        return png + QStringLiteral("/carre.png");
    };
    // An upper-case X is accepted, and 1x5000 shows that 5000 is still allowed, while
    // ErreursDUsage refuses 5001.
    const QString petite = image(QStringLiteral("petite"), QStringLiteral("5"), {"--taille", "300X200"});
    EXPECT_EQ(EntetePng(petite).taille, QSize(300, 200));
    EXPECT_EQ(EntetePng(image(QStringLiteral("haute"), QStringLiteral("5"), {"--taille", "1x5000"})).taille,
              QSize(1, 5000));

    // Après un calcul réussi, la case « ne pas dessiner les contraintes »
    // change l'image ; sans solution, il n'y a rien qu'elle retire.
    const QString avec = image(QStringLiteral("avec"), QStringLiteral("5"), {});
    const QString sans = image(QStringLiteral("sans"), QStringLiteral("5"), {"--sans-contraintes"});
    // With a solution, hiding the stresses changes the bytes. With My = 80 there is no solution,
    // so both runs must give the same file.
    EXPECT_NE(Octets(avec), Octets(sans));
    EXPECT_TRUE(EntetePng(sans).valide);
    const QString horsAvec = image(QStringLiteral("horsAvec"), QStringLiteral("80"), {});
    const QString horsSans = image(QStringLiteral("horsSans"), QStringLiteral("80"), {"--sans-contraintes"});
    EXPECT_TRUE(EntetePng(horsAvec).valide);
    EXPECT_EQ(Octets(horsAvec), Octets(horsSans));
}

TEST_F(ImagesCli, EntreeStandard)
{
    const QString png = Chemin(QStringLiteral("stdin"));
    // The contours come from standard input, passed as the second argument of LancerCli. With no
    // file name to follow, the image is called contours.png.
    const TResultatCli r = LancerCli({"--coo", "-", "--N", "100", "--My", "80", "--png", png}, Carre);
    EXPECT_EQ(Fichiers(png), QStringList{QStringLiteral("contours.png")});
    // Charge hors de la section : pas de solution, mais l'image montre la
    // section.
    EXPECT_EQ(r.code, 1);
}

// Each bad option runs twice: once after contour arguments and once after a document. Every run
// must give code 2, the expected text, an empty standard output and no image folder, so the
// options are checked before any calculation or folder creation.
TEST_F(ImagesCli, ErreursDUsage)
{
    const QString coo = Fichier(QStringLiteral("carre.coo"), Carre);
    const QString unFichier = Fichier(QStringLiteral("pas-un-dossier"), "x");
    const QString doc = Fichier(QStringLiteral("doc.KVR"), Document({{QStringLiteral("A"), QStringLiteral("5")}}));
    const QString png = Chemin(QStringLiteral("png"));
    struct Cas {
        QStringList options;
        const char* message;
    };
    // The refused sizes are a zero side, a missing side, a side above 5000, three parts, a sign
    // and a decimal point. The other cases are --taille or --sans-contraintes without --png, a
    // file path, an empty path and a repeated --png.
    const Cas cas[] = {
        {{"--png", png, "--taille", "0x10"}, "--taille : « 0x10 » n'est pas une taille LxH"},
        {{"--png", png, "--taille", "550"}, "--taille : « 550 »"},
        {{"--png", png, "--taille", "550x"}, "--taille : « 550x »"},
        {{"--png", png, "--taille", "5001x10"}, "--taille : « 5001x10 »"},
        {{"--png", png, "--taille", "10x10x10"}, "--taille : « 10x10x10 »"},
        {{"--png", png, "--taille", "-5x10"}, "--taille : « -5x10 »"},
        {{"--png", png, "--taille", "5.5x10"}, "--taille : « 5.5x10 »"},
        {{"--taille", "300x200"}, "l'option --taille demande --png DOSSIER"},
        {{"--sans-contraintes"}, "l'option --sans-contraintes demande --png DOSSIER"},
        {{"--png", unFichier}, "n'est pas un dossier"},
        {{"--png", ""}, "--png : nom de dossier vide"},
        {{"--png", png, "--png", png}, "l'option --png est donnée plusieurs fois"},
    };
    for (const QStringList& debut : {QStringList{"--coo", coo, "--N", "100", "--My", "5"}, QStringList{doc}}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE((debut.first() + QLatin1Char(' ') + c.options.join(QLatin1Char(' '))).toStdString());
            const TResultatCli r = LancerCli(debut + c.options);
            EXPECT_EQ(r.code, 2);
            EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message))) << r.erreurs.toStdString();
            // Rien n'est calculé ni écrit, pas même le dossier.
            EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
            EXPECT_FALSE(QFileInfo::exists(png));
        }
    }
    // Entrée introuvable : refusée sans laisser de dossier d'images vide.
    for (const QStringList& args : {QStringList{"--coo", Chemin(QStringLiteral("absent.coo")), "--N", "1", "--png", png},
                                    QStringList{Chemin(QStringLiteral("absent.KVR")), "--png", png}}) {
        // A missing .coo or .KVR input is a usage error too, and the image folder must not have
        // been created by then.
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(LancerCli(args).code, 2);
        EXPECT_FALSE(QFileInfo::exists(png));
    }
    // --png sans valeur : le message le dit.
    const TResultatCli r = LancerCli({"--coo", coo, "--N", "100", "--png"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("valeur manquante après --png"))) << r.erreurs.toStdString();
}

TEST_F(ImagesCli, DocumentUneImageParOnglet)
{
    // Dossier à créer, sur deux niveaux ; --png avant le document.
    const QString doc = Fichier(QStringLiteral("doc.KVR"),
                                Document({{QStringLiteral("Dans le tiers"), QStringLiteral("5")},
                                          {QStringLiteral("Hors de la section"), QStringLiteral("80")}}));
    const QString png = Chemin(QStringLiteral("sorties/images"));
    // --png comes before the document and --taille after it, so options are read in any order. The
    // two-level folder sorties/images does not exist yet.
    const TResultatCli r = LancerCli({"--png", png, doc, "--taille", "400x300"});
    // Code 1 because the second tab, with My = 80, has no solution; its image is written all the
    // same.
    EXPECT_EQ(r.code, 1) << r.erreurs.toStdString();
    EXPECT_EQ(Fichiers(png), (QStringList{QStringLiteral("Dans le tiers.png"),
                                          QStringLiteral("Hors de la section.png")}));
    for (const QString& nom : Fichiers(png))
        EXPECT_EQ(EntetePng(png + QLatin1Char('/') + nom).taille, QSize(400, 300)) << nom.toStdString();
    // La sortie texte n'en change pas.
    EXPECT_EQ(r.sortie, LancerCli({doc}).sortie);
}

TEST_F(ImagesCli, NomsSursEtUniques)
{
    struct Cas {
        QString onglet;
        QString fichier;
    };
    // Tabs are written in this order, so each expected name also depends on the names before it.
    // The second S1 becomes S1 (2), s1 becomes s1 (3) because names are compared without case, and
    // S1 (2) becomes S1 (2) (2) since S1 (2).png is already taken. Separators, control characters
    // and the characters Windows refuses turn into _. Names starting with a dot or equal to a
    // Windows device name start with _. Trailing dots and spaces go, and a blank name becomes
    // calcul.
    const Cas cas[] = {
        {QStringLiteral("S1"), QStringLiteral("S1.png")},
        {QStringLiteral("S1"), QStringLiteral("S1 (2).png")},
        // Un système de fichiers sans casse les confondrait.
        {QStringLiteral("s1"), QStringLiteral("s1 (3).png")},
        {QStringLiteral("S1 (2)"), QStringLiteral("S1 (2) (2).png")},
        {QStringLiteral("../../dehors"), QStringLiteral("____dehors.png")},
        {QStringLiteral(".."), QStringLiteral("_.png")},
        {QStringLiteral("a/b\\c"), QStringLiteral("a_b_c.png")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd.png")},
        {QStringLiteral(".cache"), QStringLiteral("_cache.png")},
        {QStringLiteral("fin. "), QStringLiteral("fin.png")},
        {QStringLiteral("tab\tcr\x01"), QStringLiteral("tab_cr_.png")},
        {QStringLiteral("x:y*z?\"<>|"), QStringLiteral("x_y_z_____.png")},
        {QStringLiteral("CON"), QStringLiteral("_CON.png")},
        {QStringLiteral("COM0"), QStringLiteral("_COM0.png")},
        {QStringLiteral("lpt\u00B9"), QStringLiteral("_lpt\u00B9.png")},
        {QStringLiteral("CONIN$"), QStringLiteral("_CONIN$.png")},

        {QStringLiteral("   "), QStringLiteral("calcul.png")},
        {QStringLiteral("Vent 45° é"), QStringLiteral("Vent 45° é.png")},
        {QStringLiteral("1.5 m"), QStringLiteral("1.5 m.png")},
    };
    QList<QPair<QString, QString>> onglets;
    QStringList attendus;
    for (const Cas& c : cas) {
        onglets.append({c.onglet, QStringLiteral("5")});
        attendus.append(c.fichier);
    }
    const QString doc = Fichier(QStringLiteral("doc.KVR"), Document(onglets));
    const QString png = Chemin(QStringLiteral("a/b"));
    const TResultatCli r = LancerCli({doc, "--png", png});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    attendus.sort();
    QStringList ecrits = Fichiers(png);
    ecrits.sort();
    EXPECT_EQ(ecrits, attendus);
    // Rien hors du dossier choisi.
    EXPECT_EQ(Fichiers(FDossier.path()), (QStringList{QStringLiteral("a"), QStringLiteral("doc.KVR")}));
    EXPECT_EQ(Fichiers(Chemin(QStringLiteral("a"))), QStringList{QStringLiteral("b")});
}

// « é » en un caractère puis en e + accent combinant (possible dans un
// document en UTF-8) : le même fichier sur certains systèmes, donc deux noms.
TEST_F(ImagesCli, NomsEgauxApresNormalisationNeSEcrasentPas)
{
    // utf8 is needed because the second name holds U+0301, which Windows-1252 cannot carry.
    const QString doc = Fichier(QStringLiteral("doc.KVR"),
                                Document({{QStringLiteral("Pile \u00E9"), QStringLiteral("5")},
                                          {QStringLiteral("Pile e\u0301"), QStringLiteral("5")}},
                                         true));
    const QString png = Chemin(QStringLiteral("png"));
    const TResultatCli r = LancerCli({doc, "--png", png});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    QStringList ecrits = Fichiers(png);
    ecrits.sort();
    // The precomposed name, first in the document, keeps its plain name. The decomposed one is
    // equal after normalisation, so it gets (2) while keeping its own code points.
    EXPECT_EQ(ecrits, (QStringList{QStringLiteral("Pile e\u0301 (2).png"), QStringLiteral("Pile \u00E9.png")}));
}

TEST_F(ImagesCli, LongNomCoupeSansDepasserLaLimiteDuSysteme)
{
    // 300 é make 600 bytes in UTF-8, above the 255-byte limit checked below; long2 only adds an x
    // after them.
    const QString long1 = QString(300, QChar(0x00E9));  // é : deux octets en UTF-8
    const QString long2 = long1 + QStringLiteral("x"); // même début
    const QString doc = Fichier(QStringLiteral("doc.KVR"),
                                Document({{long1, QStringLiteral("5")}, {long2, QStringLiteral("5")}}));
    const QString png = Chemin(QStringLiteral("png"));
    const TResultatCli r = LancerCli({doc, "--png", png});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QStringList ecrits = Fichiers(png);
    ASSERT_EQ(ecrits.size(), 2);
    for (const QString& nom : ecrits)
        EXPECT_LE(nom.toUtf8().size(), 255);
    // Both names are cut to 100 é, which is 200 bytes: 204 with .png and 208 with (2).png. Cut the
    // same way, long2 collides with long1 and takes the second number.
    EXPECT_TRUE(ecrits.contains(QString(100, QChar(0x00E9)) + QStringLiteral(".png")));
    EXPECT_TRUE(ecrits.contains(QString(100, QChar(0x00E9)) + QStringLiteral(" (2).png")));
}

// A symbolic link named carre.png points at another file. The program refuses it with code 2 but
// still prints the calculation; the target keeps its bytes and the link stays in place.
TEST_F(ImagesCli, LienPlanteALaPlaceDeLImage)
{
    // Un lien symbolique du nom de l'image ne fait pas écrire ailleurs.
    const QString coo = Fichier(QStringLiteral("carre.coo"), Carre);
    const QString cible = Fichier(QStringLiteral("precieux.txt"), "à garder");
    const QString png = Chemin(QStringLiteral("png"));
    ASSERT_TRUE(QDir().mkpath(png));
    ASSERT_TRUE(QFile::link(cible, png + QStringLiteral("/carre.png")));
    const TResultatCli r = LancerCli({"--coo", coo, "--N", "100", "--My", "5", "--png", png});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("n'est pas un fichier ordinaire"))) << r.erreurs.toStdString();
    // Le calcul est tout de même écrit.
    EXPECT_TRUE(r.sortie.startsWith(QStringLiteral("Solution trouvée en ")));
    QFile f(cible);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("à garder"));
    EXPECT_TRUE(QFileInfo(png + QStringLiteral("/carre.png")).isSymLink());
}

// A regular file already named carre.png is replaced by a valid PNG with code 0, and no other file
// is left beside it.
TEST_F(ImagesCli, UneImageExistanteEstRemplacee)
{
    const QString coo = Fichier(QStringLiteral("carre.coo"), Carre);
    const QString png = Chemin(QStringLiteral("png"));
    ASSERT_TRUE(QDir().mkpath(png));
    Fichier(QStringLiteral("png/carre.png"), "ancienne");
    const TResultatCli r = LancerCli({"--coo", coo, "--N", "100", "--My", "5", "--png", png});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(EntetePng(png + QStringLiteral("/carre.png")).valide);
    EXPECT_EQ(Fichiers(png), QStringList{QStringLiteral("carre.png")});
}

} // namespace
