// kalvora-calc --langue : les notes des exemples en anglais (relues une fois,
// gardées dans tests/data/notes_anglaises), le français par défaut, le
// rapport PDF, les erreurs d'usage, une langue ajoutée au fichier posé à
// côté d'une copie du programme.
#include "LangueInventee.h"
#include "OutilsCli.h"
#include "TextePdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QString Exemple(const QString& nom)
{
    return QDir::cleanPath(QStringLiteral(KALVORA_DONNEES_TEST "/../../examples/") + nom);
}

QString Lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Une copie du programme dans un dossier à part, avec ou sans fichier des
// textes à côté : ce que ferait un utilisateur qui modifie le sien.
class CopieDuProgramme {
public:
    explicit CopieDuProgramme(const QString& textes)
    {
        FProgramme = FDossier.filePath(QStringLiteral("kalvora-calc"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(KALVORA_CALC), FProgramme));
        QFile::setPermissions(FProgramme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!textes.isNull()) {
            QFile f(FDossier.filePath(QStringLiteral("textesndc.txt")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(textes.toUtf8());
        }
    }
    TResultatCli Lancer(const QStringList& args) const { return LancerProgramme(FProgramme, args); }
    QString Textes() const { return FDossier.filePath(QStringLiteral("textesndc.txt")); }

private:
    QTemporaryDir FDossier;
    QString FProgramme;
};

} // namespace

// Chaque exemple donne, en anglais, exactement la note relue et gardée ;
// l'option se place avant ou après le document, le nom sans distinction de
// casse.
TEST(LangueCli, NotesAnglaisesDesExemples)
{
    for (const char* nom : {"semelle_biaxiale", "mur_en_T", "cheminee_annulaire", "section_commentee"}) {
        SCOPED_TRACE(nom);
        const QString doc = Exemple(QString::fromLatin1(nom) + QStringLiteral(".KVR"));
        const QString attendu =
            Lire(QStringLiteral(KALVORA_DONNEES_TEST "/notes_anglaises/") + QString::fromLatin1(nom)
                 + QStringLiteral(".txt"));
        ASSERT_FALSE(attendu.isEmpty());
        const TResultatCli r = LancerCli({doc, QStringLiteral("--langue"), QStringLiteral("english")});
        EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
        EXPECT_EQ(r.sortie, attendu);
        EXPECT_EQ(LancerCli({QStringLiteral("--langue=English"), doc}).sortie, attendu);
        EXPECT_EQ(LancerCli({QStringLiteral("--langue"), QStringLiteral("ENGLISH"), doc}).sortie, attendu);

        // Sans l'option, ou en français, la note française d'avant.
        const TResultatCli fr = LancerCli({doc});
        EXPECT_TRUE(fr.sortie.startsWith(
            QStringLiteral("CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE\n")));
        EXPECT_EQ(LancerCli({doc, QStringLiteral("--langue"), QStringLiteral("Français")}).sortie, fr.sortie);
        EXPECT_EQ(fr.sortie.count(QLatin1Char('\n')), attendu.count(QLatin1Char('\n')));
    }
}

// Le calcul d'un texte de contours : ligne d'état et liste des résultats en
// anglais, nombres inchangés.
TEST(LangueCli, ContoursEnAnglais)
{
    const QStringList args{QStringLiteral("--coo"), Exemple(QStringLiteral("semelle.coo")), QStringLiteral("--N"),
                           QStringLiteral("300"),   QStringLiteral("--My"),                 QStringLiteral("150"),
                           QStringLiteral("--Mx"),  QStringLiteral("30")};
    const TResultatCli r = LancerCli(args + QStringList{QStringLiteral("--langue"), QStringLiteral("english")});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_EQ(r.sortie, QStringLiteral("Solution found in 25 iterations\n"
                                       "Result in 25 iterations\n"
                                       "Equation of the neutral axis:\n"
                                       " 185 * X + -73.03 * Y + 85.19 = 0\n"
                                       "        X              Y           stress (MPa)\n"
                                       "       -0.164          0.750          0.000\n"
                                       "        1.000          0.750          0.215\n"
                                       "        1.000         -0.750          0.325\n"
                                       "       -0.757         -0.750          0.000\n"));
    const TResultatCli horsSection = LancerCli(
        {QStringLiteral("--coo"), Exemple(QStringLiteral("semelle.coo")), QStringLiteral("--N"), QStringLiteral("100"),
         QStringLiteral("--My"), QStringLiteral("500"), QStringLiteral("--langue"), QStringLiteral("english")});
    EXPECT_EQ(horsSection.code, 1);
    EXPECT_EQ(horsSection.sortie, QStringLiteral("NO SOLUTION\n"));
}

// Le rapport PDF en anglais : en-têtes, pied de page et ligne d'état.
TEST(LangueCli, RapportPdfEnAnglais)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext manque (poppler-utils, scripts/setup)";
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("rapport.pdf"));
    const QString doc = Exemple(QStringLiteral("semelle_biaxiale.KVR"));
    const TResultatCli r =
        LancerCli({doc, QStringLiteral("--pdf"), pdf, QStringLiteral("--langue"), QStringLiteral("english")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const TTextePdf texte = LirePdf(pdf);
    const QStringList& lignes = texte.suite;
    const int pages = 5; // le mémo, le récapitulatif puis les trois calculs
    for (const QString& attendue :
         {QStringLiteral("Document: ") + QFileInfo(doc).absoluteFilePath(), QStringLiteral("Document memo"),
          QStringLiteral("Tab: Tiers central"), QStringLiteral("Mark: S1 - ELS quasi permanent"),
          QStringLiteral("Calculation status: Solution found in 23 iterations"),
          QStringLiteral("STRESSES IN A SECTION OF ARBITRARY SHAPE"), QStringLiteral("page 1 / 5"),
          QStringLiteral("page 5 / 5"),
          // La page du récapitulatif, elle aussi : titres, états, lignes
          // sous le tableau.
          QStringLiteral("Summary of calculations"), QStringLiteral("SUMMARY OF CALCULATIONS"),
          QStringLiteral("Allowable soil pressure: not given")})
        EXPECT_TRUE(lignes.contains(attendue)) << attendue.toStdString();
    EXPECT_EQ(lignes.count(QStringLiteral("STRESSES IN A SECTION OF ARBITRARY SHAPE")), pages - 2);
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("Date: ")); }));
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("tab")) && l.contains(QStringLiteral("compressed zone (%)"))
               && l.endsWith(QStringLiteral("status"));
    })) << lignes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("largest σmax: 0.798 MPa (tab \"Hors tiers central\")"))
               && l.contains(QStringLiteral("; smallest compressed zone: 67.4 % (tab \"Hors tiers central\")"));
    }));
    EXPECT_EQ(std::count_if(lignes.begin(), lignes.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("Hors tiers")) && l.endsWith(QStringLiteral(" solution")); }),
              2);
    // Aucun en-tête français (le mémo, lui, reste tel qu'il a été écrit).
    for (const QString& l : lignes) {
        for (const QString& francais :
             {QStringLiteral("Document : "), QStringLiteral("Onglet : "), QStringLiteral("Repère : "),
              QStringLiteral("Date : "), QStringLiteral("État du calcul : "), QStringLiteral("Mémo du document"),
              QStringLiteral("Récapitulatif"), QStringLiteral("RECAPITULATIF"), QStringLiteral("Contrainte admissible"),
              QStringLiteral("σmax la plus grande")})
            EXPECT_FALSE(l.startsWith(francais)) << l.toStdString();
    }
}

// Une langue que le fichier n'a pas, une option répétée ou vide : erreur
// d'usage (code 2) qui donne les langues du fichier, rien n'est calculé.
TEST(LangueCli, ErreursDUsage)
{
    const QString doc = Exemple(QStringLiteral("semelle_biaxiale.KVR"));
    const QStringList coo{QStringLiteral("--coo"), Exemple(QStringLiteral("semelle.coo")), QStringLiteral("--N"),
                          QStringLiteral("300")};
    struct Cas {
        const char* nom;
        QStringList args;
        QString message;
    };
    const QString inconnue = QStringLiteral("--langue : langue inconnue : « klingon » ; langues du fichier ");
    const QList<Cas> cas{
        {"document, langue inconnue", {doc, QStringLiteral("--langue"), QStringLiteral("klingon")}, inconnue},
        {"contours, langue inconnue", coo + QStringList{QStringLiteral("--langue=klingon")}, inconnue},
        {"répétée",
         {doc, QStringLiteral("--langue"), QStringLiteral("english"), QStringLiteral("--langue"), QStringLiteral("français")},
         QStringLiteral("l'option --langue est donnée plusieurs fois")},
        {"contours, répétée",
         coo + QStringList{QStringLiteral("--langue=english"), QStringLiteral("--langue=english")},
         QStringLiteral("l'option --langue est donnée plusieurs fois")},
        {"vide", {doc, QStringLiteral("--langue=")}, QStringLiteral("--langue : nom de langue vide")},
        {"sans valeur", coo + QStringList{QStringLiteral("--langue")}, QStringLiteral("valeur manquante après --langue")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TResultatCli r = LancerCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.sortie.isEmpty()) << r.sortie.toStdString();
        EXPECT_TRUE(r.erreurs.startsWith(QStringLiteral("kalvora-calc : ") + c.message)) << r.erreurs.toStdString();
        if (c.message == inconnue) {
            EXPECT_TRUE(r.erreurs.contains(QStringLiteral("textesndc.txt : français, english\n")))
                << r.erreurs.toStdString();
        }
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("[--langue NOM]"))) << r.erreurs.toStdString();
    }
}

// Une langue ajoutée au fichier à côté du programme, sans rien
// reconstruire : choisie par son nom, elle donne la note et la ligne
// d'état ; une langue inconnue cite les trois.
TEST(LangueCli, LangueAjouteeAuFichier)
{
    const CopieDuProgramme copie(AvecLangueInventee(TextesLivres()));
    const QString doc = Exemple(QStringLiteral("section_commentee.KVR"));
    const TResultatCli r = copie.Lancer({doc, QStringLiteral("--langue"), QStringLiteral("ZORVÉEN")});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_TRUE(r.sortie.startsWith(QStringLiteral("zv STRESSES IN A SECTION OF ARBITRARY SHAPE\n"
                                                   "zv WITH NO TENSILE STRENGTH\n\n"
                                                   "zv PAGE REFERENCE: ELS\n")))
        << r.sortie.toStdString();
    EXPECT_EQ(r.sortie.count(QStringLiteral("\nzv SOLUTION FOUND IN zv 2")), 3) << r.sortie.toStdString();
    // Mêmes lignes que la note anglaise, texte inventé à la place du texte.
    const QStringList anglais =
        Lire(QStringLiteral(KALVORA_DONNEES_TEST "/notes_anglaises/section_commentee.txt")).split(QLatin1Char('\n'));
    const QStringList invente = r.sortie.split(QLatin1Char('\n'));
    ASSERT_EQ(invente.size(), anglais.size());
    for (qsizetype i = 0; i < anglais.size(); ++i) {
        if (invente[i].startsWith(QStringLiteral("zv ")))
            continue;
        EXPECT_EQ(invente[i], anglais[i]);
    }

    const TResultatCli inconnue = copie.Lancer({doc, QStringLiteral("--langue"), QStringLiteral("klingon")});
    EXPECT_EQ(inconnue.code, 2);
    EXPECT_TRUE(inconnue.erreurs.contains(copie.Textes() + QStringLiteral(" : français, english, zorvéen\n")))
        << inconnue.erreurs.toStdString();
}

// Sans fichier des textes à côté du programme : la note française du
// programme ; seul le français peut être demandé.
TEST(LangueCli, SansFichierDesTextes)
{
    const CopieDuProgramme copie{QString()};
    const QString doc = Exemple(QStringLiteral("semelle_biaxiale.KVR"));
    const TResultatCli fr = LancerCli({doc});
    const TResultatCli r = copie.Lancer({doc});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    EXPECT_EQ(r.sortie, fr.sortie);
    EXPECT_EQ(copie.Lancer({doc, QStringLiteral("--langue"), QStringLiteral("français")}).sortie, fr.sortie);
    const TResultatCli en = copie.Lancer({doc, QStringLiteral("--langue"), QStringLiteral("english")});
    EXPECT_EQ(en.code, 2);
    EXPECT_TRUE(en.erreurs.contains(QStringLiteral("seul le français est connu"))) << en.erreurs.toStdString();
}
