// Contrainte admissible d'un document dans les propriétés de l'en-tête :
// aller et retour par le fichier, document plus ancien qui ne l'a pas,
// textes refusés.
#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"

#include "calc/UFenetreSansEcran.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Signature = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210");

class ContrainteAdmissibleFichier : public ::testing::Test {
protected:
    TFenetreCalculSansEcran fenetre;
    TFenetreCalcul* precedente = nullptr;
    QTemporaryDir dossier;

    void SetUp() override { precedente = InstallerFenetreCalcul(&fenetre); }
    void TearDown() override { InstallerFenetreCalcul(precedente); }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }
    static QByteArray Octets(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Ecrire(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // Lit le document ; faux, avec la raison, quand la lecture échoue.
    static ::testing::AssertionResult Lire(TFichPb& doc, const QString& chemin)
    {
        bool ok = false, modif = false;
        doc.Lire(chemin, ok, modif);
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << doc.ErreurLecture.toStdString();
    }
};

// Un document écrit par un programme qui ne connaît pas la contrainte
// admissible : commentaire seul, un mémo, aucun calcul.
const QByteArray Ancien = QByteArray("TFileHeader V1.00 030504 01234zorvent43210\r\ncomments=essai\r\n\r\n"
                                     "5_3\r\n< d\xE9limstr A >\r\nm\xE9mo< d\xE9limstr A >\r\n"
                                     "< d\xE9limstr A >\r\n< d\xE9limstr A >\r\n");

TEST_F(ContrainteAdmissibleFichier, DocumentAncienLuEtReecritTelQuel)
{
    const QString chemin = Chemin(QStringLiteral("ancien.KVR"));
    Ecrire(chemin, Ancien);
    TFichPb doc;
    ASSERT_TRUE(Lire(doc, chemin));
    EXPECT_FALSE(ContrainteAdmissible(*doc.FH).has_value());
    EXPECT_EQ(TexteContrainteAdmissible(*doc.FH), QString());
    // Ôter une contrainte absente n'ajoute aucune ligne « ContrainteAdmissible= ».
    EXPECT_TRUE(SetContrainteAdmissible(*doc.FH, QString()));
    EXPECT_FALSE(doc.FH->Modified());
    const QString copie = Chemin(QStringLiteral("copie.KVR"));
    doc.Ecrire(copie);
    EXPECT_EQ(Octets(copie), Ancien);
}

TEST_F(ContrainteAdmissibleFichier, AllerEtRetourParLEnTete)
{
    const QString chemin = Chemin(QStringLiteral("doc.KVR"));
    Ecrire(chemin, Ancien);
    {
        TFichPb doc;
        ASSERT_TRUE(Lire(doc, chemin));
        ASSERT_TRUE(SetContrainteAdmissible(*doc.FH, QStringLiteral(" 2.5E-1 ")));
        EXPECT_TRUE(doc.FH->Modified());
        doc.Ecrire(chemin);
    }
    // La propriété est une ligne nom=valeur de plus dans l'en-tête, écrite
    // sous la forme générale des réels ; le corps ne change pas.
    const QByteArray octets = Octets(chemin);
    EXPECT_TRUE(octets.startsWith(Signature.toLatin1() + "\r\ncomments=essai\r\nContrainteAdmissible=0.25\r\n\r\n5_3\r\n"))
        << octets.toStdString();
    EXPECT_TRUE(octets.endsWith(Ancien.mid(Ancien.indexOf("5_3"))));

    TFichPb relu;

    ASSERT_TRUE(Lire(relu, chemin));
    ASSERT_TRUE(ContrainteAdmissible(*relu.FH).has_value());
    EXPECT_DOUBLE_EQ(*ContrainteAdmissible(*relu.FH), 0.25);
    EXPECT_EQ(relu.FH->GetValeur(QStringLiteral("comments")), QStringLiteral("essai"));

    // Même valeur autrement écrite : rien ne change ; un texte refusé non plus.
    EXPECT_TRUE(SetContrainteAdmissible(*relu.FH, QStringLiteral("0.250")));
    EXPECT_FALSE(relu.FH->Modified());
    for (const char* refuse : {"0", "-1", "0,25", "abc", "1E999"}) {
        EXPECT_FALSE(SetContrainteAdmissible(*relu.FH, QString::fromLatin1(refuse))) << refuse;
        EXPECT_EQ(TexteContrainteAdmissible(*relu.FH), QStringLiteral("0.25")) << refuse;
    }
    EXPECT_FALSE(relu.FH->Modified());

    // Vidée : la ligne disparaît, l'en-tête redevient celui d'avant.
    EXPECT_TRUE(SetContrainteAdmissible(*relu.FH, QString()));
    EXPECT_EQ(relu.FH->Strings(), QStringList{QStringLiteral("comments=essai")});
}

TEST_F(ContrainteAdmissibleFichier, TexteAbimeALaMainNeVautPasUneContrainte)
{
    const QString chemin = Chemin(QStringLiteral("abime.KVR"));
    QByteArray octets = Ancien;
    octets.replace("comments=essai\r\n", "comments=essai\r\ncontrainteadmissible=0,3\r\n");
    Ecrire(chemin, octets);
    TFichPb doc;
    ASSERT_TRUE(Lire(doc, chemin));
    // Le nom se compare sans la casse ; le texte est gardé tel quel.
    EXPECT_EQ(TexteContrainteAdmissible(*doc.FH), QStringLiteral("0,3"));
    EXPECT_FALSE(ContrainteAdmissible(*doc.FH).has_value());
}

} // namespace
