/*
 * Builds the summary of a document's calculations. LigneRecap reruns each record on a copy through
 * the headless window and classifies the outcome into a state. TRecapitulatif then turns its list
 * of lines into tabbed, CSV, aligned and JSON text. Entete and Cellules supply the columns for all
 * three text forms, in the order of the Colonne enum, so a column added to one must be added to
 * the other at the same position. Rapport exists only when sigmaAdm is set, and it feeds the
 * optional last column as well as Defaillante, Conforme and TexteExtremes.
 */
#include "calc/URecapitulatif.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "calc/UTextesSorties.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Column indexes in the order that Entete and Cellules produce them. ColRapport exists only when
// sigmaAdm is set. ColonneNumerique uses these indexes to choose the alignment.
enum Colonne { ColOnglet, ColRepere, ColN, ColMx, ColMy, ColEx, ColEy, ColCtrMax, ColPart, ColEtat,
               ColRapport };

QString Fixe(double v, int decimales)
{
    return ReelFixe(v, 0, decimales);
}

QJsonValue JsonSi(bool defini, double v)
{
    // An undefined quantity becomes JSON null, not 0, so a reader can tell "no value" apart from a
    // zero.
    return defini ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

QString Citer(const QString& champ)
{
    // A field is returned unchanged unless it contains the ";" separator, a quote or a line break.
    // In that case inner quotes are doubled and the field is wrapped: a"b;c becomes "a""b;c".
    if (!champ.contains(QLatin1Char(';')) && !champ.contains(QLatin1Char('"'))
        && !champ.contains(QLatin1Char('\n')) && !champ.contains(QLatin1Char('\r')))
        return champ;
    QString c = champ;
    c.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}

// Une tabulation ou une fin de ligne dans un nom décalerait les colonnes
// du tableur.
QString SansSeparateur(QString t)
{
    // Used by the tabbed and aligned outputs. CSV does not need it, because quoting protects its
    // fields.
    for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        t.replace(c, QLatin1Char(' '));
    return t;
}

} // namespace

// These codes are the same in every language, so JSON readers can match on them.
QString TexteEtat(TEtatRecap etat)
{
    switch (etat) {
    case TEtatRecap::Solution:
        return QStringLiteral("solution");
    case TEtatRecap::PasDeSolution:
        return QStringLiteral("pas de solution");
    case TEtatRecap::PasDeConvergence:
        return QStringLiteral("pas de convergence");
    case TEtatRecap::DonneesRefusees:
        return QStringLiteral("données refusées");
    case TEtatRecap::Illisible:
        return QStringLiteral("illisible");
    }
    return QString();
}

QString TexteEtatSortie(TEtatRecap etat)
{
    switch (etat) {
    case TEtatRecap::Solution:
        return TexteSortie(TTexteSortie::RecapSolution);
    case TEtatRecap::PasDeSolution:
        return TexteSortie(TTexteSortie::RecapPasDeSolution);
    case TEtatRecap::PasDeConvergence:
        return TexteSortie(TTexteSortie::RecapPasDeConvergence);
    case TEtatRecap::DonneesRefusees:
        return TexteSortie(TTexteSortie::RecapDonneesRefusees);
    case TEtatRecap::Illisible:
        return TexteSortie(TTexteSortie::RecapIllisible);
    }
    return QString();
}

TLigneRecap LigneRecap(const QString& nomtab, const TDonneesAppli& DA)
{
    TLigneRecap l;
    l.onglet = nomtab;
    l.repere = DA.Repere;
    l.N = DA.Data.TN;
    l.Mx = DA.Data.TMx;
    l.My = DA.Data.TMy;
    // The validation and calculation run on a copy, so the caller's record is never changed.
    TDonneesAppli copie;
    copie.CopierDA(DA);
    TFenetreCalculSansEcran fenetre;
    fenetre.MontrerDonnees(copie);
    // For a refused record, the window's status line is kept only when a section exists. The
    // synthesis is still computed, so the eccentricities can still show for this line.
    if (!ValiderDonnees(copie, fenetre)) {
        l.etat = TEtatRecap::DonneesRefusees;
        l.statut = copie.Data.section_ok ? fenetre.PnInfo
                                         : QStringLiteral("aucun contour : rien n'est calculé");
        l.synthese = SyntheseCalcul(copie);
        return l;
    }
    Calculer(copie, fenetre);
    l.statut = fenetre.PnInfo;
    // A result of 1 means a solution. Otherwise the state is chosen by comparing the window's
    // status with the non-convergence text, so a failure is classed as non-convergence only if
    // Calculer wrote exactly that text. Any other status counts as no solution.
    if (copie.ResultatCalcul() == 1)
        l.etat = TEtatRecap::Solution;
    else if (fenetre.PnInfo == TexteSortie(TTexteSortie::PasDeConvergence))
        l.etat = TEtatRecap::PasDeConvergence;
    else
        l.etat = TEtatRecap::PasDeSolution;
    l.synthese = SyntheseCalcul(copie);
    return l;
}

TLigneRecap LigneIllisible(const QString& nomtab, const QString& raison)
{
    TLigneRecap l;
    l.onglet = nomtab;
    l.etat = TEtatRecap::Illisible;
    l.statut = raison;
    return l;
}

bool ContrainteAdmissibleValide(const QString& texte)
{
    // Text that is empty or only spaces counts as "not given" and is valid.
    return texte.trimmed().isEmpty() || LireContrainteAdmissible(texte).has_value();
}

std::optional<double> LireContrainteAdmissible(const QString& texte)
{
    double v = 0.0;
    // "0", "-3" and non-finite values are refused.
    if (!LireReel(texte, v) || !std::isfinite(v) || !(v > 0.0))
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- TRecapitulatif

std::optional<double> TRecapitulatif::Rapport(const TLigneRecap& l) const
{
    // For example, a σmax of 0.30 with a σadm of 0.25 gives a ratio of 1.2.
    if (!sigmaAdm || l.etat != TEtatRecap::Solution)
        return std::nullopt;
    return l.synthese.ctrmax / *sigmaAdm;
}

bool TRecapitulatif::Defaillante(const TLigneRecap& l) const
{
    // Every line that is not solved counts as failing, including refused and unreadable ones. A
    // solved line fails only when its ratio is strictly above 1, so a ratio of exactly 1 passes.
    // Without σadm, a solved line never fails.
    if (l.etat != TEtatRecap::Solution)
        return true;
    const std::optional<double> r = Rapport(l);
    return r && *r > 1.0;
}

bool TRecapitulatif::Conforme() const
{
    // An empty list counts as conforming.
    return std::none_of(lignes.begin(), lignes.end(), [this](const TLigneRecap& l) { return Defaillante(l); });
}

int TRecapitulatif::IndexCtrMax() const
{
    int ix = -1;
    // Unsolved lines are skipped. Because the comparison is strict, the first of two equal values
    // keeps the index.
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes[i].etat == TEtatRecap::Solution
            && (ix < 0 || lignes[i].synthese.ctrmax > lignes[ix].synthese.ctrmax))
            ix = i;
    return ix;
}

int TRecapitulatif::IndexPartMin() const
{
    int ix = -1;
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes[i].etat == TEtatRecap::Solution
            && (ix < 0 || lignes[i].synthese.part_comprimee < lignes[ix].synthese.part_comprimee))
            ix = i;
    return ix;
}

QStringList TRecapitulatif::Entete() const
{
    using T = TTexteSortie;
    QStringList e{TexteSortie(T::RecapOnglet),        TexteSortie(T::RecapRepere),
                  QStringLiteral("N (kN)"),           QStringLiteral("Mx (kN.m)"),
                  QStringLiteral("My (kN.m)"),        QStringLiteral("ex (m)"),
                  QStringLiteral("ey (m)"),           QStringLiteral("σmax (MPa)"),
                  TexteSortie(T::RecapZoneComprimee), TexteSortie(T::RecapEtat)};
    // Added under the same condition as the ratio cell in Cellules, so headers and cells keep the
    // same count.
    if (sigmaAdm)
        e << QStringLiteral("σmax/σadm");
    return e;
}

QStringList TRecapitulatif::Cellules(const TLigneRecap& l) const
{
    // Unreadable lines show no load values. σmax and the compressed share show only for solved
    // lines.
    const bool donnees = l.etat != TEtatRecap::Illisible;
    const bool resolu = l.etat == TEtatRecap::Solution;
    const TSyntheseCalcul& s = l.synthese;
    QStringList c{l.onglet,
                  l.repere,
                  donnees ? Fixe(l.N, 2) : QString(),
                  donnees ? Fixe(l.Mx, 2) : QString(),
                  donnees ? Fixe(l.My, 2) : QString(),
                  donnees && s.exc_definie ? Fixe(s.ex, 3) : QString(),
                  donnees && s.exc_definie ? Fixe(s.ey, 3) : QString(),
                  resolu ? Fixe(s.ctrmax, 3) : QString(),
                  resolu ? Fixe(s.part_comprimee, 1) : QString(),
                  TexteEtatSortie(l.etat)};
    if (sigmaAdm) {
        const std::optional<double> r = Rapport(l);
        c << (r ? Fixe(*r, 2) : QString());
    }
    return c;
}

bool TRecapitulatif::ColonneNumerique(int colonne) const
{
    return colonne != ColOnglet && colonne != ColRepere && colonne != ColEtat;
}

QString TRecapitulatif::TexteTabule() const
{
    // Only the cells are cleaned of separators; the header texts are used as they are.
    QString t = Entete().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const TLigneRecap& l : lignes) {
        QStringList c = Cellules(l);
        for (QString& x : c)
            x = SansSeparateur(x);
        t += c.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return t;
}

QString TRecapitulatif::TexteCsv() const
{
    auto ligne = [](QStringList c) {
        for (QString& x : c)
            x = Citer(x);
        return c.join(QLatin1Char(';')) + QLatin1Char('\n');
    };
    // The header row is quoted by the same rule as the data rows.
    QString t = ligne(Entete());
    for (const TLigneRecap& l : lignes)
        t += ligne(Cellules(l));
    return t;
}

QString TRecapitulatif::TexteAligne() const
{
    QList<QStringList> table{Entete()};
    for (const TLigneRecap& l : lignes) {
        QStringList c = Cellules(l);
        for (QString& x : c)
            x = SansSeparateur(x);
        table << c;
    }
    // The column count is taken from the header. Every row from Cellules has the same count,
    // because both add the ratio column only when sigmaAdm is set.
    const qsizetype nb = table.front().size();
    QList<qsizetype> largeur(nb, 0);
    for (const QStringList& c : table)
        for (qsizetype j = 0; j < nb; ++j)
            largeur[j] = std::max(largeur[j], c[j].size());
    QString t;
    for (const QStringList& c : table) {
        QString ligne;
        for (qsizetype j = 0; j < nb; ++j) {
            if (j > 0)
                ligne += QStringLiteral("  ");
            // Numbers are right-justified and texts left-justified, with two spaces between
            // columns.
            ligne += ColonneNumerique(int(j)) ? c[j].rightJustified(largeur[j])
                                              : c[j].leftJustified(largeur[j]);
        }
        // Pas d'espaces en fin de ligne.
        while (ligne.endsWith(QLatin1Char(' ')))
            ligne.chop(1);
        t += ligne + QLatin1Char('\n');
    }
    return t;
}

QJsonArray TRecapitulatif::Json() const
{
    QJsonArray a;
    for (const TLigneRecap& l : lignes) {
        const TSyntheseCalcul& s = l.synthese;
        const bool donnees = l.etat != TEtatRecap::Illisible;
        const bool resolu = l.etat == TEtatRecap::Solution;
        const std::optional<double> r = Rapport(l);
        // Each object repeats sigma_adm. "depasse" is also true for unsolved lines, following
        // Defaillante.
        a.append(QJsonObject{
            {QStringLiteral("onglet"), l.onglet},
            {QStringLiteral("repere"), l.repere},
            {QStringLiteral("N"), JsonSi(donnees, l.N)},
            {QStringLiteral("Mx"), JsonSi(donnees, l.Mx)},
            {QStringLiteral("My"), JsonSi(donnees, l.My)},
            {QStringLiteral("ex"), JsonSi(donnees && s.exc_definie, s.ex)},
            {QStringLiteral("ey"), JsonSi(donnees && s.exc_definie, s.ey)},
            {QStringLiteral("ctrmax"), JsonSi(resolu, s.ctrmax)},
            {QStringLiteral("point_ctrmax"),
             resolu ? QJsonValue(QJsonArray{s.point_ctrmax.X, s.point_ctrmax.Y}) : QJsonValue()},
            {QStringLiteral("aire_comprimee"), JsonSi(resolu, s.aire_comprimee)},
            {QStringLiteral("part_comprimee"), JsonSi(resolu, s.part_comprimee)},
            {QStringLiteral("etat"), TexteEtat(l.etat)},
            {QStringLiteral("statut"), l.statut},
            {QStringLiteral("sigma_adm"), sigmaAdm ? QJsonValue(*sigmaAdm) : QJsonValue()},
            {QStringLiteral("rapport_sigma_adm"), r ? QJsonValue(*r) : QJsonValue()},
            {QStringLiteral("depasse"), Defaillante(l)},
        });
    }
    return a;
}

QString TRecapitulatif::TexteExtremes() const
{
    const int imax = IndexCtrMax(), imin = IndexPartMin();
    // Both searches use the same filter, so they find a line together or neither does. With no
    // solved line, the text is empty.
    if (imax < 0 || imin < 0)
        return QString();
    const TLigneRecap& a = lignes[imax];
    const TLigneRecap& b = lignes[imin];
    using T = TTexteSortie;
    QString t = TexteSortie(T::RecapCtrMax, {Fixe(a.synthese.ctrmax, 3), a.onglet});
    // The share of σadm is added only when σadm is given.
    if (const std::optional<double> r = Rapport(a))
        t += TexteSortie(T::RecapPartDeSigmaAdm, {Fixe(*r, 2)});
    t += TexteSortie(T::RecapPartMin, {Fixe(b.synthese.part_comprimee, 1), b.onglet});
    return t;
}
