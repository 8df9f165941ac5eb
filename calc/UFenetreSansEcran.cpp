#include "calc/UFenetreSansEcran.h"

#include "util/Nombres.h"

#include <limits>

namespace {

// Règles des champs de la fenêtre de calcul : bornes comprises.
constexpr int MaxIterMin = 100;
constexpr int MaxIterMax = 9999;
// La précision se tape multipliée par 10 000.
constexpr double CoefPrecision = 10000.0;
constexpr double PrecAfficheeMin = 0.000001;
constexpr double PrecAfficheeMax = 10.0;
constexpr double NMin = 1.0;

bool ReelValide(const QString& texte, double min, double max)
{
    double v = 0.0;
    return LireReel(texte, v) && v >= min && v <= max;
}

bool ReelValide(const QString& texte)
{
    double v = 0.0;
    return LireReel(texte, v);
}

} // namespace

void TFenetreCalculSansEcran::MontrerDonnees(TDonneesAppli& DA)
{
    DAactif = &DA;
    GEdRepere = DA.Repere;
    GedMaxIter = QString::number(DA.Data.maxiter);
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
        int v = 0;
        return LireEntier(GedMaxIter, v) && v >= MaxIterMin && v <= MaxIterMax;
    }
    case TChampFiche::Precision:
        return ReelValide(GedPrec, PrecAfficheeMin, PrecAfficheeMax);
    case TChampFiche::N:
        return ReelValide(GEdN, NMin, std::numeric_limits<double>::max());
    case TChampFiche::Mx:
        return ReelValide(GEdMx);
    case TChampFiche::My:
        return ReelValide(GEdMy);
    }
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
    ++NbDessins;
}
