// kalvora-calc DOCUMENT.KVR --recap : le récapitulatif du document en texte
// aligné, en CSV ou en JSON, et son code de sortie selon la contrainte
// admissible de l'en-tête, les calculs sans solution et les illisibles.
#include "OutilsCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>

namespace {

QByteArray Exemple()
{
    QFile f(QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST)
                            + QStringLiteral("/../../examples/semelle_biaxiale.KVR")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// L'exemple, avec une contrainte admissible dans l'en-tête (aucune si
// vide) et des remplacements dans son corps.
struct CasRecap {
    const char* nom;
    const char* sigmaAdm;
    QList<std::pair<QByteArray, QByteArray>> remplacements;
    int code;
    // État attendu de chaque ligne, et sa défaillance (rouge).
    QStringList etats;
    QList<bool> depasse;
};

void PrintTo(const CasRecap& k, std::ostream* os)
{
    *os << k.nom;
}

const QByteArray DonneesS1 = "600\r\n-60\r\n90\r\n";
const QByteArray DonneesS3 = "450\r\n0\r\n225\r\n";
const QString Sol = QStringLiteral("solution");

class RecapDocument : public ::testing::TestWithParam<CasRecap> {
protected:
    QTemporaryDir dossier;

    QString Document(const CasRecap& k)
    {
        QByteArray octets = Exemple();
        EXPECT_FALSE(octets.isEmpty());
        if (*k.sigmaAdm)
            octets.replace("\r\ncomments=", QByteArray("\r\nContrainteAdmissible=") + k.sigmaAdm + "\r\ncomments=");
        for (const auto& [avant, apres] : k.remplacements) {
            EXPECT_TRUE(octets.contains(avant));
            octets.replace(avant, apres);
        }
        const QString chemin = dossier.filePath(QStringLiteral("etude.KVR"));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
};

TEST_P(RecapDocument, CodeDeSortieEtLignes)
{
    const CasRecap& k = GetParam();
    const QString doc = Document(k);

    const TResultatCli j = LancerCli({doc, QStringLiteral("--recap"), QStringLiteral("--json")});
    EXPECT_EQ(j.code, k.code) << j.erreurs.toStdString();
    const QJsonArray lignes = QJsonDocument::fromJson(j.sortie.toUtf8()).array();
    ASSERT_EQ(lignes.size(), k.etats.size()) << j.sortie.toStdString();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QJsonObject o = lignes[i].toObject();
        EXPECT_EQ(o[QStringLiteral("etat")].toString(), k.etats[i]) << i;
        EXPECT_EQ(o[QStringLiteral("depasse")].toBool(), k.depasse[i]) << i;
    }

    // Les trois formes disent la même chose, avec le même code.
    const TResultatCli t = LancerCli({doc, QStringLiteral("--recap")});
    EXPECT_EQ(t.code, k.code);
    const TResultatCli c = LancerCli({doc, QStringLiteral("--recap"), QStringLiteral("--csv")});
    EXPECT_EQ(c.code, k.code);
    const QStringList csv = c.sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), k.etats.size() + 1);
    const bool admIllisible = std::string(k.nom) == "sigma_adm_illisible";
    EXPECT_EQ(csv[0].endsWith(QStringLiteral(";σmax/σadm")), !admIllisible && *k.sigmaAdm != 0)
        << csv[0].toStdString();
    EXPECT_EQ(c.erreurs.contains(QStringLiteral("contrainte admissible illisible")), admIllisible);
    for (qsizetype i = 0; i < k.etats.size(); ++i) {
        EXPECT_TRUE(csv[i + 1].contains(QLatin1Char(';') + k.etats[i])) << csv[i + 1].toStdString();
        EXPECT_TRUE(t.sortie.contains(k.etats[i]));
    }
    // Pas de notes de calcul dans le récapitulatif.
    EXPECT_FALSE(t.sortie.contains(QStringLiteral("Référence de la page")));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, RecapDocument,
    ::testing::Values(
        CasRecap{"sans_contrainte_admissible", "", {}, 0, {Sol, Sol, Sol}, {false, false, false}},
        // σmax : 0.370, 0.798 et 0.400 MPa.
        CasRecap{"toutes_sous_sigma_adm", "0.8", {}, 0, {Sol, Sol, Sol}, {false, false, false}},
        CasRecap{"une_au_dessus", "0.5", {}, 1, {Sol, Sol, Sol}, {false, true, false}},
        // Abîmée à la main : elle n'est pas vérifiée, et le code ne dit pas
        // le contraire.
        CasRecap{"sigma_adm_illisible", "0,5", {}, 2, {Sol, Sol, Sol}, {false, false, false}},
        CasRecap{"charge_hors_section", "", {{DonneesS3, "450\r\n0\r\n2250\r\n"}}, 1,
                 {Sol, Sol, QStringLiteral("pas de solution")}, {false, false, true}},
        CasRecap{"donnees_refusees", "0.8", {{DonneesS1 + "100\r\n", DonneesS1 + "1\r\n"}}, 1,
                 {QStringLiteral("données refusées"), Sol, Sol}, {true, false, false}},
        // Un calcul illisible (gardé tel quel à sa place) : code 2, comme
        // sans le récapitulatif.
        CasRecap{"calcul_illisible", "0.8", {{DonneesS1, "cent\r\n-60\r\n90\r\n"}}, 2,
                 {QStringLiteral("illisible"), Sol, Sol}, {true, false, false}}));

TEST(RecapLigneDeCommande, CsvSansRecapOuAvecJson)
{
    const QString doc = QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST)
                                        + QStringLiteral("/../../examples/semelle_biaxiale.KVR"));
    const TResultatCli a = LancerCli({doc, QStringLiteral("--csv")});
    EXPECT_EQ(a.code, 2);
    EXPECT_TRUE(a.erreurs.contains(QStringLiteral("--csv ne s'emploie qu'avec --recap"))) << a.erreurs.toStdString();
    const TResultatCli b = LancerCli({doc, QStringLiteral("--recap"), QStringLiteral("--csv"), QStringLiteral("--json")});
    EXPECT_EQ(b.code, 2);
    EXPECT_TRUE(b.sortie.isEmpty());
}

} // namespace

namespace {

TEST(SyntheseJson, PartComprimeeEtExcentricitesDuCalculSeul)
{
    // Semelle de 2 m × 1.5 m centrée, e = 0.5 m selon X : largeur comprimée
    // 3(1 − 0.5) = 1.5 m, soit 75 % ; σmax = 2N / (3 · 1.5 · 0.5) sur X = 1.
    const QString coo = QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST)
                                        + QStringLiteral("/../../examples/semelle.coo"));
    const TResultatCli r = LancerCli({QStringLiteral("--coo"), coo, QStringLiteral("--N"), QStringLiteral("450"),
                                      QStringLiteral("--My"), QStringLiteral("225"), QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.sortie.toUtf8()).object();
    EXPECT_NEAR(o[QStringLiteral("part_comprimee")].toDouble(), 75.0, 1e-4);
    EXPECT_NEAR(o[QStringLiteral("aire_comprimee")].toDouble(), 2.25, 1e-6);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("ex")].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("ey")].toDouble(), 0.0);
    EXPECT_NEAR(o[QStringLiteral("point_ctrmax")].toArray()[0].toDouble(), 1.0, 1e-9);
    EXPECT_NEAR(o[QStringLiteral("ctrmax")].toDouble(), 2 * 450.0 / (3 * 1.5 * 0.5) / 1000, 1e-6);

    // Sans solution, ses grandeurs sont null ; les excentricités restent.
    const TResultatCli s = LancerCli({QStringLiteral("--coo"), coo, QStringLiteral("--N"), QStringLiteral("100"),
                                      QStringLiteral("--My"), QStringLiteral("500"), QStringLiteral("--json")});
    EXPECT_EQ(s.code, 1);
    const QJsonObject n = QJsonDocument::fromJson(s.sortie.toUtf8()).object();
    EXPECT_TRUE(n[QStringLiteral("part_comprimee")].isNull());
    EXPECT_TRUE(n[QStringLiteral("point_ctrmax")].isNull());
    EXPECT_DOUBLE_EQ(n[QStringLiteral("ex")].toDouble(), 5.0);
}

} // namespace
