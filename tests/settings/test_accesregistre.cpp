// Accès directs au registre, valeurs partagées de l'éditeur, texte de
// paramètres à part.
#include "EnvReglages.h"

#include "settings/AccesRegistre.h"
#include "settings/ParamINI.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QDateTime>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Reads the editor's file directly, bypassing the code under test, and sorts the keys so the
// comparison does not depend on QSettings' key order.
QStringList ClesEditeur(const EnvReglages& env)
{
    QSettings s(env.FichierEditeur(), QSettings::IniFormat);
    QStringList cles = s.allKeys();
    cles.sort();
    return cles;
}

}  // namespace

// Names are matched without regard to case: a value written as "Jeton" reads back through "JETON".
// Before any write the key does not exist and a read gives an empty string.
TEST(AccesRegistre, ValeursDeLaCleDApplication)
{
    EnvReglages env;
    const QString appli = QStringLiteral("Kalvora");
    EXPECT_FALSE(ExisteCleAppli(appli));
    EXPECT_EQ(GetAsyncStr(appli, QStringLiteral("Jeton")), QString());
    PutAsyncStr(appli, QStringLiteral("Jeton"), QStringLiteral("a, b"));
    EXPECT_TRUE(ExisteCleAppli(appli));
    EXPECT_EQ(GetAsyncStr(appli, QStringLiteral("JETON")), QStringLiteral("a, b"));
    // La casse de la valeur existante est gardée : pas de doublon.
    PutAsyncStr(appli, QStringLiteral("jeton"), QStringLiteral("2"));
    // Opens the file itself to check the key's stored spelling, which the case-insensitive getters
    // cannot show.
    QSettings s(env.FichierAppli(), QSettings::IniFormat);
    EXPECT_EQ(s.allKeys(), QStringList{QStringLiteral("Jeton")});
    EXPECT_EQ(s.value(QStringLiteral("Jeton")).toString(), QStringLiteral("2"));
    // La clé de l'éditeur est à part.
    EXPECT_EQ(GetGLBStr(QStringLiteral("Jeton")), QString());
    PutGLBStr(QStringLiteral("Partage"), QStringLiteral("p"));
    EXPECT_EQ(GetGLBStr(QStringLiteral("partage")), QStringLiteral("p"));
    // The editor's value is invisible through the application key, and the reverse is checked just
    // above.
    EXPECT_EQ(GetAsyncStr(appli, QStringLiteral("Partage")), QString());
}

TEST(AccesRegistre, EcritureDirecteImpossibleLeve)
{
    EnvReglages env;
    // A plain file where the "Vorn" folder must go makes the application file impossible to
    // create, so the write has to raise EErrEntreeSortie instead of failing silently.
    EnvReglages::EcrireOctets(env.Config() + QStringLiteral("/Vorn"), "fichier");
    EXPECT_THROW(PutAsyncStr(QStringLiteral("Kalvora"), QStringLiteral("X"), QStringLiteral("1")),
                 EErrEntreeSortie);
}

TEST(UpdateGLB, LignesNomValeurUneFoisParDateDeFichier)
{
    EnvReglages env;
    const QString chemin = env.Racine() + QStringLiteral("/EnvironnementGlb.txt");
    // Each line tests one rule. A leading ';', even after spaces, marks a comment. Blank lines are
    // skipped. " a = 1 " gives a=1, trimmed. "=x" has no name. "b=c=d" keeps everything after the
    // first '='. A line without '=' is ignored. The key list below proves that nothing else is
    // stored.
    RangerTexte(QStringLiteral("; x\r\n\r\n a = 1 \r\n=x\r\nb=c=d\r\nsans egal\r\n  ;y=2\r\n"),
                chemin);
    // Storing the path beforehand means UpdateGLB finds the file without asking.
    PutGLBStr(QStringLiteral("path_fichier_environnement_glb"), chemin);
    TInteractionScriptee script;

    UpdateGLB(false);
    EXPECT_EQ(GetGLBStr(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(GetGLBStr(QStringLiteral("b")), QStringLiteral("c=d"));
    EXPECT_EQ(ClesEditeur(env),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("date_fichier_environnement_glb"),
                           QStringLiteral("path_fichier_environnement_glb")}));
    const QDateTime date = QFileInfo(chemin).lastModified();
    // The file date is stored as seconds since the epoch, as text. Later calls compare it to
    // decide whether to reread the file.
    EXPECT_EQ(GetGLBStr(QStringLiteral("date_fichier_environnement_glb")),
              QString::number(date.toSecsSinceEpoch()));

    // Même date : le fichier n'est pas relu.
    RangerTexte(QStringLiteral("a=2\r\nc=3\r\n"), chemin);
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The rewrite changed the modification time, so it is set back to the stored date.
        // UpdateGLB must then skip the file even in verbose mode, leaving a=1 and no c.
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }
    UpdateGLB(true);
    EXPECT_EQ(GetGLBStr(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(GetGLBStr(QStringLiteral("c")), QString());

    // Autre date : relu.
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Any different date triggers a reread, even an earlier one (100 seconds before).
        ASSERT_TRUE(f.setFileTime(date.addSecs(-100), QFileDevice::FileModificationTime));
    }
    UpdateGLB(false);
    EXPECT_EQ(GetGLBStr(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(GetGLBStr(QStringLiteral("c")), QStringLiteral("3"));
    // None of the three calls may have reached the user.
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
}

// The file exists, but its path is not stored in the editor key.
TEST(UpdateGLB, FichierIntrouvableChercheParLaBoiteAvecLeBonMasque)
{
    EnvReglages env;
    const QString chemin = env.Racine() + QStringLiteral("/EnvironnementGlb.txt");
    RangerTexte(QStringLiteral("k=v\r\n"), chemin);
    {
        // Sans verbose : rien n'est demandé ni lu.
        TInteractionScriptee script;
        UpdateGLB(false);
        EXPECT_TRUE(script.Journal.isEmpty());
        EXPECT_EQ(GetGLBStr(QStringLiteral("k")), QString());
    }
    {
        TInteractionScriptee script;
        script.Saisies << chemin;
        UpdateGLB(true);
        // In verbose mode exactly one interaction happens, the open-file dialog. Its scripted
        // answer becomes the stored path, and the file is then read.
        ASSERT_EQ(script.Journal.size(), 1);
        EXPECT_TRUE(script.Journal.at(0).contains(QStringLiteral("recherche fichier d'environnement")))
            << script.Journal.at(0).toStdString();
        EXPECT_TRUE(script.Imprevus.isEmpty());
        EXPECT_EQ(GetGLBStr(QStringLiteral("path_fichier_environnement_glb")), chemin);
        EXPECT_EQ(GetGLBStr(QStringLiteral("k")), QStringLiteral("v"));
    }
}

// Le masque de la boîte doit trouver le fichier lui-même.
class TInteractionFiltre : public TInteractionScriptee {
public:
    // Records the filter it receives, then answers as the scripted base class would.
    QString Filtre;
    QString NomFichierOuvrir(const QString& titre, const QString& dossier,
                             const QString& filtre) override
    {
        Filtre = filtre;
        return TInteractionScriptee::NomFichierOuvrir(titre, dossier, filtre);
    }
};

TEST(UpdateGLB, MasqueSansParentheses)
{
    EnvReglages env;
    TInteractionFiltre script;
    script.Saisies << QStringLiteral("\x1B");
    UpdateGLB(true);
    // The filter is "description (pattern)|pattern", and the pattern is the bare file name, so
    // only that file matches.
    EXPECT_EQ(script.Filtre,
              QStringLiteral("fichier d'environnement (EnvironnementGlb.txt)|EnvironnementGlb.txt"));
    // The scripted answer gives no file, so no path is stored.
    EXPECT_EQ(GetGLBStr(QStringLiteral("path_fichier_environnement_glb")), QString());
}

TEST(ParamINI, LignesNomValeur)
{
    TParamINI p;
    // Lookups ignore case and the first matching line wins: "UN" finds "Un=1", not "un=autre". A
    // value keeps any further '='.
    p.SetTexte(QStringLiteral("Un=1\r\nDeux=2=2\r\nsans egal\r\nun=autre\r\n"));
    EXPECT_EQ(p.GetINIStr(QStringLiteral("UN")), QStringLiteral("1"));
    EXPECT_EQ(p.GetINIStr(QStringLiteral("deux")), QStringLiteral("2=2"));
    EXPECT_EQ(p.GetINIStr(QStringLiteral("sans egal")), QString());
    EXPECT_EQ(p.GetINIStr(QStringLiteral("Trois")), QString());

    // Writing replaces the first matching line in place, with the name in the caller's case. An
    // unknown name is added at the end, and an empty value deletes the line. Deleting a name that
    // is absent leaves the text unchanged.
    p.PutINIStr(QStringLiteral("un"), QStringLiteral("9"));
    p.PutINIStr(QStringLiteral("Trois"), QStringLiteral("3"));
    p.PutINIStr(QStringLiteral("DEUX"), QString());
    EXPECT_EQ(p.Texte(), QStringLiteral("un=9\r\nsans egal\r\nun=autre\r\nTrois=3\r\n"));
    p.PutINIStr(QStringLiteral("Absent"), QString());
    EXPECT_EQ(p.Texte(), QStringLiteral("un=9\r\nsans egal\r\nun=autre\r\nTrois=3\r\n"));
}

TEST(ParamINI, FichierEnAnsi)
{
    EnvReglages env;
    const QString nom = env.Racine() + QStringLiteral("/param.ini");
    TParamINI p;
    // Loading a missing file returns false and leaves the text empty.
    EXPECT_FALSE(p.LoadINI(nom));
    EXPECT_EQ(p.Texte(), QString());
    p.PutINIStr(QStringLiteral("Dossier"), QStringLiteral("C:\\Études"));
    p.SaveINI(nom);
    // The file is single-byte ANSI with CRLF endings: "É" is one byte, not a UTF-8 pair.
    EXPECT_EQ(EnvReglages::LireOctets(nom), QByteArray("Dossier=C:\\\xC9tudes\r\n"));
    TParamINI relu;
    EXPECT_TRUE(relu.LoadINI(nom));
    EXPECT_EQ(relu.GetINIStr(QStringLiteral("dossier")), QStringLiteral("C:\\Études"));
}
