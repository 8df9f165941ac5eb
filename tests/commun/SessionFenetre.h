#pragma once
// Une exécution du programme de bureau dans un test : la fenêtre de base
// créée comme par le programme, désignée fenêtre principale des réglages,
// montrée et active ; sa fermeture (question d'enregistrement comprise)
// écrit les réglages. Les tests des dialogues en dérivent leur session.
#include "QuandFenetre.h"

#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"

#include <gtest/gtest.h>

#include <memory>

class TSessionFenetre {
public:
    // Ferme la fenêtre ; faux si elle reste ouverte.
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

protected:
    TSessionFenetre() = default;
    // Les sessions dérivées ferment la fenêtre dans leur propre destructeur,
    // tant que leurs minuteries (réponses aux questions) vivent encore.
    ~TSessionFenetre() { Fermer(); }

    void Creer()
    {
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
    }
    void Montrer()
    {
        base->show();
        EXPECT_TRUE(Activer(base.get()));
    }
};
