#pragma once
// Complément de la recherche de l'axe neutre par la méthode de Newton, quand
// l'itération moyennée ne se stabilise pas, et la découpe de la zone
// comprimée que les deux méthodes partagent.
#include "engine/USectionComprimee.h"
#include "engine/UtilsGeom.h"

#include <vector>

// Système de la zone comprimée : ses caractéristiques appliquées à un champ
// (a, b, c) donnent ses résultantes (∫σ, ∫σ·X, ∫σ·Y) = (t1, t2, t3). Même
// élimination que le pas moyenné, sans moyenne ; un système singulier lève
// l'erreur arithmétique.
TDroite2D ResoudreZone(const TCarMeca& cm, double t1, double t2, double t3);

// Découpe de la recherche. Avec sectionEntiere, un champ qui comprime toute
// la section en donne la section entière sans passer par son axe.
bool Decouper(TContours& c, const TDroite2D& axe, const Txy& P, double tolerance,
              bool sectionEntiere);

// Champ σ = a·(X − Px) + b·(Y − Py) + c rapporté au point de passage P de
// la charge, ses caractéristiques et ses écarts à l'équilibre. Près du bord,
// la zone comprimée est minuscule et les coefficients énormes : rapportées à
// l'origine, ses caractéristiques perdent à la soustraction les chiffres que
// l'arrêt demande ; rapportées à P, les coordonnées ont la taille de la zone.
// La méthode de Newton est invariante par ce changement de variables : les
// pas sont ceux qu'elle ferait sur (a, b, c) de l'origine.
struct TEssai {
    TDroite2D y; // c = σ(P)
    TCarMeca cm; // zone σ >= 0, coordonnées X − Px, Y − Py
    // Écarts (∫σ − N, ∫σ·(X − Px), ∫σ·(Y − Py)).
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    // Norme des écarts, les moments divisés par la taille de la section.
    double norme = 0.0;
    // ½∫σ² − N·σ(P) : fonction convexe dont les écarts sont le gradient et
    // la matrice des caractéristiques le hessien ; elle décroît le long du
    // pas de Newton, que l'écart, lui, peut faire croître loin de la solution.
    double energie = 0.0;
    // Ce que les arrondis peuvent changer à energie.
    double bruit = 0.0;
    // Somme des valeurs absolues des termes des écarts, comptés comme dans
    // norme : les arrondis des écarts en sont une fraction fixe.
    double ampleur = 0.0;
    bool valide = false;
};

// Complément de la recherche quand l'itération moyennée ne se stabilise pas
// (charge près du bord, section concave) : méthode de Newton. Les écarts ne
// dépendent de la frontière de la zone que par σ, nulle sur l'axe : leur
// jacobienne est exactement la matrice des caractéristiques de la zone, et le
// pas complet est la solution d'équilibre de la zone, celle que l'itération
// moyennée ne prend qu'à moitié. Le pas est divisé par deux tant que la zone
// se vide ou que l'énergie ne diminue pas assez.
class TCompletionNewton {
public:
    static constexpr int PasMax = 50;

    TCompletionNewton(TContours& c, double N, double Mx, double My, const Txy& P,
                      bool sectionEntiere);

    // Une itération de la recherche moyennée, dont la zone vient d'être
    // découpée du côté de P (cm, rapportées à l'origine) : candidate au
    // départ quand σ(P) > 0, car cette zone est alors celle où σ >= 0. Rien
    // n'est découpé ici : l'itération moyennée suit son cours inchangé.
    void ProposerIteration(const TDroite2D& x, const TCarMeca& cm);

    // Vrai quand un champ équilibre la charge ; il est dans Solution()
    // (coefficients rapportés à l'origine). Les pas acceptés sont comptés
    // dans Pas().
    bool Resoudre();

    const TDroite2D& Solution() const { return FSolution; }
    int Pas() const { return FPas; }
    // Faux quand la section ne se prêtait pas à la méthode (sens de saisie).
    bool Tente() const { return FTente; }

private:
    static constexpr int DivisionsMax = 40;

    double Norme(double r1, double m2, double m3) const;

    TV2R Relatif(const TV2R& p) const;

    TDroite2D VersP(const TDroite2D& x) const;

    TDroite2D VersOrigine(const TDroite2D& y) const;

    // Découpe la zone σ >= 0 du champ y, sans fusion des points proches, et
    // l'intègre autour de P. Quand σ(P) <= 0, la découpe garde le côté d'un
    // point pris sur la normale à l'axe, à une taille de section dans le sens
    // où σ croît.
    TEssai Evaluer(const TDroite2D& y);

    TContours& FC;
    double FN, FMx, FMy;
    Txy FP;
    bool FSectionEntiere = false;
    double FTaille = 1.0;
    double FTolerance = 0.0;
    bool FDepartOk = false;
    double FNormeDepart = 0.0;
    TDroite2D FDepart;
    TDroite2D FSolution;
    int FPas = 0;
    bool FTente = false;
};

// État de la dernière découpe, remis en place quand le complément échoue :
// l'échec montre alors la dernière itération moyennée, comme avant lui.
struct TDecoupeSauvee {
    explicit TDecoupeSauvee(const TContours& c) : AxN(c.AxN), cm(c.cm)
    {
        ptspos.reserve(c.ctrs.size());
        for (const TContour& ctr : c.ctrs)
            ptspos.push_back(ctr.ptspos);
    }
    void Restaurer(TContours& c) const
    {
        c.AxN = AxN;
        c.cm = cm;
        for (std::size_t i = 0; i < c.ctrs.size() && i < ptspos.size(); ++i)
            c.ctrs[i].ptspos = ptspos[i];
    }
    TDrt2D AxN;
    TCarMeca cm;
    std::vector<aryTV2R> ptspos;
};
