// Le gestionnaire avec le vrai document de calculs : son écriture le marque
// enregistré, copie automatique comprise.
#include "binding/CDoUndo.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The real calculation document, loaded through OnLire, must stay marked modified after its
// automatic copy, and closing must still ask whether to save.
TEST(DocFichAvecFichPb, MemoModifieCopieAutomatiqueEtLaFermetureDemandeEncore)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString mur = dossier.filePath(QStringLiteral("mur.kvr"));
    {
        // The block ends the initial document's lifetime before the file's bytes are read back as
        // the reference content.
        TFichPb initial;
        initial.MemoFich = QStringLiteral("avant");
        initial.Ecrire(mur);
    }
    QFile f(mur);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These reference bytes later show that neither the automatic copy nor the cancelled close
    // wrote to mur.kvr itself.
    const QByteArray octetsInitiaux = f.readAll();
    f.close();

    TInteractionScriptee script;
    TDocFich DF;
    DF.ArgumentsLC.clear();
    DF.ExtensionFichiers = QStringLiteral("KVR");
    std::unique_ptr<TFichPb> doc;
    // DF gets the document's own undo journal through DU, so DF->Modified() follows the ModifSvg
    // calls made on doc->DU.
    DF.OnLire = [&](const QString& PF, TCtrlFic*, int, TDoUndo*& DU, bool& ok, bool& modif) {
        doc = std::make_unique<TFichPb>();
        doc->Lire(PF, ok, modif);
        DU = doc->DU.get();
    };
    DF.OnEcrire = [&](const QString& PF, TCtrlFic*, int, TDoUndo*&, bool& ok, bool&) {
        doc->Ecrire(PF);
        ok = true;
    };
    DF.OnInit = [&] { doc.reset(); };
    ASSERT_TRUE(DF.Ouvrir(mur));
    EXPECT_FALSE(DF.Modified());

    // Une modification du mémo, signalée au journal comme toute modification.
    doc->MemoFich = QStringLiteral("après");
    doc->CalCRC();
    doc->DU->ModifSvg();
    ASSERT_TRUE(DF.Modified());
    // The timer handler is called directly rather than waiting for the timer; processEvents then
    // lets any queued work it posted run.
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();

    // The copy sits next to the document with ".SVG" appended, e.g. …/mur.kvr.SVG.
    const QString copie = mur + QStringLiteral(".SVG");
    TFichPb relu;
    bool ok = false, modif = false;
    relu.Lire(copie, ok, modif);
    ASSERT_TRUE(ok);
    EXPECT_EQ(relu.MemoFich, QStringLiteral("après"));
    EXPECT_EQ(DF.PathFichier(), mur);
    // Writing the copy changes neither the document path nor its modified state.
    EXPECT_TRUE(DF.Modified());

    // Sans nouveau changement, la copie n'est pas refaite.
    ASSERT_TRUE(QFile::remove(copie));
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(copie));

    // The scripted answer Annuler makes Fermer(true) return false after exactly one question,
    // leaving the file untouched.
    script.Reponses = {TReponse::Annuler};
    EXPECT_FALSE(DF.Fermer(true));
    EXPECT_EQ(script.Journal.size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), octetsInitiaux);
    f.close();
    // Fermer(false) closes without asking, so no scripted answer is consumed.
    ASSERT_TRUE(DF.Fermer(false));
    EXPECT_TRUE(script.Imprevus.isEmpty());
}

} // namespace
