// Listes déroulantes d'annulation et de rétablissement, à la souris et au
// clavier : lignes marquées jusqu'au pointeur, choix au relâchement,
// fermeture sans choix, défilement sur la bande du bas, largeur et place.
#include "test_selur_outils.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace {

using namespace essai;

class ListeUR : public FenetreEdition {
protected:
    // Trois actions : N, Mx puis My.
    void TroisActions()
    {
        Saisir(GEdN, QStringLiteral("10"));
        Saisir(GEdMx, QStringLiteral("20"));
        Saisir(GEdMy, QStringLiteral("30"));
        ASSERT_EQ(Noms(DC->PileDefaire()),
                  (QStringList{QStringLiteral("dcGenEdit3"), QStringLiteral("dcGenEdit2"),
                               QStringLiteral("dcGenEdit1")}));
    }

    // Clic sur un bouton de liste (2 : annuler, 4 : rétablir) puis `action`
    // dans la liste ouverte.
    void OuvrirListe(int bouton, std::function<void(TFSelUR*)> action)
    {
        bool ouverte = false;
        Quand<TFSelUR>(&minuteries, [&](TFSelUR* f) {
            ouverte = true;
            action(f);
        });
        QToolButton* b = DC->Bouton(bouton);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
        qDeleteAll(minuteries.findChildren<QTimer*>());
        EXPECT_TRUE(ouverte);
        Repos();
    }

    static QStringList Lignes(TFSelUR* f)
    {
        QStringList r;
        for (int i = 0; i < f->LB->count(); ++i)
            r << f->LB->item(i)->text();
        return r;
    }

    // Centre de la ligne i, dans la zone visible de la liste.
    static QPoint Ligne(TFSelUR* f, int i)
    {
        return f->LB->visualItemRect(f->LB->item(i)).center();
    }

    static bool GrasItalique(TFSelUR* f, int i)
    {
        const QFont p = f->PoliceLigne(i);
        return p.bold() && p.italic();
    }
};

TEST_F(ListeUR, DeuxiemeLigneAnnuleLesDeuxDernieresActions)
{
    TroisActions();
    QStringList lignes;
    int marquees = -1;
    bool l0 = false, l1 = false, l2 = true;
    OuvrirListe(2, [&](TFSelUR* f) {
        lignes = Lignes(f);
        QTest::mouseMove(f->LB->viewport(), Ligne(f, 1));
        marquees = f->Fsavix;
        l0 = GrasItalique(f, 0);
        l1 = GrasItalique(f, 1);
        l2 = GrasItalique(f, 2);
        QTest::mousePress(f->LB->viewport(), Qt::LeftButton, {}, Ligne(f, 1));
        QTest::mouseRelease(f->LB->viewport(), Qt::LeftButton, {}, Ligne(f, 1));
    });
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("dcGenEdit3"), QStringLiteral("dcGenEdit2"),
                                   QStringLiteral("dcGenEdit1")}));
    EXPECT_EQ(marquees, 2);
    EXPECT_TRUE(l0);
    EXPECT_TRUE(l1);
    EXPECT_FALSE(l2);
    EXPECT_DOUBLE_EQ(A->My, 0.0);
    EXPECT_DOUBLE_EQ(A->Mx, 0.0);
    EXPECT_DOUBLE_EQ(A->N, 10.0);
    EXPECT_EQ(GEdMy->ReadText(), QStringLiteral("0.00"));
    EXPECT_EQ(GEdMx->ReadText(), QStringLiteral("0.00"));
    EXPECT_EQ(Noms(DC->PileRefaire()),
              (QStringList{QStringLiteral("dcGenEdit2"), QStringLiteral("dcGenEdit3")}));

    // La liste de rétablissement montre les mêmes noms.
    QStringList redo;
    OuvrirListe(4, [&](TFSelUR* f) {
        redo = Lignes(f);
        QTest::keyClick(f->LB, Qt::Key_Escape);
    });
    EXPECT_EQ(redo, (QStringList{QStringLiteral("dcGenEdit2"), QStringLiteral("dcGenEdit3")}));
    EXPECT_EQ(NbEnregistrements(DC->PileRefaire()), 2);
}

// Sortir, Échap, un clic dehors ou un relâchement sur la bande du bas ne
// choisissent rien ; sous la dernière ligne, tout est annulé. Le clic qui
// ouvre la liste n'annule rien.
TEST_F(ListeUR, FermeturesSansChoixEtRelachementSousLaDerniereLigne)
{
    TroisActions();
    const QString pile = DC->PileDefaire();
    struct Cas {
        const char* nom;
        std::function<void(TFSelUR*)> action;
    };
    const Cas sansChoix[] = {
        {"rien", [](TFSelUR*) {}},
        {"sortie", [](TFSelUR* f) { QTest::mouseMove(f, QPoint(f->width() / 2, -8)); }},
        {"sortie à droite", [](TFSelUR* f) { QTest::mouseMove(f, QPoint(f->width() + 8, 10)); }},
        {"Échap", [](TFSelUR* f) { QTest::keyClick(f->LB, Qt::Key_Escape); }},
        {"clic dehors", [](TFSelUR* f) { QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(-20, -20)); }},
        {"bande du bas",
         [](TFSelUR* f) {
             const QPoint p(f->PnMrg->width() / 2, f->PnMrg->height() / 2);
             QTest::mouseMove(f->PnMrg, p);
             QTest::mousePress(f->PnMrg, Qt::LeftButton, {}, p);
             QTest::mouseRelease(f->PnMrg, Qt::LeftButton, {}, p);
         }},
    };
    for (const Cas& c : sansChoix) {
        SCOPED_TRACE(c.nom);
        bool fermee = false;
        OuvrirListe(2, [&](TFSelUR* f) {
            c.action(f);
            fermee = !f->isVisible();
            if (!fermee)
                QTest::keyClick(f->LB, Qt::Key_Escape);
        });
        EXPECT_TRUE(fermee || QString::fromUtf8(c.nom) == QLatin1String("rien"));
        EXPECT_EQ(DC->PileDefaire(), pile);
        EXPECT_TRUE(DC->PileRefaire().isEmpty());
        EXPECT_DOUBLE_EQ(A->My, 30.0);
        ASSERT_TRUE(Activer(fenetre.get()));
    }

    OuvrirListe(2, [&](TFSelUR* f) {
        const QRect derniere = f->LB->visualItemRect(f->LB->item(2));
        const QPoint dessous(derniere.center().x(), derniere.bottom() + 10);
        ASSERT_TRUE(f->LB->viewport()->rect().contains(dessous));
        QTest::mouseMove(f->LB->viewport(), dessous);
        QTest::mousePress(f->LB->viewport(), Qt::LeftButton, {}, dessous);
        QTest::mouseRelease(f->LB->viewport(), Qt::LeftButton, {}, dessous);
    });
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    EXPECT_EQ(NbEnregistrements(DC->PileRefaire()), 3);
    EXPECT_DOUBLE_EQ(A->N, 150.0);
    EXPECT_DOUBLE_EQ(A->Mx, 0.0);
    EXPECT_DOUBLE_EQ(A->My, 0.0);
}

// Le pointeur tenu sur la bande du bas fait défiler la liste jusqu'à ce que
// toutes les lignes sauf la dernière soient marquées.
TEST_F(ListeUR, BandeDuBasDefileJusquALAvantDerniereLigne)
{
    for (int i = 1; i <= 12; ++i)
        Saisir(GEdN, QString::number(i));
    ASSERT_EQ(NbEnregistrements(DC->PileDefaire()), 12);
    int marquees = -1;
    bool avantDerniere = false, derniere = true;
    int defilement = 0;
    int premiere = -1;
    OuvrirListe(2, [&](TFSelUR* f) {
        ASSERT_EQ(f->LB->count(), 12);
        QTest::mouseMove(f->PnMrg, QPoint(f->PnMrg->width() / 2, 5));
        // Les lignes cachées sous la bande ne sont pas marquées d'un coup.
        premiere = f->Fsavix;
        for (int i = 0; i < 40 && f->Fsavix < 11; ++i)
            QTest::qWait(100);
        // Rien de plus une fois l'avant-dernière atteinte.
        QTest::qWait(450);
        marquees = f->Fsavix;
        avantDerniere = GrasItalique(f, 10);
        derniere = GrasItalique(f, 11);
        defilement = f->LB->verticalScrollBar()->value();
        QTest::keyClick(f->LB, Qt::Key_Escape);
    });
    EXPECT_LE(premiere, 1);
    EXPECT_EQ(marquees, 11);
    EXPECT_TRUE(avantDerniere);
    EXPECT_FALSE(derniere);
    EXPECT_GT(defilement, 0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 12);
}

// La liste d'annulation s'ouvre sous le bout gauche du contrôleur, celle
// de rétablissement sous son milieu, un point plus haut et plus à gauche ;
// le clic qui l'ouvre n'a rien choisi.
TEST_F(ListeUR, PlaceSousLeControleurEtClicDOuverture)
{
    TroisActions();
    DC->Undo();
    Repos();
    QPoint coinUndo, coinRedo;
    bool ouverteUndo = false;
    int marquees = -1;
    OuvrirListe(2, [&](TFSelUR* f) {
        coinUndo = f->pos();
        ouverteUndo = f->isVisible();
        // Le pointeur a été posé sur la première ligne : marquée, pas choisie.
        QCoreApplication::processEvents();
        marquees = f->Fsavix;
        QTest::keyClick(f->LB, Qt::Key_Escape);
    });
    OuvrirListe(4, [&](TFSelUR* f) {
        coinRedo = f->pos();
        QTest::keyClick(f->LB, Qt::Key_Escape);
    });
    EXPECT_TRUE(ouverteUndo);
    EXPECT_EQ(marquees, 1);
    EXPECT_EQ(coinUndo, DC->mapToGlobal(QPoint(0, DC->height())) - QPoint(1, 1));
    EXPECT_EQ(coinRedo, DC->mapToGlobal(QPoint(DC->width() / 2, DC->height())) - QPoint(1, 1));
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 2);
    EXPECT_EQ(NbEnregistrements(DC->PileRefaire()), 1);
}

// Largeur : le plus long nom, bornée à 500 ; 100 au moins.
TEST_F(ListeUR, LargeurBorneeParLesDeuxLimites)
{
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(14);
    const QFontMetrics fm(police);
    QString long_;
    while (fm.horizontalAdvance(long_) < 600)
        long_ += QStringLiteral("dcGenEdit ");
    struct Cas {
        QString texte;
        int largeur;
        int choix;
    };
    const Cas cas[] = {
        {long_ + QStringLiteral("\r\ncourt"), 500, 0},
        {QStringLiteral("court"), 100, 0},
    };
    for (const Cas& c : cas) {
        int largeur = 0;
        Quand<TFSelUR>(&minuteries, [&](TFSelUR* f) {
            largeur = f->width();
            const QPoint p = Ligne(f, 0);
            QTest::mouseMove(f->LB->viewport(), p);
            QTest::mousePress(f->LB->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(f->LB->viewport(), Qt::LeftButton, {}, p);
        });
        const int n = ChoisirDansListeUR(QPoint(50, 60), c.texte, 100, 100, 500);
        EXPECT_EQ(largeur, c.largeur);
        EXPECT_EQ(n, c.choix);
    }
}

// Hauteur : place pour dix lignes entières au moins (plus si la hauteur
// demandée en montre plus), toutes montrées quand il y en a moins ; aucune
// n'est coupée par le bas.
TEST_F(ListeUR, HauteurEnLignesEntieresDixAuMoins)
{
    struct Cas {
        int lignes;
        int hauteurDemandee;
        int visibles;
        int place;
    };
    const Cas cas[] = {{1, 100, 1, 10}, {3, 100, 3, 10}, {10, 100, 10, 10}, {25, 100, 10, 10},
                       {25, 400, 22, 22}, {4, 0, 4, 17}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lignes);
        QStringList lignes;
        for (int i = 1; i <= c.lignes; ++i)
            lignes << QStringLiteral("action %1").arg(i);
        int entieres = -1, coupees = -1, hauteurListe = -1;
        Quand<TFSelUR>(&minuteries, [&](TFSelUR* f) {
            const QRect zone = f->LB->viewport()->rect();
            hauteurListe = zone.height();
            entieres = coupees = 0;
            for (int i = 0; i < f->LB->count(); ++i) {
                const QRect r = f->LB->visualItemRect(f->LB->item(i));
                if (r.top() >= zone.top() && r.bottom() <= zone.bottom())
                    ++entieres;
                else if (r.top() <= zone.bottom() && r.bottom() >= zone.top())
                    ++coupees;
            }
            QTest::keyClick(f->LB, Qt::Key_Escape);
        });
        EXPECT_EQ(ChoisirDansListeUR(QPoint(50, 60), lignes.join(QStringLiteral("\r\n")), c.hauteurDemandee, 100, 500),
                  -1);
        EXPECT_EQ(entieres, c.visibles);
        EXPECT_EQ(coupees, 0);
        EXPECT_EQ(hauteurListe, c.place * 17);
    }
}

// La liste montre ce que le contrôleur fait lire de chaque enregistrement ;
// les piles gardent leurs noms.
TEST_F(ListeUR, LaListeMontreLesNomsLus)
{
    TroisActions();
    DC->OnNomAffiche = [](const QString& enreg) {
        const QString nom = TDataControl::NomAction(enreg);
        if (nom == QStringLiteral("dcGenEdit1"))
            return QStringLiteral("N");
        if (nom == QStringLiteral("dcGenEdit3"))
            return QStringLiteral("My");
        return QString();  // garde le nom
    };
    const QString pile = DC->PileDefaire();
    QStringList lignes;
    OuvrirListe(2, [&](TFSelUR* f) {
        lignes = Lignes(f);
        QTest::keyClick(f->LB, Qt::Key_Escape);
    });
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("My"), QStringLiteral("dcGenEdit2"), QStringLiteral("N")}));
    EXPECT_EQ(DC->PileDefaire(), pile);
    EXPECT_EQ(DC->NomProchaineAction(urAnnuler), QStringLiteral("My"));
    EXPECT_EQ(DC->NomProchaineAction(urRetablir), QString());
    DC->Undo();
    Repos();
    EXPECT_EQ(DC->NomProchaineAction(urRetablir), QStringLiteral("My"));
    EXPECT_EQ(DC->NomProchaineAction(urAnnuler), QStringLiteral("dcGenEdit2"));
}

} // namespace
