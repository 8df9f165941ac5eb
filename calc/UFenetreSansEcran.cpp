/*
 * Runs the calculation window without a screen, working on text fields instead of widgets.
 * MontrerDonnees writes a record's values into the texts, ChampValide checks one text against its
 * field rule, and LireChamps copies back only the texts that pass, so a rejected text leaves the
 * record's earlier value in place. Result and status texts are kept for the caller to read, and
 * redraw requests are only counted.
 */
#include "calc/UFenetreSansEcran.h"

#include "calc/UResolution.h"
#include "util/Nombres.h"

namespace {

// La précision se tape multipliée par 10 000.
constexpr double CoefPrecision = 10000.0;

// Texte lu en réel et dans les bornes du champ (comprises ; une borne vide
// n'en est pas une).
bool ReelValide(const QString& texte, TChampFiche champ)
{
    // Each bound is used only if it reads as a real. With a minimum of "0" and a maximum that does
    // not read, "5" passes and "-1" fails.
    const TRegleChamp& r = RegleChamp(champ);
    double v = 0.0, b = 0.0;
    if (!LireReel(texte, v))
        return false;
    if (LireReel(r.min, b) && v < b)
        return false;
    return !(LireReel(r.max, b) && v > b);
}

} // namespace

void TFenetreCalculSansEcran::MontrerDonnees(TDonneesAppli& DA)
{
    DAactif = &DA;
    GEdRepere = DA.Repere;
    GedMaxIter = QString::number(DA.Data.maxiter);
    // A precision of 0.0005 shows as "5". Because "%.0f" rounds, any precision below 0.00005 shows
    // as "0".
    GedPrec = QString::asprintf("%.0f", DA.Data.precision * CoefPrecision);
    MmCoo = DA.Data.txtcoo;
    GEdN = QString::asprintf("%.2f", DA.Data.TN);
    GEdMx = QString::asprintf("%.2f", DA.Data.TMx);
    GEdMy = QString::asprintf("%.2f", DA.Data.TMy);
}

void TFenetreCalculSansEcran::LireChamps(TDonneesAppli& DA)
{
    // Le repère est un texte quelconque mais non vide.
    if (!GEdRepere.isEmpty())
        DA.Repere = GEdRepere;
    // Every field below follows the same pattern: it is written only when its text passes
    // ChampValide.
    if (ChampValide(TChampFiche::MaxIter))
        DA.Data.maxiter = TexteVersEntier(GedMaxIter);
    if (ChampValide(TChampFiche::Precision))
        DA.Data.precision = TexteVersReel(GedPrec) / CoefPrecision;
    DA.Data.txtcoo = MmCoo;
    if (ChampValide(TChampFiche::N))
        DA.Data.TN = TexteVersReel(GEdN);
    if (ChampValide(TChampFiche::Mx))
        DA.Data.TMx = TexteVersReel(GEdMx);
    if (ChampValide(TChampFiche::My))
        DA.Data.TMy = TexteVersReel(GEdMy);
}

bool TFenetreCalculSansEcran::ChampValide(TChampFiche champ)
{
    switch (champ) {
    case TChampFiche::MaxIter: {
        const TRegleChamp& r = RegleChamp(champ);
        int v = 0;
        // The repetition count must read as an integer, and both of its bounds are compared
        // inclusively.
        return LireEntier(GedMaxIter, v) && v >= TexteVersEntier(r.min) && v <= TexteVersEntier(r.max);
    }
    case TChampFiche::Precision:
        return ReelValide(GedPrec, champ);
    case TChampFiche::N:
        return ReelValide(GEdN, champ);
    case TChampFiche::Mx:
        return ReelValide(GEdMx, champ);
    case TChampFiche::My:
        return ReelValide(GEdMy, champ);
    }
    // Reached only for a field that the switch does not list; such a field never passes.
    return false;
}

void TFenetreCalculSansEcran::AfficherResultats(const QString& texte)
{
    M = texte;
}

void TFenetreCalculSansEcran::AfficherStatut(const QString& texte)
{
    PnInfo = texte;
}

void TFenetreCalculSansEcran::RedessinerSection()
{
    // Nothing is drawn; the count lets a test check that a redraw was asked for.
    ++NbDessins;
}
