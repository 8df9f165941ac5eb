// Association des types de documents au bureau (freedesktop) : seuls notre
// type et notre entrée sont écrits.
#include "EnvReglages.h"

#include "settings/Associer.h"
#include "util/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// No application is set, so the command falls back to the running executable, as the first case
// below shows.
TAutoFile TypeKvr()
{
    TAutoFile t;
    t._1ext = QStringLiteral("KVR");
    t._2titre = QStringLiteral("fichier Kalvora");
    t._4param = QStringLiteral("\"%1\"");
    return t;
}

QString Exe()
{
    return QCoreApplication::applicationFilePath();
}

// Must match Associer's wording exactly, '\r' separators included, because the journal is compared
// as whole strings.
QString QuestionKvr()
{
    return QStringLiteral("les fichiers de type KVR ne sont pas associés\r"
                          "à l'application ")
        + QFileInfo(Exe()).fileName()
        + QStringLiteral(" ;\rVoulez-vous qu'ils le deviennent?");
}

}  // namespace

TEST(Associer, CommandeDOuvertureCiteeSelonLesEntreesDeBureau)
{
    struct Cas {
        QString appli;
        QString param;
        QString exec;
    };
    const QString exe = QStringLiteral("\"") + Exe() + QStringLiteral("\"");
    const Cas cas[] = {
        {QString(), QStringLiteral("\"%1\""), exe + QStringLiteral(" %f")},
        {QStringLiteral("\"\""), QStringLiteral("%1"), exe + QStringLiteral(" %f")},
        {QStringLiteral("/opt/mon prog/a$b`c\"d\\e"), QStringLiteral("/p \"%1\""),
         QStringLiteral("\"/opt/mon prog/a\\$b\\`c\\\"d\\\\e\" \"/p\" %f")},
        {QStringLiteral("\"/usr/bin/x\""), QStringLiteral("\"a b\" 50% %1"),
         QStringLiteral("\"/usr/bin/x\" \"a b\" \"50%%\" %f")},
        {QStringLiteral("/usr/bin/x"), QString(), QStringLiteral("\"/usr/bin/x\"")},
    };
    for (const Cas& c : cas) {
        TAutoFile t = TypeKvr();
        t._3appli = c.appli;
        t._4param = c.param;
        EXPECT_EQ(ExecAssoc(t), c.exec) << c.appli.toStdString() << " | " << c.param.toStdString();
    }
    TAutoFile t = TypeKvr();
    // Both names come from the extension: "_auto_file" is appended, and the MIME type lowercases
    // it.
    EXPECT_EQ(NomTypeAssoc(t), QStringLiteral("KVR_auto_file"));
    EXPECT_EQ(TypeMimeAssoc(t), QStringLiteral("application/x-kvr_auto_file"));
    // A blank title falls back to "fichier " followed by the extension.
    t._2titre = QStringLiteral("  ");
    EXPECT_EQ(TitreAssoc(t), QStringLiteral("fichier KVR"));
}

TEST(Associer, PremierAppelEcritTypeEtEntreeSansToucherAuxAutres)
{
    EnvReglages env;
    // Fichiers d'un autre programme, dont un qui revendique aussi *.kvr.
    const QString autreMime = env.Donnees() + QStringLiteral("/mime/packages/autre.xml");
    const QByteArray octetsMime = "<?xml version=\"1.0\"?>\n<mime-info><mime-type "
                                  "type=\"application/x-autre\"><glob pattern=\"*.kvr\"/>"
                                  "</mime-type></mime-info>\n";
    EnvReglages::EcrireOctets(autreMime, octetsMime);
    const QString autreBureau = env.Donnees() + QStringLiteral("/applications/autre.desktop");
    const QByteArray octetsBureau = "[Desktop Entry]\nType=Application\nName=Autre\nExec=autre %f\n";
    EnvReglages::EcrireOctets(autreBureau, octetsBureau);
    const QString mimeApps = env.Config() + QStringLiteral("/mimeapps.list");
    EnvReglages::EcrireOctets(mimeApps, "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                        "[Default Applications]\n"
                                        "application/x-autre=autre.desktop;\n"
                                        "text/plain=gedit.desktop;\n");

    TAutoFile t = TypeKvr();
    TAutoFile vide;
    // An empty type and a null pointer fill out the count of 3; the checks below show they produce
    // no file and no message.
    TAutoFile* types[] = {&t, &vide, nullptr};
    TInteractionScriptee script;
    Associer(types, 3, QStringLiteral("Kalvora"));
    EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();

    // Our files go under the XDG data folder set by EnvReglages, named "vorn-" plus the lowercase
    // type name.
    EXPECT_EQ(FichierMimeAssoc(t),
              env.Donnees() + QStringLiteral("/mime/packages/vorn-kvr_auto_file.xml"));
    const QString mime = QString::fromUtf8(EnvReglages::LireOctets(FichierMimeAssoc(t)));
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-kvr_auto_file\">")))
        << mime.toStdString();
    EXPECT_TRUE(mime.contains(QStringLiteral("<comment>fichier Kalvora</comment>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.kvr\"/>")));

    EXPECT_EQ(FichierBureauAssoc(t),
              env.Donnees() + QStringLiteral("/applications/vorn-kvr_auto_file.desktop"));
    const QString bureau = QString::fromUtf8(EnvReglages::LireOctets(FichierBureauAssoc(t)));
    QString exe = Exe();
    // Each backslash in the path is expected as four: once for quoting inside Exec, once again for
    // desktop-file string escaping.
    exe.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"));
    EXPECT_TRUE(bureau.contains(QStringLiteral("\nExec=\"") + exe + QStringLiteral("\" %f\n")))
        << bureau.toStdString();
    EXPECT_TRUE(bureau.contains(QStringLiteral("\nMimeType=application/x-kvr_auto_file;\n")));
    EXPECT_TRUE(bureau.startsWith(QStringLiteral("[Desktop Entry]\n")));

    // Our default is appended at the end of the existing Default Applications group; the other
    // lines and groups keep their bytes and order.
    EXPECT_EQ(EnvReglages::LireOctets(mimeApps),
              QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                         "[Default Applications]\n"
                         "application/x-autre=autre.desktop;\n"
                         "text/plain=gedit.desktop;\n"
                         "application/x-kvr_auto_file=vorn-kvr_auto_file.desktop;\n"));
    EXPECT_EQ(EnvReglages::LireOctets(autreMime), octetsMime);
    EXPECT_EQ(EnvReglages::LireOctets(autreBureau), octetsBureau);
    // Aucun autre fichier d'entrée de bureau.
    EXPECT_EQ(QDir(env.Donnees() + QStringLiteral("/applications")).entryList(QDir::Files).size(), 2);
    // Quand l'outil du bureau est là, il a lu notre paquet et connaît le type.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // These checks run only where update-mime-database is installed, so the test also passes
        // on machines without it.
        EXPECT_TRUE(QFileInfo::exists(env.Donnees()
                                      + QStringLiteral("/mime/application/x-kvr_auto_file.xml")));
        const QByteArray globs = EnvReglages::LireOctets(env.Donnees() + QStringLiteral("/mime/globs2"));
        EXPECT_TRUE(globs.contains(":application/x-kvr_auto_file:*.kvr")) << globs.toStdString();
    }
}

TEST(Associer, SansMimeAppsLeGroupeEstCree)
{
    EnvReglages env;
    TAutoFile t = TypeKvr();
    TAutoFile* types[] = {&t};
    TInteractionScriptee script;
    Associer(types, 1, QStringLiteral("Kalvora"));
    // Without mimeapps.list the file is created with just the Default Applications group and our
    // line.
    EXPECT_EQ(EnvReglages::LireOctets(env.Config() + QStringLiteral("/mimeapps.list")),
              QByteArray("[Default Applications]\n"
                         "application/x-kvr_auto_file=vorn-kvr_auto_file.desktop;\n"));
}

// One TAutoFile is reused by every block. Its flags and the files on disk carry state from one
// block to the next, while each block gets a fresh scripted interaction.
TEST(Associer, CommandeChangeeAvecTestAssocPoseLaQuestion)
{
    EnvReglages env;
    TAutoFile t = TypeKvr();
    TAutoFile* types[] = {&t};
    {
        TInteractionScriptee script;
        Associer(types, 1, QStringLiteral("Kalvora"));
    }
    const QString mimeApps = env.Config() + QStringLiteral("/mimeapps.list");
    // Snapshot of our desktop entry, used to prove that a refusal writes nothing.
    const QByteArray avant = EnvReglages::LireOctets(FichierBureauAssoc(t));

    // Enregistrement juste : aucune question.
    t.TestAssoc = true;
    {
        TInteractionScriptee script;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_TRUE(script.Journal.isEmpty()) << script.Journal.join(QLatin1Char('\n')).toStdString();
    }

    // Sans TestAssoc, une commande changée ne se vérifie pas.
    t._4param = QStringLiteral("/ouvrir \"%1\"");
    // With TestAssoc off, the changed parameter is not compared against the installed entry, so
    // nothing is asked or rewritten.
    t.TestAssoc = false;
    {
        TInteractionScriptee script;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_TRUE(script.Journal.isEmpty());
        EXPECT_EQ(EnvReglages::LireOctets(FichierBureauAssoc(t)), avant);
    }

    // Non, puis Oui : refus définitif, rien n'est réécrit.
    t.TestAssoc = true;
    {
        TInteractionScriptee script;
        // Answers are used in order: Non to the association question, then Oui to "is this choice
        // final". That sets NoAutoAssoc on the type itself.
        script.Reponses << TReponse::Non << TReponse::Oui;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_EQ(script.Journal,
                  (QStringList{QStringLiteral("question: ") + QuestionKvr(),
                               QStringLiteral("question: ce choix est il définitif?")}));
        EXPECT_TRUE(t.NoAutoAssoc);
        EXPECT_EQ(EnvReglages::LireOctets(FichierBureauAssoc(t)), avant);
    }
    // Refus retenu : plus de question.
    {
        TInteractionScriptee script;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_TRUE(script.Journal.isEmpty());
    }

    // Non puis Non : refus d'une fois seulement.
    t.NoAutoAssoc = false;
    {
        TInteractionScriptee script;
        // Non to both questions refuses only this time: the flag stays false, so a later call asks
        // again.
        script.Reponses << TReponse::Non << TReponse::Non;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_EQ(script.Journal.size(), 2);
        EXPECT_FALSE(t.NoAutoAssoc);
    }

    // Oui : notre entrée est refaite avec la nouvelle commande, l'autre
    // type de mimeapps.list reste.
    EnvReglages::EcrireOctets(mimeApps, EnvReglages::LireOctets(mimeApps)
                                            + "application/x-autre=autre.desktop;\n");
    {
        TInteractionScriptee script;
        script.Reponses << TReponse::Oui;
        // A Oui rewrites our entry with the new quoted "/ouvrir" token and rebuilds mimeapps.list.
        // Our line and the other type's line are kept, in their order.
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_EQ(script.Journal, QStringList{QStringLiteral("question: ") + QuestionKvr()});
        const QString bureau = QString::fromUtf8(EnvReglages::LireOctets(FichierBureauAssoc(t)));
        EXPECT_TRUE(bureau.contains(QStringLiteral("\" \"/ouvrir\" %f\n"))) << bureau.toStdString();
        EXPECT_EQ(EnvReglages::LireOctets(mimeApps),
                  QByteArray("[Default Applications]\n"
                             "application/x-kvr_auto_file=vorn-kvr_auto_file.desktop;\n"
                             "application/x-autre=autre.desktop;\n"));
    }
    // Désormais juste.
    {
        TInteractionScriptee script;
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_TRUE(script.Journal.isEmpty());
    }
    // Une autre application faite par défaut pour notre type : la question
    // revient.
    EnvReglages::EcrireOctets(mimeApps, "[Default Applications]\n"
                                        "application/x-kvr_auto_file=autre.desktop;\n");
    {
        TInteractionScriptee script;
        // Our own desktop file is intact, yet another default for our type in mimeapps.list is
        // enough to bring the question back.
        Associer(types, 1, QStringLiteral("Kalvora"));
        EXPECT_EQ(script.Journal.size(), 2);
    }
}

TEST(Associer, ErreurDEcritureSignalee)
{
    EnvReglages env;
    // Un fichier à la place du dossier des applications.
    EnvReglages::EcrireOctets(env.Donnees() + QStringLiteral("/applications"), "x");
    TAutoFile t = TypeKvr();
    TAutoFile* types[] = {&t};
    TInteractionScriptee script;
    Associer(types, 1, QStringLiteral("Kalvora"));
    // The failure is reported as one message naming the extension, and no exception escapes
    // Associer.
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("erreur registre pour .KVR")});
}
