/*
 * Tests TFileHeader, which writes a signature line, then one name=value line per property, then a
 * blank line, and then a body that the OnSave and OnLoad events handle. The helpers run each load
 * either from an in-memory QBuffer or from a file in a temporary directory. Charger goes through
 * Observer so that each test can check where OnLoad found the stream, which body bytes it read and
 * which data pointer reached it. The groups cover property editing, Modified against the stored
 * CRC, the exact bytes written, refusal of a stream not at position 0, signature and
 * byte-order-mark detection, the line reader, and the file-level calls SaveToFile, LoadFromFile,
 * IsAppFH and UpdateFile.
 */
#include "files/CFileHeader.h"

#include "files/U_CRC.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace {

// The expected header is built from these 42 bytes, compared byte for byte; the cases below show
// that a lowercase copy, or a copy missing its last byte, is not recognized.
const QByteArray Signature("TFileHeader V1.00 030504 01234zorvent43210");

// A file that cannot be opened yields a marker instead of empty bytes, so it cannot pass for an
// empty file in an equality check.
QByteArray LireOctetsFichier(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<illisible>");
    return f.readAll();
}

// The ASSERT_ macros here leave only this helper, not the calling test; the size check catches a
// short write.
void EcrireOctetsFichier(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

// Ce que l'événement de chargement a vu.
struct TVuChargement {
    // Number of OnLoad calls; tests expect 0 when the load is refused or the file is absent.
    int appels = 0;
    // Stream position when OnLoad ran, that is, the end of the header; it stays -1 if OnLoad never
    // ran and is 0 when no signature was found.
    qint64 position = -1;
    QByteArray corps;
    void* data = nullptr;
};

void Observer(TFileHeader& fh, TVuChargement& vu)
{
    // The handler writes into vu by reference; Charger installs a fresh handler before each load,
    // so repeated loads on one header each fill that call's record.
    fh.OnLoad = [&vu](QIODevice& FS, void* data) {
        ++vu.appels;
        vu.position = FS.pos();
        vu.data = data;
        // Reads everything after the header, so corps holds exactly the body bytes.
        vu.corps = FS.readAll();
    };
}

// Un en-tête lu depuis ces octets en mémoire.
TVuChargement Charger(TFileHeader& fh, const QByteArray& octets, void* data = nullptr)
{
    TVuChargement vu;
    Observer(fh, vu);
    // QBuffer needs a modifiable array; the copy leaves the caller's const bytes untouched.
    QByteArray copie = octets;
    QBuffer tampon(&copie);
    // Opening leaves the buffer at position 0, which LoadFromStream requires (see FluxPasAuDebut).
    tampon.open(QIODevice::ReadOnly);
    fh.LoadFromStream(tampon, data);
    return vu;
}

// ---------------------------------------------------------------- Propriétés

TEST(ProprietesFH, SetValeurCodeLesSautsDeLigneEnBelEtGetValeurLesRend)
{
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("a\r\nb\rc\nd"));
    // Each break, whether CR LF, a lone CR or a lone LF, becomes a single BEL (0x07), so the
    // stored line holds no break.
    EXPECT_EQ(fh.Strings(), QStringList{QStringLiteral("comments=a\x07" "b\x07" "c\x07" "d")});
    // Un CR ou un LF seul revient en CR LF.
    EXPECT_EQ(fh.GetValeur(QStringLiteral("comments")), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

TEST(ProprietesFH, NomsSansEgardALaCasse)
{
    TFileHeader fh;
    // Strings() gives direct access to the raw lines, bypassing SetValeur, so the tests can plant
    // duplicates and a line without '='.
    fh.Strings() = {QStringLiteral("auteur=x"), QStringLiteral("Comments=abc"),
                    QStringLiteral("comments=second"), QStringLiteral("sans egal")};
    // The first line whose name matches, regardless of case, wins: index 1 "Comments=abc" comes
    // before "comments=second".
    EXPECT_EQ(fh.GetValeur(QStringLiteral("COMMENTS")), QStringLiteral("abc"));
    EXPECT_EQ(fh.GetValeur(QStringLiteral("inconnu")), QString());
    // NbValeurs counts every line, including the one without '='.
    EXPECT_EQ(fh.NbValeurs(), 4);
    EXPECT_EQ(fh.GetNom(1), QStringLiteral("Comments"));
    // A line with no '=' has an empty name.
    EXPECT_EQ(fh.GetNom(3), QString());

    // Le remplacement garde le nom tel qu'il est écrit et ne touche que la
    // première ligne de ce nom.
    fh.SetValeur(QStringLiteral("COMMENTS"), QStringLiteral("x=y"));
    // Only the first '=' separates name from value, so "x=y" is kept whole as the value.
    EXPECT_EQ(fh.Strings()[1], QStringLiteral("Comments=x=y"));
    EXPECT_EQ(fh.GetValeur(QStringLiteral("comments")), QStringLiteral("x=y"));
    EXPECT_EQ(fh.Strings()[2], QStringLiteral("comments=second"));
}

TEST(ProprietesFH, ValeurVideSupprimeLaLigneOuAjouteLeNomSeul)
{
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("comments=abc"), QStringLiteral("auteur=x")};
    // An empty value removes the matching line, found regardless of case.
    fh.SetValeur(QStringLiteral("Comments"), QString());
    EXPECT_EQ(fh.Strings(), QStringList{QStringLiteral("auteur=x")});
    // An empty value for an absent name appends the name with an empty value.
    fh.SetValeur(QStringLiteral("projet"), QString());
    EXPECT_EQ(fh.Strings(), (QStringList{QStringLiteral("auteur=x"), QStringLiteral("projet=")}));
    // Une valeur faite seulement d'un saut de ligne n'est pas vide : un BEL.
    fh.SetValeur(QStringLiteral("auteur"), QStringLiteral("\r\n"));
    EXPECT_EQ(fh.Strings()[0], QStringLiteral("auteur=\x07"));
}

TEST(ProprietesFH, GetNomHorsDeLaListeEstUneFauteDeLAppelant)
{
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("a=1")};
    // The list has a single entry, so index 1 is past its end; both this and -1 throw EErreur.
    EXPECT_THROW(fh.GetNom(1), EErreur);
    EXPECT_THROW(fh.GetNom(-1), EErreur);
}

TEST(ProprietesFH, ModifiedSuitLaSommeDesProprietes)
{
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("x=1")};
    // Init empties the list and sets CRC to 0xFFFFFFFF; Modified compares CRC with CRCTexte of the
    // lines each ended by CR LF, and for an empty list that text is empty, whose sum is
    // 0xFFFFFFFF.
    fh.Init();
    EXPECT_TRUE(fh.Strings().isEmpty());
    EXPECT_EQ(fh.CRC, 0xFFFFFFFFu);
    EXPECT_FALSE(fh.Modified());

    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("abc"));
    EXPECT_TRUE(fh.Modified());
    // SetValeur leaves CRC alone; only a save stores the new sum.
    EXPECT_EQ(fh.CRC, 0xFFFFFFFFu);

    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    fh.SaveToStream(tampon);
    EXPECT_FALSE(fh.Modified());
    // The stored sum covers the property lines with their CR LF, not the signature.
    EXPECT_EQ(fh.CRC, CRCTexte(QStringLiteral("comments=abc\r\n")));

    // Revenir à la valeur enregistrée efface la modification.
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("abd"));
    EXPECT_TRUE(fh.Modified());
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("abc"));
    // Modified is recomputed from the sum, so restoring the saved text clears it without another
    // save.
    EXPECT_FALSE(fh.Modified());
}

// ---------------------------------------------------------------- Écriture

TEST(EcritureFH, OctetsExactsPuisCorpsDeLEvenement)
{
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("comments=abc"), QStringLiteral("auteur=")};
    int donnee = 7;
    void* vu = nullptr;
    qint64 positionVue = -1;
    // OnSave receives the stream just after the header's blank line, together with the data
    // pointer given to SaveToStream.
    fh.OnSave = [&](QIODevice& FS, void* data) {
        vu = data;
        positionVue = FS.pos();
        FS.write("corps");
    };
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    fh.SaveToStream(tampon, &donnee);

    // Signature, CR LF, each property line with CR LF, then one more CR LF; the empty property
    // "auteur=" is still written.
    const QByteArray entete = Signature + "\r\ncomments=abc\r\nauteur=\r\n\r\n";
    EXPECT_EQ(octets, entete + "corps");
    EXPECT_EQ(positionVue, entete.size());
    EXPECT_EQ(vu, &donnee);
}

TEST(EcritureFH, SansProprieteLaSignatureEstSuivieDeDeuxFinsDeLigne)
{
    TFileHeader fh;
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    fh.SaveToStream(tampon);
    // With no properties, the second CR LF is the blank line that closes the empty block.
    EXPECT_EQ(octets, Signature + "\r\n\r\n");
}

TEST(EcritureFH, ProprietesEnWindows1252)
{
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("mur é 5 € œ"));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    fh.SaveToStream(tampon);
    // Windows-1252 gives é as E9, € as 80 and œ as 9C.
    EXPECT_EQ(octets, Signature + "\r\ncomments=mur \xE9 5 \x80 \x9C\r\n\r\n");

    // Et la relecture rend les mêmes caractères.
    TFileHeader relu;
    Charger(relu, octets);
    EXPECT_EQ(relu.GetValeur(QStringLiteral("comments")), QStringLiteral("mur é 5 € œ"));
}

TEST(FluxPasAuDebut, MessageEtAucunEvenement)
{
    const QByteArray fichier = Signature + "\r\na=1\r\n\r\ncorps";
    // Lecture.
    {
        TInteractionScriptee ui;
        TFileHeader fh;
        fh.Strings() = {QStringLiteral("garde=1")};
        TVuChargement vu;
        Observer(fh, vu);
        QByteArray copie = fichier;
        QBuffer tampon(&copie);
        tampon.open(QIODevice::ReadOnly);
        // Moves the stream off its start, which both LoadFromStream and SaveToStream refuse.
        tampon.seek(5);
        fh.LoadFromStream(tampon);
        // The refusal is reported as a message through TInteractionScriptee rather than thrown;
        // the position, the properties and the events are left as they were.
        EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral(
                                     "erreur TFileHeader : le flux n'est pas en début (Position>0)")});
        EXPECT_EQ(vu.appels, 0);
        EXPECT_EQ(tampon.pos(), 5);
        EXPECT_EQ(fh.Strings(), QStringList{QStringLiteral("garde=1")});
    }
    // Écriture.
    {
        TInteractionScriptee ui;
        TFileHeader fh;
        fh.SetValeur(QStringLiteral("a"), QStringLiteral("1"));
        bool appele = false;
        fh.OnSave = [&](QIODevice&, void*) { appele = true; };
        QByteArray octets("12345");
        QBuffer tampon(&octets);
        tampon.open(QIODevice::ReadWrite);
        tampon.seek(5);
        fh.SaveToStream(tampon);
        EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral(
                                     "erreur TFileHeader : le flux n'est pas en début (Position>0)")});
        EXPECT_FALSE(appele);
        // The write buffer keeps its five original bytes.
        EXPECT_EQ(octets, QByteArray("12345"));
        // Rien n'a été enregistré : la modification demeure.
        EXPECT_TRUE(fh.Modified());
    }
}

// ---------------------------------------------------------------- Lecture

TEST(LectureFH, ProprietesPuisCorpsAPartirDeLaLigneVide)
{
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("ancienne=1")};
    int donnee = 0;
    // A BEL read from the file stays a BEL in Strings(); only GetValeur turns it into CR LF.
    const QByteArray entete = Signature + "\r\ncomments=a\x07" "b\r\nauteur=\r\n\r\n";
    // The body starts right after the blank line and keeps its own CR LF.
    const TVuChargement vu = Charger(fh, entete + "5_3\r\nsuite", &donnee);
    EXPECT_EQ(fh.Strings(),
              (QStringList{QStringLiteral("comments=a\x07" "b"), QStringLiteral("auteur=")}));
    EXPECT_EQ(fh.GetValeur(QStringLiteral("comments")), QStringLiteral("a\r\nb"));
    // Loading stores the sum of what was read, so the header is not Modified.
    EXPECT_FALSE(fh.Modified());
    EXPECT_EQ(vu.appels, 1);
    EXPECT_EQ(vu.position, entete.size());
    EXPECT_EQ(vu.corps, QByteArray("5_3\r\nsuite"));
    EXPECT_EQ(vu.data, &donnee);
    // With no byte-order mark the signature is read as Ansi.
    EXPECT_EQ(fh.Codage(), TCodage::Ansi);
}

TEST(LectureFH, SansSignatureToutLeFluxEstLeCorps)
{
    struct TCas {
        const char* nom;
        QByteArray octets;
    };
    // Each case fails the signature test; the truncated one drops the 42nd byte, and a blank after
    // the signature is enough to refuse it.
    const TCas cas[] = {
        {"autre premiere ligne", QByteArray("5_3\r\n< délimstr A >\r\n")},
        {"signature suivie d'un blanc", Signature + " \r\n\r\nx"},
        {"signature tronquee", Signature.left(41) + "\r\n\r\n"},
        {"flux vide", QByteArray()},
        {"un seul octet", QByteArray("T")},
        {"marque UTF-8 sans signature", QByteArray("\xEF\xBB\xBF" "5_3\r\n")},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFileHeader fh;
        fh.Strings() = {QStringLiteral("garde=1")};
        // An arbitrary CRC that lets the test check that an unrecognized stream leaves the sum
        // alone.
        fh.CRC = 1234;
        const TVuChargement vu = Charger(fh, c.octets);
        EXPECT_EQ(fh.Strings(), QStringList{QStringLiteral("garde=1")});
        EXPECT_EQ(fh.CRC, 1234u);
        EXPECT_EQ(vu.appels, 1);
        // OnLoad still runs, but at position 0, so the whole stream is the body.
        EXPECT_EQ(vu.position, 0);
        EXPECT_EQ(vu.corps, c.octets);
    }
}

// Builds UTF-16LE bytes: the FF FE mark, then each ASCII byte followed by a zero byte.
QByteArray EnUtf16LE(const QByteArray& ascii)
{
    QByteArray octets("\xFF\xFE", 2);
    for (const char c : ascii) {
        octets.append(c);
        octets.append('\0');
    }
    return octets;
}

TEST(LectureFH, Utf16NEstNiLuNiReconnu)
{
    const QByteArray fichier = EnUtf16LE(Signature + "\r\na=1\r\n\r\ncorps");
    TFileHeader fh;
    const TVuChargement vu = Charger(fh, fichier);
    EXPECT_TRUE(fh.Strings().isEmpty());
    // The UTF-16 mark is recognized as Utf16LE, but no property is read and the whole stream goes
    // to the body.
    EXPECT_EQ(fh.Codage(), TCodage::Utf16LE);
    EXPECT_EQ(vu.position, 0);
    EXPECT_EQ(vu.corps, fichier);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("u16.kvr"));
    EcrireOctetsFichier(chemin, fichier);
    TFileHeader autre;
    EXPECT_FALSE(autre.IsAppFH(chemin));
    EXPECT_EQ(autre.Codage(), TCodage::Utf16LE);
}

TEST(LectureFH, MarqueUtf8AvantLaSignature)
{
    // The UTF-8 mark EF BB BF comes before the signature; C3 A9 is é in UTF-8.
    const QByteArray entete = "\xEF\xBB\xBF" + Signature + "\r\ncomments=b\xC3\xA9ton\r\n\r\n";
    TFileHeader fh;
    const TVuChargement vu = Charger(fh, entete + "corps");
    EXPECT_EQ(fh.Codage(), TCodage::Utf8);
    EXPECT_EQ(fh.CodageLu(), TCodage::Utf8);
    // Le fichier se déclare en UTF-8 : ses lettres accentuées restent justes.
    EXPECT_EQ(fh.GetValeur(QStringLiteral("comments")), QStringLiteral("béton"));
    // The body position counts the three mark bytes.
    EXPECT_EQ(vu.position, entete.size());
    EXPECT_EQ(vu.corps, QByteArray("corps"));

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("u8.kvr"));
    EcrireOctetsFichier(chemin, entete + "corps");
    TFileHeader autre;
    EXPECT_TRUE(autre.IsAppFH(chemin));
    EXPECT_EQ(autre.Codage(), TCodage::Utf8);
}

TEST(LectureFH, LeCodageReconnuResteEtNeChercheQueSaPropreMarque)
{
    // Après un fichier ANSI, une marque UTF-8 n'est plus cherchée : le
    // fichier suivant commence alors par des octets qui ne sont pas la
    // signature et se lit tout entier comme corps.
    TFileHeader fh;
    // The first load fixes the header's encoding to Ansi.
    Charger(fh, Signature + "\r\n\r\n");
    EXPECT_EQ(fh.Codage(), TCodage::Ansi);
    const QByteArray utf8 = "\xEF\xBB\xBF" + Signature + "\r\na=1\r\n\r\n";
    // With the encoding already Ansi, the UTF-8 mark is not skipped, so the first bytes do not
    // match the signature.
    const TVuChargement vu = Charger(fh, utf8);
    EXPECT_EQ(fh.Codage(), TCodage::Ansi);
    EXPECT_EQ(vu.position, 0);
    EXPECT_TRUE(fh.Strings().isEmpty());

    // Un flux de moins de deux octets remet le codage à « aucun ».
    Charger(fh, QByteArray("x"));
    EXPECT_EQ(fh.Codage(), TCodage::Aucun);
}

TEST(LectureFH, BlocDeProprietesNonFermeToutLeResteEnProprietes)
{
    TFileHeader fh;
    // With no blank line, every line after the signature is a property and OnLoad gets an empty
    // body at the end of the stream.
    const QByteArray fichier = Signature + "\r\na=1\r\nb=2\r\nc=3";
    const TVuChargement vu = Charger(fh, fichier);
    EXPECT_EQ(fh.Strings(),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("c=3")}));
    EXPECT_FALSE(fh.Modified());
    EXPECT_EQ(vu.position, fichier.size());
    EXPECT_TRUE(vu.corps.isEmpty());
}

TEST(LectureFH, LecteurDeLigneCoupeAuCrEtSauteLOctetSuivant)
{
    // CR suivi d'autre chose qu'un LF : cet octet est mangé ; un LF seul
    // reste dans la ligne ; une ligne plus longue que les morceaux de 255
    // octets est lue entière.
    const QByteArray longue = "long=" + QByteArray(600, 'x');
    // "a=1\rX": the CR ends the line and X is dropped; in "b=2\nc" the lone LF stays inside the
    // line; the 600-byte line spans several 255-byte reads.
    const QByteArray fichier =
        Signature + "\r\na=1\rXb=2\nc\r\n" + longue + "\r\n\r\ncorps";
    TFileHeader fh;
    const TVuChargement vu = Charger(fh, fichier);
    EXPECT_EQ(fh.Strings(), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2\nc"),
                                         QString::fromLatin1(longue)}));
    EXPECT_EQ(vu.corps, QByteArray("corps"));

    // La fin de ligne coupée entre deux morceaux : le morceau lu depuis le
    // début de la ligne finit sur son CR (255e octet), le LF ouvre le suivant.
    const QByteArray ligne254 = "p=" + QByteArray(252, 'y');
    // ligne254 is 254 bytes, so its CR is the 255th byte read from the start of the line and the
    // LF starts the next read, as the two asserts check.
    const QByteArray decoupe = Signature + "\r\n" + ligne254 + "\r\n\r\ncorps";
    const qsizetype debutLigne = decoupe.indexOf("\r\n") + 2;
    ASSERT_EQ(decoupe.indexOf('\r', debutLigne), debutLigne + 254);
    ASSERT_EQ(decoupe.at(debutLigne + 255), '\n');
    TFileHeader fh2;
    const TVuChargement vu2 = Charger(fh2, decoupe);
    EXPECT_EQ(fh2.Strings(), QStringList{QString::fromLatin1(ligne254)});
    EXPECT_EQ(vu2.corps, QByteArray("corps"));

    // Un CR qui finit le flux.
    TFileHeader fh3;
    // A CR as the last byte still ends the line, and the body is empty.
    const TVuChargement vu3 = Charger(fh3, Signature + "\r\na=1\r");
    EXPECT_EQ(fh3.Strings(), QStringList{QStringLiteral("a=1")});
    EXPECT_TRUE(vu3.corps.isEmpty());
}

// ---------------------------------------------------------------- Fichiers

class FichiersFH : public ::testing::Test {
protected:
    // Each test gets its own directory, removed with the fixture.
    QTemporaryDir dossier;
    QString Chemin(const char* nom) const { return dossier.filePath(QString::fromUtf8(nom)); }
};

TEST_F(FichiersFH, EnregistrerPuisRelireParLesEvenements)
{
    const QString chemin = Chemin("doc.kvr");
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("ligne 1\r\nligne 2"));
    fh.OnSave = [](QIODevice& FS, void* data) {
        // The data pointer is taken to be a QByteArray, whose bytes up to the first NUL form the
        // body.
        FS.write(static_cast<QByteArray*>(data)->constData());
    };
    QByteArray corps("5_3\r\nxyz\r\n");
    fh.SaveToFile(chemin, &corps);
    EXPECT_EQ(LireOctetsFichier(chemin),
              Signature + "\r\ncomments=ligne 1\x07ligne 2\r\n\r\n5_3\r\nxyz\r\n");

    TFileHeader relu;
    TVuChargement vu;
    Observer(relu, vu);
    // The cast selects the void* overload, which calls OnLoad, rather than the QString& overload.
    relu.LoadFromFile(chemin, static_cast<void*>(&corps));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("comments")), QStringLiteral("ligne 1\r\nligne 2"));
    EXPECT_EQ(vu.corps, corps);
    EXPECT_EQ(vu.data, &corps);
    EXPECT_TRUE(relu.IsAppFH(chemin));
}

TEST_F(FichiersFH, FichierAbsentNeFaitRien)
{
    const QString absent = Chemin("absent.kvr");
    TFileHeader fh;
    fh.Strings() = {QStringLiteral("garde=1")};
    TVuChargement vu;
    Observer(fh, vu);
    // Neither overload calls OnLoad on a missing file, and the QString overload leaves its text
    // unchanged.
    fh.LoadFromFile(absent, static_cast<void*>(nullptr));
    QString data = QStringLiteral("inchangé");
    fh.LoadFromFile(absent, data);
    EXPECT_EQ(data, QStringLiteral("inchangé"));
    EXPECT_FALSE(fh.IsAppFH(absent));
    // UpdateFile does not create a missing file.
    fh.UpdateFile(absent);
    EXPECT_FALSE(QFileInfo::exists(absent));
    // Un dossier n'est pas un fichier.
    EXPECT_FALSE(fh.IsAppFH(dossier.path()));
    EXPECT_EQ(vu.appels, 0);
    EXPECT_EQ(fh.Strings(), QStringList{QStringLiteral("garde=1")});
}

TEST_F(FichiersFH, IsAppFHNeRegardeQueLaSignature)
{
    struct TCas {
        const char* nom;
        QByteArray octets;
        bool reconnu;
    };
    // Only the leading signature bytes are compared, after an optional UTF-8 mark; whatever
    // follows them is not checked.
    const TCas cas[] = {
        {"document", Signature + "\r\n\r\n5_3\r\n", true},
        // La fin de ligne après la signature n'est pas regardée.
        {"signature seule", Signature, true},
        {"signature puis autre chose", Signature + "XYZ", true},
        {"vide", QByteArray(), false},
        {"autre texte", QByteArray("5_3\r\n"), false},
        {"signature en minuscules", Signature.toLower() + "\r\n", false},
        {"marque UTF-8", "\xEF\xBB\xBF" + Signature + "\r\n", true},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = Chemin("essai.kvr");
        EcrireOctetsFichier(chemin, c.octets);
        TFileHeader fh;
        EXPECT_EQ(fh.IsAppFH(chemin), c.reconnu);
    }
}

TEST_F(FichiersFH, FormeTexte)
{
    const QString chemin = Chemin("texte.kvr");
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("dalle é"));
    bool evenement = false;
    fh.OnSave = [&](QIODevice&, void*) { evenement = true; };
    fh.OnLoad = [&](QIODevice&, void*) { evenement = true; };
    // The QString overload writes the text in Windows-1252 right after the header and calls
    // neither event.
    fh.SaveToFile(chemin, QStringLiteral("corps é\r\nfin"));
    EXPECT_FALSE(fh.Modified());
    EXPECT_EQ(LireOctetsFichier(chemin), Signature + "\r\ncomments=dalle \xE9\r\n\r\ncorps \xE9\r\nfin");

    TFileHeader relu;
    relu.OnLoad = fh.OnLoad;
    QString corps;
    relu.LoadFromFile(chemin, corps);
    EXPECT_EQ(corps, QStringLiteral("corps é\r\nfin"));
    EXPECT_EQ(relu.Strings(), QStringList{QStringLiteral("comments=dalle é")});
    EXPECT_FALSE(relu.Modified());
    // AU is set when the signature was found and cleared when it was not.
    EXPECT_TRUE(relu.AU);
    EXPECT_FALSE(evenement);

    // Sans signature : tout le texte, propriétés et somme inchangées.
    EcrireOctetsFichier(chemin, "5_3\r\nabc");
    relu.SetValeur(QStringLiteral("x"), QStringLiteral("1"));
    // The sum is taken after SetValeur; a load without a signature must keep both the properties
    // and this sum.
    const quint32 crc = relu.CRC;
    relu.LoadFromFile(chemin, corps);
    EXPECT_EQ(corps, QStringLiteral("5_3\r\nabc"));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(relu.CRC, crc);
    EXPECT_FALSE(relu.AU);

    // Bloc de propriétés non fermé : pas de corps.
    EcrireOctetsFichier(chemin, Signature + "\r\na=1\r\nb=2");
    relu.LoadFromFile(chemin, corps);
    EXPECT_EQ(relu.Strings(), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    // An unclosed property block leaves no body, so the text comes back empty.
    EXPECT_EQ(corps, QString());
}

TEST_F(FichiersFH, UpdateFileRemplaceLEnTeteEtGardeLesOctetsDuCorps)
{
    const QString chemin = Chemin("maj.kvr");
    // Des octets que toute conversion de texte abîmerait.
    const char brut[] = "5_3\r\n\xE9\x80\r\x01\n\xFF fin";
    // sizeof counts the terminating NUL, hence the -1; the lone CR, 0x01 and 0xFF would break
    // under any text conversion.
    const QByteArray corps(brut, sizeof brut - 1);
    EcrireOctetsFichier(chemin, Signature + "\r\nancienne=1\r\nautre=2\r\n\r\n" + corps);

    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("neuf"));
    bool appele = false;
    fh.OnSave = [&](QIODevice& FS, void*) {
        appele = true;
        FS.write("corps de trop");
    };
    // UpdateFile replaces only the header with the current properties, copies the old body bytes
    // without calling OnSave, and stores the new sum.
    fh.UpdateFile(chemin);
    EXPECT_FALSE(appele);
    EXPECT_EQ(LireOctetsFichier(chemin), Signature + "\r\ncomments=neuf\r\n\r\n" + corps);
    EXPECT_FALSE(fh.Modified());

    // Un fichier sans en-tête en reçoit un, devant tout son contenu.
    const QString nu = Chemin("nu.kvr");
    EcrireOctetsFichier(nu, corps);
    // A file without a signature is kept whole as the body, with the header put in front of it.
    fh.UpdateFile(nu);
    EXPECT_EQ(LireOctetsFichier(nu), Signature + "\r\ncomments=neuf\r\n\r\n" + corps);
}

TEST_F(FichiersFH, UpdateFileGardeLeCodageUtf8DuCorps)
{
    const QString chemin = Chemin("u8.kvr");
    const QByteArray corps("b\xC3\xA9ton\r\n");
    // When the file starts with a UTF-8 mark, the new header is written in UTF-8 behind that mark,
    // so é becomes C3 A9.
    EcrireOctetsFichier(chemin, "\xEF\xBB\xBF" + Signature + "\r\nx=1\r\n\r\n" + corps);
    TFileHeader fh;
    fh.SetValeur(QStringLiteral("comments"), QStringLiteral("é"));
    fh.UpdateFile(chemin);
    EXPECT_EQ(LireOctetsFichier(chemin),
              "\xEF\xBB\xBF" + Signature + "\r\ncomments=\xC3\xA9\r\n\r\n" + corps);

    TFileHeader relu;
    const TVuChargement vu = Charger(relu, LireOctetsFichier(chemin));
    EXPECT_EQ(relu.GetValeur(QStringLiteral("comments")), QStringLiteral("é"));
    EXPECT_EQ(vu.corps, corps);

    // Un fichier UTF-8 à marque mais sans en-tête : une seule marque, en
    // tête ; l'en-tête en UTF-8, puis les octets du corps tels quels (une
    // seconde marque derrière l'en-tête serait relue comme texte du corps).
    const QString nu = Chemin("u8nu.kvr");
    // The body carries a second EF BB BF that is not at the start; it must stay body bytes.
    const QByteArray corpsNu("5_3\r\n\xC3\xA9paisseur \xE2\x82\xAC\r\n\xEF\xBB\xBF n'est pas en t\xC3\xAAte");
    EcrireOctetsFichier(nu, "\xEF\xBB\xBF" + corpsNu);
    // The mark is written once, at the very start, then the UTF-8 header, then the body bytes
    // unchanged.
    fh.UpdateFile(nu);
    const QByteArray octets = LireOctetsFichier(nu);
    EXPECT_EQ(octets, "\xEF\xBB\xBF" + Signature + "\r\ncomments=\xC3\xA9\r\n\r\n" + corpsNu);
    TFileHeader reluNu;
    const TVuChargement vuNu = Charger(reluNu, octets);
    EXPECT_EQ(reluNu.CodageLu(), TCodage::Utf8);
    EXPECT_EQ(reluNu.GetValeur(QStringLiteral("comments")), QStringLiteral("é"));
    EXPECT_EQ(vuNu.corps, corpsNu);
}

TEST_F(FichiersFH, EchecDEcritureLaisseLAncienFichierIntact)
{
    const QString chemin = Chemin("garde.kvr");
    EcrireOctetsFichier(chemin, "ancien contenu");
    TFileHeader fh;
    // The exception from OnSave passes through SaveToFile, and the existing file keeps its old
    // contents.
    fh.OnSave = [](QIODevice&, void*) { throw EErrEntreeSortie(QStringLiteral("disque plein")); };
    EXPECT_THROW(fh.SaveToFile(chemin, static_cast<void*>(nullptr)), EErrEntreeSortie);
    EXPECT_EQ(LireOctetsFichier(chemin), QByteArray("ancien contenu"));

    // Un dossier qui n'existe pas : l'erreur remonte à l'appelant.
    fh.OnSave = nullptr;
    // A missing parent folder makes both overloads throw EErrEntreeSortie.
    EXPECT_THROW(fh.SaveToFile(Chemin("absent/doc.kvr"), static_cast<void*>(nullptr)),
                 EErrEntreeSortie);
    EXPECT_THROW(fh.SaveToFile(Chemin("absent/doc.kvr"), QStringLiteral("x")), EErrEntreeSortie);
}

} // namespace
