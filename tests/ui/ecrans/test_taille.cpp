// Taille et place de la fenêtre d'un démarrage à l'autre, hors écran, sur
// l'écran que donne la plateforme (CTest lance ce programme sur des écrans de
// portable, de bureau, à l'échelle 2 et sur deux écrans).
#include "docs/CDocFich.h"
#include "ui/UBaseM2.h"
#include "ui/UListeResultats.h"
#include "ui/Ukalvora.h"

#include <gtest/gtest.h>

#include "FenetresTest.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <string>

namespace {

QVariant ValeurAppli(const QString& cle)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"), QStringLiteral("Kalvora"));
    s.setFallbacksEnabled(false);
    return s.value(cle);
}

void EcrireAppli(const QString& cle, const QVariant& valeur)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"), QStringLiteral("Kalvora"));
    s.setValue(cle, valeur);
}

std::string Texte(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// La zone utile de l'écran qui contient le rectangle entier, vide s'il n'y
// en a pas.
QRect ZoneContenant(const QRect& r)
{
    for (const QScreen* ecran : QGuiApplication::screens())
        if (ecran->availableGeometry().contains(r))
            return ecran->availableGeometry();
    return {};
}

class TailleFenetreTest : public TFenetresTest {
protected:
    // Un démarrage complet, document ouvert, puis la fermeture qui range les
    // réglages ; rend la géométrie qu'avait la fenêtre.
    QRect DemarrerFermer()
    {
        DemarrerTelQuel({doc});
        Poser();
        const QRect vue = base->geometry();
        Fermer();
        return vue;
    }

    // Laisse passer la première apparition (la fenêtre est alors ramenée
    // cadre compris).
    void Poser()
    {
        Repos();
        QTest::qWait(20);
        Repos();
    }

    void Fermer()
    {
        base->close();
        EXPECT_FALSE(base->isVisible());
        base.reset();
    }

    // Les contrôles nommés de la page de calcul qu'il faut pouvoir atteindre.
    QStringList ControlesHorsZone() const
    {
        QStringList hors;
        const QRect zone = ZoneContenant(base->frameGeometry());
        for (const char* nom : {"GEdN", "GEdMx", "GEdMy", "M", "LbInfo", "BtResulPP", "BtTracePP", "MmCoo"}) {
            const QWidget* w = base->findChild<QWidget*>(QString::fromLatin1(nom));
            if (!w || !w->isVisible()) {
                hors << QString::fromLatin1(nom) + QStringLiteral(" (caché)");
                continue;
            }
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (!zone.contains(r))
                hors << QString::fromLatin1(nom);
        }
        return hors;
    }
};

// Trois démarrages de suite : la fenêtre revient à la place et à la taille
// rangées, entière dans l'écran ; son minimum ne suit pas sa taille.
TEST_F(TailleFenetreTest, TailleStableDeDemarrageEnDemarrage)
{
    const QRect premiere = DemarrerFermer();
    for (int k = 2; k <= 4; ++k) {
        const QRect r = DemarrerFermer();
        EXPECT_EQ(r, premiere) << "démarrage " << k;
    }
    DemarrerTelQuel({doc});
    Poser();
    EXPECT_LE(base->minimumWidth(), 1000);
    EXPECT_LE(base->minimumHeight(), 700);
    EXPECT_LT(base->minimumSize().width(), base->width());
    EXPECT_FALSE(ZoneContenant(base->frameGeometry()).isEmpty()) << Texte(base->frameGeometry());
}

// Une place rangée sur un écran plus grand, ou sur un écran débranché, ou
// collée au bas de l'écran : la fenêtre entière, barre de titre comprise,
// revient dans l'écran et chaque contrôle de la page de calcul s'atteint.
TEST_F(TailleFenetreTest, PlaceRangeeRameneeDansLEcran)
{
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    const QString places[] = {
        QStringLiteral("0 0 5000 4000"),
        QStringLiteral("A0 0 5000 4000"),
        QStringLiteral("%1 200 900 700").arg(zone.right() + 3000),
        QStringLiteral("100 %1 900 700").arg(zone.bottom() - 20),
        QStringLiteral("40 0 900 700"),
        QStringLiteral("1500 100 900 700"),
    };
    for (const QString& place : places) {
        EcrireAppli(QStringLiteral("FBaseM2/WinLTWH"), place);
        DemarrerTelQuel({doc});
        Poser();
        ClicOnglet(1);
        ASSERT_EQ(base->PageMontree(), QLatin1Char('F')) << place.toStdString();
        if (!base->isMaximized()) {
            EXPECT_FALSE(ZoneContenant(base->frameGeometry()).isEmpty())
                << place.toStdString() << " : " << Texte(base->frameGeometry());
        }
        // Sur un second écran branché, elle y reste telle quelle.
        if (place.startsWith(QStringLiteral("1500 ")) && !ZoneContenant(QRect(1490, 90, 920, 720)).isEmpty()) {
            EXPECT_EQ(base->geometry(), QRect(1500, 100, 900, 700));
        }
        const QStringList hors = ControlesHorsZone();
        EXPECT_TRUE(hors.isEmpty()) << place.toStdString() << " : " << hors.join(QLatin1Char(' ')).toStdString();
        Fermer();
    }
}

// Tailles des panneaux : rangées seulement d'une page de calcul montrée ;
// rangées sous les minimums (48 et 13, celles d'un panneau jamais mis en
// page), elles sont ignorées.
TEST_F(TailleFenetreTest, TaillesDesPanneauxRangeesDUnePageMontree)
{
    // Une session sans document : rien n'est rangé des panneaux.
    DemarrerTelQuel({});
    Poser();
    Fermer();
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FKalvora/PnDataWidth")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FKalvora/PnResultHeight")).isValid());

    // Les tailles par défaut, sur cet écran.
    DemarrerTelQuel({doc});
    Poser();
    ClicOnglet(1);
    const int largeurDefaut = calcul->LargeurPnData();
    const int hauteurDefaut = calcul->HauteurPnResult();
    EXPECT_GE(largeurDefaut, 250);
    EXPECT_GE(hauteurDefaut, 100);
    Fermer();

    struct Cas {
        int largeur, hauteur;     // rangées
        int attenduL, attenduH;   // lues
    };
    const Cas cas[] = {{48, 13, largeurDefaut, hauteurDefaut},
                       {249, 99, largeurDefaut, hauteurDefaut},
                       {300, 150, 300, 150},
                       {420, 120, 420, 120}};
    for (const Cas& c : cas) {
        EcrireAppli(QStringLiteral("FKalvora/PnDataWidth"), QString::number(c.largeur));
        EcrireAppli(QStringLiteral("FKalvora/PnResultHeight"), QString::number(c.hauteur));
        // Mémo seul : la page de calcul reste cachée, les valeurs rangées
        // restent telles quelles.
        DemarrerTelQuel({doc});
        Poser();
        Fermer();
        EXPECT_EQ(ValeurAppli(QStringLiteral("FKalvora/PnDataWidth")).toString().toInt(), c.largeur);
        EXPECT_EQ(ValeurAppli(QStringLiteral("FKalvora/PnResultHeight")).toString().toInt(), c.hauteur);

        DemarrerTelQuel({doc});
        Poser();
        ClicOnglet(1);
        const int largeur = calcul->LargeurPnData();
        const int hauteur = calcul->HauteurPnResult();
        EXPECT_EQ(largeur, c.attenduL) << c.largeur << " fenetre " << base->width() << " separateur "
                                       << calcul->SplitterH->width() << " mini droite "
                                       << calcul->SplitterH->widget(1)->minimumSizeHint().width();
        EXPECT_EQ(hauteur, c.attenduH) << c.hauteur;
        Fermer();
        EXPECT_EQ(ValeurAppli(QStringLiteral("FKalvora/PnDataWidth")).toString().toInt(), largeur);
        EXPECT_EQ(ValeurAppli(QStringLiteral("FKalvora/PnResultHeight")).toString().toInt(), hauteur);
    }
}

// Réglages neufs : la liste des résultats se lit en entier, colonne des
// contraintes comprise, sur au moins 12 lignes sur un écran de bureau et 6
// sur un portable.
TEST_F(TailleFenetreTest, ResultatsLisiblesALaTailleParDefaut)
{
    DemarrerTelQuel({doc});
    Poser();
    ClicOnglet(1);
    const auto* M = base->findChild<TListeResultats*>(QStringLiteral("M"));
    ASSERT_NE(M, nullptr);
    ASSERT_GT(M->NbLignes(), 6);
    // Chaque ligne telle que la liste la montre (colonnes resserrées) tient
    // dans la largeur visible.
    const int visibleL = M->viewport()->width();
    for (int i = 0; i < M->NbLignes(); ++i)
        EXPECT_LE(M->fontMetrics().horizontalAdvance(M->LigneMontree(i)), visibleL)
            << M->LigneMontree(i).toStdString();
    const int visibles = M->viewport()->height() / M->fontMetrics().lineSpacing();
    const QRect zone = ZoneContenant(base->frameGeometry());
    EXPECT_GE(visibles, zone.height() >= 1000 ? 12 : 6) << Texte(zone);
    EXPECT_TRUE(ControlesHorsZone().isEmpty()) << ControlesHorsZone().join(QLatin1Char(' ')).toStdString();
}

} // namespace
