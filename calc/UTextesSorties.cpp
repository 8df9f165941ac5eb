/*
 * Supplies every output text by its number, taking the current language's text from the text file
 * when it can be used and the built-in French text otherwise. TableFrancaise and TextesSorties are
 * both built once from the Integres array, so the array decides which numbers exist and the order
 * in which callers see them. A text read from the file is accepted only when it is not blank and
 * has the same set of %1…%9 fields as the French one. The two-argument TexteSortie fills those
 * fields in a single left-to-right pass, and TexteIterations joins two filled texts.
 */
#include "calc/UTextesSorties.h"

#include "calc/UTextesNdc.h"

#include <QHash>

namespace {

// Pairs a number with its French text; the u"" literals have static storage, so the pointer stays
// valid for the whole run.
struct TTexteIntegre {
    TTexteSortie t;
    const char16_t* francais;
};

// Les textes français, tels que la note et la ligne d'état les ont toujours
// écrits ; le fichier livré donne les mêmes pour « français ».
const TTexteIntegre Integres[] = {
    {TTexteSortie::TitreNote, u"CALCUL DES CONTRAINTES DANS UNE SECTION DE FORME QUELCONQUE"},
    {TTexteSortie::TitreSansTraction, u"SANS RESISTANCE A LA TRACTION"},
    {TTexteSortie::ReferencePage, u"Référence de la page : "},
    {TTexteSortie::RepereElement, u"Repère de l'élément étudié : "},
    {TTexteSortie::Donnees, u"DONNEES :"},
    {TTexteSortie::TitreCoordonnees,
     u"  Coordonnées (en m) des points constituant le périmètre de la section :"},
    {TTexteSortie::ColonnesXY, u"    X       Y"},
    {TTexteSortie::Plein, u"PLEIN"},
    {TTexteSortie::Vide, u"VIDE"},
    {TTexteSortie::TitreTorseur, u"Torseur (en kN, kN.m) à l'origine :"},
    {TTexteSortie::NbRepartition,
     u"NB : le calcul est fait en répartition triangulaire des contraintes de compression,"},
    {TTexteSortie::NbMaconnerie,
     u"et peut être utilisé pour toute section ne supportant pas la traction (maçonnerie)"},
    {TTexteSortie::Resultats, u"RESULTATS :"},
    {TTexteSortie::ResultatEn, u"Résultat en %1"},
    {TTexteSortie::TitreEquation, u"Equation de l'axe neutre :"},
    {TTexteSortie::TitreCaracteristiques, u"Caractéristiques mécaniques de la section comprimée (cm) :"},
    {TTexteSortie::Caracteristiques, u"Aire = %1, Hx = %2, Hy = %3, Jx = %4, Jy = %5, Jxy = %6"},
    {TTexteSortie::TitreContraintes,
     u"  Coordonnées (en m) des points constituant le périmètre comprimé et contrainte en ce point :"},
    {TTexteSortie::ColonnesContraintes, u"        X              Y           contrainte (MPa)"},
    {TTexteSortie::Iterations, u"%1 itérations"},
    {TTexteSortie::PasDeNewton, u" + %1 pas de Newton"},
    {TTexteSortie::SolutionTrouvee, u"Solution trouvée en %1"},
    {TTexteSortie::PasDeSolution, u"PAS DE SOLUTION"},
    {TTexteSortie::PasDeZoneComprimee, u"pas trouvé de zone comprimée"},
    {TTexteSortie::MauvaiseSequence, u"mauvaise séquence de points"},
    {TTexteSortie::PasDeConvergence, u"pas de convergence, contrôlez le résultat"},
    {TTexteSortie::ChargeDansNoyau, u"charge dans le noyau central : section entièrement comprimée"},
    {TTexteSortie::AucunContour, u"aucun contour : rien n'est calculé"},
    {TTexteSortie::PartComprimee, u" ; zone comprimée %1 %"},
    {TTexteSortie::RapportDocument, u"Document : "},
    {TTexteSortie::RapportNonEnregistre, u"(document non enregistré)"},
    {TTexteSortie::RapportOnglet, u"Onglet : "},
    {TTexteSortie::RapportRepere, u"Repère : "},
    {TTexteSortie::RapportMemo, u"Mémo du document"},
    {TTexteSortie::RapportDate, u"Date : "},
    {TTexteSortie::RapportPage, u"page %1 / %2"},
    {TTexteSortie::RapportEtat, u"État du calcul : "},
    {TTexteSortie::RapportSansCalcul, u"Ce document ne contient aucun calcul."},
    {TTexteSortie::RapportEntreeStandard, u"(entrée standard)"},
    {TTexteSortie::RecapTitre, u"RECAPITULATIF DES CALCULS"},
    {TTexteSortie::RecapEnteteRapport, u"Récapitulatif des calculs"},
    {TTexteSortie::RecapOnglet, u"onglet"},
    {TTexteSortie::RecapRepere, u"repère"},
    {TTexteSortie::RecapZoneComprimee, u"zone comprimée (%)"},
    {TTexteSortie::RecapEtat, u"état"},
    {TTexteSortie::RecapSolution, u"solution"},
    {TTexteSortie::RecapPasDeSolution, u"pas de solution"},
    {TTexteSortie::RecapPasDeConvergence, u"pas de convergence"},
    {TTexteSortie::RecapDonneesRefusees, u"données refusées"},
    {TTexteSortie::RecapIllisible, u"illisible"},
    {TTexteSortie::RecapCtrMax, u"σmax la plus grande : %1 MPa (onglet « %2 »)"},
    {TTexteSortie::RecapPartDeSigmaAdm, u", %1 de σadm"},
    {TTexteSortie::RecapPartMin, u" ; zone comprimée la plus petite : %1 % (onglet « %2 »)"},
    {TTexteSortie::RecapSigmaAdm, u"Contrainte admissible du sol : %1 MPa"},
    {TTexteSortie::RecapSansSigmaAdm, u"Contrainte admissible du sol : non donnée"},
};

// Filled on the first call by the lambda. The key is the enum's integer value; if a number
// appeared twice in Integres, QHash::insert would keep the later text.
const QHash<int, QString>& TableFrancaise()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (const TTexteIntegre& i : Integres)
            t.insert(int(i.t), QString::fromUtf16(i.francais));
        return t;
    }();
    return table;
}

// Les champs %1 à %9 présents dans un texte, un bit par champ.
unsigned Champs(const QString& s)
{
    // One bit per field number. For example, "Aire = %1, Hx = %2" gives 0b11. Only the digit right
    // after % counts, so "%10" counts as %1, and a repeated field sets the same bit. The order of
    // the fields does not matter, since values are placed by number.
    unsigned champs = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] == QLatin1Char('%') && s[i + 1] >= QLatin1Char('1') && s[i + 1] <= QLatin1Char('9'))
            champs |= 1u << (s[i + 1].unicode() - u'1');
    return champs;
}

} // namespace

QString TexteFrancais(TTexteSortie t)
{
    // Gives an empty string for a number that has no entry in Integres.
    return TableFrancaise().value(int(t));
}

const QList<TTexteSortie>& TextesSorties()
{
    // Follows the order of Integres, which lists the numbers in increasing order.
    static const QList<TTexteSortie> liste = [] {
        QList<TTexteSortie> l;
        for (const TTexteIntegre& i : Integres)
            l.append(i.t);
        return l;
    }();
    return liste;
}

QString TexteSortie(TTexteSortie t)
{
    const QString francais = TexteFrancais(t);
    const QString lu = TexteNdcLangueCourante(int(t));
    // For example, if the file gives "Result in" for number 21, its mask is 0 while "Résultat en
    // %1" has mask 1. The French text is then used, so the value is not dropped.
    if (lu.trimmed().isEmpty() || Champs(lu) != Champs(francais))
        return francais;
    return lu;
}

QString TexteSortie(TTexteSortie t, const QStringList& valeurs)
{
    const QString modele = TexteSortie(t);
    QString r;
    // This is only a capacity guess of 16 characters per value; longer values still fit, because
    // the string grows as needed.
    r.reserve(modele.size() + 16 * valeurs.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
        if (modele[i] == QLatin1Char('%') && i + 1 < modele.size() && modele[i + 1] >= QLatin1Char('1')
            && modele[i + 1] <= QLatin1Char('9')) {
            // The field number is turned into a zero-based index: %1 gives 0.
            const int n = modele[i + 1].unicode() - u'1';
            // A field with no matching value is copied as it stands. For example, "%3" with two
            // values stays "%3" in the output.
            if (n < valeurs.size()) {
                r += valeurs[n];
                // Skipping the digit means the inserted value is never scanned again, so a "%2"
                // inside a value is left alone.
                ++i;
                continue;
            }
        }
        r += modele[i];
    }
    return r;
}

QString TexteIterations(int nbiter, bool newton, int pasNewton)
{
    // For example, (12, true, 3) with the French texts gives "12 itérations + 3 pas de Newton".
    QString t = TexteSortie(TTexteSortie::Iterations, {QString::number(nbiter)});
    if (newton)
        t += TexteSortie(TTexteSortie::PasDeNewton, {QString::number(pasNewton)});
    return t;
}
