#pragma once
// Banc des tests des fenêtres : la fenêtre de base et la fenêtre de calcul
// démarrées comme par le programme, montrées et actives, réglages et
// documents dans un dossier temporaire, port d'interaction scripté ; une
// copie de la semelle d'exemple est prête dans `doc`.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Quelques tours de la boucle d'événements : les affichages différés passent.
inline void Repos()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class TFenetresTest : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    std::unique_ptr<TInteractionScriptee> script;
    std::unique_ptr<TFBaseM2> base;
    TFKalvora* calcul = nullptr;
    QString doc;
    // Ce que le programme branche sur la fenêtre de base avant son
    // démarrage (dialogues de configuration…), quand le test en a besoin.
    std::function<void(TFBaseM2&)> AvantDemarrage;

    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        qputenv("XDG_CONFIG_HOME", dossier.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dossier.filePath(QStringLiteral("data")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           dossier.filePath(QStringLiteral("config")));
        QDir::setCurrent(dossier.path());
        script = std::make_unique<TInteractionScriptee>();
        doc = dossier.filePath(QStringLiteral("semelle.KVR"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALVORA_RACINE "/examples/semelle_biaxiale.KVR"), doc));
        QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner);
    }

    void TearDown() override
    {
        if (base) {
            base->DC->Clear();
            base->DF->SetModified(false);
            base->close();
            base.reset();
        }
        script.reset();
    }

    void Demarrer(const QStringList& arguments)
    {
        DemarrerTelQuel(arguments, QSize(1100, 800));
    }

    // Démarre comme le programme ; sans `taille`, la fenêtre garde celle que
    // le démarrage lui a donnée (réglages rangés ou taille d'origine).
    void DemarrerTelQuel(const QStringList& arguments, QSize taille = QSize())
    {
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        calcul = new TFKalvora;
        base->DF->ArgumentsLC = arguments;
        if (AvantDemarrage)
            AvantDemarrage(*base);
        base->DebutAppli(calcul);
        if (taille.isValid())
            base->resize(taille);
        base->show();
        QApplication::setActiveWindow(base.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(base.get()));
        Repos();
    }

    void ClicOnglet(int ix, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect r = base->TC->RectTab(ix);
        ASSERT_FALSE(r.isEmpty()) << "onglet " << ix << " invisible";
        QTest::mouseClick(base->TC, Qt::LeftButton, mods, r.center());
        Repos();
    }

    TCalcul* Calcul(int ix) const
    {
        return dynamic_cast<TCalcul*>(static_cast<TObjTab*>(base->TC->GetObjet(ix)));
    }
};
