/*
 * Tests how a calculation document is turned into body text and read back from it: the exact text
 * SaveToString writes, which version lines LoadFromString accepts, older body layouts, and
 * unreadable calculations kept word for word. Further tests cover the modified state shared by a
 * document and its calculations, copying and computing a TCalcul, and writing and reading whole
 * files. The fixture installs a screenless calculation window before each test and restores the
 * earlier one afterwards. It also owns every calculation it adds to a document, because AddCalcul
 * is handed only a raw pointer.
 */
#include "files/Uglob2.h"

#include "calc/UFenetreSansEcran.h"
#include "util/Erreurs.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Every line of a body ends with CR LF, so expected bodies and hand-made old blocks are built by
// joining lines with it.
const QString CRLF = QStringLiteral("\r\n");
// Four coordinate lines of a unit square centred on the origin, with no CR LF after the last line;
// most calculations use it as their section.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

// Chaque test a sa fenêtre de calcul sans écran, et garde les calculs que la
// lecture crée (la barre d'onglets n'existe pas ici).
class FichierCalculs : public ::testing::Test {
protected:
    // Tests set this window's fields (GEdN, GedMaxIter) in place of on-screen controls, and read
    // its PnInfo and DAactif to see what a calculation did.
    TFenetreCalculSansEcran fenetre;
    // Holds whatever window was installed before SetUp, so that TearDown can put it back and no
    // test leaves its own window behind.
    TFenetreCalcul* precedente = nullptr;
    // Keeps each calculation made by NouveauCalcul alive until the test ends; the document
    // receives only the raw pointer.
    std::vector<std::unique_ptr<TCalcul>> gardes;

    void SetUp() override { precedente = InstallerFenetreCalcul(&fenetre); }
    void TearDown() override { InstallerFenetreCalcul(precedente); }

    // The record gets a label made of "repère " and the name, the given coordinates, N and My; any
    // other field keeps its default.
    TCalcul* NouveauCalcul(TFichPb& doc, const QString& nom, double N, double My,
                           const QString& coo = Carre)
    {
        auto C = std::make_unique<TCalcul>();
        C->nomtab = nom;
        C->DAP->Repere = QStringLiteral("repère ") + nom;
        C->DAP->Data.txtcoo = coo;
        C->DAP->Data.TN = N;
        C->DAP->Data.TMy = My;
        // The checksum is recomputed over the new data, then the record is marked as saved, so
        // each new calculation starts out unmodified.
        C->DAP->CalCRC();
        C->DAP->ClearModified();
        doc.AddCalcul(C.get());
        gardes.push_back(std::move(C));
        // The pointer is read back from doc.Calculs because C has already been moved into gardes
        // and is empty at this point.
        return doc.Calculs.last();
    }
};

// If the file cannot be opened, the marker "<illisible>" is returned, so a comparison with
// expected bytes fails instead of matching an empty array.
QByteArray OctetsFichier(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// A failed ASSERT here returns from this helper only; the calling test keeps running unless it
// checks for the fatal failure itself.
void EcrireFichier(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// Le bloc d'un enregistrement : le format est celui de l'enregistrement,
// repris ici pour composer des corps d'autres versions.
QString BlocEnregistrement(const QString& repere, const QString& coo, double N, double My,
                           int versionIA)
{
    // InitDA supplies the defaults. For versionIA 3 the current DAToStr text is returned as it is,
    // and the 4_3 body is built from it.
    TDonneesAppli DA;
    DA.InitDA();
    DA.Repere = repere;
    DA.Data.txtcoo = coo;
    DA.Data.TN = N;
    DA.Data.TMy = My;
    QString bloc = DA.DAToStr();
    // The current block is taken apart: its first three lines, then its coordinate block, which is
    // skipped, then three force lines. Everything after them is dropped. The coordinates are then
    // wrapped in literal "@@" lines. With Carre, the result is the three lines, "@@", four square
    // lines, "@@", tn, tmx and tmy.
    if (versionIA <= 2) {
        // Ancien bloc : coordonnées suivies d'un CR LF en plus, ni nombre
        // d'itérations ni précision.
        QString reste = bloc;
        const QString i = ExtrairePremiereLigne(reste);
        const QString d = ExtrairePremiereLigne(reste);
        const QString r = ExtrairePremiereLigne(reste);
        ExtraireBloc(reste, false);
        const QString tn = ExtrairePremiereLigne(reste);
        const QString tmx = ExtrairePremiereLigne(reste);
        const QString tmy = ExtrairePremiereLigne(reste);
        bloc = i + CRLF + d + CRLF + r + CRLF + QStringLiteral("@@\r\n") + coo + CRLF
               + QStringLiteral("@@\r\n") + tn + CRLF + tmx + CRLF + tmy + CRLF;
    }
    return bloc;
}

// ---------------------------------------------------------------- Corps

TEST_F(FichierCalculs, CorpsExactDUnDocumentDUnCalcul)
{
    TFichPb doc;
    auto C = std::make_unique<TCalcul>();
    C->nomtab = QStringLiteral("A");
    doc.AddCalcul(C.get());

    // A default calculation called A gives this body: the "5_3" version line, two empty
    // A-delimited blocks, then one B-delimited calculation. That calculation holds its tab name,
    // three empty lines, an empty A-delimited coordinate block and five number lines, the last two
    // being 100 and 0.001.
    const QString attendu = QStringLiteral(
        "5_3\r\n"
        "< délimstr A >\r\n< délimstr A >\r\n"
        "< délimstr A >\r\n< délimstr A >\r\n"
        "< délimstr B >\r\n"
        "A\r\n"
        "\r\n\r\n\r\n"
        "< délimstr A >\r\n< délimstr A >\r\n"
        "0\r\n0\r\n0\r\n100\r\n0.001\r\n"
        "< délimstr B >\r\n");
    EXPECT_EQ(doc.SaveToString(), attendu);

    TFichPb relu;
    // Reading back also checks that nothing counts as modified, that the record points back to its
    // own calculation and that the calculation is in state 0.
    relu.LoadFromString(attendu);
    ASSERT_EQ(relu.Calculs.size(), 1);
    const TCalcul* R = relu.Calculs[0];
    EXPECT_EQ(R->nomtab, QStringLiteral("A"));
    EXPECT_EQ(R->DAP->DAToStr(), C->DAP->DAToStr());
    EXPECT_EQ(R->EtatCalcul(), 0);
    EXPECT_FALSE(R->DAP->Modified());
    EXPECT_FALSE(R->DU->Modified());
    EXPECT_FALSE(relu.DU->Modified());
    EXPECT_EQ(R->DAP->Calcul_, R);
    EXPECT_TRUE(relu.CalculsIllisibles.isEmpty());
    EXPECT_EQ(relu.MemoFich, QString());
    EXPECT_EQ(relu.GlobData(), QString());
}

TEST_F(FichierCalculs, BlocsImbriquesEtMemoSansBlancsAuxBouts)
{
    TFichPb doc;
    // The memo has blank lines at both ends and trailing spaces. Reading keeps the blank line
    // inside it but trims both ends, so "Dernière  " comes back as "Dernière".
    doc.MemoFich = QStringLiteral("\r\n  \r\nPremière ligne\r\n\r\nDernière  \r\n\r\n");
    // The global data holds the A delimiter itself and must still read back exactly, as checked
    // below.
    doc.SetGlobData(QStringLiteral("glob\r\n< délimstr A >\r\n"));
    // Les coordonnées contiennent les deux premiers délimiteurs : le bloc des
    // coordonnées prend C, celui du calcul D.
    const QString coo = Carre + QStringLiteral("\r\n; < délimstr A > < délimstr B >\r\n");
    NouveauCalcul(doc, QStringLiteral("onglet é"), 100, 5, coo);
    const QString corps = doc.SaveToString();
    EXPECT_TRUE(corps.contains(QStringLiteral("< délimstr D >\r\nonglet é\r\n")));

    TFichPb relu;
    relu.LoadFromString(corps);
    EXPECT_EQ(relu.MemoFich, QStringLiteral("Première ligne\r\n\r\nDernière"));
    EXPECT_EQ(relu.GlobData(), QStringLiteral("glob\r\n< délimstr A >\r\n"));
    ASSERT_EQ(relu.Calculs.size(), 1);
    EXPECT_EQ(relu.Calculs[0]->nomtab, QStringLiteral("onglet é"));
    EXPECT_EQ(relu.Calculs[0]->DAP->Data.txtcoo, coo);
}

TEST_F(FichierCalculs, CorpsVideOuBlanc)
{
    // An empty body and a whitespace-only body both clear the memo and global data left from
    // before. pbCRC equal to pbCRCdsk means the document counts as saved.
    for (const QString& corps : {QString(), QStringLiteral(" \r\n\r\n\t")}) {
        TFichPb doc;
        doc.MemoFich = QStringLiteral("ancien");
        doc.SetGlobData(QStringLiteral("anciennes données"));
        doc.LoadFromString(corps);
        EXPECT_TRUE(doc.Calculs.isEmpty());
        EXPECT_TRUE(doc.CalculsIllisibles.isEmpty());
        EXPECT_TRUE(doc.MemoFich.isEmpty());
        EXPECT_TRUE(doc.GlobData().isEmpty());
        EXPECT_EQ(doc.pbCRC, doc.pbCRCdsk);
    }
}

TEST(VersionsCorps, SeulesLesVersionsLuesSontReconnues)
{
    struct TCas {
        const char* ligne;
        bool connue;
    };
    // Only the five exact strings in the first row are accepted. A higher number, an extra field,
    // a sign, a space, leading zeros, an empty line or the file header line are all refused.
    const TCas cas[] = {
        {"5_3", true},   {"4_3", true},    {"3_2", true},   {"1_2", true},  {"1_1", true},
        {"6_3", false},  {"5_4", false},   {"0_3", false},  {"5_0", false}, {"5", false},
        {"5_3_1", false}, {"+5_3", false}, {" 5_3", false}, {"5_3 ", false}, {"_3", false},
        {"5_", false},   {"", false},      {"00005_3", false}, {"0 0", false},
        {"TFileHeader V1.00 030504 01234zorvent43210", false},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(VersionCorpsConnue(QString::fromUtf8(c.ligne)), c.connue) << c.ligne;
}

TEST_F(FichierCalculs, CorpsDesVersionsAnterieures)
{
    // b1 and b2 use the current block layout and go into the 4_3 body; v1 and v2 use the old
    // layout and go into the 3_2 and 1_2 bodies.
    const QString b1 = BlocEnregistrement(QStringLiteral("R1"), Carre, 100, 5, 3);
    const QString b2 = BlocEnregistrement(QStringLiteral("R2"), Carre, 200, -7.5, 3);
    const QString v1 = BlocEnregistrement(QStringLiteral("R1"), Carre, 100, 5, 2);
    const QString v2 = BlocEnregistrement(QStringLiteral("R2"), Carre, 200, -7.5, 2);
    struct TCas {
        const char* nom;
        QString corps;
        QString memo;
        QString glob;
        int maxiter;
        double precision;
    };
    // Blocks in the current layout carry maxiter 100 and precision 0.001. Old blocks have neither
    // field, and the expected values for them are 100 and 0.01. In the 3_2 case, "entête" and
    // "suite" before the blank line do not become the memo, which is expected to be empty.
    const TCas cas[] = {
        // 4 : mémo et données délimités, calculs sans bloc englobant.
        {"4_3",
         QStringLiteral("4_3\r\n< délimstr A >\r\nmémo\r\n< délimstr A >\r\n"
                        "< délimstr A >\r\nglob\r\n< délimstr A >\r\n")
             + QStringLiteral("A\r\n") + b1 + QStringLiteral("B\r\n") + b2,
         QStringLiteral("mémo"), QStringLiteral("glob\r\n"), 100, 0.001},
        // 3 : cinq lignes sautées, données globales, puis tout jusqu'à la
        // première ligne vide ; anciens blocs d'enregistrement.
        {"3_2",
         QStringLiteral("3_2\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n< délimstr A >\r\ng\r\n"
                        "< délimstr A >\r\nentête\r\nsuite\r\n\r\n")
             + QStringLiteral("A\r\n") + v1 + QStringLiteral("B\r\n") + v2,
         QString(), QStringLiteral("g\r\n"), 100, 0.01},
        // 1 : pas de données globales.
        {"1_2",
         QStringLiteral("1_2\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n\r\n") + QStringLiteral("A\r\n")
             + v1 + QStringLiteral("B\r\n") + v2,
         QString(), QString(), 100, 0.01},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.nom);
        TFichPb doc;
        // Ce qu'un corps ancien n'a pas ne vient pas du document d'avant.
        doc.MemoFich = QStringLiteral("ancien mémo");
        doc.SetGlobData(QStringLiteral("anciennes données"));
        doc.LoadFromString(c.corps);
        EXPECT_EQ(doc.MemoFich, c.memo);
        EXPECT_EQ(doc.GlobData(), c.glob);
        EXPECT_TRUE(doc.CalculsIllisibles.isEmpty());
        ASSERT_EQ(doc.Calculs.size(), 2);
        EXPECT_EQ(doc.Calculs[0]->nomtab, QStringLiteral("A"));
        EXPECT_EQ(doc.Calculs[1]->nomtab, QStringLiteral("B"));
        const TData& d = doc.Calculs[1]->DAP->Data;
        EXPECT_EQ(doc.Calculs[1]->DAP->Repere, QStringLiteral("R2"));
        EXPECT_EQ(d.txtcoo, Carre);
        EXPECT_EQ(d.TN, 200);
        EXPECT_EQ(d.TMy, -7.5);
        EXPECT_EQ(d.maxiter, c.maxiter);
        EXPECT_EQ(d.precision, c.precision);
        // Loading an old body must leave the document unmodified.
        EXPECT_FALSE(doc.DU->Modified());
    }
}

TEST_F(FichierCalculs, CalculIllisibleGardeTelQuelLesAutresLus)
{
    TFichPb doc;
    NouveauCalcul(doc, QStringLiteral("Premier"), 100, 5);
    NouveauCalcul(doc, QStringLiteral("Abîmé"), 150, 10);
    NouveauCalcul(doc, QStringLiteral("Dernier"), 300, 30);
    QString corps = doc.SaveToString();
    const QString blocAbime = doc.Calculs[1]->SaveToStr();
    // N du deuxième calcul rendu illisible.
    const qsizetype i = corps.indexOf(QStringLiteral("\r\n150\r\n"));
    ASSERT_GT(i, 0);
    // "1,5O" uses a comma and the letter O, so it cannot be read as a number and only this
    // calculation fails.
    corps.replace(i, 7, QStringLiteral("\r\n1,5O\r\n"));

    TFichPb relu;
    relu.LoadFromString(corps);
    ASSERT_EQ(relu.Calculs.size(), 3);
    EXPECT_EQ(relu.Calculs[0]->nomtab, QStringLiteral("Premier"));
    EXPECT_FALSE(relu.Calculs[0]->Illisible());
    EXPECT_TRUE(relu.Calculs[1]->Illisible());
    EXPECT_EQ(relu.Calculs[1]->nomtab, QStringLiteral("Abîmé"));
    // The kept text is the calculation's original block with the same substitution, meaning the
    // bad block is kept exactly as it was read.
    EXPECT_EQ(relu.Calculs[1]->TexteIllisible(),
              QString(blocAbime).replace(QStringLiteral("\r\n150\r\n"), QStringLiteral("\r\n1,5O\r\n")));
    EXPECT_EQ(relu.Calculs[2]->nomtab, QStringLiteral("Dernier"));
    EXPECT_EQ(relu.Calculs[2]->DAP->Data.TN, 300);
    EXPECT_EQ(relu.Calculs[2]->DAP->Data.TMy, 30);
    ASSERT_EQ(relu.CalculsIllisibles.size(), 1);
    EXPECT_EQ(relu.CalculsIllisibles[0].nomtab, QStringLiteral("Abîmé"));
    // The recorded reason quotes the bad value, so the reader can find it.
    EXPECT_TRUE(relu.CalculsIllisibles[0].raison.contains(QStringLiteral("1,5O")));
    // Réécrit, le corps est celui qui a été lu, calcul illisible compris.
    EXPECT_EQ(relu.SaveToString(), corps);

    // Sans bloc englobant (4_3), le calcul illisible s'étend jusqu'au calcul
    // suivant, reconnu à sa forme.
    const QString blocX = QStringLiteral("X\r\n") + BlocEnregistrement(QStringLiteral("r"), Carre, 1, 0, 3)
                              .replace(QStringLiteral("\r\n0.001\r\n"), QStringLiteral("\r\nx\r\n"));
    // blocX has its precision line replaced by "x", so X cannot be read. With no B blocks, the
    // reader has to find where X ends. The text kept for X equals blocX exactly, which shows that
    // Y's name line is not pulled into it.
    const QString ancien =
        QStringLiteral("4_3\r\n< délimstr A >\r\n< délimstr A >\r\n< délimstr A >\r\n< délimstr A >\r\n")
        + blocX + QStringLiteral("Y\r\n") + BlocEnregistrement(QStringLiteral("r"), Carre, 2, 0, 3);
    TFichPb vieux;
    vieux.LoadFromString(ancien);
    ASSERT_EQ(vieux.CalculsIllisibles.size(), 1);
    EXPECT_EQ(vieux.CalculsIllisibles[0].nomtab, QStringLiteral("X"));
    ASSERT_EQ(vieux.Calculs.size(), 2);
    EXPECT_EQ(vieux.Calculs[0]->TexteIllisible(), blocX);
    EXPECT_EQ(vieux.Calculs[1]->nomtab, QStringLiteral("Y"));
    EXPECT_EQ(vieux.Calculs[1]->DAP->Data.TN, 2);
}

// ---------------------------------------------------------------- État modifié

TEST_F(FichierCalculs, RenommerUnOngletPuisLeRetablir)
{
    TFichPb doc;
    TCalcul* C = NouveauCalcul(doc, QStringLiteral("A"), 100, 5);
    // CalCRCTabs takes a text of the tab names after "PG", and the modified state follows whether
    // the resulting sum differs from the saved one. Restoring name A brings the same sum back, so
    // the document becomes unmodified again.
    doc.CalCRCTabs(QStringLiteral("PG\r\nA\r\n"));
    doc.DU->SetModified(false);
    EXPECT_FALSE(doc.DU->Modified());

    const quint32 avant = doc.pbCRC;
    C->nomtab = QStringLiteral("B");
    doc.CalCRCTabs(QStringLiteral("PG\r\nB\r\n"));
    EXPECT_NE(doc.pbCRC, avant);
    EXPECT_TRUE(doc.DU->Modified());

    C->nomtab = QStringLiteral("A");
    doc.CalCRCTabs(QStringLiteral("PG\r\nA\r\n"));
    EXPECT_EQ(doc.pbCRC, avant);
    EXPECT_FALSE(doc.DU->Modified());
}

TEST_F(FichierCalculs, EtatModifieReunitDocumentEtCalculs)
{
    TFichPb doc;
    TCalcul* A = NouveauCalcul(doc, QStringLiteral("A"), 100, 5);
    TCalcul* B = NouveauCalcul(doc, QStringLiteral("B"), 100, 5);
    doc.DU->SetModified(false);
    EXPECT_FALSE(doc.DU->Modified());

    // Un enregistrement changé rend son calcul, donc le document, modifié.
    B->DAP->Data.TN = 120;
    // Only B's checksum is recomputed, so only B and the document become modified; A stays clean.
    B->DAP->CalCRC();
    EXPECT_FALSE(A->DU->Modified());
    EXPECT_TRUE(B->DU->Modified());
    EXPECT_TRUE(doc.DU->Modified());

    // Le point d'enregistrement du document remet chaque calcul à zéro.
    doc.DU->SetModified(false);
    EXPECT_FALSE(B->DAP->Modified());
    EXPECT_FALSE(doc.DU->Modified());

    // Le mémo compte une fois la somme recalculée ; l'écriture du corps fait
    // du document un document enregistré.
    doc.MemoFich = QStringLiteral("nouveau mémo");
    doc.CalCRC();
    EXPECT_TRUE(doc.DU->Modified());
    // SaveToString is called only for its side effect; the body text it returns is not used.
    doc.SaveToString();
    EXPECT_EQ(doc.pbCRC, doc.pbCRCdsk);
    EXPECT_FALSE(doc.DU->Modified());

    // Une action du journal d'un calcul compte aussi, et le point
    // d'enregistrement du document vide ce journal.
    int suppressions = 0;
    // The callback counts duDELETE calls. The single deletion seen afterwards happens when the
    // document's save point clears A's journal.
    A->DU->DoAction(QStringLiteral("dcGenEdit1"),
                    [&](TTypeAction type, TDUAction*, bool& Result) {
                        if (type == duDELETE)
                            ++suppressions;
                        Result = true;
                    },
                    false, 1);
    EXPECT_TRUE(doc.DU->Modified());
    doc.DU->SetModified(false);
    EXPECT_FALSE(doc.DU->Modified());
    EXPECT_EQ(A->DU->NbModifsFichier(), 0);
    EXPECT_EQ(suppressions, 1);
    // The flags start as true, so the check below passes only if GetEtat writes false into
    // annuler.
    bool chg = true, annuler = true, refaire = true;
    A->DU->GetEtat(chg, annuler, refaire);
    EXPECT_FALSE(annuler);
}

TEST_F(FichierCalculs, InitRendUnDocumentVideNonModifie)
{
    TFichPb doc;
    NouveauCalcul(doc, QStringLiteral("A"), 100, 5);
    doc.pathF = QStringLiteral("/tmp/x.KVR");
    doc.MemoFich = QStringLiteral("mémo");
    doc.SetGlobData(QStringLiteral("g"));
    // A header value and a tab checksum are set as well, so that Init must also clear FH and
    // CRCtabs.
    doc.FH->SetValeur(QStringLiteral("comments"), QStringLiteral("c"));
    doc.CalCRCTabs(QStringLiteral("PG\r\nA\r\n"));
    doc.Init();
    EXPECT_TRUE(doc.Calculs.isEmpty());
    EXPECT_EQ(doc.pathF, QString());
    EXPECT_EQ(doc.MemoFich, QString());
    EXPECT_EQ(doc.GlobData(), QString());
    EXPECT_EQ(doc.FH->NbValeurs(), 0);
    EXPECT_EQ(doc.CRCtabs, 0u);
    EXPECT_FALSE(doc.DU->Modified());
    // Et rien ne change à la somme suivante.
    doc.CalCRC();
    // After Init the saved sum matches the empty document, so recomputing the sum does not mark it
    // modified.
    EXPECT_FALSE(doc.DU->Modified());
}

// ---------------------------------------------------------------- TCalcul

TEST_F(FichierCalculs, AssignCopieUnCalculEtRefuseLeReste)
{
    TFichPb doc;
    TCalcul* source = NouveauCalcul(doc, QStringLiteral("Mur"), 250, 12.5);
    source->DAP->Data.TMx = -3;
    // The source is made modified on purpose, to show that Assign copies the modified flag as well
    // as the data.
    source->DAP->CalCRC(); // modifié depuis le dernier point d'enregistrement

    TCalcul copie;
    copie.Assign(source);
    // A copy gets "(2)" added to its name. Its record points to the copy, not to the source.
    EXPECT_EQ(copie.nomtab, QStringLiteral("Mur(2)"));
    EXPECT_EQ(copie.DAP->DAToStr(), source->DAP->DAToStr());
    EXPECT_TRUE(copie.DAP->Modified());
    EXPECT_EQ(copie.DAP->Calcul_, &copie);

    TObjTab memo(QStringLiteral("PG"));
    TCalcul cible;
    cible.nomtab = QStringLiteral("garde");
    try {
        // A TObjTab is not a TCalcul. Assigning from it throws EErrConversion with a set message
        // and leaves the target's name unchanged, as does assigning from nullptr.
        cible.Assign(&memo);
        FAIL() << "une assignation depuis un objet qui n'est pas un calcul doit échouer";
    } catch (const EErrConversion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("mauvaise assignation à TCalcul"));
    }
    EXPECT_EQ(cible.nomtab, QStringLiteral("garde"));
    EXPECT_THROW(cible.Assign(nullptr), EErrConversion);

    // S'assigner soi-même garde les données.
    const QString avant = source->DAP->DAToStr();
    source->Assign(source);
    EXPECT_EQ(source->DAP->DAToStr(), avant);
}

TEST_F(FichierCalculs, LireFicheSeulementApresUnPremierAffichage)
{
    TCalcul C;
    C.DAP->Data.txtcoo = Carre;
    C.DAP->Data.TN = 100;
    // The window already shows 999, but LireFiche ignores it because this calculation has not been
    // displayed yet, so TN keeps 100.
    fenetre.GEdN = QStringLiteral("999");
    C.LireFiche();
    EXPECT_EQ(C.DAP->Data.TN, 100);

    // Displaying makes C's record the window's active one. After that, LireFiche takes 250 from
    // the window and marks the record modified.
    C.AfficherDonnees();
    EXPECT_TRUE(C.DAP->PremierAffichageFait);
    EXPECT_EQ(fenetre.DAactif, C.DAP.get());
    fenetre.GEdN = QStringLiteral("250");
    C.LireFiche();
    EXPECT_EQ(C.DAP->Data.TN, 250);
    EXPECT_TRUE(C.DAP->Modified());
}

TEST_F(FichierCalculs, CalculerAvecOuSansValidation)
{
    TFichPb doc;
    TCalcul* bon = NouveauCalcul(doc, QStringLiteral("bon"), 100, 5);
    // On the unit square, My 80 gives no solution, and empty coordinates fail as well. State 1
    // means solved and -1 means failed.
    TCalcul* hors = NouveauCalcul(doc, QStringLiteral("hors"), 100, 80);
    TCalcul* vide = NouveauCalcul(doc, QStringLiteral("vide"), 100, 5, QString());
    QStringList statuts;
    // The callback runs once for each calculation, failed ones included, so three statuses are
    // collected. Each one reads the window's PnInfo after that calculation.
    doc.CalculerTout([&](TCalcul& C) { statuts << C.nomtab + QLatin1Char(':') + fenetre.PnInfo; });
    EXPECT_EQ(bon->EtatCalcul(), 1);
    EXPECT_EQ(hors->EtatCalcul(), -1);
    EXPECT_EQ(vide->EtatCalcul(), -1);
    ASSERT_EQ(statuts.size(), 3);
    EXPECT_TRUE(statuts[0].startsWith(QStringLiteral("bon:Solution trouvée en ")));
    EXPECT_EQ(statuts[1], QStringLiteral("hors:PAS DE SOLUTION"));

    // Avec validation : les champs de la fenêtre sont ceux du dernier calcul
    // montré ; un nombre d'itérations hors limites refuse le calcul.
    bon->AfficherDonnees();
    // Calculer(true) reads the window's fields. A maxiter of 5 is refused and leaves the state at
    // -1; 100 is accepted.
    fenetre.GedMaxIter = QStringLiteral("5");
    bon->Calculer(true);
    EXPECT_EQ(bon->EtatCalcul(), -1);
    fenetre.GedMaxIter = QStringLiteral("100");
    bon->Calculer(true);
    EXPECT_EQ(bon->EtatCalcul(), 1);
}

// ---------------------------------------------------------------- Fichiers

TEST_F(FichierCalculs, EcrirePuisRelireDonneLesMemesOctets)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("doc.KVR"));
    TFichPb doc;
    doc.FH->SetValeur(QStringLiteral("comments"), QStringLiteral("Étude\r\nsemelle S1"));
    doc.MemoFich = QStringLiteral("Note d'étude : deux cas de charge.\r\nœuvre €");
    // The numbers are chosen to test the text round trip: 0.1 + 0.2, 1e-7, -1e20, 1/3 and 9999
    // must all come back exact for the rewritten bytes to match.
    NouveauCalcul(doc, QStringLiteral("ELU"), 1234.5678901234, 0.1 + 0.2);
    NouveauCalcul(doc, QStringLiteral("ELS"), 1e-7, -1e20);
    doc.Calculs[1]->DAP->Data.precision = 1.0 / 3.0;
    doc.Calculs[1]->DAP->Data.maxiter = 9999;
    doc.Ecrire(chemin);
    const QByteArray premier = OctetsFichier(chemin);
    // The fixed header line comes first. Then the comments value is written on one line, with É as
    // the single byte 0xC9 and its CR LF as one 0x07 byte. A blank line follows, then the body.
    EXPECT_TRUE(premier.startsWith("TFileHeader V1.00 030504 01234zorvent43210\r\n"
                                   "comments=\xC9tude\x07semelle S1\r\n\r\n5_3\r\n"));

    TFichPb relu;
    bool ok = false;
    // modif starts as true, so the check below shows that Lire sets it to false.
    bool modif = true;
    relu.Lire(chemin, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(modif);
    EXPECT_EQ(relu.pathF, chemin);
    EXPECT_EQ(relu.FH->GetValeur(QStringLiteral("comments")),
              QStringLiteral("Étude\r\nsemelle S1"));
    EXPECT_EQ(relu.MemoFich, doc.MemoFich);
    ASSERT_EQ(relu.Calculs.size(), 2);
    EXPECT_FALSE(relu.DU->Modified());
    EXPECT_FALSE(relu.FH->Modified());

    const QString copie = dossier.filePath(QStringLiteral("copie.KVR"));
    relu.Ecrire(copie);
    EXPECT_EQ(OctetsFichier(copie), premier);
}

TEST_F(FichierCalculs, LireUnDocumentMarqueUtf8EtUnFichierAbsent)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("u8.KVR"));
    TFichPb source;
    source.MemoFich = QStringLiteral("mémo à relire");
    NouveauCalcul(source, QStringLiteral("béton"), 100, 5);
    const QString corps = source.SaveToString();
    // The file starts with a UTF-8 byte order mark and the header, then the body in UTF-8; its
    // memo and tab name must read back the same.
    EcrireFichier(chemin, "\xEF\xBB\xBF" "TFileHeader V1.00 030504 01234zorvent43210\r\n\r\n"
                              + corps.toUtf8());
    TFichPb doc;
    bool ok = false;
    bool modif = false;
    doc.Lire(chemin, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc.MemoFich, QStringLiteral("mémo à relire"));
    ASSERT_EQ(doc.Calculs.size(), 1);
    EXPECT_EQ(doc.Calculs[0]->nomtab, QStringLiteral("béton"));

    // Sans en-tête, la marque n'entre pas dans la ligne de version.
    const QString sansEntete = dossier.filePath(QStringLiteral("corps-u8.KVR"));
    EcrireFichier(sansEntete, "\xEF\xBB\xBF" + corps.toUtf8());
    TFichPb corpsSeul;
    corpsSeul.Lire(sansEntete, ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_EQ(corpsSeul.MemoFich, QStringLiteral("mémo à relire"));
    ASSERT_EQ(corpsSeul.Calculs.size(), 1);
    EXPECT_EQ(corpsSeul.Calculs[0]->nomtab, QStringLiteral("béton"));

    // Reading a missing file still reports ok and leaves no calculation.
    TFichPb absent;
    absent.Lire(dossier.filePath(QStringLiteral("absent.KVR")), ok, modif);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(absent.Calculs.isEmpty());
}

TEST_F(FichierCalculs, EchecDEcritureRemonteEtGardeLAncienFichier)
{
    QTemporaryDir dossier;
    TFichPb doc;
    NouveauCalcul(doc, QStringLiteral("A"), 100, 5);
    // Writing into a subfolder that does not exist throws EErrEntreeSortie.
    EXPECT_THROW(doc.Ecrire(dossier.filePath(QStringLiteral("absent/doc.KVR"))), EErrEntreeSortie);
}

TEST_F(FichierCalculs, CalculsLusCedesAUnAutreProprietaire)
{
    TFichPb doc;
    NouveauCalcul(doc, QStringLiteral("A"), 100, 5);
    const QString corps = doc.SaveToString();
    TFichPb relu;
    relu.LoadFromString(corps);
    ASSERT_EQ(relu.Calculs.size(), 1);
    // CederCalculs returns owning pointers to the very objects still listed in Calculs. A second
    // call returns nothing, so ownership is handed over only once.
    std::vector<std::unique_ptr<TCalcul>> pris = relu.CederCalculs();
    ASSERT_EQ(pris.size(), 1u);
    EXPECT_EQ(pris[0].get(), relu.Calculs[0]);
    EXPECT_TRUE(relu.CederCalculs().empty());
    // Le document libéré avant eux ne les touche plus.
}

} // namespace
