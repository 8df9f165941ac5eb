// Dialogue de configuration : boutons selon la ligne choisie, éditeurs de
// chaque type, dessin des lignes, colonne retenue, options du programme
// (dossier par défaut repris par le gestionnaire, gardé d'un lancement à
// l'autre), choix d'une imprimante.
#include "OutilsConfig.h"

#include "ui/UConfig.h"
#include "ui/USelListe.h"
#include "util/Erreurs.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

namespace {

// S separates the fields of one parameter line and the values of a values string.
const QChar S(0x0001);
// CRLF separates the parameter lines from each other.
const QString CRLF = QStringLiteral("\r\n");

// Joins one line's fields: the type code, the label, then any type-specific extras.
QString Param(const QStringList& champs)
{
    return champs.join(S);
}

// Les paramètres de tous les types, dans l'ordre de leurs codes.
const QString TousLesTypes = QStringList{
    Param({QStringLiteral("0"), QStringLiteral("Général")}),
    Param({QStringLiteral("1"), QStringLiteral("dossier")}),
    Param({QStringLiteral("2"), QStringLiteral("modèle"), QStringLiteral("mod.doc"),
           QStringLiteral("modèle de sortie (*.mod.doc)|*.mod.doc")}),
    Param({QStringLiteral("3"), QStringLiteral("sauver")}),
    Param({QStringLiteral("4"), QStringLiteral("copies")}),
    Param({QStringLiteral("5"), QStringLiteral("titre")}),
    Param({QStringLiteral("6"), QStringLiteral("gabarit"), QStringLiteral("txt"),
           QStringLiteral("textes|*.txt|tous fichiers (*.*)|*.*")}),
    Param({QStringLiteral("7"), QStringLiteral("couleur")}),
    Param({QStringLiteral("8"), QStringLiteral("imprimante")}),
}.join(CRLF);

// Clicks the centre of the row in the viewport. For a double click, a plain click comes first, so
// the row is current before mouseDClick arrives.
void CliquerLigne(TFConfig* f, int ligne, bool double_ = false)
{
    QWidget* vue = f->LBParam->viewport();
    const QPoint p = f->LBParam->visualItemRect(f->LBParam->item(ligne)).center();
    // Un double clic : un premier clic, puis le second qui double.
    QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, p);
    if (double_)
        QTest::mouseDClick(vue, Qt::LeftButton, Qt::NoModifier, p);
}

// Asserts that the button is enabled before clicking, so a disabled button fails the test with its
// object name instead of silently doing nothing.
void Cliquer(QAbstractButton* b)
{
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Dialogue de fichier ou de dossier de Qt : le chemin tapé dans son champ,
// puis le bouton d'acceptation.
void ChoisirDansDialogue(QFileDialog* d, const QString& chemin)
{
    // "fileNameEdit" and "buttonBox" are object names inside Qt's own widget-based file dialog, so
    // this helper only works when that dialog is used rather than a native one.
    auto* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(champ);
    champ->setFocus();
    // selectAll makes the typed path replace any suggested text instead of being appended to it.
    champ->selectAll();
    QTest::keyClicks(champ, chemin);
    auto* boutons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(boutons);
    QPushButton* accepter = boutons->button(QDialogButtonBox::Open);
    // Open dialogs and Save dialogs use different accept buttons, so the helper falls back from
    // Open to Save.
    if (!accepter)
        accepter = boutons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(accepter);
    QTest::mouseClick(accepter, Qt::LeftButton);
}

// Tire à la souris le bord droit de la colonne des libellés.
void TirerColonne(TFConfig* f, int dx)
{
    QWidget* entete = f->HCParam->viewport();
    // The drag starts one pixel inside the right edge of section 0, at mid height. With a width of
    // 80 and dx 70, it presses at x=79 and releases at x=149, giving a width of 150.
    const QPoint depart(f->HCParam->sectionSize(0) - 1, f->HCParam->height() / 2);
    QTest::mousePress(entete, Qt::LeftButton, Qt::NoModifier, depart);
    // The intermediate move lets the header register a drag before the release.
    QTest::mouseMove(entete, depart + QPoint(dx / 2, 0));
    QTest::mouseMove(entete, depart + QPoint(dx, 0));
    QTest::mouseRelease(entete, Qt::LeftButton, Qt::NoModifier, depart + QPoint(dx, 0));
}

class Config : public ::testing::Test {
protected:
    EnvReglages Env;
    TInteractionScriptee Script;
    // Parent for the watchers that QuandModal installs; they are destroyed with the fixture.
    QObject Minuteries;
    QTemporaryDir Dossier;
    QWidget Proprietaire;

    // Comme dans le programme : la fenêtre principale détient le magasin
    // des réglages, chargé au démarrage.
    void SetUp() override
    {
        Proprietaire.setObjectName(QStringLiteral("FProprietaire"));
        TWinReg::DefinirFenetrePrincipale(&Proprietaire);
        // The TWinReg is parented to Proprietaire, which owns and loads the settings store as the
        // program's main window does.
        auto* wr = new TWinReg(&Proprietaire);
        wr->NomAppli = QStringLiteral("Kalvora");
        wr->ChargeReg(0);
        Proprietaire.show();
        // The owner must be active for the dialogs opened from it to become active, which
        // QuandModal waits for.
        ASSERT_TRUE(Activer(&Proprietaire));
    }
    // Clears the global main-window pointer so later tests never reach this destroyed widget.
    void TearDown() override { TWinReg::DefinirFenetrePrincipale(nullptr); }

    // Ouvre le dialogue sur ces paramètres et valeurs, le fait piloter par
    // `action`, rend la réponse et les valeurs.
    bool Editer(const QString& parametres, QString& valeurs, std::function<void(TFConfig*)> action)
    {
        // The watcher is installed before the call because EditerParametres blocks until the modal
        // dialog closes.
        QuandModal<TFConfig>(&Minuteries, std::move(action));
        // Returns true only when the dialog is accepted; valeurs is updated only in that case.
        return EditerParametres(&Proprietaire, QStringLiteral("Essai"), parametres, valeurs);
    }
};

// With no row selected, both buttons are disabled. Modifier is enabled for every row, while
// Rechercher is enabled only for types 1, 2, 6 and 8. Rows are visited out of order so each state
// cannot simply carry over from the row before.
TEST_F(Config, BoutonsSelonLaLigneChoisie)
{
    QString valeurs;
    struct Cas {
        int ligne;
        bool rechercher;
    };
    const QList<Cas> cas{{1, true}, {0, false}, {2, true}, {3, false}, {4, false},
                         {5, false}, {6, true}, {7, false}, {8, true}};
    const bool ok = Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Essai"));
        EXPECT_EQ(f->LBParam->count(), 9);
        EXPECT_FALSE(f->BtModifier->isEnabled());
        EXPECT_FALSE(f->BtRechercher->isEnabled());
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.ligne);
            CliquerLigne(f, c.ligne);
            EXPECT_TRUE(f->BtModifier->isEnabled());
            EXPECT_EQ(f->BtRechercher->isEnabled(), c.rechercher);
        }
        Cliquer(f->BtAnnuler);
    });
    EXPECT_FALSE(ok);
    // Selecting rows and cancelling must open no prompt.
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Les éditeurs qui passent par le port : oui/non, entier, texte, et les
// types à recherche édités comme du texte par « Modifier ... ». Annuler une
// saisie ne change rien ; un titre ne s'édite pas.
TEST_F(Config, EditeursParLaBoiteDeSaisieEtLaQuestion)
{
    // The value fields line up with the rows by index: row 3 holds "F", row 4 holds "1", and row 5
    // holds "avant".
    QString valeurs = QStringList{QString(), QStringLiteral("/d"), QString(), QStringLiteral("F"),
                                  QStringLiteral("1"), QStringLiteral("avant")}
                          .join(S);
    Script.Reponses = {TReponse::Oui};
    // The entries are consumed in order, one per editor that prompts. The second entry is the one
    // the test treats as a cancelled input at 691.
    Script.Saisies = {QStringLiteral("  42 "), QStringLiteral("\x1B"), QStringLiteral(" un titre "),
                      QStringLiteral("/tmp/x"), QStringLiteral("HP 2")};
    const bool ok = Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        CliquerLigne(f, 0);
        // A type 0 heading row opens no editor, and nothing is logged for it.
        Cliquer(f->BtModifier);  // titre : rien
        CliquerLigne(f, 3);
        Cliquer(f->BtModifier);
        // Answering yes to the type 3 question stores "T".
        EXPECT_EQ(f->ValeurLigne(3), QStringLiteral("T"));
        CliquerLigne(f, 4, true);  // double clic
        // The integer editor trims the entry "  42 " down to "42".
        EXPECT_EQ(f->ValeurLigne(4), QStringLiteral("42"));
        CliquerLigne(f, 5);
        Cliquer(f->BtModifier);  // renoncé
        EXPECT_EQ(f->ValeurLigne(5), QStringLiteral("avant"));
        Cliquer(f->BtModifier);
        // The text editor keeps the leading and trailing spaces.
        EXPECT_EQ(f->ValeurLigne(5), QStringLiteral(" un titre "));
        CliquerLigne(f, 1);
        Cliquer(f->BtModifier);
        CliquerLigne(f, 8);
        // A double click on the dialog itself, outside the list, still edits the selected row 8;
        // the journal shows the printer prompt.
        QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // double clic sur la fenêtre
        Cliquer(f->BtOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(Script.Journal, (QStringList{
                                  QStringLiteral("question: sauver ?"),
                                  QStringLiteral("saisie: Configurer / copies"),
                                  QStringLiteral("saisie: Configurer / titre"),
                                  QStringLiteral("saisie: Configurer / titre"),
                                  QStringLiteral("saisie: Configurer / dossier"),
                                  QStringLiteral("saisie: Configurer / imprimante"),
                              }));
    // Rows 2, 6 and 7 were never edited and stay empty; every field keeps its index.
    EXPECT_EQ(valeurs, QStringList({QString(), QStringLiteral("/tmp/x"), QString(), QStringLiteral("T"),
                                    QStringLiteral("42"), QStringLiteral(" un titre "), QString(), QString(),
                                    QStringLiteral("HP 2")})
                           .join(S));
    // No interaction happened outside the script.
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

TEST_F(Config, AnnulerRendLesValeursIntactes)
{
    const QString avant = QStringList{QString(), QStringLiteral("/d")}.join(S);
    QString valeurs = avant;
    Script.Saisies = {QStringLiteral("/autre")};
    const bool ok = Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        CliquerLigne(f, 1);
        Cliquer(f->BtModifier);
        EXPECT_EQ(f->ValeurLigne(1), QStringLiteral("/autre"));
        // Escape rejects the dialog, so the edited value shown inside it is discarded.
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(valeurs, avant);
}

// Fichier complet (type 2) et nom seul (type 6) : titre, filtre converti,
// dossier de départ, chemin absolu ou nom rendu.
TEST_F(Config, RechercheDeFichiers)
{
    QDir(Dossier.path()).mkpath(QStringLiteral("modeles"));
    const QString modeles = Dossier.filePath(QStringLiteral("modeles"));
    EnvReglages::EcrireOctets(modeles + QStringLiteral("/rapport.mod.doc"), "x");
    EnvReglages::EcrireOctets(modeles + QStringLiteral("/.cache.mod.doc"), "x");
    // The existing value points into "modeles", so the file dialog opens in that folder even
    // though the file itself does not exist.
    QString valeurs = QStringList{QString(), QString(), modeles + QStringLiteral("/ancien.mod.doc")}.join(S);
    QString titre2, filtre2, dossier2, titre6;
    const bool ok = Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        QuandModal<QFileDialog>(&Minuteries, [&](QFileDialog* d) {
            titre2 = d->windowTitle();
            // The "label|pattern" pairs of the parameter become Qt name filters.
            filtre2 = d->nameFilters().join(QStringLiteral(";;"));
            dossier2 = d->directory().absolutePath();
            ChoisirDansDialogue(d, QStringLiteral("rapport.mod.doc"));
        });
        CliquerLigne(f, 2);
        Cliquer(f->BtRechercher);
        // The second watcher is installed only after the first dialog has closed, so each one acts
        // on its own dialog.
        QuandModal<QFileDialog>(&Minuteries, [&](QFileDialog* d) {
            titre6 = d->windowTitle();
            // Type 6 stores only the file name, even though a full path is typed.
            ChoisirDansDialogue(d, modeles + QStringLiteral("/rapport.mod.doc"));
        });
        CliquerLigne(f, 6);
        Cliquer(f->BtRechercher);
        Cliquer(f->BtOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(titre2, QStringLiteral("modèle"));
    EXPECT_EQ(filtre2, QStringLiteral("modèle de sortie (*.mod.doc)"));
    EXPECT_EQ(dossier2, QDir(modeles).absolutePath());
    EXPECT_EQ(titre6, QStringLiteral("gabarit"));
    // Type 2 stores the absolute path of the chosen file.
    EXPECT_EQ(Champ(2, valeurs, S), QDir(modeles).absoluteFilePath(QStringLiteral("rapport.mod.doc")));
    EXPECT_EQ(Champ(6, valeurs, S), QStringLiteral("rapport.mod.doc"));
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Couleur : le rectangle de la valeur peint de la couleur (255 = rouge) ;
// le dialogue s'ouvre sur elle et rend la couleur choisie en entier.
TEST_F(Config, CouleurPeinteEtChoisie)
{
    const QString parametres = Param({QStringLiteral("5"), QStringLiteral("nom")}) + CRLF
                               + Param({QStringLiteral("7"), QStringLiteral("couleur")});
    // The colour value is an integer in which 255 stands for red.
    QString valeurs = QStringList{QString(), QStringLiteral("255")}.join(S);
    QColor auDepart;
    const bool ok = Editer(parametres, valeurs, [&](TFConfig* f) {
        const QRect r = f->LBParam->visualItemRect(f->LBParam->item(1));
        QImage image = f->LBParam->viewport()->grab().toImage();
        // The grab is in device pixels, so logical coordinates are scaled by the device pixel
        // ratio.
        const int dpr = int(image.devicePixelRatio());
        // A point 20 pixels right of the column boundary falls inside the value area.
        const QPoint dansValeur((f->Limite() + 20) * dpr, r.center().y() * dpr);
        EXPECT_EQ(QColor(image.pixel(dansValeur)), QColor(Qt::red));
        // Le libellé n'est pas peint en rouge, ni le bord de 2 pixels.
        EXPECT_NE(QColor(image.pixel(5 * dpr, r.center().y() * dpr)), QColor(Qt::red));
        EXPECT_NE(QColor(image.pixel(dansValeur.x(), (r.top() + 1) * dpr)), QColor(Qt::red));
        // Row y+1 is unpainted and y+2 is red, which shows a 2-pixel margin at the top of the
        // colour rectangle.
        EXPECT_EQ(QColor(image.pixel(dansValeur.x(), (r.top() + 2) * dpr)), QColor(Qt::red));

        QuandModal<QColorDialog>(&Minuteries, [&](QColorDialog* d) {
            auDepart = d->currentColor();
            QLineEdit* html = nullptr;
            // The hex field is identified by text starting with '#'. Tab commits the typed colour
            // before OK is clicked.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->text().startsWith(QLatin1Char('#')))
                    html = e;
            ASSERT_TRUE(html);
            html->setFocus();
            html->selectAll();
            QTest::keyClicks(html, QStringLiteral("#0000ff"));
            QTest::keyClick(html, Qt::Key_Tab);
            auto* boutons = d->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(boutons);
            QTest::mouseClick(boutons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        CliquerLigne(f, 1);
        Cliquer(f->BtModifier);
        Cliquer(f->BtOK);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(auDepart, QColor(Qt::red));
    // Blue (0,0,255) is stored as 255 × 65536 = 16711680.
    EXPECT_EQ(Champ(1, valeurs, S), QStringLiteral("16711680"));
}

// Text converts to a colour as red + green×256 + blue×65536, after trimming. Non-numeric text,
// empty text and negative numbers give black.
TEST(CouleurDuBureau, EntierEnCouleurEtRetour)
{
    struct Cas {
        const char* texte;
        QColor couleur;
    };
    const QList<Cas> cas{{"255", QColor(255, 0, 0)},      {"65280", QColor(0, 255, 0)},
                         {"16711680", QColor(0, 0, 255)}, {"8421504", QColor(128, 128, 128)},
                         {" 1 ", QColor(1, 0, 0)},        {"rouge", QColor(0, 0, 0)},
                         {"", QColor(0, 0, 0)},           {"-5", QColor(0, 0, 0)}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(CouleurDeValeur(QString::fromUtf8(c.texte)), c.couleur);
    }
    // 18 + 52×256 + 86×65536 = 18 + 13312 + 5636096 = 5649426.
    EXPECT_EQ(ValeurDeCouleur(QColor(18, 52, 86)), QStringLiteral("5649426"));
}

// Imprimantes : la liste des installées dans le dialogue de choix titré
// « choisir l'imprimante » ; sans imprimante la liste est vide et OK garde
// la valeur ; une erreur de la liste est montrée et ne change rien.
TEST_F(Config, ChoixDeLImprimante)
{
    QStringList installees;
    // The replacement lister reads installees by reference, so each search sees the current list.
    // A list of just "panne" makes it throw.
    const auto precedente = TFConfig::InstallerListeImprimantes([&installees] {
        if (installees == QStringList{QStringLiteral("panne")})
            throw EErreur(QStringLiteral("service d'impression injoignable"));
        return installees;
    });
    QString valeurs = QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                  QString(), QStringLiteral("Ancienne")}
                          .join(S);
    QStringList vues;
    QString titre;
    const bool ok = Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        // With an empty list, OK keeps the existing value.
        CliquerLigne(f, 8);
        QuandModal<TFSelListe>(&Minuteries, [&](TFSelListe* l) {
            titre = l->windowTitle();
            EXPECT_EQ(l->LBListe->count(), 0);
            Cliquer(l->BtsOkAnnuler->button(QDialogButtonBox::Ok));
        });
        Cliquer(f->BtRechercher);
        EXPECT_EQ(f->ValeurLigne(8), QStringLiteral("Ancienne"));

        installees = {QStringLiteral("Bureau"), QStringLiteral("Traceur A0")};
        QuandModal<TFSelListe>(&Minuteries, [&](TFSelListe* l) {
            for (int i = 0; i < l->LBListe->count(); ++i)
                vues << l->LBListe->item(i)->text();
            QTest::mouseClick(l->LBListe->viewport(), Qt::LeftButton, Qt::NoModifier,
                              l->LBListe->visualItemRect(l->LBListe->item(1)).center());
            // Cancel keeps the old value even though a row was selected.
            Cliquer(l->BtsOkAnnuler->button(QDialogButtonBox::Cancel));
        });
        Cliquer(f->BtRechercher);
        EXPECT_EQ(f->ValeurLigne(8), QStringLiteral("Ancienne"));
        QuandModal<TFSelListe>(&Minuteries, [&](TFSelListe* l) {
            QTest::mouseClick(l->LBListe->viewport(), Qt::LeftButton, Qt::NoModifier,
                              l->LBListe->visualItemRect(l->LBListe->item(1)).center());
            Cliquer(l->BtsOkAnnuler->button(QDialogButtonBox::Ok));
        });
        Cliquer(f->BtRechercher);
        EXPECT_EQ(f->ValeurLigne(8), QStringLiteral("Traceur A0"));

        // The thrown error reaches the user as a message (checked at 883), and the value stays
        // unchanged.
        installees = {QStringLiteral("panne")};
        Cliquer(f->BtRechercher);
        EXPECT_EQ(f->ValeurLigne(8), QStringLiteral("Traceur A0"));
        Cliquer(f->BtOK);
    });
    // The previous lister is restored before the ASSERT, so a failed check cannot leave the fake
    // installed.
    TFConfig::InstallerListeImprimantes(precedente);
    ASSERT_TRUE(ok);
    EXPECT_EQ(titre, QStringLiteral("choisir l'imprimante"));
    EXPECT_EQ(vues, (QStringList{QStringLiteral("Bureau"), QStringLiteral("Traceur A0")}));
    EXPECT_EQ(Champ(8, valeurs, S), QStringLiteral("Traceur A0"));
    EXPECT_EQ(Script.Messages(), QStringList{QStringLiteral("service d'impression injoignable")});
}

TEST_F(Config, ListeDeChoixTitreParDefaut)
{
    // index is in/out. After a choice it holds the chosen row; after OK with no selection it
    // becomes -1.
    int index = 7;
    QString titre;
    QuandModal<TFSelListe>(&Minuteries, [&](TFSelListe* l) {
        titre = l->windowTitle();
        QTest::mouseClick(l->LBListe->viewport(), Qt::LeftButton, Qt::NoModifier,
                          l->LBListe->visualItemRect(l->LBListe->item(2)).center());
        Cliquer(l->BtsOkAnnuler->button(QDialogButtonBox::Ok));
    });
    EXPECT_EQ(SelectionnerDansListe(&Proprietaire, QStringLiteral("a\r\nb\r\nc"), index), QStringLiteral("c"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(titre, QStringLiteral("Sélectionner un répertoire"));
    // OK sans choix : rien.
    QuandModal<TFSelListe>(&Minuteries, [&](TFSelListe* l) { Cliquer(l->BtsOkAnnuler->button(QDialogButtonBox::Ok)); });
    EXPECT_EQ(SelectionnerDansListe(&Proprietaire, QStringLiteral("a\r\nb"), index), QString());
    EXPECT_EQ(index, -1);
}

// La largeur de la colonne des libellés, tirée à la souris, se retrouve à
// l'ouverture suivante ; elle ne descend pas sous 50.
TEST_F(Config, LargeurDeColonneRetenue)
{
    QString valeurs;
    struct Cas {
        int tirage;
        int attendue;
    };
    const QList<Cas> cas{{70, 150}, {-120, 50}};
    int largeur = 80;
    for (const Cas& c : cas) {
        int ouverte = 0;
        Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
            ouverte = f->HCParam->sectionSize(0);
            TirerColonne(f, c.tirage);
            EXPECT_EQ(f->HCParam->sectionSize(0), c.attendue);
            EXPECT_EQ(f->Limite(), c.attendue);
            Cliquer(f->BtAnnuler);
        });
        // The width shown on opening is the one retained from the previous pass.
        EXPECT_EQ(ouverte, largeur);
        largeur = c.attendue;
    }
    int reouverte = 0;
    Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        reouverte = f->HCParam->sectionSize(0);
        Cliquer(f->BtOK);
    });
    EXPECT_EQ(reouverte, 50);
}

TEST_F(Config, AideOuvreLaPageDesOptions)
{
    QStringList ouverts;
    const TOuvertureBureau ouverture = InstallerOuvertureBureau(
        [&ouverts](const QString& fichier, const QString&, const QString&, bool) {
            ouverts << fichier;
            return 42;
        });
    QString valeurs;
    bool encoreOuvert = false;
    // The help button opens the page through the installed opener and leaves the dialog open.
    Editer(TousLesTypes, valeurs, [&](TFConfig* f) {
        Cliquer(f->BtAide);
        encoreOuvert = f->isVisible();
        Cliquer(f->BtAnnuler);
    });
    InstallerOuvertureBureau(ouverture);
    EXPECT_TRUE(encoreOuvert);
    EXPECT_EQ(ouverts, QStringList{DossierAppli() + QStringLiteral("aide/options.html")});
}

TEST(ConfigMort, SansProprietaireLeProgrammeSArrete)
{
    // The threadsafe style re-runs the test binary for the death test instead of forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TFConfig f(nullptr), ::testing::ExitedWithCode(EXIT_FAILURE),
                "FConfig ne peut être instanciée directement");
}

// ---------------------------------------------------------------- Options du programme

class Options : public ::testing::Test {
protected:
    EnvReglages Env;
    TFichierTextes Textes;  // aucun fichier : pas de menu Langue
    TInteractionScriptee Script;
    QObject Minuteries;
    QTemporaryDir Dossier;

    // Presses the toolbar button bound to AcFichNv, as a user would.
    void Nouveau(TFBaseM2& base)
    {
        QWidget* bouton = base.TBrEdit->widgetForAction(base.AcFichNv);
        ASSERT_TRUE(bouton);
        QTest::mouseClick(bouton, Qt::LeftButton);
    }
};

// Le dossier « etudes » choisi par « Rechercher ... » et OK : Nouveau le
// propose, et encore après un nouveau lancement.
TEST_F(Options, DossierParDefautParcouruProposeAuxNouveaux)
{
    QDir(Dossier.path()).mkpath(QStringLiteral("etudes"));
    const QString etudes = QDir(Dossier.filePath(QStringLiteral("etudes"))).absolutePath();
    {
        // The session is scoped so that its destructor closes it and writes the settings before
        // the relaunch at 1022 reads them.
        TSession session;
        TFBaseM2& base = *session.base;
        QStringList parametres;
        QString titre;
        QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
            titre = f->windowTitle();
            for (int i = 0; i < f->LBParam->count(); ++i)
                parametres << f->TypeLigne(i) + QLatin1Char(':') + f->LibelleLigne(i);
            EXPECT_FALSE(f->BtModifier->isEnabled());
            EXPECT_FALSE(f->BtRechercher->isEnabled());
            // Row 0 is type 1, so searching is possible.
            CliquerLigne(f, 0);
            EXPECT_TRUE(f->BtModifier->isEnabled());
            EXPECT_TRUE(f->BtRechercher->isEnabled());
            QuandModal<QFileDialog>(&Minuteries, [&](QFileDialog* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("dossier par défaut"));
                EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
                ChoisirDansDialogue(d, etudes);
            });
            Cliquer(f->BtRechercher);
            // The dialog holds the path without a trailing slash; after OK, DirDossDefaut adds one
            // (1016).
            EXPECT_EQ(f->ValeurLigne(0), etudes);
            // Dragging from the default 80 by 70 gives 150, which the relaunch shows again at
            // 1034.
            TirerColonne(f, 70);
            Cliquer(f->BtOK);
        });
        CliquerMenu(&base, base.findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(), base.MiOptions);
        EXPECT_EQ(titre, QStringLiteral("Configuration Kalvora"));
        EXPECT_EQ(parametres, (QStringList{QStringLiteral("1:dossier par défaut"),
                                           QStringLiteral("2:modèle Word pour les sorties"),
                                           QStringLiteral("4:copie automatique toutes les (minutes, 1 à 60)")}));
        EXPECT_EQ(base.DF->DirDossDefaut(), etudes + QLatin1Char('/'));
        Nouveau(base);
        ASSERT_TRUE(base.DF->FicheActive());
        // A new document is placed in the default folder with the name CAL01.KVR.
        EXPECT_EQ(base.DF->FicheActive()->PathNv, etudes + QStringLiteral("/CAL01.KVR"));
        EXPECT_TRUE(session.Fermer());
    }
    TSession relance;
    EXPECT_EQ(relance.base->DF->DirDossDefaut(), etudes + QLatin1Char('/'));
    // La colonne tirée à 150 au lancement d'avant.
    int colonne = 0;
    QString valeur;
    QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
        colonne = f->HCParam->sectionSize(0);
        valeur = f->ValeurLigne(0);
        Cliquer(f->BtAnnuler);
    });
    CliquerMenu(relance.base.get(), relance.base->findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(),
                relance.base->MiOptions);
    EXPECT_EQ(colonne, 150);
    EXPECT_EQ(valeur, etudes + QLatin1Char('/'));
    Nouveau(*relance.base);
    ASSERT_TRUE(relance.base->DF->FicheActive());
    EXPECT_EQ(relance.base->DF->FicheActive()->PathNv, etudes + QStringLiteral("/CAL01.KVR"));
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

// Annuler, quoi qu'on ait changé, laisse le dossier par défaut ; le modèle
// Word édité puis OK ne laisse rien de durable.
TEST_F(Options, AnnulerEtModeleSansSuite)
{
    TSession session;
    TFBaseM2& base = *session.base;
    // avant is read back after setting, so it is compared in whatever form DirDossDefaut returns.
    base.DF->SetDirDossDefaut(Dossier.path());
    const QString avant = base.DF->DirDossDefaut();
    Script.Saisies = {QStringLiteral("/ailleurs"), QStringLiteral("/m/rapport.mod.doc")};
    QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
        EXPECT_EQ(f->ValeurLigne(0), avant);
        CliquerLigne(f, 0);
        Cliquer(f->BtModifier);
        EXPECT_EQ(f->ValeurLigne(0), QStringLiteral("/ailleurs"));
        Cliquer(f->BtAnnuler);
    });
    CliquerMenu(&base, base.findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(), base.MiOptions);
    EXPECT_EQ(base.DF->DirDossDefaut(), avant);

    // The Word template entry is accepted with OK, yet it is empty when the dialog reopens (1075).
    QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
        CliquerLigne(f, 1);
        Cliquer(f->BtModifier);
        EXPECT_EQ(f->ValeurLigne(1), QStringLiteral("/m/rapport.mod.doc"));
        Cliquer(f->BtOK);
    });
    CliquerMenu(&base, base.findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(), base.MiOptions);
    EXPECT_EQ(base.DF->DirDossDefaut(), avant);
    // The sentinel proves that the callback ran before its value is checked.
    QString second = QStringLiteral("?");
    QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
        second = f->ValeurLigne(1);
        Cliquer(f->BtAnnuler);
    });
    CliquerMenu(&base, base.findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(), base.MiOptions);
    EXPECT_EQ(second, QString());
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

// La période de la copie automatique : 10 minutes par défaut ; un entier de
// 1 à 60 est pris et gardé d'une session à l'autre, tout autre texte est
// refusé avec un message et la période d'avant reste.
TEST_F(Options, PeriodeDeLaCopieAutomatique)
{
    struct TCas {
        const char* saisie;
        int attendue;
        bool refusee;
    };
    // Trace: 5, 60 (after trimming) and 1 are accepted in turn. Every later entry is refused, so
    // the period stays at 1.
    const TCas cas[] = {
        {"5", 5, false}, {" 60 ", 60, false}, {"1", 1, false},  {"0", 1, true},
        {"61", 1, true}, {"2,5", 1, true},    {"dix", 1, true}, {"", 1, true},
    };
    {
        TSession session;
        TFBaseM2& base = *session.base;
        EXPECT_EQ(base.DF->DelaiSvgAuto(), 10);
        for (const TCas& c : cas) {
            SCOPED_TRACE(c.saisie);
            Script.Journal.clear();
            Script.Saisies = {QString::fromUtf8(c.saisie)};
            QString proposee;
            QuandModal<TFConfig>(&Minuteries, [&](TFConfig* f) {
                proposee = f->ValeurLigne(2);
                CliquerLigne(f, 2);
                Cliquer(f->BtModifier);
                Cliquer(f->BtOK);
            });
            // Read before the dialog opens; the proposed value must match it.
            const int avant = base.DF->DelaiSvgAuto();
            CliquerMenu(&base, base.findChild<QMenu*>(QStringLiteral("MiVoir"))->menuAction(), base.MiOptions);
            EXPECT_EQ(proposee, QString::number(avant));
            EXPECT_EQ(base.DF->DelaiSvgAuto(), c.attendue);
            const QStringList messages = Script.Messages();
            if (c.refusee) {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].contains(QStringLiteral("n'est pas un nombre entier de 1 à 60")))
                    << messages[0].toStdString();
            } else {
                EXPECT_TRUE(messages.isEmpty());
            }
        }
        EXPECT_TRUE(session.Fermer());
    }
    TSession relance;
    // The last accepted period, 1, survives the relaunch.
    EXPECT_EQ(relance.base->DF->DelaiSvgAuto(), 1);
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

} // namespace
