#include "calc/UResolution.h"

#include "calc/UCompletionNewton.h"
#include "calc/UTextesSorties.h"
#include "engine/UControleContours.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// « %.4g » : quatre chiffres significatifs, forme générale. Un zéro négatif
// s'écrit 0.
QString Format4g(double v)
{
    return ReelVersTexte(v + 0.0, 4);
}

// Format fixe des caractéristiques de la note : un moment nul par symétrie
// garde un résidu d'arrondi (−1E-11) qui s'écrirait « -0 » ; un nombre qui
// s'arrondit à zéro s'écrit donc sans signe.
QString FormatFixe(const char* format, double v)
{
    QString t = QString::asprintf(format, v);
    const qsizetype moins = t.indexOf(QLatin1Char('-'));
    if (moins >= 0) {
        bool nul = true;
        for (qsizetype i = moins + 1; i < t.size() && nul; ++i)
            nul = t[i] == QLatin1Char('0') || t[i] == QLatin1Char('.');
        if (nul)
            t = QString::asprintf(format, 0.0);
    }
    return t;
}

QString LigneEquation(const TDroite2D& d)
{
    return QStringLiteral(" ") + Format4g(d.a) + QStringLiteral(" * X + ") + Format4g(d.b)
           + QStringLiteral(" * Y + ") + Format4g(d.c) + QStringLiteral(" = 0");
}

// Produit ou somme contrôlé : aucune valeur non finie ne poursuit le calcul.
inline double V(double v)
{
    return VerifierReel(v);
}

// Solution exacte de l'équilibre d'un champ linéaire sur la zone comprimée
// de caractéristiques cm, moyennée avec l'axe précédent. Un système singulier
// ou un dépassement lève l'erreur arithmétique : la recherche s'arrête là au
// lieu de poursuivre avec des coefficients périmés.
TDroite2D PasEquilibre(const TCarMeca& cm, double N, double Mx, double My, const TDroite2D& prec)
{
    const double A = cm.sxy, Hx = cm.hx, Hy = cm.hy;
    const double p1 = V(V(Hx * Hx) - V(A * cm.jx));
    const double p2 = V(V(Hy * Hy) - V(A * cm.jy));
    const double p3 = V(V(Hx * Hy) - V(A * cm.jxy));
    const double q1 = V(V(N * Hx) + V(Mx * A));
    const double q2 = V(V(N * Hy) - V(My * A));
    const double D = V(V(p1 * p2) - V(p3 * p3));
    TDroite2D r;
    r.a = V((DiviserReel(V(V(q2 * p1) - V(q1 * p3)), D) + prec.a) / 2);
    r.b = V((DiviserReel(V(V(q1 * p2) - V(q2 * p3)), D) + prec.b) / 2);
    r.c = V((DiviserReel(V(V(N - V(r.a * Hy)) - V(r.b * Hx)), A) + prec.c) / 2);
    return r;
}

// « N itérations », suivi des pas de Newton quand la recherche a été
// complétée.
QString Iterations(const TData& d)
{
    return TexteIterations(d.nbiter, d.methode == TMethodeRecherche::Newton, d.pas_newton);
}

// Tableau des contraintes sous l'en-tête de la langue des sorties.
QString ListeContraintes(const TContours& c)
{
    return c.ListeContraintes(TexteSortie(TTexteSortie::ColonnesContraintes));
}

// Vrai quand la charge, de compression, passe dans le noyau central : le
// champ élastique de la section entière (vides retranchés) n'est négatif en
// aucun sommet, aux arrondis près. Les caractéristiques sont prises autour du
// point de passage P, où les moments de la charge sont nuls.
bool ChargeDansLeNoyau(const TContours& c, double N, const Txy& P)
{
    if (!(N > 0.0))
        return false;
    try {
        TCarMeca section;
        for (const TContour& ctr : c.ctrs) {
            const std::size_t n = ctr.pts.size();
            for (std::size_t k = 0; k < n; ++k) {
                const TV2R& p = ctr.pts[k].copt;
                const TV2R& q = ctr.pts[(k + 1) % n].copt;
                AjouterSegmentCarMeca(section, TV2R(V(p.X - P.X), V(p.Y - P.Y)),
                                      TV2R(V(q.X - P.X), V(q.Y - P.Y)), ctr.ContourVide);
            }
        }
        if (!(section.sx > 0 && section.sy > 0))
            return false;
        const TDroite2D y = ResoudreZone(section, N, 0.0, 0.0);
        if (!(y.c > 0.0))
            return false;
        const double tolerance = 1e-9 * y.c;
        for (const TContour& ctr : c.ctrs)
            for (const TPointContour& p : ctr.pts)
                if (!(V(V(V(y.a * V(p.copt.X - P.X)) + V(y.b * V(p.copt.Y - P.Y))) + y.c)
                      >= -tolerance))
                    return false;
        return true;
    } catch (const EErrArithmetique&) {
        // Section sans inertie ou démesurée : pas de noyau.
        return false;
    }
}

// La recherche sur les contours chargés : itération moyennée, complétée au
// besoin par la méthode de Newton. Rend le champ trouvé, les contours
// découpés sur son axe et leurs contraintes calculées ; un échec lève
// l'erreur dont le message va à la ligne d'état.
TDroite2D Rechercher(TData& d, const Txy& P, bool sectionEntiere)
{
    TContours& c = d.contours;
    const double N = d.TN, Mx = d.TMx, My = d.TMy;
    d.methode = TMethodeRecherche::Moyenne;
    d.pas_newton = 0;
    TDroite2D axe{0.0, -1.0, 1.0};
    TDroite2D prec{0.0, 0.0, 0.0};
    d.nbiter = d.maxiter;
    double E0 = 0.0;
    bool converge = false;
    TCompletionNewton newton(c, N, Mx, My, P, sectionEntiere);
    // Compteur sur 64 bits : un maxiter de 2147483647 lu dans un
    // fichier ne doit pas faire déborder l'incrément final.
    qint64 i = 1;
    // Échec de l'itération moyennée, à compléter par Newton.
    QString echec = TexteSortie(TTexteSortie::PasDeConvergence);
    for (; i <= d.maxiter; ++i) {
        // Une zone vide ou retournée en cours de route vient d'un
        // axe que la moyenne a jeté hors de la section : le
        // complément peut encore trouver la solution.
        if (!Decouper(c, axe, P, ToleranceConfondus, sectionEntiere)) {
            echec = TexteSortie(TTexteSortie::PasDeZoneComprimee);
            break;
        }
        if (c.cm.sx <= 0 || c.cm.sy <= 0) {
            echec = TexteSortie(TTexteSortie::MauvaiseSequence);
            break;
        }
        // Départ du complément éventuel : l'itéré le plus proche
        // de l'équilibre, qu'on ne fait que lire.
        newton.ProposerIteration(axe, c.cm);
        axe = PasEquilibre(c.cm, N, Mx, My, prec);
        const double E = V(V(std::fabs(axe.a) + std::fabs(axe.b)) + std::fabs(axe.c));
        // La variation mesurée est celle des coefficients eux-mêmes,
        // |Δa| + |Δb| + |Δc|, et non celle de E : quand a croît pendant
        // que c décroît, E ne bouge plus alors que l'axe se déplace
        // encore, et une solution fausse de quelques pour mille
        // passerait pour convergée. Elle n'est jamais inférieure à
        // |E − E0| : l'arrêt ne vient jamais plus tôt.
        const double deplacement =
            V(V(std::fabs(axe.a - prec.a) + std::fabs(axe.b - prec.b))
              + std::fabs(axe.c - prec.c));
        // Sans mesure précédente la variation relative vaut 1.
        const double variation =
            E0 == 0.0 ? 1.0 : DiviserReel(deplacement, V(E0 + E));
        if (d.precision / 10000 >= variation) {
            converge = true;
            break;
        }
        prec = axe;
        E0 = E;
    }
    if (converge) {
        d.nbiter = static_cast<int>(i);
    } else {
        const TDecoupeSauvee derniere(c);
        const bool trouve = newton.Resoudre();
        if (newton.Tente())
            d.methode = TMethodeRecherche::Newton;
        d.pas_newton = newton.Pas();
        // La découpe finale est celle de la recherche, du côté
        // du point de passage, sans fusion des points proches :
        // dessin, note et contraintes sont ceux de l'axe trouvé,
        // et ses caractéristiques celles de sa zone exacte.
        if (!trouve || !Decouper(c, newton.Solution(), P, 0.0, sectionEntiere)) {
            // L'échec montre l'état et le message de l'itération
            // moyennée, comme sans le complément.
            derniere.Restaurer(c);
            throw EErreur(echec);
        }
        axe = newton.Solution();
        d.nbiter = static_cast<int>(std::clamp<qint64>(i, 0, d.maxiter));
    }

    // Les contraintes sont celles de l'axe de la dernière découpe
    // (AxN), tout proche à la convergence de celui qui vient
    // d'être calculé.
    c.CalculerContraintes();
    return axe;
}

} // namespace

void AfficherDonnees(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.MontrerDonnees(DA);
    if (ValiderDonnees(DA, F))
        CalculerApresValidation(DA, F);
}

void LireFiche(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.LireChamps(DA);
    DA.Data.txtcoo.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

const TRegleChamp& RegleChamp(TChampFiche champ)
{
    static const TRegleChamp regles[] = {
        {QStringLiteral("Nb.Max.Iter."), QStringLiteral("100"), QStringLiteral("9999")},
        {QStringLiteral("Précision"), QStringLiteral("0.000001"), QStringLiteral("10")},
        {QStringLiteral("N (kN)"), QStringLiteral("1"), QStringLiteral("1E9")},
        {QStringLiteral("Mx (kNm)"), QStringLiteral("-1E9"), QStringLiteral("1E9")},
        {QStringLiteral("My (kNm)"), QStringLiteral("-1E9"), QStringLiteral("1E9")},
    };
    return regles[static_cast<int>(champ)];
}

namespace {

QString MotifChamp(TChampFiche champ)
{
    const TRegleChamp& r = RegleChamp(champ);
    return TextesCalcul::DonneesRefusees.arg(TextesCalcul::BornesChamp.arg(r.nom, r.min, r.max));
}

// Ligne du texte qui a donné le dernier point du contour.
int DerniereLigne(const TContour& ctr)
{
    return ctr.pts.empty() ? 0 : ctr.pts.back().ligne;
}

} // namespace

QString MotifContours(const TData& d, bool forme)
{
    const TContours& c = d.contours;
    const TErreurTexteContours& e = c.ErreurTexte;
    if (e.Existe()) {
        if (e.jeton.isEmpty())
            return TextesCalcul::CooYManque.arg(e.ligne).arg(e.jetonX);
        QString motif = TextesCalcul::CooPasUnNombre.arg(e.ligne).arg(e.jeton);
        // Une virgule décimale se dit : « 1,5 » devient « 1.5 ».
        QString point = e.jeton;
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        double v = 0.0;
        if (point != e.jeton && LireReel(point, v))
            motif += TextesCalcul::CooVirgule.arg(point);
        return motif;
    }
    bool point = false;
    for (const TContour& ctr : c.ctrs)
        point = point || !ctr.pts.empty();
    if (!point)
        return TextesCalcul::AucunContour;
    if (!forme)
        return QString();
    for (std::size_t i = 0; i < c.ctrs.size(); ++i) {
        const TContour& ctr = c.ctrs[i];
        if (AireHoraire(ctr.pts) < 0.0)
            return TextesCalcul::CooSensInverse.arg(i + 1).arg(ctr.pts.front().ligne).arg(DerniereLigne(ctr));
    }
    for (std::size_t i = 0; i < c.ctrs.size(); ++i) {
        const TPointsContour& pts = c.ctrs[i].pts;
        if (const auto x = CroisementContour(pts)) {
            const auto ligne = [&pts](std::size_t k) { return pts[k % pts.size()].ligne; };
            return TextesCalcul::CooCroisement.arg(i + 1)
                .arg(ligne(x->cote1))
                .arg(ligne(x->cote1 + 1))
                .arg(ligne(x->cote2))
                .arg(ligne(x->cote2 + 1));
        }
    }
    return QString();
}

void RefuserDonnees(TDonneesAppli& DA, TFenetreCalcul& F, const QString& motif, qint8 etat)
{
    TData& d = DA.Data;
    d.calcul_ok = false;
    d.exc_ok = false;
    d.nbiter = 0;
    d.axe = TDroite2D{};
    d.methode = TMethodeRecherche::Moyenne;
    d.pas_newton = 0;
    TContours& c = d.contours;
    for (TContour& ctr : c.ctrs) {
        ctr.ptspos.clear();
        ctr.contraintes.clear();
    }
    c.AxN = TDrt2D{};
    c.cm = TCarMeca{};
    c.ctrmax = 0.0;
    d.statut = motif;
    F.AfficherResultats(QString());
    F.AfficherStatut(motif);
    DA.SetResultatCalcul(etat);
    F.RedessinerSection();
}

bool ValiderDonnees(TDonneesAppli& DA, TFenetreCalcul& F)
{
    F.AfficherResultats(QString());
    DA.Data.section_ok = false;
    F.MarquerCoordonnees(false);
    F.RedessinerSection();
    QString motif;
    for (const TChampFiche champ : {TChampFiche::MaxIter, TChampFiche::Precision})
        if (motif.isEmpty() && !F.ChampValide(champ))
            motif = MotifChamp(champ);
    // Un calcul qui n'a encore aucun point (onglet neuf) n'est pas faux :
    // il attend ses coordonnées, noir, sans rouge dans la fenêtre.
    bool sansPoint = false;
    if (motif.isEmpty() && !ChargerContours(DA)) {
        motif = MotifContours(DA.Data, false);
        sansPoint = motif == TextesCalcul::AucunContour;
        F.MarquerCoordonnees(!sansPoint);
    }
    for (const TChampFiche champ : {TChampFiche::N, TChampFiche::Mx, TChampFiche::My})
        if (motif.isEmpty() && !F.ChampValide(champ))
            motif = MotifChamp(champ);
    if (motif.isEmpty())
        return true;
    RefuserDonnees(DA, F, motif, sansPoint ? 0 : -1);
    return false;
}

bool ChargerContours(TDonneesAppli& DA)
{
    DA.Data.contours.LoadFromString(DA.Data.txtcoo);
    // Un texte dont une ligne de point est illisible n'est pas une section :
    // ses points auraient des coordonnées nulles.
    DA.Data.section_ok = !DA.Data.contours.ctrs.empty() && !DA.Data.contours.ErreurTexte.Existe();
    return DA.Data.section_ok;
}

bool ChercherSolution(TDonneesAppli& DA, TFenetreCalcul& F)
{
    TData& d = DA.Data;
    TContours& c = d.contours;
    // La ligne d'état est aussi gardée dans l'enregistrement : la note d'un
    // calcul sans solution la reprend.
    const auto statut = [&d, &F](const QString& texte) {
        d.statut = texte;
        F.AfficherStatut(texte);
    };
    F.AfficherResultats(QString());
    statut(TexteSortie(TTexteSortie::PasDeSolution));
    d.axe = TDroite2D{};
    d.methode = TMethodeRecherche::Moyenne;
    d.pas_newton = 0;
    bool resultat = false;

    if (!c.ctrs.empty()) {
        const double N = d.TN, Mx = d.TMx, My = d.TMy;
        d.exc_ok = false;
        // Une section sans résistance à la traction ne porte pas N <= 0 :
        // aucun point de passage n'a de sens.
        if (!(N > 0.0))
            statut(TextesCalcul::SansTraction);
        else {
            try {
                const double ex = DiviserReel(My, N);
                const double ey = DiviserReel(-Mx, N);
                d.exc_x = ex;
                d.exc_y = ey;
                d.exc_ok = c.XYmin.X <= ex && ex <= c.XYmax.X && c.XYmin.Y <= ey && ey <= c.XYmax.Y;
            } catch (const EErrArithmetique&) {
                // Excentricité démesurée : le point de passage est hors de
                // toute section.
                d.exc_x = 0.0;
                d.exc_y = 0.0;
            }
        }

        if (d.exc_ok && c.ctrs.front().pts.size() >= 3 && N > 0.0) {
            const Txy P(d.exc_x, d.exc_y);
            TDroite2D axe;
            bool trouve = false;
            QString echec;
            try {
                axe = Rechercher(d, P, false);
                trouve = true;
            } catch (const EErreur& e) {
                echec = e.Message();
            }
            // Charge dans le noyau central : toute la section est comprimée,
            // mais un champ uniforme (charge au centre de gravité) n'a pas
            // d'axe neutre à découper, et un champ presque uniforme en a un
            // si lointain que la découpe s'y perd. La recherche est reprise en
            // prenant la section entière pour zone comprimée de tout champ qui
            // la comprime toute. Elle ne sert qu'après un échec : une solution
            // trouvée sans elle reste telle quelle, à l'octet près.
            if (!trouve && ChargeDansLeNoyau(c, N, P)) {
                const TContours avant = c;
                const int nbiter = d.nbiter, pas = d.pas_newton;
                const TMethodeRecherche methode = d.methode;
                try {
                    axe = Rechercher(d, P, true);
                    trouve = true;
                } catch (const EErreur&) {
                    // L'échec montré reste celui de la recherche ordinaire.
                    c = avant;
                    d.nbiter = nbiter;
                    d.pas_newton = pas;
                    d.methode = methode;
                }
            }
            if (trouve) {
                d.axe = axe;
                const QString iterations = Iterations(d);
                F.AfficherResultats(TexteSortie(TTexteSortie::ResultatEn, {iterations}) + CRLF
                                    + TexteSortie(TTexteSortie::TitreEquation) + CRLF
                                    + LigneEquation(axe) + CRLF + ListeContraintes(c));
                statut(TexteSortie(TTexteSortie::SolutionTrouvee, {iterations}));
                resultat = true;
            } else {
                d.axe = TDroite2D{};
                F.AfficherResultats(QString());
                statut(echec);
                resultat = false;
            }
        }
    }

    d.calcul_ok = resultat;
    F.RedessinerSection();
    return resultat;
}

void Calculer(TDonneesAppli& DA, TFenetreCalcul& F)
{
    ChargerContours(DA);
    CalculerApresValidation(DA, F);
}

void CalculerApresValidation(TDonneesAppli& DA, TFenetreCalcul& F)
{
    DA.SetResultatCalcul(-1);
    F.AfficherResultats(QString());
    F.MarquerCoordonnees(false);
    TData& d = DA.Data;
    // Les contours viennent d'être lus par la validation : leur texte n'est
    // pas relu ici.
    if (d.contours.ErreurTexte.Existe()) {
        F.MarquerCoordonnees(true);
        RefuserDonnees(DA, F, MotifContours(d, false));
        return;
    }
    if (!d.section_ok)
        return;
    // Un torseur démesuré (document, programme en lot) est refusé comme
    // par les champs de la fenêtre.
    const std::pair<TChampFiche, double> torseur[] = {
        {TChampFiche::N, d.TN}, {TChampFiche::Mx, d.TMx}, {TChampFiche::My, d.TMy}};
    for (const auto& [champ, v] : torseur) {
        if (!(std::fabs(v) <= TorseurMax)) {
            RefuserDonnees(DA, F, MotifChamp(champ));
            return;
        }
    }
    const QString motif = MotifContours(d, true);
    if (!motif.isEmpty()) {
        F.MarquerCoordonnees(true);
        RefuserDonnees(DA, F, motif);
        return;
    }
    if (ChercherSolution(DA, F))
        DA.SetResultatCalcul(1);
}

QString TexteNdc(const QString& nomtab, const TDonneesAppli& DA)
{
    const TData& d = DA.Data;
    const TContours& c = d.contours;
    const TCarMeca& cm = c.cm;
    using T = TTexteSortie;
    QString t;
    const auto ligne = [&t](const QString& l) { t += l + CRLF; };
    ligne(TexteSortie(T::TitreNote));
    ligne(TexteSortie(T::TitreSansTraction));
    ligne(QString());
    ligne(TexteSortie(T::ReferencePage) + nomtab);
    ligne(TexteSortie(T::RepereElement) + DA.Repere);
    ligne(QString());
    ligne(TexteSortie(T::Donnees));
    ligne(TexteSortie(T::TitreCoordonnees));
    ligne(TexteSortie(T::ColonnesXY));
    const QString plein = TexteSortie(T::Plein);
    ligne(plein);
    // Un texte dont une ligne de point est illisible est recopié tel que
    // tapé : ses points lus porteraient des coordonnées nulles.
    if (c.ErreurTexte.Existe()) {
        t += d.txtcoo;
        if (!d.txtcoo.endsWith(CRLF))
            t += CRLF;
    } else {
        t += c.CooToString(plein, TexteSortie(T::Vide));
    }
    ligne(QString());
    ligne(TexteSortie(T::TitreTorseur));
    ligne(QStringLiteral("   N  = ") + QString::asprintf("%10.2f", d.TN));
    ligne(QStringLiteral("   Mx = ") + QString::asprintf("%10.2f", d.TMx));
    ligne(QStringLiteral("   My = ") + QString::asprintf("%10.2f", d.TMy));
    ligne(TexteSortie(T::NbRepartition));
    ligne(TexteSortie(T::NbMaconnerie));
    ligne(QString());
    ligne(TexteSortie(T::Resultats));
    ligne(QString());
    // Sans solution, ou données refusées : la ligne d'état, et rien de ce
    // qu'une découpe précédente a laissé (dernière itération, calcul d'avant).
    if (!d.calcul_ok && !d.statut.isEmpty()) {
        ligne(d.statut);
        return t;
    }
    // Les pas de Newton ne sont cités que pour une solution : après un échec
    // du complément, l'état montré est celui de la dernière itération
    // moyennée.
    ligne(TexteSortie(T::ResultatEn,
                      {TexteIterations(d.nbiter, d.calcul_ok && d.methode == TMethodeRecherche::Newton,
                                       d.pas_newton)}));
    ligne(TexteSortie(T::TitreEquation));
    ligne(LigneEquation(c.AxN.drt));
    ligne(TexteSortie(T::TitreCaracteristiques));
    ligne(TexteSortie(T::Caracteristiques,
                      {FormatFixe("%.1f", cm.sxy * 10000.0), FormatFixe("%.0f", cm.hx * 1000000.0),
                       FormatFixe("%.0f", cm.hy * 1000000.0), FormatFixe("%.0f", cm.jx * 100000000.0),
                       FormatFixe("%.0f", cm.jy * 100000000.0),
                       FormatFixe("%.0f", cm.jxy * 100000000.0)}));
    ligne(TexteSortie(T::TitreContraintes));
    t += ListeContraintes(c);
    return t;
}
