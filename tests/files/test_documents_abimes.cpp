// Documents abîmés (octets changés, blocs tronqués, délimiteurs en double ou
// perdus) : à l'ouverture, chaque calcul est lu ou gardé tel quel comme
// illisible, et l'enregistrement qui suit une retouche du mémo n'en perd
// aucun.
#include "files/Uglob2.h"

#include "calc/UFenetreSansEcran.h"
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray CRLF("\r\n");

QByteArray LireOctets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EcrireOctets(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

QByteArray Ansi(const char* utf8)
{
    return TexteVersAnsi(QString::fromUtf8(utf8));
}

// Position de la n-ième (à partir de 0) occurrence de motif.
qsizetype Occurrence(const QByteArray& o, const QByteArray& motif, int n)
{
    qsizetype p = -1;
    for (int i = 0; i <= n; ++i) {
        p = o.indexOf(motif, p + 1);
        if (p < 0)
            return -1;
    }
    return p;
}

// Un octet de la n-ième occurrence de motif, à decalage, inversé d'un bit.
std::function<void(QByteArray&)> Inverser(const char* motif, int n, int decalage, char masque = 0x02)
{
    return [=](QByteArray& o) {
        const qsizetype p = Occurrence(o, Ansi(motif), n);
        ASSERT_GE(p, 0) << motif;
        o[p + decalage] = static_cast<char>(o[p + decalage] ^ masque);
    };
}

// La ligne entière qui contient la n-ième occurrence de motif, ôtée ou
// doublée.
std::function<void(QByteArray&)> Ligne(const char* motif, int n, bool doubler)
{
    return [=](QByteArray& o) {
        const qsizetype p = Occurrence(o, Ansi(motif), n);
        ASSERT_GE(p, 0) << motif;
        const qsizetype debut = o.lastIndexOf(CRLF, p) + 2;
        const qsizetype fin = o.indexOf(CRLF, p) + 2;
        const QByteArray ligne = o.mid(debut, fin - debut);
        if (doubler)
            o.insert(debut, ligne);
        else
            o.remove(debut, fin - debut);
    };
}

// Les délimiteurs de l'exemple : A pour le mémo, les données globales et les
// coordonnées, B autour de chaque calcul.
const char* const DelimA = "< délimstr A >";
const char* const DelimB = "< délimstr B >";

struct TCasAbime {
    const char* nom;
    std::function<void(QByteArray&)> abimer;
    // Calculs de l'exemple (0, 1, 2) qui doivent se lire comme avant.
    std::vector<int> lisibles;
    // Noms des calculs illisibles, dans l'ordre des onglets.
    QStringList illisibles;
    bool alerteMemo = false;
};

class DocumentsAbimes : public ::testing::Test {
protected:
    TFenetreCalculSansEcran fenetre;
    TFenetreCalcul* precedente = nullptr;
    QTemporaryDir dossier;
    QString exemple = QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/semelle_biaxiale.KVR");

    void SetUp() override { precedente = InstallerFenetreCalcul(&fenetre); }
    void TearDown() override { InstallerFenetreCalcul(precedente); }

    // Lecture d'un fichier ; les calculs créés sont gardés par le document.
    std::unique_ptr<TFichPb> Ouvrir(const QString& chemin)
    {
        auto doc = std::make_unique<TFichPb>();
        bool ok = false;
        bool modif = false;
        doc->Lire(chemin, ok, modif);
        EXPECT_TRUE(ok) << doc->ErreurLecture.toStdString();
        return doc;
    }
};

TEST_F(DocumentsAbimes, AucunCalculPerduALEnregistrement)
{
    const QByteArray sain = LireOctets(exemple);
    ASSERT_FALSE(sain.isEmpty());
    // Les blocs des trois calculs tels que le fichier sain les tient.
    std::vector<QByteArray> blocsSains;
    {
        auto doc = Ouvrir(exemple);
        ASSERT_EQ(doc->Calculs.size(), 3);
        ASSERT_TRUE(doc->CalculsIllisibles.isEmpty());
        for (const TCalcul* C : std::as_const(doc->Calculs)) {
            blocsSains.push_back(TexteVersAnsi(C->SaveToStr()));
            ASSERT_TRUE(sain.contains(blocsSains.back()));
        }
    }
    const QString T1 = QStringLiteral("Tiers central");
    const QString T2 = QStringLiteral("Hors tiers central");
    const QString T3 = QStringLiteral("Hors tiers, un axe");

    const std::vector<TCasAbime> cas = {
        {"délimiteur de tête du 2e calcul", Inverser(DelimB, 2, 3), {0, 2}, {T2}},
        {"délimiteur de fin du 1er calcul", Inverser(DelimB, 1, 3), {1, 2}, {T1}},
        {"lettre du délimiteur de tête du 3e calcul", Inverser(DelimB, 4, 11, 0x01), {0, 1}, {T3}},
        {"délimiteur des coordonnées du 1er calcul", Inverser(DelimA, 4, 5), {1, 2}, {T1}},
        {"fin des coordonnées du 2e calcul", Inverser(DelimA, 7, 12), {0, 2}, {T2}},
        {"effort normal du 2e calcul", Inverser("\r\n600\r\n-120", 0, 3, 0x40), {0, 2}, {T2}},
        {"moment du 3e calcul", Inverser("\r\n225\r\n", 0, 3, 0x40), {0, 1}, {T3}},
        {"nombre d'itérations du 1er calcul", Inverser("\r\n100\r\n", 0, 2, 0x40), {1, 2}, {T1}},
        {"fin de ligne du repère du 1er calcul", Inverser("S1 - ELS", 0, 24, 0x2D), {1, 2}, {T1}},
        {"délimiteur de tête du mémo", Inverser(DelimA, 0, 4), {0, 1, 2}, {}, true},
        {"délimiteur de fin du mémo", Inverser(DelimA, 1, 6), {0, 1, 2}, {}, true},
        {"délimiteur de fin des données globales", Inverser(DelimA, 3, 6), {0, 1, 2}, {}, true},
        {"ligne de version", Inverser("5_3", 0, 1, 0x40), {0, 1, 2}, {}},
        // « 5_s » : lus d'après un second champ nul, les calculs perdraient
        // leurs deux derniers nombres et deviendraient tous illisibles.
        {"second champ de la ligne de version", Inverser("5_3", 0, 2, 0x40), {0, 1, 2}, {}},
        {"délimiteur de tête du 2e calcul en double", Ligne(DelimB, 2, true), {0, 1, 2}, {}},
        {"délimiteur de fin du 1er calcul en double", Ligne(DelimB, 1, true), {0, 1, 2}, {}},
        {"délimiteur de tête du 2e calcul perdu", Ligne(DelimB, 2, false), {0, 2},
         {QStringLiteral("calcul n° 2")}},
        {"délimiteur de fin du 1er calcul perdu", Ligne(DelimB, 1, false), {0, 2},
         {QStringLiteral("calcul n° 2")}},
        {"1er calcul tronqué avant ses nombres",
         [](QByteArray& o) {
             const qsizetype debut = o.indexOf(Ansi("sud-est< délimstr A >\r\n600\r\n")) + 23;
             const qsizetype fin = Occurrence(o, Ansi(DelimB), 1);
             o.remove(debut, fin - debut);
         },
         {1, 2},
         {T1}},
        {"fichier tronqué dans le 3e calcul",
         [](QByteArray& o) { o.truncate(o.indexOf(Ansi("\r\n450\r\n")) + 4); },
         {0, 1},
         {T3}},
        {"cinq octets changés",
         [](QByteArray& o) {
             Inverser(DelimB, 2, 3)(o);
             Inverser("\r\n-60\r\n", 0, 3, 0x40)(o);
             Inverser("angle nord-est", 1, 2)(o);
             Inverser("Comparer", 0, 1)(o);
             Inverser("\r\n0.001\r\n", 2, 4, 0x40)(o);
         },
         {},
         {T1, T2, T3}},
    };

    for (const TCasAbime& c : cas) {
        SCOPED_TRACE(c.nom);
        QByteArray abime = sain;
        c.abimer(abime);
        ASSERT_NE(abime, sain);
        const QString chemin = dossier.filePath(QStringLiteral("abime.KVR"));
        const QString cible = dossier.filePath(QStringLiteral("enregistre.KVR"));
        EcrireOctets(chemin, abime);

        auto doc = Ouvrir(chemin);
        QStringList noms;
        for (const TCalculIllisible& i : std::as_const(doc->CalculsIllisibles)) {
            noms << i.nomtab;
            EXPECT_FALSE(i.raison.isEmpty());
        }
        EXPECT_EQ(noms, c.illisibles);
        EXPECT_EQ(!doc->AlertesLecture.isEmpty(), c.alerteMemo || QString::fromUtf8(c.nom).contains(u"version"));
        EXPECT_EQ(doc->Calculs.size(), qsizetype(c.lisibles.size() + c.illisibles.size()));
        int nbIllisibles = 0;
        for (const TCalcul* C : std::as_const(doc->Calculs)) {
            if (C->Illisible()) {
                ++nbIllisibles;
                EXPECT_EQ(C->EtatCalcul(), 0);
                EXPECT_FALSE(C->TexteIllisible().isEmpty());
            }
        }
        EXPECT_EQ(nbIllisibles, c.illisibles.size());

        // Le mémo retouché (une ligne ajoutée en tête), puis enregistré.
        doc->MemoFich = QStringLiteral("Vérifié après l'incident.\r\n") + doc->MemoFich;
        doc->CalculerTout();
        doc->Ecrire(cible);
        const QByteArray enregistre = LireOctets(cible);

        for (const int i : c.lisibles)
            EXPECT_TRUE(enregistre.contains(blocsSains[size_t(i)])) << "calcul lisible " << i;
        for (const TCalcul* C : std::as_const(doc->Calculs)) {
            if (C->Illisible()) {
                EXPECT_TRUE(enregistre.contains(TexteVersAnsi(C->TexteIllisible()))) << C->nomtab.toStdString();
            }
        }
        // Rien du fichier abîmé ne manque : chacune de ses lignes (hors
        // délimiteurs, que l'écriture peut changer de lettre, et ligne de
        // version) est dans le fichier enregistré.
        const QList<QByteArray> lignes = abime.split('\n');
        // Après l'en-tête (jusqu'à la première ligne vide), la ligne de
        // version, que l'écriture refait.
        qsizetype premiere = 0;
        while (premiere < lignes.size() && lignes[premiere] != "\r")
            ++premiere;
        for (qsizetype n = premiere + 2; n < lignes.size(); ++n) {
            QByteArray l = lignes[n];
            if (l.endsWith('\r'))
                l.chop(1);
            if (l.trimmed().isEmpty() || EstLigneDelimiteur(AnsiVersTexte(l)) || l.startsWith("5_3"))
                continue;
            EXPECT_TRUE(enregistre.contains(l)) << "ligne perdue : " << l.toStdString();
        }

        // Relu, le document enregistré donne les mêmes calculs.
        auto relu = Ouvrir(cible);
        ASSERT_EQ(relu->Calculs.size(), doc->Calculs.size());
        for (qsizetype i = 0; i < relu->Calculs.size(); ++i) {
            EXPECT_EQ(relu->Calculs[i]->Illisible(), doc->Calculs[i]->Illisible());
            EXPECT_EQ(relu->Calculs[i]->SaveToStr(), doc->Calculs[i]->SaveToStr());
        }
    }
}

TEST_F(DocumentsAbimes, CalculsAjoutesApresUnIllisibleSeRelisent)
{
    // Un document tronqué dans son dernier calcul, qui reçoit deux calculs
    // de plus : le texte gardé finit sans fin de ligne ni délimiteur fermant,
    // les calculs ajoutés ne doivent pas s'y coller.
    QByteArray o = LireOctets(exemple);
    o.truncate(o.lastIndexOf(Ansi("\r\n0.001\r\n")) + 5);
    const QString chemin = dossier.filePath(QStringLiteral("tronque.KVR"));
    EcrireOctets(chemin, o);
    auto doc = Ouvrir(chemin);
    ASSERT_EQ(doc->Calculs.size(), 3);
    ASSERT_TRUE(doc->Calculs[2]->Illisible());
    EXPECT_TRUE(doc->Calculs[2]->RaisonIllisible().contains(QStringLiteral("fin du bloc")));

    std::vector<std::unique_ptr<TCalcul>> ajoutes;
    for (const TCalcul* modele : {doc->Calculs[0], doc->Calculs[1]}) {
        ajoutes.push_back(std::make_unique<TCalcul>());
        ajoutes.back()->Assign(modele);
        doc->AddCalcul(ajoutes.back().get());
    }
    const QString cible = dossier.filePath(QStringLiteral("complete.KVR"));
    doc->Ecrire(cible);
    auto relu = Ouvrir(cible);
    ASSERT_EQ(relu->Calculs.size(), 5);
    EXPECT_EQ(relu->CalculsIllisibles.size(), 1);
    EXPECT_TRUE(relu->Calculs[2]->Illisible());
    // Le texte gardé revient tel quel, suivi de la fin de ligne qui sépare
    // le calcul ajouté.
    EXPECT_EQ(relu->Calculs[2]->TexteIllisible(), doc->Calculs[2]->TexteIllisible() + QStringLiteral("\r\n"));
    EXPECT_FALSE(relu->Calculs[3]->Illisible());
    EXPECT_EQ(relu->Calculs[3]->nomtab, QStringLiteral("Tiers central(2)"));
    EXPECT_EQ(relu->Calculs[4]->DAP->DAToStr(), doc->Calculs[1]->DAP->DAToStr());
}

TEST_F(DocumentsAbimes, CopieDUnCalculIllisibleGardeSonTexte)
{
    auto C = TCalcul::CreerIllisible(QStringLiteral("X"), QStringLiteral("< délimstr B >\r\nX\r\nbrut"),
                                     QStringLiteral("raison"));
    TCalcul copie;
    copie.Assign(C.get());
    EXPECT_TRUE(copie.Illisible());
    EXPECT_EQ(copie.SaveToStr(), C->SaveToStr());
    EXPECT_EQ(copie.nomtab, QStringLiteral("X(2)"));
    EXPECT_TRUE(copie.ValiderDonnees());
    copie.Calculer(true);
    EXPECT_EQ(copie.EtatCalcul(), 0);
}

} // namespace
