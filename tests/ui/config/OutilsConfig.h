#pragma once
// Outils des tests des dialogues de langue et de configuration : réglages
// isolés, fichier des textes à un chemin du test, action sur le prochain
// dialogue modal, une exécution complète de la fenêtre de base.
#include "../../settings/EnvReglages.h"

#include "calc/UTextesNdc.h"
#include "docs/CDocFich.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/UDialoguesConfig.h"
#include "util/Interaction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Rend la fenêtre active comme le ferait un clic de l'utilisateur.
inline bool Activer(QWidget* w)
{
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Agit sur le prochain dialogue modal de type T dès qu'il est montré et
// actif. Un dialogue que l'action laisse ouvert est refusé (le test ne reste
// pas bloqué) et compte comme un échec. Les minuteries appartiennent à
// `proprietaire` : un dialogue qui ne vient jamais ne laisse rien après le
// test.
template <class T>
void QuandModal(QObject* proprietaire, std::function<void(T*)> action)
{
    auto* minuterie = new QTimer(proprietaire);
    minuterie->setInterval(5);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, action] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        minuterie->stop();
        minuterie->deleteLater();
        EXPECT_TRUE(Activer(w));
        QPointer<T> garde(w);
        action(w);
        if (garde && garde->isVisible()) {
            ADD_FAILURE() << "dialogue resté ouvert : " << garde->objectName().toStdString();
            garde->reject();
        }
    });
    minuterie->start();
}

// Clic réel sur un élément de la barre de menus, puis, s'il ouvre un menu,
// sur l'élément `element` de ce menu.
inline void CliquerMenu(QMainWindow* fenetre, QAction* titre, QAction* element = nullptr)
{
    QMenuBar* barre = fenetre->menuBar();
    const QRect r = barre->actionGeometry(titre);
    ASSERT_TRUE(r.isValid());
    if (!element) {
        QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, r.center());
        return;
    }
    QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, r.center());
    QMenu* menu = titre->menu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect re = menu->actionGeometry(element);
    ASSERT_TRUE(re.isValid());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, re.center());
}

// Fichier des textes du test, écrit en octets, et rendu au fichier du
// programme à la fin.
class TFichierTextes {
public:
    TFichierTextes() { DefinirFichierTextesNdc(Chemin()); }
    // Les textes lus sont oubliés (une lecture manquée n'en donne plus
    // aucun) : les tests suivants ont les sorties françaises du programme.
    ~TFichierTextes()
    {
        DefinirFichierTextesNdc(FDossier.filePath(QStringLiteral("absent.txt")));
        ChargerTextesNdc(false);
        DefinirFichierTextesNdc(QString());
    }
    QString Chemin() const { return FDossier.filePath(QStringLiteral("textesndc.txt")); }
    void Ecrire(const QByteArray& octets) const { EnvReglages::EcrireOctets(Chemin(), octets); }
    // Le texte en UTF-8, « / » séparant les lignes (CR LF).
    void EcrireLignes(const QString& lignes) const
    {
        Ecrire(QString(lignes).replace(QStringLiteral(" / "), QStringLiteral("\r\n")).toUtf8());
    }
    QString Dossier() const { return FDossier.path(); }

private:
    QTemporaryDir FDossier;
};

// Une exécution du programme : fenêtre de base, dialogues de configuration
// branchés, démarrage sans document, puis fermeture qui écrit les réglages.
class TSession {
public:
    TSession()
    {
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        InstallerDialoguesConfig(*base);
        base->DF->ArgumentsLC = QStringList();
        base->DebutAppli(nullptr);
        base->show();
        EXPECT_TRUE(Activer(base.get()));
    }
    ~TSession() { Fermer(); }

    bool Fermer()
    {
        if (!base)
            return true;
        const bool ferme = base->close();
        if (ferme) {
            base.reset();
            TWinReg::DefinirFenetrePrincipale(nullptr);
        }
        return ferme;
    }

    std::unique_ptr<TFBaseM2> base;
    QObject Minuteries;
};
