// Composant de réglages des fenêtres : valeurs, place des fenêtres,
// configurations, mode INI, sessions successives sur un registre
// temporaire.
#include "EnvReglages.h"

#include "settings/CwinReg.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Une session du programme : des fenêtres faites au démarrage, chacune avec
// son composant ; la première est la fenêtre principale.
class TSession {
public:
    // Builds a hidden top-level window with the given name and rectangle and gives it a TWinReg
    // child. The vector keeps creation order, so index 0 is the window the tests treat as the main
    // one. Each component gets the same NomAppli, so all of them share one application key.
    TWinReg* Ajouter(const QString& nom, const QRect& forme = QRect(30, 40, 300, 200))
    {
        auto fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(nom);
        fenetre->setGeometry(forme);
        // The component is created as a child of the window. Because of this, WR() can find it
        // again with findChild, and it is deleted together with its window when the session ends.
        auto* wr = new TWinReg(fenetre.get());
        wr->NomAppli = QStringLiteral("Kalvora");
        FFenetres.push_back(std::move(fenetre));
        return wr;
    }
    // at() throws std::out_of_range for an index past the windows added so far, rather than
    // reading out of bounds.
    QWidget* Fenetre(int i) const { return FFenetres.at(size_t(i)).get(); }
    // Returns the first TWinReg child found. A test that attaches a second component to the same
    // window still gets the one made by Ajouter here.
    TWinReg* WR(int i) const { return Fenetre(i)->findChild<TWinReg*>(); }

private:
    // Owns every window of the session. Leaving the scope that holds a TSession destroys the
    // windows and their components, which is how the tests mark the end of one program run before
    // the next.
    std::vector<std::unique_ptr<QWidget>> FFenetres;
};

// Reads the native user-scope store directly, bypassing TWinReg, so that the tests check what
// really reached persistent settings and not the component's in-memory copy.
QVariant ValeurAppli(const QString& cle)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                QStringLiteral("Kalvora"));
    // Without this, a missing application key could be answered from an organisation-wide or
    // system fallback. isValid() would then not mean "this exact key was written".
    s.setFallbacksEnabled(false);
    return s.value(cle);
}

// Seeds the store before a session starts, to simulate values left by an earlier run. QSettings
// flushes when s is destroyed at the end of the function.
void EcrireAppli(const QString& cle, const QVariant& valeur)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vorn"),
                QStringLiteral("Kalvora"));
    s.setValue(cle, valeur);
}

// Size of the whole primary screen, not its available area. The placement tests build their
// expected rectangles from this.
QSize Ecran()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// Le test de la touche Ctrl remplacé pour la durée d'un test.
class TCtrl {
public:
    // Installs a Ctrl probe that always returns the fixed answer, and keeps the probe it replaced.
    // Each test therefore sees a known key state, whatever keys are physically held.
    explicit TCtrl(bool enfonce) : FPrecedent(TWinReg::InstallerTestCtrl([enfonce] { return enfonce; })) {}
    // Puts the earlier probe back even when an ASSERT leaves the test early. A later test then
    // never inherits this fixed answer.
    ~TCtrl() { TWinReg::InstallerTestCtrl(FPrecedent); }

private:
    TWinReg::TTestCtrl FPrecedent;
};

}  // namespace

TEST(TWinReg, ValeursEntieresReellesEtTextes)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    // The tests always load with ChargeReg before they use Get/Put on the main component. Config 0
    // means the values sit directly under the window key, with no CONFIG_n prefix.
    wr->ChargeReg(0);

    EXPECT_EQ(wr->GetLong(QStringLiteral("Absent"), 3), 3);
    wr->PutLong(QStringLiteral("N"), 5);
    // Looking up "n" after writing "N" shows that value names are matched without regard to case.
    // It also shows that integers are stored as their decimal text.
    EXPECT_EQ(wr->GetStr(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(wr->GetLong(QStringLiteral("N"), 3), 5);
    wr->PutStr(QStringLiteral("Texte"), QStringLiteral("12a"));
    // "12a" is not a whole integer or real number, so both readers fall back to the default
    // instead of parsing a prefix.
    EXPECT_EQ(wr->GetLong(QStringLiteral("Texte"), -1), -1);
    EXPECT_EQ(wr->GetDouble(QStringLiteral("Texte"), 1.5), 1.5);

    struct Cas {
        double v;
        QString texte;
    };
    // Reals are stored in a fixed text form. Round values keep no trailing zeros, and large or
    // small magnitudes use an upper-case E with no padding in the exponent, for example 1e20
    // becomes "1E20" and 1e-6 becomes "1E-6".
    for (const Cas& c : {Cas{0.1, QStringLiteral("0.1")}, Cas{1e20, QStringLiteral("1E20")},
                         Cas{1e-6, QStringLiteral("1E-6")}, Cas{-2.5, QStringLiteral("-2.5")}}) {
        wr->PutDouble(QStringLiteral("R"), c.v);
        EXPECT_EQ(wr->GetStr(QStringLiteral("R")), c.texte);
        // The stored text must read back as exactly the double that was written. This is an exact
        // equality check, not a tolerance.
        EXPECT_EQ(wr->GetDouble(QStringLiteral("r"), 0), c.v);
    }
    // Aucune valeur non finie n'entre au magasin.
    EXPECT_THROW(wr->PutDouble(QStringLiteral("R"), std::nan("")), EErrArithmetique);
    // The rejected NaN leaves the last good value (-2.5) untouched, so a failed PutDouble has no
    // partial effect.
    EXPECT_EQ(wr->GetStr(QStringLiteral("R")), QStringLiteral("-2.5"));

    // Rien n'atteint le registre avant la sauvegarde.
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FBaseM2/N")).isValid());
    // RangeReg(0) is the point where the store is written to the registry. The two reads that
    // follow show that both pending values arrive together.
    EXPECT_TRUE(wr->RangeReg(0));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/N")).toString(), QStringLiteral("5"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/R")).toString(), QStringLiteral("-2.5"));
    // Journal collects every message the component tried to show. If it is not empty, its lines
    // are printed to explain the failure.
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

TEST(TWinReg, FenetreMaximiseeRetrouveeAvecSonRectangle)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        QWidget* f = s.Fenetre(0);
        // The normal rectangle is set before the window is shown and maximised, so it can later be
        // compared with what was saved.
        f->setGeometry(100, 80, 600, 500);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        f->showMaximized();
        // showMaximized completes asynchronously on a real window system, so the test polls until
        // the state is set before saving.
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->isMaximized(); }));
        ASSERT_TRUE(wr->RangeReg(0));
        // A maximised window is saved as its normal rectangle with a leading "A". Here left 100,
        // top 80, width 600 and height 500 become "A100 80 600 500".
        EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/WinLTWH")).toString(),
                  QStringLiteral("A100 80 600 500"));
    }
    // Deux sessions sans déplacement : le même texte.
    for (int session = 0; session < 2; ++session) {
        // Two further runs that load, show and save without touching the window must write the
        // same text each time. The saved rectangle must not drift, for example by a frame offset.
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        QWidget* f = s.Fenetre(0);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_TRUE(f->isMaximized());
        ASSERT_TRUE(wr->RangeReg(0));
        EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/WinLTWH")).toString(),
                  QStringLiteral("A100 80 600 500"));
    }
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        QWidget* f = s.Fenetre(0);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_TRUE(f->isMaximized());
        // Loading restores the maximised state and also the normal rectangle that showNormal will
        // return to.
        EXPECT_EQ(f->normalGeometry(), QRect(100, 80, 600, 500));
        const QRect maximisee = f->geometry();
        f->showNormal();
        // Le système rend la place de la fenêtre après coup.
        ASSERT_TRUE(QTest::qWaitFor([f, maximisee] { return f->geometry() != maximisee; }));
        EXPECT_FALSE(f->isMaximized());
        EXPECT_EQ(f->geometry(), QRect(100, 80, 600, 500));
        ASSERT_TRUE(wr->RangeReg(0));
        // Once restored, the window is saved without the "A" prefix.
        EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/WinLTWH")).toString(),
                  QStringLiteral("100 80 600 500"));
    }
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

TEST(TWinReg, PositionLueRameneeSurLEcran)
{
    // The expected rectangles are derived from the real primary screen, so the cases hold for any
    // display size.
    const int W = Ecran().width();
    const int H = Ecran().height();
    // Fenêtre pas encore montrée : le cadre estimé (barre de titre comprise)
    // doit tenir dans l'écran.
    const QMargins cadre = TWinReg::CadreEstime();
    // g, h, d and b are the estimated left, title-plus-top, right and bottom frame widths that
    // TWinReg adds around the inner rectangle when it clamps.
    const int g = cadre.left(), h = cadre.top(), d = cadre.right(), b = cadre.bottom();
    struct Cas {
        QString texte;
        QRect attendu;
        bool maximisee;
    };
    const QRect forme(30, 40, 300, 200);
    // For example, "5000 40 400 300" lies past the right edge. It is pushed left until its right
    // frame touches the screen edge, so x = W - 400 - d, and y stays 40. A size of zero, a
    // negative size or a size below the minimum falls back to the form's 300 x 200. A top of 10 is
    // raised to h so the title bar is on screen.
    const Cas cas[] = {
        // La fenêtre entière revient dans l'écran, collée au bord franchi.
        {QStringLiteral("5000 40 400 300"), QRect(W - 400 - d, 40, 400, 300), false},
        {QStringLiteral("3000 3000 400 300"), QRect(W - 400 - d, H - 300 - b, 400, 300), false},
        // Plus grande que l'écran (rangée sur un plus grand) : réduite à lui.
        {QStringLiteral("10 10 5000 4000"), QRect(g, h, W - g - d, H - h - b), false},
        {QStringLiteral("A10 10 5000 4000"), QRect(g, h, W - g - d, H - h - b), true},
        {QStringLiteral("-300 -20 400 300"), QRect(g, h, 400, 300), false},
        {QStringLiteral("10 10 0 0"), QRect(10, h, 300, 200), false},
        {QStringLiteral("10 10 -5 300"), QRect(10, h, 300, 200), false},
        // Sous le minimum de la fenêtre (250 x 150) : la taille du formulaire.
        {QStringLiteral("10 10 100 300"), QRect(10, h, 300, 200), false},
        {QStringLiteral("20 5000 400 300"), QRect(20, H - 300 - b, 400, 300), false},
        {QStringLiteral("  7   8 400  300"), QRect(7, h, 400, 300), false},
        {QStringLiteral("a7 8 400 300"), QRect(7, h, 400, 300), true},
        // Illisible ou incomplet : la place du formulaire.
        {QStringLiteral("7 8 400"), forme, false},
        {QStringLiteral("x"), forme, false},
    };
    // Each case gets its own settings environment, so one case's saved string never leaks into the
    // next.
    for (const Cas& c : cas) {
        EnvReglages env;
        TInteractionScriptee script;
        TCtrl ctrl(false);
        EcrireAppli(QStringLiteral("FBaseM2/WinLTWH"), c.texte);
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"), forme);
        // The minimum has to be set before ChargeReg, because loading compares the stored size
        // with it ("10 10 100 300" is narrower than 250 and falls back to the form size).
        s.Fenetre(0)->setMinimumSize(250, 150);
        wr->ChargeReg(0);
        const QWidget* f = s.Fenetre(0);
        EXPECT_EQ(f->isMaximized(), c.maximisee) << c.texte.toStdString();
        // For a maximised case the clamped rectangle is the normal geometry restored later, so
        // that is what is compared.
        EXPECT_EQ(c.maximisee ? f->normalGeometry() : f->geometry(), c.attendu)
            << c.texte.toStdString();
        EXPECT_TRUE(script.Journal.isEmpty());
    }
}

// Le rectangle intérieur ramené dans la zone utile d'un écran, cadre et
// barre de titre compris : deuxième écran à droite du premier, barre de
// tâches en haut (zone commençant à y = 30), cadre de 4 pixels et titre de 24.
TEST(TWinReg, RectangleRameneDansLaZoneCadreCompris)
{
    // A frame of 4 on the sides and bottom and 24 on top, a zone starting at x 1920 (second
    // screen) and y 30 (below a taskbar), and a 600 x 500 minimum.
    const QMargins cadre(4, 24, 4, 4);
    const QRect zone(1920, 30, 1366, 738);
    const QSize minimum(600, 500);
    struct Cas {
        const char* nom;
        QRect r;
        QRect attendu;
    };
    // Worked through the cases. A top of 40 puts the frame at 16, above 30, so the top becomes 30
    // + 24 = 54. The right edge allows x = 1920 + 1366 - 4 - 800 = 2482. The bottom allows y = 30
    // + 738 - 4 - 600 = 164. An oversized window shrinks to 1366 - 8 by 738 - 28.
    const Cas cas[] = {
        {"déjà dedans", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        {"titre sous la barre de tâches", QRect(2000, 40, 800, 600), QRect(2000, 54, 800, 600)},
        {"à cheval sur le bord droit", QRect(3000, 100, 800, 600), QRect(1920 + 1366 - 804, 100, 800, 600)},
        {"à gauche de la zone", QRect(1900, 100, 800, 600), QRect(1924, 100, 800, 600)},
        {"sous le bas", QRect(2000, 700, 800, 600), QRect(2000, 30 + 738 - 604, 800, 600)},
        {"plus grande que la zone", QRect(1920, 0, 2560, 1400), QRect(1924, 54, 1358, 710)},
        {"sous le minimum, dedans : laissée", QRect(2000, 100, 800, 400), QRect(2000, 100, 800, 400)},
    };
    // RamenerDansZone is static and needs no window, so the geometry rules are checked without a
    // window system.
    for (const Cas& c : cas)
        EXPECT_EQ(TWinReg::RamenerDansZone(c.r, cadre, zone, minimum), c.attendu) << c.nom;
    // Un minimum que la zone ne contient pas : la barre de titre reste
    // visible, le bas déborde.
    const QRect r = TWinReg::RamenerDansZone(QRect(2000, 100, 800, 600), cadre, QRect(1920, 30, 1366, 500),
                                              minimum);
    // With a zone only 500 high, the height is cut to the 500 minimum, not to 500 - 28. The
    // minimum is favoured over fitting.
    EXPECT_EQ(r.size(), QSize(800, minimum.height()));
    // The frame top is placed at the zone top (54 - 24 = 30), so the title stays reachable and the
    // extra 28 pixels hang off the bottom.
    EXPECT_EQ(r.top() - cadre.top(), 30);
}

// Un rectangle rangé sur un écran débranché revient sur l'écran principal.
TEST(TWinReg, ZoneDUnEcranDebrancheEstCelleDeLEcranPrincipal)
{
    // The available geometry excludes taskbars, unlike the full geometry used by Ecran().
    const QRect principal = QGuiApplication::primaryScreen()->availableGeometry();
    // Rectangles far to the right, far to the upper left, or inside the main screen all resolve to
    // the main screen's zone. The first two overlap no attached screen.
    EXPECT_EQ(TWinReg::ZoneUtile(QRect(principal.right() + 2000, 100, 800, 600)), principal);
    EXPECT_EQ(TWinReg::ZoneUtile(QRect(-5000, -5000, 800, 600)), principal);
    EXPECT_EQ(TWinReg::ZoneUtile(QRect(10, 10, 100, 100)), principal);
}

TEST(TWinReg, ToucheCtrlLaisseLesFenetresOuLeFormulaireLesPlace)
{
    EnvReglages env;
    // The main window is stored maximised and the second window has its own position. The 120
    // design DPI for the second window is also stored, so that the test can check whether it is
    // kept or reset.
    EcrireAppli(QStringLiteral("FBaseM2/WinLTWH"), QStringLiteral("A10 10 400 300"));
    EcrireAppli(QStringLiteral("FKalvora/WinLTWH"), QStringLiteral("20 20 400 300"));
    EcrireAppli(QStringLiteral("FKalvora/PixelsPerInchDsgn"), QStringLiteral("120"));
    {
        TInteractionScriptee script;
        // With Ctrl reported as held during loading, stored positions are ignored: each window
        // keeps the rectangle passed to Ajouter.
        TCtrl ctrl(true);
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"), QRect(50, 60, 300, 200));
        TWinReg* calc = s.Ajouter(QStringLiteral("FKalvora"), QRect(70, 80, 320, 240));
        wr->ChargeReg(0);
        // InitAlign reports that this load was a reset. The same call returns false in the next
        // session, where Ctrl is not held.
        EXPECT_TRUE(wr->InitAlign());
        EXPECT_EQ(s.Fenetre(0)->geometry(), QRect(50, 60, 300, 200));
        EXPECT_FALSE(s.Fenetre(0)->isMaximized());
        EXPECT_EQ(s.Fenetre(1)->geometry(), QRect(70, 80, 320, 240));
        // The stored 120 is not used; after a reset the design DPI is 96.
        EXPECT_EQ(calc->PixelsPerInchDsgn, 96);
        EXPECT_EQ(script.Messages(),
                  QStringList{QStringLiteral(
                      "réinitialisation des positions de fenêtres ; redémarrez Kalvora")});
        // Saving at the end of the reset session overwrites the stored positions with the form
        // rectangles. The following session therefore finds 50 60 and 70 80 even though its
        // windows are created at the default rectangle.
        ASSERT_TRUE(wr->RangeReg(0));
    }
    {
        TInteractionScriptee script;
        TCtrl ctrl(false);
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        s.Ajouter(QStringLiteral("FKalvora"));
        wr->ChargeReg(0);
        EXPECT_FALSE(wr->InitAlign());
        EXPECT_EQ(s.Fenetre(0)->geometry(), QRect(50, 60, 300, 200));
        EXPECT_EQ(s.Fenetre(1)->geometry(), QRect(70, 80, 320, 240));
        EXPECT_TRUE(script.Journal.isEmpty());
    }
}

TEST(TWinReg, ConfigurationAbsenteLitLaZeroEcritLaSienne)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    // Only config 0 keys are seeded. CONFIG_2 does not exist yet.
    EcrireAppli(QStringLiteral("FBaseM2/DossierParDefaut"), QStringLiteral("/zero"));
    EcrireAppli(QStringLiteral("FBaseM2/WinLTWH"), QStringLiteral("11 12 400 300"));
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        // Loading config 2 sets CleConfig to "CONFIG_2". With that group absent, the values are
        // read from the config 0 keys, which is why "/zero" is seen.
        wr->ChargeReg(2);
        EXPECT_EQ(wr->CleConfig, QStringLiteral("CONFIG_2"));
        EXPECT_EQ(wr->NumConfig, 2);
        EXPECT_EQ(wr->GetStr(QStringLiteral("DossierParDefaut")), QStringLiteral("/zero"));
        wr->PutStr(QStringLiteral("DossierParDefaut"), QStringLiteral("/deux"));
        s.Fenetre(0)->move(13, 14);
        // RangeReg(-1) saves into the config that was loaded. Both the changed value and the moved
        // position land under CONFIG_2, and the config 0 keys keep their earlier text.
        ASSERT_TRUE(wr->RangeReg(-1));
    }
    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/FBaseM2/DossierParDefaut")).toString(),
              QStringLiteral("/deux"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/FBaseM2/WinLTWH")).toString(),
              QStringLiteral("13 14 400 300"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/DossierParDefaut")).toString(),
              QStringLiteral("/zero"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/WinLTWH")).toString(),
              QStringLiteral("11 12 400 300"));
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

// Une valeur écrite aussitôt atteint le registre seule, sous la clé de sa
// fenêtre dans la configuration active ; les autres attendent la fin.
TEST(TWinReg, PutStrAussitotEcritCetteSeuleValeur)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    // The existing group is spelled in lower case. This shows that an immediate write reuses that
    // spelling instead of creating a second "FBaseM2" group.
    EcrireAppli(QStringLiteral("CONFIG_2/fbasem2/HistoFichiers"), QStringLiteral("/ancien.kvr"));
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    // Avant le chargement, rien n'est écrit (le registre n'est pas lu).
    wr->PutStrAussitot(QStringLiteral("HistoFichiers"), QStringLiteral("/avant.kvr"));
    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/fbasem2/HistoFichiers")).toString(), QStringLiteral("/ancien.kvr"));
    wr->ChargeReg(2);
    wr->PutStr(QStringLiteral("DossierParDefaut"), QStringLiteral("/plus/tard"));
    // The value contains a comma, quotes and a space, and must be stored verbatim.
    wr->PutStrAussitot(QStringLiteral("HistoFichiers"), QStringLiteral("/a.kvr,\"/b c.kvr\""));
    // Même clé sous sa casse d'origine, pas de clé nouvelle à côté.
    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/fbasem2/HistoFichiers")).toString(),
              QStringLiteral("/a.kvr,\"/b c.kvr\""));
    EXPECT_FALSE(ValeurAppli(QStringLiteral("CONFIG_2/FBaseM2/HistoFichiers")).isValid());
    // DossierParDefaut and WinLTWH exist only in memory until RangeReg: PutStrAussitot pushes its
    // single value and nothing else.
    EXPECT_FALSE(ValeurAppli(QStringLiteral("CONFIG_2/fbasem2/DossierParDefaut")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("CONFIG_2/fbasem2/WinLTWH")).isValid());
    EXPECT_FALSE(ValeurAppli(QStringLiteral("FBaseM2/HistoFichiers")).isValid());
    // The full save then adds the pending value under the same lower-case group.
    ASSERT_TRUE(wr->RangeReg(-1));
    EXPECT_EQ(ValeurAppli(QStringLiteral("CONFIG_2/fbasem2/DossierParDefaut")).toString(), QStringLiteral("/plus/tard"));
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

TEST(TWinReg, ValeurPropreSurvitEtSuitPutAsyncStr)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    // An application-level key that no window owns, written before the first session.
    EcrireAppli(QStringLiteral("Jeton"), QStringLiteral("j"));
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        // A save with nothing changed must not remove keys outside the window groups.
        ASSERT_TRUE(wr->RangeReg(0));
    }
    EXPECT_EQ(ValeurAppli(QStringLiteral("Jeton")).toString(), QStringLiteral("j"));
    {
        QSettings s(env.FichierAppli(), QSettings::IniFormat);
        // Opening the native file as INI shows that the only group created is the window's own;
        // "Jeton" stays a top-level key.
        EXPECT_EQ(s.childGroups(), QStringList{QStringLiteral("FBaseM2")});
    }
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        // True once the application key exists in the registry, here because of the previous
        // session's save.
        EXPECT_TRUE(wr->ExisteCleAppli());
        // PutAsyncStr writes an application-level key, not one under the window. The lower-case
        // read that follows shows case-insensitive lookup here too.
        wr->PutAsyncStr(QStringLiteral("Jeton"), QStringLiteral("x"));
        EXPECT_EQ(wr->GetAsyncStr(QStringLiteral("jeton")), QStringLiteral("x"));
        ASSERT_TRUE(wr->RangeReg(0));
    }
    EXPECT_EQ(ValeurAppli(QStringLiteral("Jeton")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(script.Journal.isEmpty());
}

TEST(TWinReg, ModeINIFichierDeConfigurationDelimite)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    // The value holds CRLF line breaks and a line that looks like the "A" delimiter, to test how
    // the file's multi-line records are framed.
    const QString valeur = QStringLiteral("é1\r\n< délimstr A >\r\nfin");
    // In INI mode the file is named from the application name, the user name and the config key,
    // inside DossierINI.
    const QString fichier = env.Racine() + QStringLiteral("/Kalvora_") + NomUtilisateur()
        + QStringLiteral("_CONFIG_2.INI");
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"), QRect(30, 40, 300, 200));
        // Both fields have to be set before ChargeReg, because loading decides where to read from.
        wr->fichierINI = true;
        wr->DossierINI = env.Racine() + QLatin1Char('/');
        wr->ChargeReg(2);
        wr->PutStr(QStringLiteral("V"), valeur);
        ASSERT_TRUE(wr->RangeReg(-1));
    }
    const QByteArray octets = EnvReglages::LireOctets(fichier);
    // Each record is the window key, a tab and the value name, then the value between two
    // delimiter lines. Because the value itself contains the "A" delimiter, this record is
    // expected to use "B".
    EXPECT_TRUE(octets.contains("FBaseM2\tV\r\n< d\xE9limstr B >\r\n\xE9"
                                "1\r\n< d\xE9limstr A >\r\nfin< d\xE9limstr B >\r\n"))
        << octets.toStdString();
    // A value without the "A" line, such as the window position, is framed with the "A" delimiter.
    EXPECT_TRUE(octets.contains("FBaseM2\tWinLTWH\r\n< d\xE9limstr A >\r\n30 40 300 200< d\xE9limstr A >\r\n"));
    // Rien dans le registre.
    EXPECT_FALSE(QFileInfo::exists(env.FichierAppli()));
    {
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"), QRect(1, 2, 300, 200));
        wr->fichierINI = true;
        wr->DossierINI = env.Racine() + QLatin1Char('/');
        wr->ChargeReg(2);
        EXPECT_EQ(wr->GetStr(QStringLiteral("v")), valeur);
        // The window is created at (1, 2), but the position saved in the INI file wins.
        EXPECT_EQ(s.Fenetre(0)->geometry(), QRect(30, 40, 300, 200));
    }
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

TEST(TWinReg, FenetresDuDemarrageVisiteesDansLOrdreDeCreation)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    EcrireAppli(QStringLiteral("FKalvora/PnDataWidth"), QStringLiteral("310"));
    // The position of a dialog that is not created at startup.
    EcrireAppli(QStringLiteral("FSelListe/WinLTWH"), QStringLiteral("50 60 400 300"));
    QStringList ordre;
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    TWinReg* calc = s.Ajouter(QStringLiteral("FKalvora"));
    TWinReg* rev = s.Ajouter(QStringLiteral("FinfoRev"));
    // Un second composant sur la même fenêtre n'est pas visité.
    auto* second = new TWinReg(s.Fenetre(1));
    second->OnChargeReg = [&] { ordre << QStringLiteral("second"); };
    int largeur = 0;
    for (TWinReg* c : {wr, calc, rev}) {
        // c is captured by value, so each callback reports its own component and not the last one
        // in the loop.
        c->OnChargeReg = [&ordre, c] { ordre << QStringLiteral("charge ") + c->CleFiche; };
        c->OnRangeReg = [&ordre, c] { ordre << QStringLiteral("range ") + c->CleFiche; };
    }
    // This replaces the generic callback set in the loop for calc. It shows that values can be
    // read inside OnChargeReg: 310 is the stored value, not the default 250.
    calc->OnChargeReg = [&] {
        ordre << QStringLiteral("charge FKalvora");
        largeur = calc->GetLong(QStringLiteral("PnDataWidth"), 250);
    };
    // A single ChargeReg on the main component loads every startup window in the order they were
    // created.
    wr->ChargeReg(0);
    EXPECT_TRUE(wr->LoadOK());
    EXPECT_EQ(ordre, (QStringList{QStringLiteral("charge FBaseM2"), QStringLiteral("charge FKalvora"),
                                  QStringLiteral("charge FinfoRev")}));
    EXPECT_EQ(largeur, 310);
    // Each component of the startup windows points back to the one that ran ChargeReg.
    EXPECT_EQ(calc->mainWR(), wr);

    // Un dialogue fait à la demande se charge et se range seul.
    auto dialogue = std::make_unique<QDialog>(s.Fenetre(0));
    dialogue->setObjectName(QStringLiteral("FSelListe"));
    auto* wrDialogue = new TWinReg(dialogue.get());
    // A window created after startup is not part of the walk, so it loads with ChargeRegLocal and
    // saves with RangeRegLocal.
    EXPECT_FALSE(wrDialogue->FenetreDeDemarrage);
    wrDialogue->ChargeRegLocal(0);
    EXPECT_EQ(dialogue->geometry(), QRect(50, 60, 400, 300));
    dialogue->move(7, 8);
    // Saving the dialog writes the whole store at once. The dialog's new position reaches the
    // registry before the main save.
    ASSERT_TRUE(wrDialogue->RangeRegLocal(-1));
    // Le magasin entier est écrit aussitôt.
    EXPECT_EQ(ValeurAppli(QStringLiteral("FSelListe/WinLTWH")).toString(),
              QStringLiteral("7 8 400 300"));
    // The main window's design DPI is expected to be empty or absent at this point. The check at
    // the end shows it is filled only by RangeReg on the main component.
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/PixelsPerInchDsgn")).toString(),
              QString());

    ordre.clear();
    // The main save visits the startup windows in the same order as the load.
    ASSERT_TRUE(wr->RangeReg(0));
    EXPECT_EQ(ordre, (QStringList{QStringLiteral("range FBaseM2"), QStringLiteral("range FKalvora"),
                                  QStringLiteral("range FinfoRev")}));
    EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/PixelsPerInchDsgn")).toString(),
              QStringLiteral("96"));
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

TEST(TWinReg, ErreurDUneFenetreAuChargementSignaleeEtLaSuivanteChargee)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    TWinReg* calc = s.Ajouter(QStringLiteral("FKalvora"));
    TWinReg* rev = s.Ajouter(QStringLiteral("FinfoRev"));
    // The exception is raised inside one window's load callback, to test that the walk keeps
    // going.
    calc->OnChargeReg = [] { throw EErreur(QStringLiteral("boum")); };
    bool revCharge = false;
    rev->OnChargeReg = [&] { revCharge = true; };
    wr->ChargeReg(0);
    EXPECT_TRUE(revCharge);
    EXPECT_TRUE(wr->LoadOK());
    // The message names the failing window and the method in which the error was caught.
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("boum dans FKalvora,TWinReg.ChargeFenReg")});
    // Appelé directement, le chargement d'une fenêtre garde ses erreurs.
    script.Journal.clear();
    // Called directly, ChargeFenReg shows no message, unlike the walk started by ChargeReg.
    calc->ChargeFenReg();
    EXPECT_TRUE(script.Journal.isEmpty());
}

TEST(TWinReg, MettreAJourFichesMontreLErreurEtAppelleLaSuivante)
{
    EnvReglages env;
    TInteractionScriptee script;
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    TWinReg* config = s.Ajouter(QStringLiteral("FConfig"));
    TWinReg* autre = s.Ajouter(QStringLiteral("FAutre"));
    QStringList appels;
    int donnee = 42;
    // pdata is passed through untouched, so each callback reads the same int (42) and the same
    // index (3).
    wr->OnMajFiche = [&](int index, void* pdata) {
        appels << QStringLiteral("FBaseM2 %1 %2").arg(index).arg(*static_cast<int*>(pdata));
    };
    config->OnMajFiche = [&](int, void*) {
        appels << QStringLiteral("FConfig");
        throw EErreur(QStringLiteral("boum"));
    };
    autre->OnMajFiche = [&](int index, void* pdata) {
        appels << QStringLiteral("FAutre %1 %2").arg(index).arg(*static_cast<int*>(pdata));
    };
    // Starting from FConfig still reaches every window in creation order, including FConfig's own
    // callback and the window before it.
    config->MettreAJourFiches(3, &donnee);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("FBaseM2 3 42"), QStringLiteral("FConfig"),
                                   QStringLiteral("FAutre 3 42")}));
    // The error is shown once, prefixed with the failing window's name, and does not stop FAutre.
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("FConfig : boum")});
}

TEST(TWinReg, DossierDesReglagesEnLectureSeuleSignale)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    wr->ChargeReg(0);
    wr->PutStr(QStringLiteral("X"), QStringLiteral("1"));
    // Le dossier des réglages refuse l'écriture ; root passant outre les
    // droits, un fichier tient aussi la place du dossier de l'éditeur.
    EnvReglages::EcrireOctets(env.Config() + QStringLiteral("/Vorn"), "fichier");
    ASSERT_EQ(chmod(QFile::encodeName(env.Config()).constData(), 0555), 0);
    const bool ecrit = wr->RangeReg(0);
    // The permissions are restored before the checks. A failing ASSERT would otherwise leave the
    // directory read-only and block cleanup of the test environment.
    chmod(QFile::encodeName(env.Config()).constData(), 0755);
    EXPECT_FALSE(ecrit);
    ASSERT_EQ(script.Messages().size(), 1);
    // The message quotes the full path of the native settings file that could not be written.
    EXPECT_EQ(script.Messages().at(0),
              QStringLiteral("Erreur d'écriture des réglages « ") + env.FichierAppli()
                  + QStringLiteral(" »"));
}

TEST(TWinReg, RegistreIllisibleRienNEstEcrit)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    // An unparsable first line before an otherwise valid group.
    const QByteArray octets = "ligne abimee\n[FBaseM2]\nWinLTWH=1 2 300 200\n";
    EnvReglages::EcrireOctets(env.FichierAppli(), octets);
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    wr->ChargeReg(0);
    // LoadOK is false, and one message is shown, when the registry cannot be read.
    EXPECT_FALSE(wr->LoadOK());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("erreur au chargement du registre")});

    auto dialogue = std::make_unique<QDialog>(s.Fenetre(0));
    dialogue->setObjectName(QStringLiteral("FSelListe"));
    auto* wrDialogue = new TWinReg(dialogue.get());
    wrDialogue->ChargeRegLocal(0);
    // After a failed load both saves return true but leave the file byte for byte as it was, so
    // the unreadable content is never overwritten.
    EXPECT_TRUE(wrDialogue->RangeRegLocal(-1));
    EXPECT_TRUE(wr->RangeReg(0));
    EXPECT_EQ(EnvReglages::LireOctets(env.FichierAppli()), octets);
}

TEST(TWinReg, RefusDAssociationRetenuDansNoAutoAssociation)
{
    EnvReglages env;
    TCtrl ctrl(false);
    // Gives the first file type an extension, a title and an argument pattern. Without an
    // extension no association is handled at all.
    auto regler = [](TWinReg* wr) {
        wr->AutoFile1._1ext = QStringLiteral("KVR");
        wr->AutoFile1._2titre = QStringLiteral("fichier Kalvora");
        wr->AutoFile1._4param = QStringLiteral("\"%1\"");
    };
    {
        // Sans extension, rien n'est rangé.
        TInteractionScriptee script;
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        wr->ChargeReg(0);
        ASSERT_TRUE(wr->RangeReg(0));
        EXPECT_FALSE(ValeurAppli(QStringLiteral("FBaseM2/NoAutoAssociation")).isValid());
    }
    {
        TInteractionScriptee script;
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        regler(wr);
        wr->ChargeReg(0);
        // The association runs with no question asked and creates the desktop entry. The stored
        // flags stay "FFF", one letter per AutoFile1..3.
        wr->Associer();
        EXPECT_TRUE(QFileInfo::exists(FichierBureauAssoc(wr->AutoFile1)));
        ASSERT_TRUE(wr->RangeReg(0));
        EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/NoAutoAssociation")).toString(),
                  QStringLiteral("FFF"));
        EXPECT_TRUE(script.Journal.isEmpty());
    }
    {
        TInteractionScriptee script;
        // The scripted answers are given in the order the two questions are asked. With another
        // program already registered and TestAssoc set, the first "no" marks AutoFile1 as refused.
        script.Reponses << TReponse::Non << TReponse::Oui;
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        regler(wr);
        wr->AutoFile1._3appli = QStringLiteral("/usr/bin/autre");
        wr->AutoFile1.TestAssoc = true;
        wr->ChargeReg(0);
        wr->Associer();
        EXPECT_EQ(script.Journal.size(), 2);
        ASSERT_TRUE(wr->RangeReg(0));
        // The refusal is saved as "TFF".
        EXPECT_EQ(ValeurAppli(QStringLiteral("FBaseM2/NoAutoAssociation")).toString(),
                  QStringLiteral("TFF"));
    }
    {
        TInteractionScriptee script;
        TSession s;
        TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
        // This is set before loading. The "TFF" saved by the previous block in the same
        // environment then replaces it: the stored flags win over earlier settings.
        wr->AutoFile2.NoAutoAssoc = true;
        wr->ChargeReg(0);
        EXPECT_TRUE(wr->AutoFile1.NoAutoAssoc);
        EXPECT_FALSE(wr->AutoFile2.NoAutoAssoc);
        EXPECT_FALSE(wr->AutoFile3.NoAutoAssoc);
    }
}

TEST(TWinReg, ClesDeFenetreEtMessagesDeConception)
{
    EnvReglages env;
    TInteractionScriptee script;
    TCtrl ctrl(false);
    TSession s;
    TWinReg* wr = s.Ajouter(QStringLiteral("FBaseM2"));
    TWinReg* calc = s.Ajouter(QStringLiteral("FKalvora"));
    // The main window is the first top-level window created, whichever component calls ChargeReg.
    EXPECT_EQ(TWinReg::FenetrePrincipale(), s.Fenetre(0));

    // A component of a non-main window refuses ChargeReg and shows a design message.
    calc->ChargeReg(0);
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("erreur CWinReg : seule MainForm peut appeler ChargeReg")});
    // The test expects wr's mainWR to point to calc after calc's refused call.
    EXPECT_EQ(wr->mainWR(), calc);
    script.Journal.clear();
    calc->RangeReg(-1);
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("erreur CWinReg : seule MainForm peut appeler RangeReg")});

    script.Journal.clear();
    QWidget panneau(s.Fenetre(0));
    panneau.setObjectName(QStringLiteral("PnData"));
    // A TWinReg whose owner is not a top-level window reports its owner's object name at
    // construction.
    TWinReg horsFenetre(&panneau);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("WinReg : Owner <> TForm : PnData")});

    // Spaces are removed from the key, including inside it: " Mon Dialogue " becomes
    // "MonDialogue".
    wr->SetCleFiche(QStringLiteral(" Mon Dialogue "));
    EXPECT_EQ(wr->CleFiche, QStringLiteral("MonDialogue"));
    wr->PutStr(QStringLiteral("A"), QStringLiteral("1"));
    // Store keys are the window key and the value name joined by a tab.
    EXPECT_EQ(wr->Magasin().Lire(QStringLiteral("MonDialogue\tA")), QStringLiteral("1"));
    // An empty key restores the window's object name.
    wr->SetCleFiche(QString());
    EXPECT_EQ(wr->CleFiche, QStringLiteral("FBaseM2"));
    // Une clé forcée au chargement.
    wr->ChargeFenReg(QStringLiteral("MonDialogue"));
    EXPECT_EQ(wr->GetStr(QStringLiteral("A")), QStringLiteral("1"));
}
