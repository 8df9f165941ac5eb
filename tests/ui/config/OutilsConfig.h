#pragma once
// Outils des tests des dialogues de langue et de configuration : réglages
// isolés, fichier des textes à un chemin du test, action sur le prochain
// dialogue modal, une exécution complète de la fenêtre de base.
#include "../../settings/EnvReglages.h"
#include "QuandFenetre.h"
#include "SessionFenetre.h"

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
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Agit sur le prochain dialogue modal de type T dès qu'il est montré et
// actif. Un dialogue que l'action laisse ouvert, ou qui ne devient pas
// actif, fait échouer le test (sans le bloquer).
template <class T>
void QuandModal(QObject* proprietaire, std::function<void(T*)> action)
{
    Quand<T>(proprietaire, std::move(action), TFenetreLaissee::Echec);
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
class TSession : public TSessionFenetre {
public:
    TSession()
    {
        Creer();
        InstallerDialoguesConfig(*base);
        base->DF->ArgumentsLC = QStringList();
        base->DebutAppli(nullptr);
        Montrer();
    }
    ~TSession() { Fermer(); }

    QObject Minuteries;
};
