/*
 * Evaluates text expressions into typed Tvaleur values, using a recursive-descent reader that
 * keeps operators and operands on two stacks and reduces them by priority. EvaluerExpression
 * builds a TAnalyseur over the text. The analyser reads operands: numbers, quoted strings,
 * parenthesised sub-expressions, built-ins from the name table, and names resolved by the two
 * caller hooks. Between operands it reads prefix and binary operators, and arithmetic is checked
 * so that overflow throws EErrArithmetique instead of wrapping. Positions are 1-based and the
 * reached position is handed back, so a caller can tell whether the whole text was consumed.
 * DiagnostiquerExpression re-runs the evaluation to turn a failure into a message.
 */
#include "expr/UEvalExp.h"

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Value given by the NUMVERSION built-in (code 35); it is read at each evaluation, so changing it
// changes later results.
int NumVersion = 0;

namespace {

// Le texte de la table vit dans une constante compilée : la table de
// recherche qui en est tirée ne dépend d'aucun ordre d'initialisation.
constexpr char TexteTableFonctions[] =
    "00*0*FALSE 00*0*FAUX 01*0*TRUE 01*0*VRAI 02*0*PI 03*1*SIN 04*1*COS 05*1*TAN "
    "06*1*ARCSIN 07*1*ARCCOS 08*1*ARCTAN 09*1*SINH 10*1*COSH 11*1*TANH 12*1*ARCSINH "
    "13*1*ARCCOSH 14*1*ARCTANH 15*1*LOG10 16*1*LN 17*1*EXP 18*1*DEG2RAD 19*2*PUISS "
    "20*1*PUI2 21*1*PUI3 22*1*RAC2 23*1*RAC3 24*1*ABS 25*2*MIN 26*2*MAX 27*1*ARRONDIR "
    "28*1*TRONQUER 29*0*DEGENRAD 30*0*RADENDEG 31*0*GRADENRAD 32*0*RADENGRAD "
    "33*0*DEGENGRAD 34*0*GRADENDEG 35*0*NUMVERSION 36*1*PAIR 37*3*BVR ";

// One built-in: code selects the case in TAnalyseur::Calculer, and arite is the exact argument
// count that Identificateur demands.
struct TEntreeFonction {
    int code = 0;
    int arite = 0;
};

// Nom -> (code, arité), lu une fois dans le texte de la table.
const QHash<QString, TEntreeFonction>& Fonctions()
{
    // Built on the first call only. Each space-separated entry "CC*A*NAME" gives a two-digit code,
    // a one-digit arity and the name from offset 5, so "19*2*PUISS" becomes key PUISS with code 19
    // and arity 2. FALSE and FAUX share code 0, so several names may lead to one code.
    static const QHash<QString, TEntreeFonction> table = [] {
        QHash<QString, TEntreeFonction> t;
        const QStringList entrees =
            QString::fromLatin1(TexteTableFonctions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& e : entrees) {
            // « CC*A*NOM »
            TEntreeFonction f;
            f.code = e.left(2).toInt();
            f.arite = e.at(3).digitValue();
            // Keys are stored in capitals, and Identificateur capitalises what it reads, so
            // lookups ignore case.
            t.insert(e.mid(5), f);
        }
        return t;
    }();
    return table;
}

// Au-delà, une expression est refusée plutôt que d'épuiser la pile
// d'appels (chaque parenthèse, argument ou indice est un niveau).
constexpr int ProfondeurMax = 256;

// Codes rendus par chaque étape de l'analyse.
enum : int { CodeFin = 0, CodeFait = 1, CodeEchec = 255 };

// Opérateurs : octet fort = priorité, octet faible = code ; la classe est le
// quartet fort du code (1 arithmétique, 2 comparaison, 3 logique, 4 texte).
enum : quint16 {
    // Priority 0 is pushed when no operator follows an operand; it makes every pending operator
    // reduce, and it ends the loop in Expression.
    opFin = 0x000,
    opNON = 0x333,
    opPlus = 0x410,
    opMoins = 0x411,
    opConcat = 0x440,
    opMult = 0x512,
    opDivision = 0x513,
    opDIV = 0x514,
    opMOD = 0x515,
    opPuissance = 0x616,
    // Comparisons have priority 3, the same as OU, OUEX and ET. With left grouping, "A = 1 ET B"
    // reads as "(A = 1) ET B", and "A ET B = 1" reads as "(A ET B) = 1".
    opEgal = 0x320,
    opDifferent = 0x321,
    opInferieur = 0x322,
    opSuperieur = 0x323,
    opInferieurEgal = 0x324,
    opSuperieurEgal = 0x325,
    opOU = 0x330,
    opOUEX = 0x331,
    opET = 0x332,
};

struct Toperateur {
    quint16 op = opFin;
    bool posUnaire = false;

    // A prefix left on the stack has priority 255, above every binary operator, so the reduction
    // loop tries it first.
    int priorite() const { return posUnaire ? 255 : op >> 8; }
    quint8 codeop() const { return static_cast<quint8>(op & 0xFF); }
    // Compares low bytes only, so NON, + and - count as possible prefixes wherever
    // OperateurPrefixe finds them.
    bool unaire() const
    {
        const quint8 c = codeop();
        return c == (opNON & 0xFF) || c == (opPlus & 0xFF) || c == (opMoins & 0xFF);
    }
};

// --- Arithmétique contrôlée : ni débordement silencieux, ni NaN, ni infini ---

[[noreturn]] void DepassementEntier()
{
    throw EErrArithmetique(MessagesEval::DepassementEntier);
}

[[noreturn]] void HorsEntier32()
{
    throw EErrArithmetique(MessagesEval::HorsEntier32);
}

// The builtin performs the 64-bit addition and reports overflow, which is turned into an exception
// instead of a wrapped result.
qint64 Ajouter(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        DepassementEntier();
    return r;
}

qint64 Soustraire(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        DepassementEntier();
    return r;
}

qint64 Multiplier(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        DepassementEntier();
    return r;
}

// Narrows to 32 bits or throws; for example 2147483648 throws HorsEntier32.
int Entier32(qint64 v)
{
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        HorsEntier32();
    return static_cast<int>(v);
}

// Un réel entier (déjà arrondi) vers un entier 32 bits.
int Entier32(double v)
{
    // The test is written negated so that NaN, for which both comparisons are false, also throws.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        HorsEntier32();
    return static_cast<int>(v);
}

[[noreturn]] void OperationInvalide()
{
    throw EErrArithmetique(Erreurs::OperationInvalide);
}

// Puissance : exposant nul -> 1 ; base nulle et exposant positif -> 0 ;
// exposant entier -> produits (par carrés successifs, pour que 2^2000000000
// ne coûte pas deux milliards de tours) ; sinon base négative interdite et
// exp(exposant × ln base).
double Puissance(double base, double exposant)
{
    // Tested before the zero base, so 0 ^ 0 gives 1.
    if (exposant == 0.0)
        return 1.0;
    if (base == 0.0) {
        if (exposant > 0.0)
            return 0.0;
        // Zero to a negative power would divide by zero.
        throw EErrArithmetique(Erreurs::DivisionParZero);
    }
    // Integral exponents up to 2147483647 in size use square-and-multiply; negative bases are
    // allowed here, so (-2)^3 = -8. Trace of 3^5: n=5 gives r=3, b=9, n=2; then b=81, n=1; then
    // r=243, n=0.
    if (exposant == std::trunc(exposant) && std::fabs(exposant) <= 2147483647.0) {
        qint64 n = static_cast<qint64>(std::fabs(exposant));
        double r = 1.0;
        double b = base;
        while (n != 0) {
            if (n & 1)
                r *= b;
            n >>= 1;
            // The last squaring is skipped, since its result would never be used.
            if (n != 0)
                b *= b;
        }
        if (exposant < 0.0) {
            // |base|^n trop petit pour être représenté : son inverse déborde.
            if (r == 0.0)
                throw EErrArithmetique(Erreurs::Depassement);
            // Un produit infini (10 ^ -400) a pour inverse zéro : c'est la
            // vraie valeur arrondie, comme pour le littéral 1E-400, et non
            // un dépassement.
            r = 1.0 / r;
        }
        return VerifierReel(r);
    }
    // A non-integral exponent of a negative base has no real result.
    if (base < 0.0)
        OperationInvalide();
    return VerifierReel(std::exp(exposant * std::log(base)));
}

// Entier le plus proche, l'égalité allant à l'entier pair.
double ArrondiPair(double x)
{
    // Ties go to the even integer. 2.5 gives floor 2, rest 0.5 and fmod 0, so 2. 3.5 gives 4. -2.5
    // gives floor -3 and fmod -1, so -2.
    const double bas = std::floor(x);
    const double reste = x - bas;
    if (reste < 0.5)
        return bas;
    if (reste > 0.5)
        return bas + 1.0;
    return std::fmod(bas, 2.0) == 0.0 ? bas : bas + 1.0;
}

// Keeps the 64-bit result of the checked operations as an integer value.
Tvaleur ValeurEntiere(qint64 v)
{
    Tvaleur r = Tvaleur::CreateTyp(tvInt);
    r.val_I(v);
    return r;
}

// Signe d'une comparaison : -1, 0 ou +1 ; faux quand les sortes ne se
// comparent pas. Deux entiers se comparent directement, sans former une
// différence qui pourrait déborder.
bool Comparer(const Tvaleur& g, const Tvaleur& d, int& signe)
{
    // Two numbers compare as integers only when both are integers; an integer against a real
    // compares through val_D.
    auto signeDe = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (g.valnum() && d.valnum()) {
        if (g.valint() && d.valint())
            signe = signeDe(g.val_I(), d.val_I());
        else
            signe = signeDe(g.val_D(), d.val_D());
        return true;
    }
    if (g.valbool() && d.valbool()) {
        // True ranks above false: TRUE against FALSE gives 1 - 0 = 1.
        signe = (g.val_B() ? 1 : 0) - (d.val_B() ? 1 : 0);
        return true;
    }
    if (g.valstr() && d.valstr()) {
        // Strings use QString::compare, which is case-sensitive; its result is reduced to -1, 0 or
        // +1.
        signe = signeDe(QString::compare(g.val_S(), d.val_S(), Qt::CaseSensitive), 0);
        return true;
    }
    // Mixed kinds, such as a number against a string, give false, and the comparison operator then
    // fails.
    return false;
}

// Opérateur binaire sur (gauche, droite) ; le résultat remplace la valeur
// de droite, celle de gauche peut être consommée. Faux pour des sortes que
// l'opérateur n'accepte pas.
bool ResultatBinaire(const Toperateur& o, Tvaleur& g, Tvaleur& d)
{
    const quint8 code = o.codeop();
    Tvaleur r;
    bool ok = false;
    // Dispatches on the class nibble. opDIV 0x514 has code 0x14, which is class 1.
    switch (code >> 4) {
    case 1: // arithmétique
        if (!g.valnum() || !d.valnum())
            break;
        ok = true;
        switch (code) {
        case opPlus & 0xFF:
        case opMoins & 0xFF:
        case opMult & 0xFF:
            // Two integers stay integers under checked 64-bit arithmetic; a real on either side
            // makes the result a real.
            if (g.valint() && d.valint()) {
                const qint64 a = g.val_I();
                const qint64 b = d.val_I();
                r = ValeurEntiere(code == (opPlus & 0xFF)    ? Ajouter(a, b)
                                  : code == (opMoins & 0xFF) ? Soustraire(a, b)
                                                             : Multiplier(a, b));
            } else {
                const double a = g.val_D();
                const double b = d.val_D();
                r = Tvaleur::CreateValD(VerifierReel(code == (opPlus & 0xFF)    ? a + b
                                                     : code == (opMoins & 0xFF) ? a - b
                                                                                : a * b));
            }
            break;
        case opDivision & 0xFF:
            // "/" always yields a real, even for two integers: 7 / 2 gives 3.5.
            r = Tvaleur::CreateValD(DiviserReel(g.val_D(), d.val_D()));
            break;
        case opDIV & 0xFF:
        case opMOD & 0xFF: {
            // DIV and MOD read both sides through val_I. They give a real when either side was a
            // real, and they truncate toward zero as C++ does: -7 DIV 2 = -3 and -7 MOD 2 = -1.
            const qint64 a = g.val_I();
            const qint64 b = d.val_I();
            if (b == 0)
                throw EErrDivisionEntiere(Erreurs::DivisionEntiereParZero);
            qint64 q = 0;
            if (code == (opDIV & 0xFF)) {
                // The only 64-bit quotient that cannot be represented.
                if (a == std::numeric_limits<qint64>::min() && b == -1)
                    DepassementEntier();
                q = a / b;
            } else {
                // Le reste de min / -1 vaut 0, mais l'instruction déborde.
                q = b == -1 ? 0 : a % b;
            }
            if (g.valdbl() || d.valdbl())
                r = Tvaleur::CreateValD(static_cast<double>(q));
            else
                r = ValeurEntiere(q);
            break;
        }
        case opPuissance & 0xFF:
            // "^" always yields a real, whatever the kinds of its operands.
            r = Tvaleur::CreateValD(Puissance(g.val_D(), d.val_D()));
            break;
        default:
            ok = false;
            break;
        }
        break;
    // Any two comparable operands give a boolean. For example, 'a' < 'b' yields sign -1 and so
    // true.
    case 2: { // comparaison
        int s = 0;
        if (!Comparer(g, d, s))
            break;
        bool b = false;
        switch (code) {
        case opEgal & 0xFF:
            b = s == 0;
            break;
        case opDifferent & 0xFF:
            b = s != 0;
            break;
        case opInferieur & 0xFF:
            b = s < 0;
            break;
        case opSuperieur & 0xFF:
            b = s > 0;
            break;
        case opInferieurEgal & 0xFF:
            b = s <= 0;
            break;
        case opSuperieurEgal & 0xFF:
            b = s >= 0;
            break;
        default:
            break;
        }
        r = Tvaleur::CreateVal(b);
        ok = true;
        break;
    }
    case 3: { // logique
        if (!g.valbool() || !d.valbool())
            break;
        const bool a = g.val_B();
        const bool b = d.val_B();
        bool v = false;
        switch (code) {
        case opOU & 0xFF:
            v = a || b;
            break;
        case opOUEX & 0xFF:
            v = a != b;
            break;
        case opET & 0xFF:
            v = a && b;
            break;
        default: // NON entre deux booléens : faux
            v = false;
            break;
        }
        r = Tvaleur::CreateVal(v);
        ok = true;
        break;
    }
    case 4: // texte
        // "&" only joins two strings; a number on either side makes the operator fail.
        if (code == (opConcat & 0xFF) && g.valstr() && d.valstr()) {
            // L'opérande de gauche quitte la pile après l'opération : son
            // texte est repris et prolongé plutôt que recopié.
            if (g.TypeVal() == tvStr && !g.valtableau()) {
                r = std::move(g);
                r.AjouterS(d.val_S());
            } else {
                r = Tvaleur::CreateVal(g.val_S() + d.val_S());
            }
            ok = true;
        }
        break;
    default:
        break;
    }
    // On failure d becomes an empty value, and Appliquer reports the failure so the expression is
    // abandoned.
    if (ok)
        d = std::move(r);
    else
        d = Tvaleur();
    return ok;
}

// Opérateur préfixe appliqué sur place ; faux pour une sorte refusée
// (l'opérande est alors inchangée).
bool ResultatPrefixe(const Toperateur& o, Tvaleur& v)
{
    // Unary + accepts any number and leaves it as it is. Minus on an integer goes through
    // Soustraire, so negating the 64-bit minimum throws.
    switch (o.op) {
    case opNON:
        if (!v.valbool())
            return false;
        v.val_B(!v.val_B());
        return true;
    case opPlus:
        return v.valnum();
    case opMoins:
        if (v.valint()) {
            v.val_I(Soustraire(0, v.val_I()));
            return true;
        }
        if (v.valdbl()) {
            // Writing 0.0 - x makes a zero operand give +0 rather than -0.
            v.val_D(0.0 - v.val_D());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Capitalises ASCII only. Accented letters stay as they are, and EstLettre then rejects them.
inline char16_t Maj(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

inline bool EstLettre(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

// Caractère d'un nom, déjà en majuscules.
inline bool EstCarNom(char16_t c)
{
    return EstLettre(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// FPos is 1-based: the current character is FCar[FPos - 1], and FLong + 1 means the end. Each step
// returns CodeFait, CodeFin (text ended too soon) or CodeEchec. Operande and Expression rewind
// FPos on anything but CodeFait, so the caller can try another reading.
class TAnalyseur {
public:
    // FCar points into the buffer of texte, which must outlive the analyser; EvaluerExpression
    // keeps both within one call.
    TAnalyseur(const QString& texte, int position, const TFonctionVariable& fonctionVariable,
               const TFonctionAppel& fonctionAppel, bool sansEspace)
        : FCar(reinterpret_cast<const char16_t*>(texte.utf16())),
          FLong(static_cast<int>(texte.size())),
          FPos(position),
          FFonctionVariable(fonctionVariable),
          FFonctionAppel(fonctionAppel),
          FSansEspace(sansEspace)
    {
    }

    int Position() const { return FPos; }
    int Expression(Tvaleur& resultat, bool exterieure);

private:
    // Caractère courant, NUL après la fin du texte.
    char16_t Courant() const { return FPos <= FLong ? FCar[FPos - 1] : u'\0'; }
    bool AuBout() const { return FPos > FLong; }
    // Never moves past FLong + 1, so reading again at the end keeps returning NUL.
    char16_t Lire()
    {
        const char16_t c = Courant();
        if (!AuBout())
            ++FPos;
        return c;
    }
    // Skips only the space character; a tab is left in place and ends the reading.
    void SauterEspaces()
    {
        while (FPos <= FLong && FCar[FPos - 1] == u' ')
            ++FPos;
    }

    int Operande(Tvaleur& v);
    int Nombre(Tvaleur& v);
    int Chaine(Tvaleur& v);
    int Identificateur(Tvaleur& v);
    int ReferenceVariable(Tvaleur& v);
    int Calculer(int code, const TValArray& args, Tvaleur& v);
    int MotOperateur(Toperateur& op);
    bool OperateurBinaire(Toperateur& op);
    bool OperateurPrefixe(Toperateur& op);
    static bool Appliquer(std::vector<Toperateur>& ops, std::size_t indice, std::vector<Tvaleur>& opds);

    const char16_t* FCar;
    int FLong;
    int FPos;
    // The hooks are held by reference to the caller's objects and are called only when set.
    const TFonctionVariable& FFonctionVariable;
    const TFonctionAppel& FFonctionAppel;
    // When true, Operande and OperateurBinaire do not skip spaces first, so a space ends the outer
    // expression.
    bool FSansEspace;
    // Current nesting depth, compared against ProfondeurMax.
    int FProfondeur = 0;
};

// Applique l'opérateur ops[indice] à l'opérande du sommet (et à celle du
// dessous pour un opérateur binaire). En cas de succès l'opérateur quitte sa
// pile, et l'opérande de gauche la sienne.
bool TAnalyseur::Appliquer(std::vector<Toperateur>& ops, std::size_t indice,
                           std::vector<Tvaleur>& opds)
{
    // The operator is copied, so it does not depend on later changes to the stack.
    const Toperateur o = ops[indice];
    if (opds.empty())
        return false;
    if (o.posUnaire) {
        if (!ResultatPrefixe(o, opds.back()))
            return false;
    } else {
        if (opds.size() < 2)
            return false;
        if (!ResultatBinaire(o, opds[opds.size() - 2], opds.back()))
            return false;
        // Removes the left operand, which leaves the result on top in its place.
        opds.erase(opds.end() - 2);
    }
    // indice may be below the top (Expression passes size - 2), so the erase is by position and
    // the newer operator stays on the stack.
    ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(indice));
    return true;
}

// Reads operand, waiting prefix, then the next binary operator (opFin if none), and reduces while
// the operator below has equal or higher priority. Trace of "2+3*4": ops [+], then [+,*] with no
// reduction since 4 < 5, then opFin reduces * to 12 and + to 14, leaving [opFin].
int TAnalyseur::Expression(Tvaleur& resultat, bool exterieure)
{
    // Beyond 256 nested levels the whole evaluation fails with CodeEchec.
    if (FProfondeur >= ProfondeurMax)
        return CodeEchec;
    // L'option sans espace ne vaut que pour l'expression extérieure.
    struct TNiveau {
        TAnalyseur& a;
        bool sansEspace;
        ~TNiveau()
        {
            --a.FProfondeur;
            a.FSansEspace = sansEspace;
        }
    } niveau{*this, FSansEspace};
    ++FProfondeur;
    if (!exterieure)
        FSansEspace = false;

    SauterEspaces();
    const int debut = FPos;
    std::vector<Toperateur> ops;
    std::vector<Tvaleur> opds;
    Toperateur op;
    // A leading prefix is applied as soon as its operand is read, so "-2^2" gives (-2)^2 = 4.
    if (OperateurPrefixe(op))
        ops.push_back(op);
    for (;;) {
        Tvaleur v;
        const int code = Operande(v);
        if (code != CodeFait) {
            // On any operand failure the position goes back to the start of this expression, and
            // CodeFin or CodeEchec is passed up.
            FPos = debut;
            return code;
        }
        opds.push_back(std::move(v));
        // Un préfixe s'applique dès que son opérande est là ; s'il échoue il
        // reste sur la pile et fait échouer la réduction suivante.
        if (!ops.empty() && ops.back().posUnaire)
            Appliquer(ops, ops.size() - 1, opds);
        if (!OperateurBinaire(op))
            op = Toperateur{};
        ops.push_back(op);
        // Priorités égales : associativité à gauche, « ^ » compris.
        while (ops.size() >= 2 && ops[ops.size() - 2].priorite() >= ops.back().priorite()) {
            // A reduction that refuses the kinds, such as 'a' + 1, fails the whole expression.
            if (!Appliquer(ops, ops.size() - 2, opds)) {
                FPos = debut;
                return CodeEchec;
            }
        }
        // Handles a prefix placed after a binary operator, as in "2 * -3".
        if (OperateurPrefixe(op))
            ops.push_back(op);
        // Only an opFin pushed when no binary operator followed has priority 0, and by then every
        // other operator has been reduced.
        if (ops.back().priorite() == 0)
            break;
    }
    resultat = std::move(opds.back());
    // Trailing spaces are consumed, so the position handed back rests on the next meaningful
    // character.
    SauterEspaces();
    return CodeFait;
}

int TAnalyseur::Operande(Tvaleur& v)
{
    const int sauve = FPos;
    if (!FSansEspace)
        SauterEspaces();
    if (AuBout()) {
        FPos = sauve;
        return CodeFin;
    }
    const char16_t c = Maj(Courant());
    int code = CodeEchec;
    if (c == u'(') {
        ++FPos;
        Tvaleur r;
        code = Expression(r, false);
        if (code == CodeFait) {
            if (Courant() == u')') {
                ++FPos;
                v = std::move(r);
            } else {
                // A missing ")" at the very end is CodeFin, meaning incomplete; any other
                // character there is CodeEchec.
                code = AuBout() ? CodeFin : CodeEchec;
            }
        }
    } else if (c == u'%') {
        code = ReferenceVariable(v);
    } else if (c == u'\'') {
        code = Chaine(v);
    } else if (c == u'?' || EstLettre(c) || c == u'_') {
        const int debutNom = FPos;
        code = Identificateur(v);
        if (code == CodeEchec) {
            FPos = debutNom;
            code = ReferenceVariable(v);
        }
    } else {
        code = Nombre(v);
    }
    if (code != CodeFait)
        FPos = sauve;
    return code;
}

int TAnalyseur::Nombre(Tvaleur& v)
{
    // Le caractère qui arrête la lecture n'est pas consommé (au bout du
    // texte, la position reste donc juste après le dernier chiffre).
    QString t;
    bool reel = false;
    for (;;) {
        const char16_t c = Maj(Courant());
        // Digits, "." and "E" are gathered greedily, without checking their order; LireReel or
        // LireEntier then decides. "1.2.3" is gathered whole.
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'E'))
            break;
        t += QChar(c);
        ++FPos;
        if (c == u'.' || c == u'E')
            reel = true;
        // A sign right after E belongs to the exponent, so "1E-5" is one number and not 1E minus
        // 5.
        if (c == u'E' && (Courant() == u'+' || Courant() == u'-'))
            t += QChar(Lire());
    }
    if (reel) {
        // ".5" becomes "0.5" before LireReel.
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        double d = 0.0;
        if (!LireReel(t, d))
            return CodeEchec;
        v = Tvaleur::CreateValD(d);
    } else {
        int n = 0;
        if (!LireEntier(t, n))
            return CodeEchec;
        v = Tvaleur::CreateValI(n);
    }
    return CodeFait;
}

// Reads a string in apostrophes; an unterminated string gives CodeFin. For example, 'l''eau' gives
// l'eau.
int TAnalyseur::Chaine(Tvaleur& v)
{
    ++FPos; // l'apostrophe ouvrante
    QString s;
    for (;;) {
        if (AuBout())
            return CodeFin;
        const char16_t c = Lire();
        if (c == u'\'') {
            // Deux apostrophes de suite : une apostrophe dans le texte.
            if (Courant() != u'\'')
                break;
            ++FPos;
        }
        s += QChar(c);
    }
    v = Tvaleur::CreateVal(s);
    return CodeFait;
}

int TAnalyseur::Identificateur(Tvaleur& v)
{
    bool versCrochet = false;
    // "?" bypasses the built-in table and sends the name straight to the FFonctionAppel hook.
    if (Courant() == u'?') {
        ++FPos;
        versCrochet = true;
    }
    // Après « ? », tout caractère à partir de « A » est admis en tête : un nom
    // vide (« ?[ ») va alors au crochet des fonctions, qui en décide.
    const char16_t premier = Maj(Courant());
    if (premier < u'A')
        return CodeEchec;
    QString nom;
    while (EstCarNom(Maj(Courant())))
        nom += QChar(Maj(Lire()));

    // Les arguments suivent la parenthèse collée au nom.
    TValArray args;
    // Arguments are read only when "(" touches the name. "SIN (1)" reads SIN with no arguments, so
    // the arity check fails and the text is retried as a variable.
    if (Courant() == u'(') {
        ++FPos;
        for (;;) {
            Tvaleur a;
            const int code = Expression(a, false);
            if (code != CodeFait)
                return code;
            args.push_back(std::move(a));
            // Spaces before "," or ")" were already skipped by the argument's Expression.
            const char16_t s = Lire();
            if (s == u',')
                continue;
            if (s == u')')
                break;
            return CodeEchec;
        }
    }

    if (!versCrochet) {
        const auto& table = Fonctions();
        const auto it = table.constFind(nom);
        if (it != table.constEnd()) {
            // The argument count must match exactly, so PUISS(2) fails.
            if (static_cast<std::size_t>(it->arite) != args.size())
                return CodeEchec;
            return Calculer(it->code, args, v);
        }
    }
    // Unknown names, and names after "?", go to the caller's hook; a null result means the name is
    // not known.
    if (!FFonctionAppel)
        return CodeEchec;
    std::unique_ptr<Tvaleur> r = FFonctionAppel(nom, args);
    if (!r)
        return CodeEchec;
    v = std::move(*r);
    return CodeFait;
}

// A name may start with "%", optionally followed by one of % # & :, then name characters. It is
// capitalised as it is read.
int TAnalyseur::ReferenceVariable(Tvaleur& v)
{
    if (!FFonctionVariable)
        return CodeEchec;
    SauterEspaces();
    QString nom;
    const char16_t c = Maj(Courant());
    if (c == u'%') {
        nom += QLatin1Char('%');
        ++FPos;
        const char16_t c2 = Courant();
        if (c2 == u'%' || c2 == u'#' || c2 == u'&' || c2 == u':')
            nom += QChar(Lire());
    } else if (!EstLettre(c) && c != u'_') {
        return CodeEchec;
    }
    while (EstCarNom(Maj(Courant())))
        nom += QChar(Maj(Lire()));

    // Jusqu'à trois indices entre crochets collés au nom.
    int nbIndices = 0;
    // Unused slots stay 1, and nbIndices tells Select how many indices were given.
    TIndTbl indices{1, 1, 1};
    if (Courant() == u'[') {
        ++FPos;
        for (;;) {
            Tvaleur a;
            const int code = Expression(a, false);
            if (code != CodeFait)
                return code;
            // Each index is read through val_I and must fit in 32 bits, otherwise EErrIndice is
            // thrown.
            const qint64 i = a.val_I();
            if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
                throw EErrIndice(MessagesValeur::DepassementIndice);
            indices[static_cast<std::size_t>(nbIndices++)] = static_cast<qint32>(i);
            const char16_t s = Lire();
            if (s == u']')
                break;
            // A fourth index, or any separator other than "," or "]", fails.
            if (s != u',' || nbIndices == 3)
                return CodeEchec;
        }
    }

    // The variable is resolved only after its indices parse; a null result means the variable is
    // not known.
    std::unique_ptr<Tvaleur> r = FFonctionVariable(nom);
    if (!r)
        return CodeEchec;
    r->Select(nbIndices, indices, true);
    v = std::move(*r);
    return CodeFait;
}

int TAnalyseur::Calculer(int code, const TValArray& args, Tvaleur& v)
{
    // Arguments have already been checked against the table's arity. x(i) reads argument i as a
    // real, so SIN(1) works on 1.0.
    auto x = [&](std::size_t i) { return args[i].val_D(); };
    auto reel = [&](double r) { v = Tvaleur::CreateValD(VerifierReel(r)); };
    switch (code) {
    case 0:
        v = Tvaleur::CreateVal(false);
        break;
    case 1:
        v = Tvaleur::CreateVal(true);
        break;
    case 2:
        v = Tvaleur::CreateValD(3.141592653589793);
        break;
    case 3:
        reel(std::sin(x(0)));
        break;
    case 4:
        reel(std::cos(x(0)));
        break;
    case 5:
        reel(std::tan(x(0)));
        break;
    case 6:
        reel(std::asin(x(0)));
        break;
    case 7:
        reel(std::acos(x(0)));
        break;
    case 8:
        reel(std::atan(x(0)));
        break;
    case 9:
        reel(std::sinh(x(0)));
        break;
    case 10:
        reel(std::cosh(x(0)));
        break;
    case 11:
        reel(std::tanh(x(0)));
        break;
    case 12:
        reel(std::asinh(x(0)));
        break;
    case 13:
        reel(std::acosh(x(0)));
        break;
    case 14:
        reel(std::atanh(x(0)));
        break;
    case 15:
    case 16: {
        // Le logarithme de zéro ou d'un négatif est hors du domaine, pas un
        // dépassement.
        const double a = x(0);
        if (a <= 0.0)
            OperationInvalide();
        reel(code == 15 ? std::log(a) * 0.4342944819032518 : std::log(a));
        break;
    }
    case 17:
        reel(std::exp(x(0)));
        break;
    case 18:
        reel(x(0) * 3.141592653589793 / 180.0);
        break;
    case 19:
        reel(Puissance(x(0), x(1)));
        break;
    case 20: {
        const double a = x(0);
        reel(a * a);
        break;
    }
    case 21:
        reel(Puissance(x(0), 3.0));
        break;
    case 22: {
        const double a = x(0);
        if (a < 0.0)
            OperationInvalide();
        reel(std::sqrt(a));
        break;
    }
    case 23:
        reel(Puissance(x(0), 0.3333333333333333));
        break;
    case 24:
        // ABS keeps integers integral. The range test excludes the 32-bit minimum, whose absolute
        // value does not fit in an int.
        if (args[0].valint()) {
            const qint64 a = args[0].val_I();
            if (a < -std::numeric_limits<qint32>::max() || a > std::numeric_limits<qint32>::max())
                HorsEntier32();
            v = Tvaleur::CreateValI(static_cast<int>(a < 0 ? -a : a));
        } else {
            reel(std::fabs(x(0)));
        }
        break;
    case 25:
    case 26:
        // MIN and MAX stay integral when both arguments are integers, and the result must fit 32
        // bits.
        if (args[0].valint() && args[1].valint()) {
            const qint64 a = args[0].val_I();
            const qint64 b = args[1].val_I();
            v = Tvaleur::CreateValI(Entier32(code == 25 ? std::min(a, b) : std::max(a, b)));
        } else {
            const double a = x(0);
            const double b = x(1);
            reel(code == 25 ? std::min(a, b) : std::max(a, b));
        }
        break;
    case 27:
        // ARRONDIR rounds ties to even, so ARRONDIR(2.5) = 2 and ARRONDIR(3.5) = 4; the result
        // must fit 32 bits.
        v = Tvaleur::CreateValI(Entier32(ArrondiPair(x(0))));
        break;
    case 28:
        // TRONQUER cuts toward zero: TRONQUER(-2.7) = -2.
        v = Tvaleur::CreateValI(Entier32(std::trunc(x(0))));
        break;
    case 29:
        v = Tvaleur::CreateValD(0.017453292519943295);
        break;
    case 30:
        v = Tvaleur::CreateValD(57.29577951308232);
        break;
    case 31:
        v = Tvaleur::CreateValD(0.015707963267948967);
        break;
    case 32:
        v = Tvaleur::CreateValD(63.66197723675813);
        break;
    case 33:
        v = Tvaleur::CreateValD(1.1111111111111112);
        break;
    case 34:
        v = Tvaleur::CreateValD(0.9);
        break;
    case 35:
        v = Tvaleur::CreateValI(NumVersion);
        break;
    case 36:
        // PAIR n'accepte qu'un argument entier.
        if (!args[0].valint())
            return CodeEchec;
        // In C++, -3 % 2 is -1, not 0, so a negative odd number is also reported as not even.
        v = Tvaleur::CreateVal(args[0].val_I() % 2 == 0);
        break;
    case 37: {
        // BVR needs three integers. For example, BVR(1, 2, 3) = 3 + 65536 + 512 = 66051, and any
        // overflow on the way throws HorsEntier32.
        if (!args[0].valint() || !args[1].valint() || !args[2].valint())
            return CodeEchec;
        // troisième + premier × 65536 + second × 256
        qint64 a = 0;
        qint64 b = 0;
        qint64 r = 0;
        if (__builtin_mul_overflow(args[0].val_I(), qint64{65536}, &a) ||
            __builtin_mul_overflow(args[1].val_I(), qint64{256}, &b) ||
            __builtin_add_overflow(args[2].val_I(), a, &r) || __builtin_add_overflow(r, b, &r))
            HorsEntier32();
        v = Tvaleur::CreateValI(Entier32(r));
        break;
    }
    default:
        // A code without a case fails.
        return CodeEchec;
    }
    return CodeFait;
}

int TAnalyseur::MotOperateur(Toperateur& op)
{
    const int sauve = FPos;
    // Les mots opérateurs ont au plus quatre lettres : au-delà, seule la
    // longueur compte.
    char16_t mot[5] = {};
    int n = 0;
    // Letters are consumed greedily, so "ETA" is one word and does not match ET.
    while (EstLettre(Maj(Courant()))) {
        const char16_t c = Maj(Lire());
        if (n < 5)
            mot[n] = c;
        ++n;
    }
    // A word longer than four letters is compared as empty, which matches nothing.
    const QStringView lu(mot, n <= 4 ? n : 0);
    quint16 code = opFin;
    if (lu == u"OU")
        code = opOU;
    else if (lu == u"OUEX")
        code = opOUEX;
    else if (lu == u"ET")
        code = opET;
    else if (lu == u"NON")
        code = opNON;
    else if (lu == u"DIV")
        code = opDIV;
    else if (lu == u"MOD")
        code = opMOD;
    if (code == opFin) {
        FPos = sauve;
        // Reports CodeFin at the end of the text; OperateurBinaire treats every result other than
        // CodeFait the same way.
        return AuBout() ? CodeFin : CodeEchec;
    }
    op = Toperateur{code, false};
    return CodeFait;
}

bool TAnalyseur::OperateurBinaire(Toperateur& op)
{
    const int sauve = FPos;
    if (!FSansEspace)
        SauterEspaces();
    if (MotOperateur(op) == CodeFait)
        return true;

    // Runs of <, = and > are read together. "<=", ">=" and "<>" are two-character operators, while
    // a run of three, or an unknown pair such as "=<", is put back and then matches no
    // single-character case.
    const int avantComparaison = FPos;
    char16_t comp[2] = {};
    int n = 0;
    while (Courant() == u'<' || Courant() == u'=' || Courant() == u'>') {
        const char16_t c = Lire();
        if (n < 2)
            comp[n] = c;
        ++n;
    }
    if (n == 1 || n == 2) {
        const QStringView lu(comp, n);
        quint16 code = opFin;
        if (lu == u"=")
            code = opEgal;
        else if (lu == u"<>")
            code = opDifferent;
        else if (lu == u"<")
            code = opInferieur;
        else if (lu == u">")
            code = opSuperieur;
        else if (lu == u"<=")
            code = opInferieurEgal;
        else if (lu == u">=")
            code = opSuperieurEgal;
        if (code != opFin) {
            op = Toperateur{code, false};
            return true;
        }
    }
    FPos = avantComparaison;

    quint16 code = opFin;
    switch (Courant()) {
    case u'&':
        code = opConcat;
        break;
    case u'*':
        code = opMult;
        break;
    case u'+':
        code = opPlus;
        break;
    case u'-':
        code = opMoins;
        break;
    case u'/':
        code = opDivision;
        break;
    case u'^':
        code = opPuissance;
        break;
    default:
        // Rewinds to before the skipped spaces, so the caller sees the text exactly as it was.
        FPos = sauve;
        return false;
    }
    ++FPos;
    op = Toperateur{code, false};
    return true;
}

// Reads any operator and keeps it only if it is NON, + or -. A "*" where an operand is expected is
// rejected, and the text is rewound.
bool TAnalyseur::OperateurPrefixe(Toperateur& op)
{
    const int sauve = FPos;
    Toperateur lu;
    if (OperateurBinaire(lu) && lu.unaire()) {
        lu.posUnaire = true;
        op = lu;
        return true;
    }
    FPos = sauve;
    return false;
}

} // namespace

// Full text of the function table, kept as a QString.
const QString TableFonctions = QString::fromLatin1(TexteTableFonctions);

bool EvaluerExpression(Tvaleur& valeur, const QString& texte, int& position,
                       const TFonctionVariable& fonctionVariable, const TFonctionAppel& fonctionAppel,
                       bool sansEspace)
{
    // Les positions sont des entiers 32 bits, une au-delà du dernier
    // caractère comprise.
    if (texte.size() >= std::numeric_limits<int>::max())
        return false;
    // A position below 1 starts at the first character.
    TAnalyseur analyseur(texte, std::max(position, 1), fonctionVariable, fonctionAppel, sansEspace);
    Tvaleur resultat;
    const int code = analyseur.Expression(resultat, true);
    // The position is handed back even on failure; by then the analyser has rewound it to where
    // the failing expression began.
    position = analyseur.Position();
    if (code != CodeFait)
        return false;
    // valeur is left unchanged on failure.
    valeur = std::move(resultat);
    return true;
}

// Does not require the whole text to be used: "1 2" evaluates to 1, stopping at "2".
bool Evaluer(Tvaleur& valeur, const QString& texte)
{
    int position = 1;
    return EvaluerExpression(valeur, texte, position);
}

namespace {

// Mots des opérateurs, qui ne sont pas des noms.
bool MotOperateur(const QString& nom)
{
    return nom == u"OU" || nom == u"OUEX" || nom == u"ET" || nom == u"NON" || nom == u"DIV"
           || nom == u"MOD";
}

// Premier nom inconnu du texte : suivi de « ( », une fonction ; sinon un nom
// seul (variable, fonction sans argument). Les exposants des nombres (1E5)
// ne sont pas des noms.
QString NomInconnu(const QString& texte)
{
    // Scans the raw text apart from the parser, for the first letter run that is neither an
    // operator word nor a table name. It uses QChar::isLetter, which is wider than the parser's
    // ASCII test, and allows spaces before "(".
    const auto& table = Fonctions();
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texte[i];
        if (c.isDigit() || c == QLatin1Char('.')) {
            // Nombre, exposant compris.
            while (i < n && (texte[i].isDigit() || texte[i] == QLatin1Char('.')))
                ++i;
            // A valid exponent is skipped, as in "1E5" or "2e-3". In "1E" with no digit after it,
            // the E is left to be read as a name.
            if (i < n && (texte[i] == QLatin1Char('e') || texte[i] == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (texte[j] == QLatin1Char('+') || texte[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && texte[j].isDigit()) {
                    i = j;
                    while (i < n && texte[i].isDigit())
                        ++i;
                }
            }
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype debut = i;
            while (i < n && (texte[i].isLetterOrNumber() || texte[i] == QLatin1Char('_')))
                ++i;
            const QString nom = texte.mid(debut, i - debut);
            const QString majuscules = nom.toUpper();
            qsizetype j = i;
            while (j < n && texte[j] == QLatin1Char(' '))
                ++j;
            const bool appel = j < n && texte[j] == QLatin1Char('(');
            if (MotOperateur(majuscules))
                continue;
            if (!table.contains(majuscules))
                return (appel ? MessagesEval::FonctionInconnue : MessagesEval::NomInconnu).arg(nom);
            continue;
        }
        ++i;
    }
    return QString();
}

} // namespace

// Gives an empty string when the text evaluates fully, otherwise one message. Checks run in order:
// blank text, full success, decimal comma, unknown name, trailing text, incomplete.
QString DiagnostiquerExpression(const QString& texte)
{
    if (texte.trimmed().isEmpty())
        return MessagesEval::Vide;
    Tvaleur v;
    int position = 1;
    const bool lue = EvaluerExpression(v, texte, position);
    // Success needs the position past the last character. "1 2" evaluates but stops at "2", so it
    // falls through to the later checks.
    if (lue && position > texte.size())
        return QString();
    // « 2,5 » : la virgule décimale française, dite avec la correction.
    if (texte.contains(QLatin1Char(','))) {
        QString point = texte;
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        Tvaleur w;
        int p = 1;
        if (EvaluerExpression(w, point, p) && p > point.size())
            return MessagesEval::VirguleDecimale.arg(point.trimmed());
    }
    const QString nom = NomInconnu(texte);
    if (!nom.isEmpty())
        return nom;
    if (lue)
        return MessagesEval::TexteEnTrop.arg(texte.mid(position - 1).trimmed());
    return MessagesEval::Incomplete;
}
