#pragma once
// Fenêtre d'essai des listes déroulantes d'annulation et de la saisie des
// expressions dans les champs liés : un contrôleur avec ses boutons de
// liste, trois champs du torseur liés à des objets d'essai, et l'action
// dans une liste ou une boîte pendant que sa boucle tourne.
#include "OutilsBoite.h"
#include "QuandFenetre.h"

#include "binding/CDataControl.h"
#include "binding/USelUR.h"
#include "expr/UMiniInput.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace essai {

inline const QChar E1(0x0001);

struct TTorseur : TObjTab {
    TTorseur(const QString& nom, double n) : TObjTab(nom), N(n) {}
    double N;
    double Mx = 0.0;
    double My = 0.0;
    qint32 maxiter = 200;
};

class TOnglets : public TTabControl {
public:
    QList<TTorseur*> objets;
    QList<TTorseur*> sel;
    ArrayOfPointer ObjTabsSel() const override
    {
        ArrayOfPointer a;
        for (TTorseur* o : objets)
            if (sel.contains(o))
                a << o;
        return a;
    }
    void SetObjSel(const ArrayOfPointer& ap) override
    {
        sel.clear();
        for (void* p : ap)
            for (TTorseur* o : objets)
                if (o == p)
                    sel << o;
    }
    void AnnulerRetablir(int, const QString&) override {}
};

class FenetreEdition : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallerSaisieEtListesUR();
        A = std::make_unique<TTorseur>(QStringLiteral("A"), 150);
        B = std::make_unique<TTorseur>(QStringLiteral("B"), 200);
        onglets.objets = {A.get(), B.get()};
        onglets.sel = {A.get()};

        fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(QStringLiteral("FenetreEssai"));
        auto* disposition = new QVBoxLayout(fenetre.get());
        DC = new TDataControl(fenetre.get());
        DC->setObjectName(QStringLiteral("DC"));
        DC->SetDC_listes(true);
        DC->setMinimumSize(121, 24);
        disposition->addWidget(DC);
        const struct {
            TdcGenEdit** champ;
            const char* nom;
            const char* ur;
        } champs[] = {
            {&GEdN, "GEdN", "dcGenEdit1"},
            {&GEdMx, "GEdMx", "dcGenEdit2"},
            {&GEdMy, "GEdMy", "dcGenEdit3"},
        };
        for (const auto& c : champs) {
            auto* e = new TdcGenEdit(fenetre.get());
            e->setObjectName(QString::fromLatin1(c.nom));
            e->SetURtext(QString::fromLatin1(c.ur));
            e->SetGE_TypeVal(_double);
            e->SetGE_ChnFrmt(QStringLiteral("%.2f"));
            e->SetDataControl(DC);
            disposition->addWidget(e);
            *c.champ = e;
        }
        GedMaxIter = new TdcGenEdit(fenetre.get());
        GedMaxIter->setObjectName(QStringLiteral("GedMaxIter"));
        GedMaxIter->SetGE_TypeVal(_integer);
        GedMaxIter->SetGE_ValMin(QStringLiteral("100"));
        GedMaxIter->SetGE_ValMax(QStringLiteral("9999"));
        GedMaxIter->SetDataControl(DC);
        disposition->addWidget(GedMaxIter);
        autre = new QLineEdit(fenetre.get());
        autre->setObjectName(QStringLiteral("EdAutre"));
        disposition->addWidget(autre);

        DC->SetTabControl(&onglets);
        DC->OnAfficher = [this](void* p) {
            if (!p)
                return;
            auto* o = static_cast<TTorseur*>(p);
            GEdN->AfficherValeurD(o->N);
            GEdMx->AfficherValeurD(o->Mx);
            GEdMy->AfficherValeurD(o->My);
            GedMaxIter->AfficherValeurI(o->maxiter);
        };
        DC->OnLireFiche = [this](void* p) {
            auto* o = static_cast<TTorseur*>(p);
            GEdN->LireValeurD(o->N);
            GEdMx->LireValeurD(o->Mx);
            GEdMy->LireValeurD(o->My);
            GedMaxIter->LireValeurI(o->maxiter);
        };
        fenetre->show();
        ASSERT_TRUE(Activer(fenetre.get()));
        DC->Afficher();
        Repos();
    }

    void TearDown() override
    {
        fenetre.reset();
        InstallerSaisieExpression(nullptr);
        InstallerChoixListeUR(nullptr);
    }

    // Laisse passer le moment de repos (cycle d'affichage différé).
    static void Repos()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void Montrer(std::initializer_list<TTorseur*> objets)
    {
        onglets.sel = objets;
        DC->Afficher();
        Repos();
    }

    // Clic dans le champ, texte remplacé par la frappe, puis le focus passe
    // à l'autre contrôle : la saisie est enregistrée.
    void Saisir(TdcGenEdit* champ, const QString& texte)
    {
        QTest::mouseClick(champ, Qt::LeftButton, {}, QPoint(champ->width() / 2, champ->height() / 2));
        champ->selectAll();
        QTest::keyClicks(champ, texte);
        QTest::mouseClick(autre, Qt::LeftButton);
        Repos();
    }

    // « = » dans le champ (qui a le focus), l'expression tapée dans la boîte
    // puis Entrée ; la fenêtre redevient active comme après la boîte.
    bool Egal(TdcGenEdit* champ, std::function<void(TFMiniInput*)> action)
    {
        return EgalDansLeChamp(champ, fenetre.get(), action);
    }

    // Raison montrée dans la boîte par la dernière expression refusée (vide
    // quand la boîte s'est fermée sur une valeur) ; Échap la ferme alors.
    QString raison;

    bool Expression(TdcGenEdit* champ, const QString& texte)
    {
        raison.clear();
        return Egal(champ, [&](TFMiniInput* f) {
            TaperEtConfirmer(f, texte);
            if (f->isVisible()) {
                raison = f->LbErreur->text();
                QTest::keyClick(f->Ed, Qt::Key_Escape);
            }
        });
    }

    void Focus(TdcGenEdit* champ)
    {
        QTest::mouseClick(champ, Qt::LeftButton, {}, QPoint(champ->width() / 2, champ->height() / 2));
        ASSERT_TRUE(champ->hasFocus());
    }

    static int NbEnregistrements(const QString& pile)
    {
        return pile.isEmpty() ? 0 : int(pile.count(E1)) + 1;
    }

    // Noms des enregistrements d'une pile, du plus récent au plus ancien.
    static QStringList Noms(QString pile)
    {
        QStringList r;
        while (!pile.isEmpty())
            r << TDataControl::NomAction(ExtrairePremier(pile, E1));
        return r;
    }

    std::unique_ptr<TTorseur> A, B;
    TOnglets onglets;
    std::unique_ptr<QWidget> fenetre;
    TDataControl* DC = nullptr;
    TdcGenEdit* GEdN = nullptr;
    TdcGenEdit* GEdMx = nullptr;
    TdcGenEdit* GEdMy = nullptr;
    TdcGenEdit* GedMaxIter = nullptr;
    QLineEdit* autre = nullptr;
    QObject minuteries;
    TInteractionScriptee interaction;
};

}  // namespace essai
