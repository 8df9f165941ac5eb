/*
 * Reads and checks the --pdf option, gathers each calculation and an optional recap, then in
 * Ecrire builds one TDocumentRapport from them and writes it to the path that LireOption stored.
 */
#include "cli/RapportCli.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

void TRapportCli::AjouterOption(QCommandLineParser& p)
{
    p.addOption({OptionPdf, QString(), QStringLiteral("FICHIER.pdf")});
}

bool TRapportCli::LireOption(const QCommandLineParser& p, QString& erreur)
{
    // An absent option is not an error: FChemin stays empty, so Demande gives false.
    if (!p.isSet(OptionPdf))
        return true;
    // values() lists every occurrence, so « --pdf a.pdf --pdf b.pdf » is refused instead of
    // quietly keeping one of them.
    if (p.values(OptionPdf).size() > 1) {
        erreur = QStringLiteral("l'option --%1 est donnée plusieurs fois").arg(OptionPdf);
        return false;
    }
    const QString chemin = p.value(OptionPdf);
    // A name made only of spaces counts as empty.
    if (chemin.trimmed().isEmpty()) {
        erreur = QStringLiteral("--%1 : nom de fichier vide").arg(OptionPdf);
        return false;
    }
    const QFileInfo info(chemin);
    if (info.isDir()) {
        erreur = QStringLiteral("--%1 : %2 est un dossier").arg(OptionPdf, chemin);
        return false;
    }
    // Le dossier doit exister : le rapport vient après les calculs, trop
    // tard pour découvrir une faute de frappe.
    if (!info.absoluteDir().exists()) {
        erreur = QStringLiteral("--%1 : le dossier de %2 n'existe pas").arg(OptionPdf, chemin);
        return false;
    }
    FChemin = chemin;
    return true;
}

void TRapportCli::Ajouter(const QString& nomtab, const TDonneesAppli& DA, const QString& statut)
{
    // Only the address of DA is kept, which is why DA must live until Ecrire.
    FCalculs.append(TCalculRapport{nomtab, &DA, statut});
}

bool TRapportCli::Ecrire(const QString& cheminDocument, const QString& memo, QString& erreur)
{
    TDocumentRapport doc;
    doc.chemin = cheminDocument;
    doc.memo = memo;
    doc.calculs = FCalculs;
    doc.recap = FRecap;
    TRapport rapport(std::move(doc));
    return rapport.EcrirePdf(FChemin, erreur);
}
