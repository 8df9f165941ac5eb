#pragma once
// Tvaleur : la cellule de valeur de l'évaluateur d'expressions. Un scalaire
// ou un tableau de une à trois dimensions, d'une seule sorte (entier, réel,
// booléen, chaîne) ou pas encore affecté. La lecture convertit, l'écriture
// garde la sorte ; toute lecture ou écriture sans indices porte sur
// l'élément sélectionné.
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// Sortes de valeur : un seul bit chacune, pour qu'un ensemble de sortes
// acceptables tienne dans un masque (typOK).
enum : quint8 {
    tvNA = 0,
    tvInt = 1,
    tvDbl = 2,
    tvBool = 4,
    tvStr = 8,
    tvConstStr = 16,
};

// Les trois dimensions d1, d2, d3 d'un tableau (ou trois indices) ; une
// dimension inutilisée vaut 1.
using TIndTbl = std::array<qint32, 3>;

class Tvaleur {
public:
    // Une valeur non affectée (comme CreateTyp(tvNA)).
    Tvaleur();
    // La copie est profonde (comme Assign) : chaque chaîne est dupliquée.
    Tvaleur(const Tvaleur& v);
    Tvaleur& operator=(const Tvaleur& v);
    Tvaleur(Tvaleur&& v) noexcept;
    Tvaleur& operator=(Tvaleur&& v) noexcept;
    ~Tvaleur() = default;

    static Tvaleur CreateTyp(quint8 typ);
    static Tvaleur CreateTbl(quint8 typ, int ndim, const TIndTbl& ind);
    static Tvaleur CreateFrom(const Tvaleur& v);
    static Tvaleur CreateVal(double v);
    static Tvaleur CreateVal(int v);
    static Tvaleur CreateVal(bool v);
    static Tvaleur CreateVal(const QString& v);
    // Un littéral C serait pris pour un booléen : refusé à la compilation.
    static Tvaleur CreateVal(const char*) = delete;
    static Tvaleur CreateValX(double v);
    static Tvaleur CreateValD(double v);
    static Tvaleur CreateValI(int v);

    // Élément sélectionné : lecture convertie, écriture gardée.
    qint64 val_I() const;
    void val_I(qint64 v);
    double val_D() const;
    void val_D(double v);
    bool val_B() const;
    void val_B(bool v);
    QString val_S() const;
    void val_S(const QString& v);
    // Ajoute un texte à la chaîne sélectionnée, sur place : une longue suite
    // de concaténations ne recopie pas tout le texte à chaque pas.
    void AjouterS(const QString& v);

    quint8 TypeVal() const { return Ftypval; }
    int NbDimTbl() const { return Fnbdim; }

    // Forme
    void SetSize(int ndim, const TIndTbl& ind);
    bool SameSize(const Tvaleur& v) const;
    int NbElts(int k) const;

    // Sortes
    bool valna() const { return Ftypval == tvNA; }
    bool valint() const { return Ftypval == tvInt; }
    bool valdbl() const { return Ftypval == tvDbl; }
    bool valnum() const { return valint() || valdbl(); }
    bool valbool() const { return Ftypval == tvBool; }
    bool valalg() const { return valnum() || valbool(); }
    bool valstr() const { return Ftypval == tvStr || Ftypval == tvConstStr; }
    bool valconststr() const { return Ftypval == tvConstStr; }
    bool valtableau() const { return Fnbdim > 0; }
    bool typOK(quint8 masque) const { return (Ftypval & masque) != 0; }

    // Accès par indices (règle positionnelle : le dernier indice donné varie
    // le plus vite ; un indice <= 0 arrête la règle).
    qint64 GetVal_I(int i1, int i2, int i3);
    double GetVal_D(int i1, int i2, int i3);
    bool GetVal_B(int i1, int i2, int i3);
    QString GetVal_S(int i1, int i2, int i3);
    void SetVal_I(qint64 v, int i1, int i2, int i3);
    void SetVal_D(double v, int i1, int i2, int i3);
    void SetVal_B(bool v, int i1, int i2, int i3);
    void SetVal_S(const QString& v, int i1, int i2, int i3);

    // Sélection (le premier indice varie le plus vite).
    void Select(int ndim, const TIndTbl& ind, bool checkdim);
    void SelectSuivant();
    bool FinDuTableau() const { return Feltactif0 + 1 == Fnbeltsdata; }

    void Assign(const Tvaleur& v);
    void AffecterScalaire(const Tvaleur& v);
    // Tous les éléments en texte, séparés par des virgules ; la sélection
    // reste sur le dernier élément écrit.
    QString formattxt();

    // Champs observables de la forme.
    int nbdim() const { return Fnbdim; }
    int sizdataE() const { return FsizdataE; }
    int sizdata() const { return Fsizdata; }
    int nbeltsdata() const { return Fnbeltsdata; }
    int eltactif0() const { return Feltactif0; }
    const TIndTbl& indices1() const { return Findices1; }
    // Vrai quand la valeur possède un bloc d'éléments (toute sorte sauf tvNA).
    bool ABloc() const { return Ftypval != tvNA; }

private:
    // Donne à la valeur sa sorte et sa forme, éléments remis à zéro.
    void Dimensionner(quint8 typ, int ndim, const TIndTbl& ind);
    // Position de la règle des accès par indices.
    int PositionIndices(int i1, int i2, int i3) const;
    [[noreturn]] static void ErreurAffectation();

    quint8 Ftypval = tvNA;
    int Fnbdim = 0;
    int FsizdataE = 0;
    int Fsizdata = 0;
    int Fnbeltsdata = 1;
    int Feltactif0 = 0;
    TIndTbl Findices1{1, 1, 1};
    // Bloc d'éléments : un stockage typé par sorte, seul celui de la sorte
    // courante est rempli (les chaînes possèdent leur texte).
    std::vector<qint64> FEntiers;
    std::vector<double> FReels;
    std::vector<quint8> FBooleens;
    std::vector<QString> FChaines;
};

// Liste de valeurs : les arguments d'un appel de fonction.
using TValArray = std::vector<Tvaleur>;

namespace MessagesValeur {
inline const QString Affectation = QStringLiteral("impossible d'affecter la valeur à cette variable");
inline const QString NombreIndices =
    QStringLiteral("valeur scalaire ou nombre d'indices incorrect sur valeur tableau");
inline const QString DepassementIndice = QStringLiteral("dépassement d'indice sur valeur tableau");
inline const QString AuDelaLimites = QStringLiteral("accès au-delà des limites du tableau");
}
