// L'état modifié du document tient compte des propriétés de l'en-tête.
#include "binding/CDoUndo.h"
#include "files/Uglob2.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(EnteteModifie, LeCommentaireCompteDansLEtatDuDocument)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("doc.KVR"));
    {
        TFichPb doc;
        doc.FH->Strings() = {QStringLiteral("comments=avant")};
        doc.Ecrire(chemin);
    }
    TFichPb doc;
    bool ok = false;
    bool modif = true;
    doc.Lire(chemin, ok, modif);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(doc.DU->Modified());

    doc.FH->SetValeur(QStringLiteral("comments"), QStringLiteral("après"));
    EXPECT_TRUE(doc.DU->Modified());

    // Revenir à la valeur lue : plus rien à enregistrer.
    doc.FH->SetValeur(QStringLiteral("comments"), QStringLiteral("avant"));
    EXPECT_FALSE(doc.DU->Modified());

    // Enregistré puis marqué comme tel : la somme de l'en-tête est reprise.
    doc.FH->SetValeur(QStringLiteral("auteur"), QStringLiteral("x"));
    ASSERT_TRUE(doc.DU->Modified());
    doc.Ecrire(chemin);
    doc.DU->SetModified(false);
    EXPECT_FALSE(doc.DU->Modified());
    EXPECT_FALSE(doc.FH->Modified());

    // Marqué non modifié sans enregistrement (document neuf, fermeture) :
    // l'en-tête est tenu pour enregistré lui aussi.
    doc.FH->SetValeur(QStringLiteral("auteur"), QStringLiteral("y"));
    doc.DU->SetModified(false);
    EXPECT_FALSE(doc.FH->Modified());
    EXPECT_FALSE(doc.DU->Modified());
}

} // namespace
