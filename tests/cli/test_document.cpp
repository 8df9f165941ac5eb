// kalvora-calc DOCUMENT.KVR : lecture d'un document, calcul de chaque onglet,
// notes et lignes d'état ou JSON, réenregistrement, calculs illisibles et
// codes de sortie. Les documents d'exemple doivent s'ouvrir et se résoudre.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// First line of every hand-made document. Saved copies are compared with it byte for byte.
const QString Signature = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210");
// CRLF square with no final line end, so Corps appends the next A delimiter directly after the
// last coordinate.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

// One tab of a document. N, Mx and My are kept as text so a test can write something unreadable,
// such as "cent".
struct TOnglet {
    QString nom;
    QString repere;
    QString coo;
    QString N;
    QString Mx;
    QString My;
};

// Le corps 5_3 d'un document écrit à la main dans le format des fichiers :
// un bloc par onglet (délimiteurs libres dans ces textes d'essai).
QString Corps(const QList<TOnglet>& onglets, const QString& memo = QString())
{
    const QString a = QStringLiteral("< délimstr A >\r\n");
    const QString b = QStringLiteral("< délimstr B >\r\n");
    QString t = QStringLiteral("5_3\r\n") + a + memo + a + a + a;
    for (const TOnglet& o : onglets) {
        t += b + o.nom + QStringLiteral("\r\n\r\n\r\n") + o.repere + QStringLiteral("\r\n") + a + o.coo
             + a + o.N + QStringLiteral("\r\n") + o.Mx + QStringLiteral("\r\n") + o.My
             + QStringLiteral("\r\n100\r\n0.001\r\n") + b;
    }
    return t;
}

// Header line, a comments property line, a blank line, then the body. commentaire lets a test put
// an arbitrary character into the properties.
QString TexteDocument(const QList<TOnglet>& onglets, const QString& memo = QString(),
                      const QString& commentaire = QStringLiteral("essai"))
{
    return Signature + QStringLiteral("\r\ncomments=") + commentaire + QStringLiteral("\r\n\r\n")
           + Corps(onglets, memo);
}

QByteArray EnAnsi(const QString& texte)
{
    return QTextCodec::codecForName("Windows-1252")->fromUnicode(texte);
}

QByteArray EnUtf8(const QString& texte)
{
    // Prefixes the UTF-8 byte-order mark, so the file holds characters that Windows-1252 cannot
    // encode.
    return "\xEF\xBB\xBF" + texte.toUtf8();
}

// Le document entier, en-tête compris, en Windows-1252 comme l'écrit le
// programme.
QByteArray Document(const QList<TOnglet>& onglets, const QString& memo = QString())
{
    // Bytes of a document in the form the tests expect the program to save. They serve as the
    // reference for byte-for-byte comparisons of saved copies.
    return EnAnsi(TexteDocument(onglets, memo));
}

QString DossierExemples()
{
    // The examples directory, two levels above KALVORA_DONNEES_TEST.
    return QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST) + QStringLiteral("/../../examples"));
}

// Per-test temporary directory plus helpers to write input files and read back saved ones.
class ModeDocument : public ::testing::Test {
protected:
    QTemporaryDir FDossier;

    QString Fichier(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = FDossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    // Returns an empty array when the file cannot be opened. A target that was never written
    // therefore compares unequal to any non-empty expected bytes.
    static QByteArray Octets(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// My 5 gives e = 0.05 m, inside the middle third (60 X + 100). My 30 gives e = 0.3 m, outside it
// (555.6 X + 55.56), so one note shows full and one partial compression.
TEST_F(ModeDocument, NoteDeChaqueOngletPuisSaLigneDEtat)
{
    const QString doc = Fichier(QStringLiteral("deux.KVR"),
                                Document({{"Dans le tiers", "Semelle S1", Carre, "100", "0", "5"},
                                          {"Hors du tiers", "Semelle S2", Carre, "100", "0", "30"}}));
    const TResultatCli r = LancerCli({doc});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
    EXPECT_FALSE(r.sortie.contains(QLatin1Char('\r')));

    // Deux notes, chacune suivie de sa ligne d'état, séparées par une ligne
    // vide, dans l'ordre des onglets.
    const QStringList notes = r.sortie.split(
        QStringLiteral("\nCALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE\n"));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].startsWith(QStringLiteral(
        "CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE\n"
        "SANS RESISTANCE A LA TRACTION\n\n"
        "Référence de la page : Dans le tiers\n"
        "Repère de l'élément étudié : Semelle S1\n")));
    EXPECT_TRUE(notes[0].contains(QStringLiteral("\n 60 * X + 0 * Y + 100 = 0\n")));
    EXPECT_TRUE(notes[0].contains(QStringLiteral("\n        0.500         -0.500          0.130\n")));
    // The blank separator line is consumed by the split's leading "\n". Each piece therefore ends
    // with its status line and that line's own line end.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nSolution trouvée en \\d+ itérations\\n$"))
                    .match(notes[0]).hasMatch())
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].contains(QStringLiteral("Référence de la page : Hors du tiers\n")));
    EXPECT_TRUE(notes[1].contains(QStringLiteral("\n 555.6 * X + 0 * Y + 55.56 = 0\n")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nSolution trouvée en \\d+ itérations\\n$"))
                    .match(notes[1]).hasMatch());
}

TEST_F(ModeDocument, JsonUnObjetParCalculDansLOrdreDesOnglets)
{
    const QString doc = Fichier(QStringLiteral("json.KVR"),
                                Document({{"Premier", "Repère é", Carre, "100", "0", "5"},
                                          {"Hors", "R2", Carre, "100", "0", "80"}}));
    const TResultatCli r = LancerCli({doc, QStringLiteral("--json")});
    // The second tab, with My 80 (e = 0.8 m), has no solution. One unsolved tab is enough for exit
    // code 1, even though the first one solved.
    EXPECT_EQ(r.code, 1);
    QJsonParseError erreur{};
    const QJsonDocument json = QJsonDocument::fromJson(r.sortie.toUtf8(), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << r.sortie.toStdString();
    const QJsonArray calculs = json.object().value(QStringLiteral("calculs")).toArray();
    ASSERT_EQ(calculs.size(), 2);

    const QJsonObject c0 = calculs[0].toObject();
    EXPECT_EQ(c0.value(QStringLiteral("nomtab")).toString(), QStringLiteral("Premier"));
    // The accented reference, read from Windows-1252, must come out intact in the UTF-8 JSON.
    EXPECT_EQ(c0.value(QStringLiteral("repere")).toString(), QStringLiteral("Repère é"));
    EXPECT_TRUE(c0.value(QStringLiteral("calcul_ok")).toBool());
    EXPECT_TRUE(c0.value(QStringLiteral("statut")).toString().startsWith(QStringLiteral("Solution trouvée en ")));
    EXPECT_NEAR(c0.value(QStringLiteral("axe")).toObject().value(QStringLiteral("a")).toDouble(), 60, 0.01);
    // La plus grande contrainte est en MPa, comme dans la liste.
    EXPECT_NEAR(c0.value(QStringLiteral("ctrmax")).toDouble(), 0.130, 0.0005);
    EXPECT_NEAR(c0.value(QStringLiteral("cm")).toObject().value(QStringLiteral("sxy")).toDouble(), 1, 1e-9);
    EXPECT_EQ(c0.value(QStringLiteral("contours")).toArray().size(), 1);

    const QJsonObject c1 = calculs[1].toObject();
    EXPECT_EQ(c1.value(QStringLiteral("nomtab")).toString(), QStringLiteral("Hors"));
    EXPECT_EQ(c1.value(QStringLiteral("statut")).toString(), QStringLiteral("PAS DE SOLUTION"));
    EXPECT_FALSE(c1.value(QStringLiteral("calcul_ok")).toBool());
    EXPECT_FALSE(c1.value(QStringLiteral("exc_ok")).toBool());
    // exc_x = 80 / 100 = 0.8 m, outside the half-width of 0.5 m.
    EXPECT_DOUBLE_EQ(c1.value(QStringLiteral("exc_x")).toDouble(), 0.8);
}

TEST_F(ModeDocument, CalculsSansSolutionOuSansContour)
{
    const QString doc = Fichier(QStringLiteral("mix.KVR"),
                                Document({{"Bon", "r", Carre, "100", "0", "5"},
                                          {"Vide", "r", "; rien que des commentaires", "100", "0", "5"},
                                          {"Hors", "r", Carre, "100", "0", "80"}}));
    const TResultatCli r = LancerCli({doc});
    EXPECT_EQ(r.code, 1);
    const QStringList lignes = r.sortie.split(QLatin1Char('\n'));
    // Finds the tab's page reference line, then the next title line (or the end of output), and
    // steps back over blank lines. It never goes below the page reference line, so an empty status
    // cannot pick up the previous tab's status line.
    const auto statutApres = [&](const QString& onglet) {
        // La ligne d'état est la dernière ligne non vide avant la note
        // suivante.
        qsizetype i = lignes.indexOf(QStringLiteral("Référence de la page : ") + onglet);
        // A missing tab returns a marker string, so the expectation prints a readable value
        // instead of indexing out of range.
        if (i < 0)
            return QStringLiteral("<onglet absent>");
        qsizetype fin = lignes.indexOf(QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE"), i);
        if (fin < 0)
            fin = lignes.size();
        while (fin > i && lignes[fin - 1].isEmpty())
            --fin;
        return lignes[fin - 1];
    };
    EXPECT_TRUE(statutApres(QStringLiteral("Bon")).startsWith(QStringLiteral("Solution trouvée en ")));
    EXPECT_EQ(statutApres(QStringLiteral("Hors")), QStringLiteral("PAS DE SOLUTION"));
    // Sans contour, rien n'est calculé : la ligne d'état reste vide (et ne
    // reprend pas celle de « Bon ») et l'erreur standard le dit.
    EXPECT_FALSE(statutApres(QStringLiteral("Vide")).startsWith(QStringLiteral("Solution trouvée")));
    // The tab without contours is named on standard error, with its name in French quotes.
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("aucun contour dans l'onglet « Vide »")))
        << r.erreurs.toStdString();

    // En JSON, le statut est la ligne d'état de la fenêtre telle quelle, le
    // même que celui de --coo --json sur les mêmes contours.
    const TResultatCli j = LancerCli({doc, QStringLiteral("--json")});
    EXPECT_EQ(j.code, 1);
    const QJsonArray calculs =
        QJsonDocument::fromJson(j.sortie.toUtf8()).object().value(QStringLiteral("calculs")).toArray();
    // The tab without contours still has its JSON entry, so all three tabs appear in order and the
    // middle one is index 1.
    ASSERT_EQ(calculs.size(), 3) << j.sortie.toStdString();
    const QJsonObject vide = calculs[1].toObject();
    ASSERT_EQ(vide.value(QStringLiteral("nomtab")).toString(), QStringLiteral("Vide"));
    // Same comment-only contours through --coo --json. In JSON mode an object is written even
    // without contours, which the ASSERT on "statut" requires.
    const TResultatCli coo = LancerCli({QStringLiteral("--coo"), QStringLiteral("-"), QStringLiteral("--N"),
                                        QStringLiteral("100"), QStringLiteral("--My"), QStringLiteral("5"),
                                        QStringLiteral("--json")},
                                       "; rien que des commentaires");
    const QJsonObject seul = QJsonDocument::fromJson(coo.sortie.toUtf8()).object();
    ASSERT_TRUE(seul.contains(QStringLiteral("statut"))) << coo.sortie.toStdString();
    EXPECT_EQ(vide.value(QStringLiteral("statut")).toString(), seul.value(QStringLiteral("statut")).toString());
    // The shared status is the empty string, and section_ok is false.
    EXPECT_EQ(vide.value(QStringLiteral("statut")).toString(), QString());
    EXPECT_FALSE(vide.value(QStringLiteral("section_ok")).toBool());
}

TEST_F(ModeDocument, CalculIllisibleNommeGardeTelQuelEtCode2)
{
    // The middle tab holds "cent" where N should be a number. The tabs before and after it are
    // valid.
    QList<TOnglet> onglets = {{"Avant", "r", Carre, "100", "0", "5"},
                              {"Abîmé", "r", Carre, "cent", "0", "5"},
                              {"Après", "r", Carre, "100", "0", "30"}};
    const QByteArray octets = Document(onglets);
    const QString doc = Fichier(QStringLiteral("abime.KVR"), octets);
    const TResultatCli r = LancerCli({doc});
    // Un calcul illisible n'est ni une solution ni une absence de solution.
    EXPECT_EQ(r.code, 2);
    // The message names the tab and, in the text that follows, the unreadable value "cent".
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("calcul illisible, ni calculé ni perdu (gardé tel quel) : « Abîmé » (")))
        << r.erreurs.toStdString();
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("cent")));
    EXPECT_FALSE(r.erreurs.contains(QStringLiteral("ne contient aucun calcul")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Référence de la page : Avant\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Référence de la page : Après\n")));
    // The unreadable tab gets no note at all.
    EXPECT_FALSE(r.sortie.contains(QStringLiteral("Abîmé")));

    // L'enregistrement garde le calcul illisible tel quel : le document,
    // déjà dans la forme du programme, revient octet pour octet.
    const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
    // Saving runs the same calculations, so standard output is identical. Exit code 2 still
    // signals the unreadable tab.
    const TResultatCli e = LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible});
    EXPECT_EQ(e.code, 2);
    EXPECT_TRUE(e.erreurs.contains(QStringLiteral("« Abîmé »")));
    EXPECT_EQ(e.sortie, r.sortie);
    EXPECT_EQ(Octets(cible), octets);

    const TResultatCli j = LancerCli({doc, QStringLiteral("--json")});
    EXPECT_EQ(j.code, 2);
    const QJsonArray calculs =
        QJsonDocument::fromJson(j.sortie.toUtf8()).object().value(QStringLiteral("calculs")).toArray();
    // Only the two readable tabs appear in JSON; the unreadable one is left out rather than given
    // an entry.
    ASSERT_EQ(calculs.size(), 2) << j.sortie.toStdString();
    EXPECT_EQ(calculs[0].toObject().value(QStringLiteral("nomtab")).toString(), QStringLiteral("Avant"));
    EXPECT_TRUE(calculs[0].toObject().value(QStringLiteral("calcul_ok")).toBool());
    EXPECT_EQ(calculs[1].toObject().value(QStringLiteral("nomtab")).toString(), QStringLiteral("Après"));

    // Seul calcul du document, illisible : le message le nomme, et ne dit
    // pas que le document n'a aucun calcul.
    const QString seul = Fichier(QStringLiteral("seul.KVR"), Document({onglets[1]}));
    const TResultatCli s = LancerCli({seul});
    EXPECT_EQ(s.code, 2);
    EXPECT_TRUE(s.erreurs.contains(QStringLiteral("« Abîmé »")));
    EXPECT_FALSE(s.erreurs.contains(QStringLiteral("ne contient aucun calcul")));
}

TEST_F(ModeDocument, ExempleAbimeCode2EnNommantChaqueCalcul)
{
    // L'exemple livré, cinq octets changés : un délimiteur de tête, un
    // moment, un commentaire de coordonnées, le mémo, une précision.
    QByteArray o = Octets(QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/semelle_biaxiale.KVR"));
    ASSERT_FALSE(o.isEmpty());
    // Finds occurrence number n (0 for the first) of motif, encoded as Windows-1252, by searching
    // n + 1 times from just past each previous hit. It then XORs the byte at offset decalage from
    // the match with masque.
    auto inverser = [&o](const char* motif, int n, int decalage, char masque) {
        const QByteArray m = EnAnsi(QString::fromUtf8(motif));
        qsizetype p = -1;
        for (int i = 0; i <= n; ++i)
            p = o.indexOf(m, p + 1);
        ASSERT_GE(p, 0) << motif;
        o[p + decalage] = static_cast<char>(o[p + decalage] ^ masque);
    };
    inverser("< délimstr B >", 2, 3, 0x02);
    inverser("\r\n-60\r\n", 0, 3, 0x40);
    inverser("angle nord-est", 1, 2, 0x02);
    inverser("Comparer", 0, 1, 0x02);
    inverser("\r\n0.001\r\n", 2, 4, 0x40);
    const QString doc = Fichier(QStringLiteral("abime.KVR"), o);
    const TResultatCli r = LancerCli({doc});
    EXPECT_EQ(r.code, 2);
    // Each of the three tab names must appear on standard error.
    for (const char* nom : {"« Tiers central »", "« Hors tiers central »", "« Hors tiers, un axe »"})
        EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(nom))) << nom << "\n" << r.erreurs.toStdString();
    EXPECT_FALSE(r.erreurs.contains(QStringLiteral("ne contient aucun calcul")));
    const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
    // Saving is still allowed, with exit code 2, and the altered bytes must come back unchanged.
    EXPECT_EQ(LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible}).code, 2);
    // Rien ne se perd : seul le mémo est réécrit, et il l'est à l'identique.
    EXPECT_EQ(Octets(cible), o);
}

TEST_F(ModeDocument, EnregistrerSousRecopieEnVersionCourante)
{
    // The number texts "250.5", "-12" and "1E-6" must survive saving exactly as written. A
    // reformatted value would break the byte comparison below.
    const QByteArray octets = Document({{"A", "Mur", Carre, "250.5", "-12", "1E-6"}},
                                       QStringLiteral("Mémo de l'étude"));
    const QString doc = Fichier(QStringLiteral("doc.KVR"), octets);
    const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
    // --json and --enregistrer-sous can be combined in one run.
    const TResultatCli r = LancerCli({doc, QStringLiteral("--json"), QStringLiteral("--enregistrer-sous"), cible});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    // Un document déjà écrit dans la forme du programme revient octet pour
    // octet.
    EXPECT_EQ(Octets(cible), octets);

    // Un corps 4_3 (calculs sans bloc englobant) est réécrit en 5_3.
    const QByteArray ancien = QTextCodec::codecForName("Windows-1252")->fromUnicode(
        Signature + QStringLiteral("\r\n\r\n4_3\r\n< délimstr A >\r\nmémo\r\n< délimstr A >\r\n"
                                   "< délimstr A >\r\n< délimstr A >\r\n"
                                   "A\r\n\r\n\r\nMur\r\n< délimstr A >\r\n")
        + Carre + QStringLiteral("< délimstr A >\r\n250.5\r\n-12\r\n1E-6\r\n100\r\n0.001\r\n"));
    const QString vieux = Fichier(QStringLiteral("vieux.KVR"), ancien);
    const QString neuf = FDossier.filePath(QStringLiteral("neuf.KVR"));
    EXPECT_EQ(LancerCli({vieux, QStringLiteral("--enregistrer-sous"), neuf}).code, 0);
    // The expected copy is the 5_3 document minus its comments line, because the old file had
    // none. That leaves the header line, a blank line and the 5_3 body.
    EXPECT_EQ(Octets(neuf), Document({{"A", "Mur", Carre, "250.5", "-12", "1E-6"}},
                                     QStringLiteral("mémo")).replace("comments=essai\r\n", ""));
}

TEST_F(ModeDocument, DocumentIlliblePasDuToutOuMauvaiseLigneDeCommande)
{
    const QString bon = Fichier(QStringLiteral("bon.KVR"), Document({{"A", "r", Carre, "100", "0", "5"}}));
    struct TCas {
        const char* nom;
        QStringList args;
        const char* message;
    };
    // Every case must exit with code 2 and a message. The UTF-16 cases start with the FF FE
    // byte-order mark; u"5_3\r\n" is five 16-bit units, hence 10 bytes; "6_3" is an unknown body
    // version.
    const QList<TCas> cas = {
        {"fichier absent", {FDossier.filePath(QStringLiteral("absent.KVR"))}, "fichier introuvable"},
        {"pas un document",
         {Fichier(QStringLiteral("contours.KVR"), "; contours\r\n0 0\r\n0 1\r\n1 1\r\n")},
         "n'est pas un document Kalvora"},
        {"document UTF-16",
         {Fichier(QStringLiteral("u16.KVR"),
                  QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(Signature.utf16()),
                                                         Signature.size() * 2))},
         "n'est pas un document Kalvora"},
        {"corps UTF-16 sans en-tête",
         {Fichier(QStringLiteral("c16.KVR"),
                  QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"5_3\r\n"), 10))},
         "n'est pas un document Kalvora"},
        {"version de corps inconnue",
         {Fichier(QStringLiteral("v6.KVR"), EnAnsi(Corps({{"A", "r", Carre, "100", "0", "5"}})).replace("5_3", "6_3"))},
         "n'est pas un document Kalvora"},
        {"octets quelconques", {Fichier(QStringLiteral("bruit.KVR"), QByteArray("\x00\x9F\xFFz\r\n\x01", 6))},
         "n'est pas un document Kalvora"},
        {"fichier vide", {Fichier(QStringLiteral("vide.KVR"), QByteArray())}, "n'est pas un document Kalvora"},
        {"option inconnue", {bon, QStringLiteral("--inconnue")}, "option inconnue"},
        {"deux documents", {bon, bon}, "un seul document"},
        {"enregistrer sans nom", {bon, QStringLiteral("--enregistrer-sous")},
         "valeur manquante après --enregistrer-sous"},
        {"drapeau avec valeur", {bon, QStringLiteral("--json=1")}, "l'option --json ne prend pas de valeur"},
        {"dossier cible absent",
         {bon, QStringLiteral("--enregistrer-sous"), FDossier.filePath(QStringLiteral("absent/x.KVR"))},
         "enregistrement impossible"},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TResultatCli r = LancerCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.erreurs.contains(QString::fromUtf8(c.message))) << r.erreurs.toStdString();
    }
}

// Un fichier sans signature dont la première ligne est une version de corps
// connue se lit comme un corps sans en-tête, comme à l'ouverture dans la
// fenêtre ; réenregistré, il prend l'en-tête.
TEST_F(ModeDocument, CorpsSansEnTeteLuCommeUnDocument)
{
    // One tab whose name contains é, to check that the accent survives all three encodings.
    const QList<TOnglet> onglets = {{"Pile é", "Mur", Carre, "100", "0", "5"}};
    const QString ancien = QStringLiteral("4_3\r\n< délimstr A >\r\nmémo\r\n< délimstr A >\r\n"
                                          "< délimstr A >\r\n< délimstr A >\r\n"
                                          "Pile é\r\n\r\n\r\nMur\r\n< délimstr A >\r\n")
                           + Carre + QStringLiteral("< délimstr A >\r\n100\r\n0\r\n5\r\n100\r\n0.001\r\n");
    struct TCas {
        const char* nom;
        QByteArray octets;
        QString memo;
    };
    const QList<TCas> cas = {
        {"corps 5_3 en ANSI", EnAnsi(Corps(onglets, QStringLiteral("mémo"))), QStringLiteral("mémo")},
        {"corps 5_3 marqué UTF-8", EnUtf8(Corps(onglets, QStringLiteral("mémo"))), QStringLiteral("mémo")},
        {"corps 4_3 en ANSI", EnAnsi(ancien), QStringLiteral("mémo")},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString doc = Fichier(QStringLiteral("corps.KVR"), c.octets);
        const QString cible = FDossier.filePath(QStringLiteral("avec-entete.KVR"));
        // Removes the previous case's copy, so a run that writes nothing reads back as empty
        // instead of passing on stale bytes.
        QFile::remove(cible);
        const TResultatCli r = LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible});
        EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
        EXPECT_TRUE(r.sortie.contains(QStringLiteral("Référence de la page : Pile é\nRepère de l'élément étudié : Mur\n")))
            << r.sortie.toStdString();
        EXPECT_TRUE(r.sortie.contains(QStringLiteral("\nSolution trouvée en ")));
        // Whatever form the input has, the saved copy gets the header line and a blank line but no
        // comments line, followed by the 5_3 body in Windows-1252.
        EXPECT_EQ(Octets(cible), EnAnsi(Signature + QStringLiteral("\r\n\r\n") + Corps(onglets, c.memo)));
    }
}

// Un document lu en UTF-8 peut tenir des caractères que Windows-1252, la
// page de code des documents, n'a pas : l'enregistrement est refusé plutôt
// que de les écrire « ? » en silence, et aucun fichier n'est écrit.
TEST_F(ModeDocument, CaractereHorsPageDeCodeRefuseLEnregistrement)
{
    struct TCas {
        const char* nom;
        QList<TOnglet> onglets;
        QString memo;
        QString commentaire;
        // Expected tail of the refusal message: the character, its U+ code point and where it
        // appears.
        const char* message;  // le caractère, son code et où il est
    };
    const QList<TCas> cas = {
        {"nom d'onglet", {{"Contrainte σ", "r", Carre, "100", "0", "5"}}, QString(), QStringLiteral("essai"),
         "le caractère « σ » (U+03C3) dans l'onglet « Contrainte σ »"},
        {"mémo", {{"A", "r", Carre, "100", "0", "5"}}, QStringLiteral("angle α"), QStringLiteral("essai"),
         "le caractère « α » (U+03B1) dans le mémo du document"},
        {"propriété", {{"A", "r", Carre, "100", "0", "5"}}, QString(), QStringLiteral("Δ"),
         "le caractère « Δ » (U+0394) dans les propriétés du document"},
        {"hors du plan de base", {{"A", "pile 𝜎", Carre, "100", "0", "5"}}, QString(), QStringLiteral("essai"),
         "le caractère « 𝜎 » (U+1D70E) dans l'onglet « A »"},
        {"contours", {{"A", "r", Carre + QStringLiteral("\r\n; côté ≈ 1 m"), "100", "0", "5"}}, QString(),
         QStringLiteral("essai"), "le caractère « ≈ » (U+2248) dans l'onglet « A »"},
        // Invisible : seul son code le montre.
        {"espace sans chasse", {{"A", "r", Carre, "100", "0", "5"}}, QStringLiteral("mot\u200Bmot"),
         QStringLiteral("essai"), "le caractère « \u200B » (U+200B) dans le mémo du document"},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Written as UTF-8 with the byte-order mark, so characters outside Windows-1252 can reach
        // the program.
        const QByteArray octets = EnUtf8(TexteDocument(c.onglets, c.memo, c.commentaire));
        const QString doc = Fichier(QStringLiteral("u8.KVR"), octets);
        const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
        const TResultatCli r = LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("enregistrement refusé : ") + QString::fromUtf8(c.message)))
            << r.erreurs.toStdString();
        // A refused save must not create the target file at all.
        EXPECT_FALSE(QFileInfo::exists(cible));
        // Le calcul est fait et écrit quand même.
        EXPECT_TRUE(r.sortie.contains(QStringLiteral("\nSolution trouvée en "))) << r.sortie.toStdString();
        // Sur lui-même, le fichier d'origine reste tel quel.
        EXPECT_EQ(LancerCli({doc, QStringLiteral("--enregistrer-sous=") + doc}).code, 2);
        EXPECT_EQ(Octets(doc), octets);
    }

    // Les lettres que la page de code a (é, œ, €) s'enregistrent, en
    // Windows-1252.
    const QList<TOnglet> francais = {{"Œuvre é", "coût 5 €", Carre, "100", "0", "5"}};
    const QString doc = Fichier(QStringLiteral("fr.KVR"), EnUtf8(TexteDocument(francais, QStringLiteral("cœur"))));
    const QString cible = FDossier.filePath(QStringLiteral("fr-copie.KVR"));
    const TResultatCli r = LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    // The saved copy equals the Windows-1252 reference document, so the UTF-8 input is converted
    // and its byte-order mark dropped.
    EXPECT_EQ(Octets(cible), Document(francais, QStringLiteral("cœur")));
}

TEST(ExemplesDocuments, ChaqueExempleSOuvreEtChaqueCalculEstResolu)
{
    // Both case spellings of the extension are collected.
    const QStringList exemples =
        QDir(DossierExemples()).entryList({QStringLiteral("*.KVR"), QStringLiteral("*.kvr")}, QDir::Files);
    // Requires at least four example documents. The message prints the searched directory if fewer
    // are found.
    ASSERT_GE(exemples.size(), 4) << DossierExemples().toStdString();
    for (const QString& nom : exemples) {
        SCOPED_TRACE(nom.toStdString());
        const QString chemin = DossierExemples() + QLatin1Char('/') + nom;
        // JSON mode is used so each tab's calcul_ok can be read directly.
        const TResultatCli r = LancerCli({chemin, QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
        EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
        const QJsonArray calculs =
            QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("calculs")).toArray();
        // Plusieurs onglets, chacun résolu.
        EXPECT_GE(calculs.size(), 3);
        for (const QJsonValue& v : calculs) {
            const QJsonObject c = v.toObject();
            // Every tab of every example must solve. The failure message names the tab.
            EXPECT_TRUE(c.value(QStringLiteral("calcul_ok")).toBool())
                << c.value(QStringLiteral("nomtab")).toString().toStdString();
        }
    }
}

} // namespace
