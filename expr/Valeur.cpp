/*
 * Implements Tvaleur, a value that is either unassigned or a scalar or array of up to three
 * dimensions of one kind, held in the one typed vector that matches Ftypval. Dimensionner is the
 * single place that sets kind, shape and sizes; the Create factories and the setters called on an
 * unassigned value all go through it. Every unindexed read or write works on element Feltactif0:
 * GetVal/SetVal set it through PositionIndices, Select and SelectSuivant move it, and formattxt
 * leaves it on the last element. Reads convert between integer, real and boolean; writes keep the
 * kind and throw EErrAffectation otherwise, while shape errors throw EErrIndice.
 */
#include "expr/Valeur.h"

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Taille d'un élément selon la sorte ; -1 pour un code de sorte inconnu.
int TailleElement(quint8 typ)
{
    // The size only feeds FsizdataE, Fsizdata and the overflow bound; tvNA gets 0, so an
    // unassigned value owns no elements.
    switch (typ) {
    case tvNA:
        return 0;
    case tvInt:
    case tvDbl:
    case tvStr:
    case tvConstStr:
        return 8;
    case tvBool:
        return 1;
    default:
        return -1;
    }
}

} // namespace

void Tvaleur::ErreurAffectation()
{
    throw EErrAffectation(MessagesValeur::Affectation);
}

Tvaleur::Tvaleur() = default;

Tvaleur::Tvaleur(const Tvaleur& v) = default;

Tvaleur& Tvaleur::operator=(const Tvaleur& v)
{
    Assign(v);
    return *this;
}

// Members start at their defaults, so the move assignment sees a distinct, consistent target.
Tvaleur::Tvaleur(Tvaleur&& v) noexcept
{
    *this = std::move(v);
}

Tvaleur& Tvaleur::operator=(Tvaleur&& v) noexcept
{
    if (this == &v)
        return *this;
    Ftypval = v.Ftypval;
    Fnbdim = v.Fnbdim;
    FsizdataE = v.FsizdataE;
    Fsizdata = v.Fsizdata;
    Fnbeltsdata = v.Fnbeltsdata;
    Feltactif0 = v.Feltactif0;
    Findices1 = v.Findices1;
    FEntiers = std::move(v.FEntiers);
    FReels = std::move(v.FReels);
    FBooleens = std::move(v.FBooleens);
    FChaines = std::move(v.FChaines);
    // La source redevient une valeur non affectée cohérente : aucun accès
    // ne doit tomber sur un bloc vidé.
    v.Ftypval = tvNA;
    v.Fnbdim = 0;
    v.FsizdataE = 0;
    v.Fsizdata = 0;
    v.Fnbeltsdata = 1;
    v.Feltactif0 = 0;
    v.Findices1 = {1, 1, 1};
    v.FEntiers.clear();
    v.FReels.clear();
    v.FBooleens.clear();
    v.FChaines.clear();
    return *this;
}

void Tvaleur::Dimensionner(quint8 typ, int ndim, const TIndTbl& ind)
{
    const int taille = TailleElement(typ);
    // The kind can be set only once: SetSize on a tvInt value passes tvInt again and succeeds,
    // while asking for tvDbl on that value throws.
    if (taille < 0 || (Ftypval != tvNA && Ftypval != typ))
        ErreurAffectation();
    if (ndim < 0 || ndim > 3)
        throw EErrIndice(MessagesValeur::NombreIndices);
    TIndTbl dims{1, 1, 1};
    qint64 nb = 1;
    // Only the first ndim dimensions come from ind and the rest stay 1, so a scalar (ndim 0) has
    // exactly one element.
    for (int k = 0; k < ndim; ++k) {
        if (ind[k] < 1)
            throw EErrIndice(MessagesValeur::DepassementIndice);
        dims[k] = ind[k];
        // The bound is checked after each product, so nb stays below 2^31 and the next product
        // cannot overflow 64 bits; for example tvInt with 1000×1000×300 gives 3e8 elements, or
        // 2.4e9 bytes, and is refused.
        nb *= ind[k];
        // Les tailles sont des entiers 32 bits : un bloc plus grand n'est
        // pas représentable.
        if (nb * std::max(taille, 1) > std::numeric_limits<qint32>::max())
            throw EErrIndice(MessagesValeur::DepassementIndice);
    }
    const auto n = static_cast<std::size_t>(nb);
    // Le nouveau bloc est construit avant de remplacer l'ancien : une
    // allocation qui échoue laisse la valeur intacte.
    std::vector<qint64> entiers(typ == tvInt ? n : 0, 0);
    std::vector<double> reels(typ == tvDbl ? n : 0, 0.0);
    std::vector<quint8> booleens(typ == tvBool ? n : 0, 0);
    std::vector<QString> chaines((typ == tvStr || typ == tvConstStr) ? n : 0);
    FEntiers.swap(entiers);
    FReels.swap(reels);
    FBooleens.swap(booleens);
    FChaines.swap(chaines);
    Ftypval = typ;
    Fnbdim = ndim;
    Findices1 = dims;
    FsizdataE = taille;
    // For tvNA, Fnbeltsdata still counts the elements of the shape, while Fsizdata is 0 and no
    // vector is filled.
    Fnbeltsdata = static_cast<int>(nb);
    Fsizdata = Fnbeltsdata * taille;
    // Resizing puts the selection back on the first element.
    Feltactif0 = 0;
}

Tvaleur Tvaleur::CreateTyp(quint8 typ)
{
    Tvaleur v;
    v.Dimensionner(typ, 0, {1, 1, 1});
    return v;
}

Tvaleur Tvaleur::CreateTbl(quint8 typ, int ndim, const TIndTbl& ind)
{
    Tvaleur v;
    v.Dimensionner(typ, ndim, ind);
    return v;
}

Tvaleur Tvaleur::CreateFrom(const Tvaleur& v)
{
    return Tvaleur(v);
}

Tvaleur Tvaleur::CreateVal(double v)
{
    return CreateValD(v);
}

Tvaleur Tvaleur::CreateVal(int v)
{
    return CreateValI(v);
}

Tvaleur Tvaleur::CreateVal(bool v)
{
    Tvaleur r = CreateTyp(tvBool);
    r.val_B(v);
    return r;
}

Tvaleur Tvaleur::CreateVal(const QString& v)
{
    Tvaleur r = CreateTyp(tvStr);
    r.val_S(v);
    return r;
}

Tvaleur Tvaleur::CreateValX(double v)
{
    return CreateValD(v);
}

Tvaleur Tvaleur::CreateValD(double v)
{
    Tvaleur r = CreateTyp(tvDbl);
    r.val_D(v);
    return r;
}

Tvaleur Tvaleur::CreateValI(int v)
{
    Tvaleur r = CreateTyp(tvInt);
    r.val_I(static_cast<qint64>(v));
    return r;
}

// --- Lecture de l'élément sélectionné ---

qint64 Tvaleur::val_I() const
{
    // p is used unchecked; the methods that move Feltactif0 check the bounds before setting it.
    const auto p = static_cast<std::size_t>(Feltactif0);
    switch (Ftypval) {
    case tvInt:
        return FEntiers[p];
    case tvDbl: {
        // Troncature vers zéro, refusée quand le réel ne tient pas sur
        // 64 bits (NaN compris : les comparaisons sont alors fausses).
        const double d = FReels[p];
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            ErreurAffectation();
        // The cast truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<qint64>(d);
    }
    case tvBool:
        return FBooleens[p] != 0 ? 1 : 0;
    // Strings and unassigned values have no numeric reading.
    default:
        ErreurAffectation();
    }
}

double Tvaleur::val_D() const
{
    const auto p = static_cast<std::size_t>(Feltactif0);
    switch (Ftypval) {
    case tvInt:
        return static_cast<double>(FEntiers[p]);
    case tvDbl:
        return FReels[p];
    case tvBool:
        return FBooleens[p] != 0 ? 1.0 : 0.0;
    default:
        ErreurAffectation();
    }
}

bool Tvaleur::val_B() const
{
    const auto p = static_cast<std::size_t>(Feltactif0);
    switch (Ftypval) {
    case tvInt:
        return FEntiers[p] != 0;
    case tvDbl:
        return FReels[p] != 0.0;
    case tvBool:
        return FBooleens[p] != 0;
    default:
        ErreurAffectation();
    }
}

QString Tvaleur::val_S() const
{
    // There is no conversion into text: only the two string kinds can be read as a string.
    if (!valstr())
        ErreurAffectation();
    return FChaines[static_cast<std::size_t>(Feltactif0)];
}

// --- Écriture de l'élément sélectionné ---

void Tvaleur::val_I(qint64 v)
{
    switch (Ftypval) {
    // An unassigned value becomes an integer scalar on its first write; the fallthrough then
    // stores v into that new single element.
    case tvNA:
        Dimensionner(tvInt, 0, {1, 1, 1});
        [[fallthrough]];
    case tvInt:
        FEntiers[static_cast<std::size_t>(Feltactif0)] = v;
        break;
    // An integer written into a real value is widened, but val_D never writes into an integer
    // value.
    case tvDbl:
        FReels[static_cast<std::size_t>(Feltactif0)] = static_cast<double>(v);
        break;
    default:
        ErreurAffectation();
    }
}

void Tvaleur::val_D(double v)
{
    switch (Ftypval) {
    case tvNA:
        Dimensionner(tvDbl, 0, {1, 1, 1});
        [[fallthrough]];
    case tvDbl:
        FReels[static_cast<std::size_t>(Feltactif0)] = v;
        break;
    default:
        ErreurAffectation();
    }
}

void Tvaleur::val_B(bool v)
{
    switch (Ftypval) {
    case tvNA:
        Dimensionner(tvBool, 0, {1, 1, 1});
        [[fallthrough]];
    case tvBool:
        FBooleens[static_cast<std::size_t>(Feltactif0)] = v ? 1 : 0;
        break;
    default:
        ErreurAffectation();
    }
}

void Tvaleur::val_S(const QString& v)
{
    switch (Ftypval) {
    case tvNA:
        Dimensionner(tvStr, 0, {1, 1, 1});
        [[fallthrough]];
    case tvStr:
    case tvConstStr:
        FChaines[static_cast<std::size_t>(Feltactif0)] = v;
        break;
    default:
        ErreurAffectation();
    }
}

void Tvaleur::AjouterS(const QString& v)
{
    if (!valstr())
        ErreurAffectation();
    FChaines[static_cast<std::size_t>(Feltactif0)] += v;
}

// --- Forme ---

void Tvaleur::SetSize(int ndim, const TIndTbl& ind)
{
    Dimensionner(Ftypval, ndim, ind);
}

bool Tvaleur::SameSize(const Tvaleur& v) const
{
    // Fsizdata includes the element size, so the same shape in different kinds usually compares
    // unequal: a 2×3 integer array (48) against a 2×3 boolean array (6).
    return Fsizdata == v.Fsizdata && Fnbdim == v.Fnbdim && Findices1 == v.Findices1;
}

int Tvaleur::NbElts(int k) const
{
    // k counts dimensions from 1; a k out of range gives 0 instead of throwing.
    if (k < 1 || k > 3)
        return 0;
    return Findices1[static_cast<std::size_t>(k - 1)];
}

// --- Accès par indices ---

int Tvaleur::PositionIndices(int i1, int i2, int i3) const
{
    // Indices are taken left to right until one is <= 0, each must lie within its dimension, and
    // the last one given varies fastest. For dims (3,4,5) and indices (2,3,4): p = 1, then 1*4+2 =
    // 6, then 6*5+3 = 33. With i1 <= 0 the first element is chosen.
    if (i1 <= 0)
        return 0;
    if (i1 > Findices1[0])
        throw EErrIndice(MessagesValeur::DepassementIndice);
    int p = i1 - 1;
    if (i2 <= 0)
        return p;
    if (i2 > Findices1[1])
        throw EErrIndice(MessagesValeur::DepassementIndice);
    p = p * Findices1[1] + (i2 - 1);
    if (i3 <= 0)
        return p;
    if (i3 > Findices1[2])
        throw EErrIndice(MessagesValeur::DepassementIndice);
    return p * Findices1[2] + (i3 - 1);
}

qint64 Tvaleur::GetVal_I(int i1, int i2, int i3)
{
    // The selection moves even when the read then throws for the wrong kind.
    Feltactif0 = PositionIndices(i1, i2, i3);
    return val_I();
}

double Tvaleur::GetVal_D(int i1, int i2, int i3)
{
    Feltactif0 = PositionIndices(i1, i2, i3);
    return val_D();
}

bool Tvaleur::GetVal_B(int i1, int i2, int i3)
{
    Feltactif0 = PositionIndices(i1, i2, i3);
    return val_B();
}

QString Tvaleur::GetVal_S(int i1, int i2, int i3)
{
    Feltactif0 = PositionIndices(i1, i2, i3);
    return val_S();
}

namespace {

// Écriture à une position : une écriture refusée laisse aussi la sélection
// telle qu'elle était.
template <typename Ecrire>
void EcrireA(int& eltactif0, int position, Ecrire ecrire)
{
    const int ancien = eltactif0;
    eltactif0 = position;
    try {
        ecrire();
    } catch (...) {
        eltactif0 = ancien;
        throw;
    }
}

} // namespace

void Tvaleur::SetVal_I(qint64 v, int i1, int i2, int i3)
{
    // PositionIndices is evaluated before EcrireA runs, so an index error throws with the
    // selection untouched, and a kind error is undone by EcrireA.
    EcrireA(Feltactif0, PositionIndices(i1, i2, i3), [&] { val_I(v); });
}

void Tvaleur::SetVal_D(double v, int i1, int i2, int i3)
{
    EcrireA(Feltactif0, PositionIndices(i1, i2, i3), [&] { val_D(v); });
}

void Tvaleur::SetVal_B(bool v, int i1, int i2, int i3)
{
    EcrireA(Feltactif0, PositionIndices(i1, i2, i3), [&] { val_B(v); });
}

void Tvaleur::SetVal_S(const QString& v, int i1, int i2, int i3)
{
    EcrireA(Feltactif0, PositionIndices(i1, i2, i3), [&] { val_S(v); });
}

// --- Sélection ---

void Tvaleur::Select(int ndim, const TIndTbl& ind, bool checkdim)
{
    // With checkdim false the number of indices may differ from the shape, but all three entries
    // of ind are still checked against their dimension, so the unused ones must be 1.
    if (checkdim && ndim != Fnbdim)
        throw EErrIndice(MessagesValeur::NombreIndices);
    for (std::size_t k = 0; k < 3; ++k)
        if (ind[k] < 1 || ind[k] > Findices1[k])
            throw EErrIndice(MessagesValeur::DepassementIndice);
    // Unlike PositionIndices, the first index varies fastest here: for dims (3,4,5) and ind
    // (2,3,4) the position is ((3*4)+2)*3+1 = 43.
    Feltactif0 = ((ind[2] - 1) * Findices1[1] + (ind[1] - 1)) * Findices1[0] + (ind[0] - 1);
}

void Tvaleur::SelectSuivant()
{
    // Stepping past the last element throws; FinDuTableau tells the caller when the selection sits
    // on it.
    if (Feltactif0 + 1 >= Fnbeltsdata)
        throw EErrIndice(MessagesValeur::AuDelaLimites);
    ++Feltactif0;
}

// --- Copie ---

void Tvaleur::Assign(const Tvaleur& v)
{
    if (this == &v)
        return;
    // Copies faites d'abord : une allocation qui échoue laisse la valeur
    // intacte.
    std::vector<qint64> entiers(v.FEntiers);
    std::vector<double> reels(v.FReels);
    std::vector<quint8> booleens(v.FBooleens);
    std::vector<QString> chaines(v.FChaines);
    FEntiers.swap(entiers);
    FReels.swap(reels);
    FBooleens.swap(booleens);
    FChaines.swap(chaines);
    Ftypval = v.Ftypval;
    Fnbdim = v.Fnbdim;
    FsizdataE = v.FsizdataE;
    Fsizdata = v.Fsizdata;
    Fnbeltsdata = v.Fnbeltsdata;
    // The selection is copied as well, so the copy reads the same element as the source.
    Feltactif0 = v.Feltactif0;
    Findices1 = v.Findices1;
}

void Tvaleur::AffecterScalaire(const Tvaleur& v)
{
    // Only scalars take this path. The source is read with the target's conversion, so an integer
    // target given a real 2.7 receives 2.
    if (Fnbdim != 0)
        throw EErrIndice(MessagesValeur::NombreIndices);
    switch (Ftypval) {
    case tvInt:
        val_I(v.val_I());
        break;
    case tvDbl:
        val_D(v.val_D());
        break;
    case tvBool:
        val_B(v.val_B());
        break;
    case tvStr:
        val_S(v.val_S());
        break;
    default:
        // Non affectée ou chaîne constante : rien ne change.
        break;
    }
}

// --- Texte ---

QString Tvaleur::formattxt()
{
    // The loops put the third index fastest in the text, while each position is computed with the
    // first index fastest, as in Select; for dims (2,1,2) the text lists positions 0, 2, 1, 3.
    QString r;
    const int d1 = Findices1[0];
    const int d2 = Findices1[1];
    const int d3 = Findices1[2];
    for (int i = 1; i <= d1; ++i) {
        for (int j = 1; j <= d2; ++j) {
            for (int k = 1; k <= d3; ++k) {
                Feltactif0 = ((k - 1) * d2 + (j - 1)) * d1 + (i - 1);
                // A comma goes before every element and the leading one is removed at the end, so
                // a one-element value gives just its own text.
                r += QLatin1Char(',');
                switch (Ftypval) {
                case tvInt:
                    r += QString::number(val_I());
                    break;
                case tvDbl:
                    r += ReelVersTexte(val_D());
                    break;
                case tvBool:
                    r += val_B() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    break;
                case tvStr:
                case tvConstStr:
                    r += val_S();
                    break;
                default:
                    // Unassigned values print a marker for each position of their shape.
                    r += QStringLiteral("**indéfini**");
                    break;
                }
            }
        }
    }
    if (!r.isEmpty())
        r.remove(0, 1);
    return r;
}
