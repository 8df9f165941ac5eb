// Aide personnalisée (dossier AIDE_PERSO) et manuel HTML ouverts par le
// bureau.
#include "OutilsDocument.h"

#include "ui/UAidePerso.h"
#include "util/Utils.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Expected text when the submenu has no entry and the item becomes a plain command; the tests
// compare it exactly, with its "\r\n" line break.
const QString MessageVide = QStringLiteral(
    "Placez vos aides-mémoire dans le répertoire AIDE_PERSO de l'application.\r\nVous y accéderez par ce menu");
// Expected once for each file whose name holds '&'. Such a file is left out of the menu.
const QString MessageEsperluette = QStringLiteral("le caractère & est interdit dans un nom de fichier AIDE_PERSO");

// Remplace l'ouverture par le bureau pour la durée d'un test et note ce
// qu'on lui donne.
class TBureauNote {
public:
    // Paths given to the opener, in call order; each test compares the whole list.
    QStringList Fichiers;
    // Returned to the caller for every opening. With this default value, clicking an entry adds no
    // message (the first test checks that the count stays at one).
    // DocumentQuiNeSOuvrePasEstSignale sets another value so that a message is expected.
    int Code = 33;
    TBureauNote()
    {
        // The previous opener returned here is kept so that the destructor can put it back. Only
        // the first argument, the file path, is recorded; the other three are ignored.
        FPrecedente = InstallerOuvertureBureau([this](const QString& f, const QString&, const QString&, bool) {
            Fichiers << f;
            return Code;
        });
    }
    // Restoring at scope end keeps the recording opener from outliving the test that declared it.
    ~TBureauNote() { InstallerOuvertureBureau(FPrecedente); }

private:
    TOuvertureBureau FPrecedente;
};

// Creates or truncates the file with one byte. The ASSERT inside this void helper only returns
// from the helper, so the calling test keeps running after a failed open.
void Toucher(const QString& chemin)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Action texts in menu order, so comparisons check both the content and the sort order.
QStringList Libelles(const QMenu& menu)
{
    QStringList l;
    for (const QAction* a : menu.actions())
        l << a->text();
    return l;
}

class AidePersoTest : public ::testing::Test {
protected:
    // Collects messages, scripted inputs and the journal that each test reads through Messages()
    // and Journal.
    TInteractionNotee port;
    QTemporaryDir racine;
    // sousMenu is attached to this parent so a test can see whether the item stays a submenu or
    // becomes a plain command.
    QMenu barre;  // le menu « Aide »
    QMenu* sousMenu = nullptr;
    QString dossier;

    void SetUp() override
    {
        sousMenu = barre.addMenu(QStringLiteral("Aide personnalisée"));
        // The folder is not created here; each test decides whether it exists first.
        dossier = racine.filePath(QStringLiteral("AIDE_PERSO"));
    }
    // Puts the shared AidePerso().Dossier back to its default, so that a folder set during a test
    // does not carry over to the next one.
    ~AidePersoTest() override { AidePerso().Dossier = DossierAidePerso(); }
};

// Of the six entries, the subfolder, ".cache" and "R&D.txt" are left out, and "R&D.txt" adds one
// message. The remaining two come out as abaques.txt before Formulaire.pdf. That order ignores
// case, because plain code-point order would put 'F' first.
TEST_F(AidePersoTest, FichiersOrdinairesVisiblesTriesSansEsperluette)
{
    ASSERT_TRUE(QDir().mkpath(dossier + QStringLiteral("/Sous-dossier")));
    for (const char* nom : {"R&D.txt", "Formulaire.pdf", ".cache", "abaques.txt"})
        Toucher(dossier + QLatin1Char('/') + QString::fromLatin1(nom));
    CreerMenuAidePerso(sousMenu, QStringLiteral("*.*"), dossier);

    EXPECT_EQ(Libelles(*sousMenu), (QStringList{QStringLiteral("abaques.txt"), QStringLiteral("Formulaire.pdf")}));
    EXPECT_EQ(port.Messages(), QStringList{MessageEsperluette});
    // With entries present, the item stays a real submenu.
    EXPECT_EQ(sousMenu->menuAction()->menu(), sousMenu);
    for (const QAction* a : sousMenu->actions())
        EXPECT_EQ(a->data().toString(), a->text());

    // Un clic sur l'élément, menus déroulés, remet le chemin au bureau.
    TBureauNote bureau;
    // The menu must be shown and exposed before actionGeometry gives a place that a mouse click
    // can reach.
    sousMenu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sousMenu));
    // Index 1 is Formulaire.pdf once sorted.
    QAction* formulaire = sousMenu->actions().at(1);
    QTest::mouseClick(sousMenu, Qt::LeftButton, {}, sousMenu->actionGeometry(formulaire).center());
    EXPECT_EQ(bureau.Fichiers, QStringList{dossier + QStringLiteral("/Formulaire.pdf")});
    EXPECT_EQ(port.Messages().size(), 1);
}

// One pass uses an existing empty folder and the other an absent one; both must end with the
// folder present and a plain explaining command.
TEST_F(AidePersoTest, DossierVideOuNouveauCommandeQuiExplique)
{
    for (bool existe : {true, false}) {
        SCOPED_TRACE(existe ? "dossier vide" : "dossier à créer");
        QMenu aide;
        QMenu* sm = aide.addMenu(QStringLiteral("Aide personnalisée"));
        // Separate parents for each pass ensure the second pass really starts without a folder.
        const QString d = racine.filePath(existe ? QStringLiteral("vide/AIDE_PERSO") : QStringLiteral("neuf/AIDE_PERSO"));
        if (existe) {
            ASSERT_TRUE(QDir().mkpath(d));
        }
        // Clearing the journal makes each pass compare only its own messages.
        port.Journal.clear();
        CreerMenuAidePerso(sm, QStringLiteral("*.*"), d);
        EXPECT_TRUE(QFileInfo(d).isDir());
        EXPECT_TRUE(sm->actions().isEmpty());
        // The command is the item of the outer menu, not an action inside sm, which stays empty.
        QAction* element = aide.actions().at(0);
        // Une commande simple, plus un sous-menu.
        EXPECT_EQ(element->menu(), nullptr);
        aide.popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&aide));
        QTest::mouseClick(&aide, Qt::LeftButton, {}, aide.actionGeometry(element).center());
        EXPECT_EQ(port.Messages(), QStringList{MessageVide});
    }
}

TEST_F(AidePersoTest, DossierImpossibleACreerLeDemarrageContinue)
{
    // Sous un fichier ordinaire, aucun dossier ne peut être créé, même par
    // l'administrateur.
    Toucher(racine.filePath(QStringLiteral("fichier")));
    // mkpath under a regular file fails. The menu is still built, with no entries and the
    // explaining command.
    CreerMenuAidePerso(sousMenu, QStringLiteral("*.*"), racine.filePath(QStringLiteral("fichier/AIDE_PERSO")));
    EXPECT_TRUE(sousMenu->actions().isEmpty());
    QAction* element = barre.actions().at(0);
    // A plain command needs no shown menu; trigger alone runs it.
    element->trigger();
    EXPECT_EQ(port.Messages(), QStringList{MessageVide});
}

TEST_F(AidePersoTest, DocumentQuiNeSOuvrePasEstSignale)
{
    ASSERT_TRUE(QDir().mkpath(dossier));
    Toucher(dossier + QStringLiteral("/note.odt"));
    CreerMenuAidePerso(sousMenu, QStringLiteral("*.*"), dossier);
    ASSERT_EQ(sousMenu->actions().size(), 1);
    TBureauNote bureau;
    // With this return value, the opening is reported as a message naming the file.
    bureau.Code = 31;
    sousMenu->actions().at(0)->trigger();
    EXPECT_EQ(port.Messages(), QStringList{dossier + QStringLiteral("/note.odt :\raucune application associée à "
                                                                    "cette extension")});
}

TEST(Manuel, IndexEtRubriquesParLeBureau)
{
    // Un manuel posé le temps du test à côté de l'exécutable des tests.
    const QString dossierAide = DossierAppli() + QStringLiteral("aide");
    // Stops before touching a real manual: the folder must not exist, because the cleanup removes
    // it recursively.
    ASSERT_FALSE(QFileInfo::exists(dossierAide));
    // Declared before mkpath, so the folder is removed on every exit from the test, including a
    // failed ASSERT.
    struct TNettoyage {
        QString d;
        ~TNettoyage() { QDir(d).removeRecursively(); }
    } nettoyage{dossierAide};
    ASSERT_TRUE(QDir().mkpath(dossierAide));
    Toucher(dossierAide + QStringLiteral("/index.html"));

    TInteractionNotee port;
    TBureauNote bureau;
    // Opens the manual's index.html.
    OuvrirAide();
    // The first call comes before options.html exists, so nothing is opened and a message is
    // reported. After Toucher, the same call opens the page.
    OuvrirRubriqueAide(QStringLiteral("options.html"));
    Toucher(dossierAide + QStringLiteral("/options.html"));
    OuvrirRubriqueAide(QStringLiteral("options.html"));
    EXPECT_EQ(bureau.Fichiers, (QStringList{dossierAide + QStringLiteral("/index.html"),
                                           dossierAide + QStringLiteral("/options.html")}));
    // La page absente est dite comme un fichier introuvable.
    EXPECT_EQ(port.Messages(),
              QStringList{dossierAide + QStringLiteral("/options.html :\rpas trouvé le fichier spécifié")});
}

TEST(Manuel, IndexAbsentDitSonChemin)
{
    // Le dossier des tests n'a pas de manuel : l'ouverture par défaut le
    // constate avant de lancer quoi que ce soit.
    ASSERT_FALSE(QFileInfo::exists(FichierAide()));
    EnvReglages env;
    TInteractionNotee port;
    // An empty document path starts the program with no document.
    TSession s(QStringLiteral("1.0.0.0"), QString());
    // Only messages from the menu command are compared, not those from startup.
    port.Journal.clear();
    s.base->MiIndexAide->trigger();
    EXPECT_EQ(port.Messages(), QStringList{DossierAppli() + QStringLiteral("aide/index.html :\rpas trouvé le "
                                                                           "fichier spécifié")});
}

// Un dossier de programme où l'on ne peut pas écrire : d'un utilisateur
// ordinaire, un dossier en 0555 ; de l'administrateur, que rien n'arrête
// sur un dossier ordinaire, celui d'un processus (/proc/1), refusé à tous.
QString DossierNonInscriptible(const QTemporaryDir& racine)
{
    const QString d = racine.filePath(QStringLiteral("programme"));
    QDir().mkpath(d);
    // The folder becomes read and execute for owner and group, with no write bit (0555 without
    // "other").
    QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // For an ordinary user the folder is now unwritable. The trailing '/' matches the form of
    // folder that DossierAidePersoPour receives elsewhere, such as construction.
    if (!QFileInfo(d).isWritable())
        return d + QLatin1Char('/');
    // For the administrator the permission change does not block writing, so /proc/1 is tried
    // instead.
    if (QFileInfo(QStringLiteral("/proc/1")).isDir() && !QFileInfo(QStringLiteral("/proc/1")).isWritable())
        return QStringLiteral("/proc/1/");
    // An empty result makes the caller skip the test.
    return QString();
}

TEST(AidePersoPlace, ProgrammeInstalleDossierDeDonneesDeLUtilisateur)
{
    QTemporaryDir racine;
    QTemporaryDir donnees;
    // The old value is put back on both exits: the skip branch and the end of the test.
    const QByteArray ancien = qgetenv("XDG_DATA_HOME");
    // Points the per-user data location into a temporary folder, so the expected path below is
    // known.
    qputenv("XDG_DATA_HOME", QFile::encodeName(donnees.path()));

    // Dossier du programme inscriptible (construction, installation
    // personnelle) : le dossier reste à côté du programme.
    const QString construction = racine.filePath(QStringLiteral("construction")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(construction));
    // A writable program folder keeps AIDE_PERSO right beside it.
    EXPECT_EQ(DossierAidePersoPour(construction), construction + QStringLiteral("AIDE_PERSO"));

    const QString installe = DossierNonInscriptible(racine);
    if (installe.isEmpty()) {
        qputenv("XDG_DATA_HOME", ancien);
        GTEST_SKIP() << "aucun dossier non inscriptible sur cette machine";
    }
    // With an unwritable program folder, AIDE_PERSO moves to the user data folder, under a Kalvora
    // subfolder.
    const QString attendu = donnees.path() + QStringLiteral("/Kalvora/AIDE_PERSO");
    EXPECT_EQ(DossierAidePersoPour(installe), attendu);
    // Computing the path creates nothing in the program folder.
    EXPECT_FALSE(QFileInfo::exists(installe + QStringLiteral("AIDE_PERSO")));

    // Créé à la demande, à la construction du menu, et lu comme l'autre.
    TInteractionNotee port;
    QMenu aide;
    QMenu* sm = aide.addMenu(QStringLiteral("Aide personnalisée"));
    // Building the menu is what creates the data folder.
    CreerMenuAidePerso(sm, QStringLiteral("*.*"), DossierAidePersoPour(installe));
    EXPECT_TRUE(QFileInfo(attendu).isDir());
    Toucher(attendu + QStringLiteral("/abaques.txt"));
    // A fresh parent menu shows that a second build lists the file put into that folder.
    QMenu aide2;
    QMenu* sm2 = aide2.addMenu(QStringLiteral("Aide personnalisée"));
    CreerMenuAidePerso(sm2, QStringLiteral("*.*"), DossierAidePersoPour(installe));
    EXPECT_EQ(Libelles(*sm2), QStringList{QStringLiteral("abaques.txt")});
    EXPECT_FALSE(QFileInfo::exists(installe + QStringLiteral("AIDE_PERSO")));

    // Write permission comes back so that QTemporaryDir can remove the tree.
    QFile::setPermissions(racine.filePath(QStringLiteral("programme")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AidePerso().Dossier = DossierAidePerso();
    qputenv("XDG_DATA_HOME", ancien);
}

TEST(Manuel, SousMenuConstruitAuDemarrage)
{
    EnvReglages env;
    TInteractionNotee port;
    TSession s(QStringLiteral("1.0.0.0"), QString());
    // Le dossier des tests a son AIDE_PERSO créé au démarrage.
    EXPECT_TRUE(QFileInfo(DossierAidePerso()).isDir());
    EXPECT_EQ(AidePerso().Dossier, DossierAidePerso());
    port.Journal.clear();
    // That folder is empty, so the item is a plain command giving MessageVide.
    s.base->MiAidePerso->trigger();
    EXPECT_EQ(port.Messages(), QStringList{MessageVide});
}

} // namespace
