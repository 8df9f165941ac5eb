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

const QString Signature = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210");
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");

struct TOnglet {
    QString nom;
    QString repere;
    QString coo;
    QString N;
    QString Mx;
    QString My;
};

// Un document écrit à la main dans le format des fichiers : en-tête, corps
// 5_3, un bloc par onglet (délimiteurs libres dans ces textes d'essai).
QByteArray Document(const QList<TOnglet>& onglets, const QString& memo = QString())
{
    const QString a = QStringLiteral("< délimstr A >\r\n");
    const QString b = QStringLiteral("< délimstr B >\r\n");
    QString t = Signature + QStringLiteral("\r\ncomments=essai\r\n\r\n5_3\r\n") + a + memo + a + a + a;
    for (const TOnglet& o : onglets) {
        t += b + o.nom + QStringLiteral("\r\n\r\n\r\n") + o.repere + QStringLiteral("\r\n") + a + o.coo
             + a + o.N + QStringLiteral("\r\n") + o.Mx + QStringLiteral("\r\n") + o.My
             + QStringLiteral("\r\n100\r\n0.001\r\n") + b;
    }
    return QTextCodec::codecForName("Windows-1252")->fromUnicode(t);
}

QString DossierExemples()
{
    return QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST) + QStringLiteral("/../../examples"));
}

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
    static QByteArray Octets(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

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
    EXPECT_EQ(r.code, 1);
    QJsonParseError erreur{};
    const QJsonDocument json = QJsonDocument::fromJson(r.sortie.toUtf8(), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << r.sortie.toStdString();
    const QJsonArray calculs = json.object().value(QStringLiteral("calculs")).toArray();
    ASSERT_EQ(calculs.size(), 2);

    const QJsonObject c0 = calculs[0].toObject();
    EXPECT_EQ(c0.value(QStringLiteral("nomtab")).toString(), QStringLiteral("Premier"));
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
    const auto statutApres = [&](const QString& onglet) {
        // La ligne d'état est la dernière ligne non vide avant la note
        // suivante.
        qsizetype i = lignes.indexOf(QStringLiteral("Référence de la page : ") + onglet);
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
    EXPECT_EQ(statutApres(QStringLiteral("Vide")), QStringLiteral("aucun contour : rien n'est calculé"));
    EXPECT_EQ(statutApres(QStringLiteral("Hors")), QStringLiteral("PAS DE SOLUTION"));
}

TEST_F(ModeDocument, CalculIllisibleNommeEtEnregistrementRefuse)
{
    QList<TOnglet> onglets = {{"Avant", "r", Carre, "100", "0", "5"},
                              {"Abîmé", "r", Carre, "cent", "0", "5"},
                              {"Après", "r", Carre, "100", "0", "30"}};
    const QString doc = Fichier(QStringLiteral("abime.KVR"), Document(onglets));
    const TResultatCli r = LancerCli({doc});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("calcul illisible écarté : « Abîmé »")))
        << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Référence de la page : Avant\n")));
    EXPECT_TRUE(r.sortie.contains(QStringLiteral("Référence de la page : Après\n")));
    EXPECT_FALSE(r.sortie.contains(QStringLiteral("Abîmé")));

    const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
    const TResultatCli e = LancerCli({doc, QStringLiteral("--enregistrer-sous"), cible});
    EXPECT_EQ(e.code, 2);
    EXPECT_TRUE(e.erreurs.contains(QStringLiteral("« Abîmé »")));
    EXPECT_TRUE(e.erreurs.contains(QStringLiteral("enregistrement refusé")));
    EXPECT_FALSE(QFileInfo::exists(cible));

    // Sur lui-même non plus : le fichier d'origine garde le calcul abîmé.
    const QByteArray avant = Octets(doc);
    EXPECT_EQ(LancerCli({doc, QStringLiteral("--enregistrer-sous=") + doc}).code, 2);
    EXPECT_EQ(Octets(doc), avant);
}

TEST_F(ModeDocument, EnregistrerSousRecopieEnVersionCourante)
{
    const QByteArray octets = Document({{"A", "Mur", Carre, "250.5", "-12", "1E-6"}},
                                       QStringLiteral("Mémo de l'étude"));
    const QString doc = Fichier(QStringLiteral("doc.KVR"), octets);
    const QString cible = FDossier.filePath(QStringLiteral("copie.KVR"));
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
        {"option inconnue", {bon, QStringLiteral("--inconnue")}, "option inconnue"},
        {"deux documents", {bon, bon}, "un seul document"},
        {"enregistrer sans nom", {bon, QStringLiteral("--enregistrer-sous")}, "Usage"},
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

TEST(ExemplesDocuments, ChaqueExempleSOuvreEtChaqueCalculEstResolu)
{
    const QStringList exemples =
        QDir(DossierExemples()).entryList({QStringLiteral("*.KVR"), QStringLiteral("*.kvr")}, QDir::Files);
    ASSERT_GE(exemples.size(), 4) << DossierExemples().toStdString();
    for (const QString& nom : exemples) {
        SCOPED_TRACE(nom.toStdString());
        const QString chemin = DossierExemples() + QLatin1Char('/') + nom;
        const TResultatCli r = LancerCli({chemin, QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
        EXPECT_TRUE(r.erreurs.isEmpty()) << r.erreurs.toStdString();
        const QJsonArray calculs =
            QJsonDocument::fromJson(r.sortie.toUtf8()).object().value(QStringLiteral("calculs")).toArray();
        // Plusieurs onglets, chacun résolu.
        EXPECT_GE(calculs.size(), 3);
        for (const QJsonValue& v : calculs) {
            const QJsonObject c = v.toObject();
            EXPECT_TRUE(c.value(QStringLiteral("calcul_ok")).toBool())
                << c.value(QStringLiteral("nomtab")).toString().toStdString();
        }
    }
}

} // namespace
