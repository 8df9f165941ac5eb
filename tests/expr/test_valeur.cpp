/*
 * Tests Tvaleur, a value tagged with a sort (integer, real, boolean, string, constant string or
 * not assigned) that is either a scalar or an array of up to three dimensions held in one block
 * with an active element. Reads convert between the numeric and boolean sorts and throw
 * EErrAffectation for the rest, while writes keep the stored sort. Index errors throw EErrIndice,
 * and AttendreErreur checks each message exactly. Arrays are filled through SelectSuivant. Select
 * and the GetVal/SetVal accessors map indices onto positions in opposite orders, which several
 * tests trace.
 */
#include "expr/Valeur.h"

#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Vérifie que `action` lève E avec exactement ce message.
template <typename E>
void AttendreErreur(const std::function<void()>& action, const QString& message)
{
    // If action returns normally, the failure is recorded and the test goes on; an exception of a
    // type other than E leaves the helper and fails the test.
    try {
        action();
        ADD_FAILURE() << "aucune erreur levée, attendu : " << message.toStdString();
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// Tableau d'entiers dont l'élément en position p vaut valeurs[p], rempli
// dans l'ordre du bloc par SelectSuivant.
Tvaleur TableauEntiers(int ndim, const TIndTbl& dims, const std::vector<qint64>& valeurs)
{
    // A new array has element 0 active, so the first value is written in place and each later one
    // after a single step forward. SelectSuivant throws past the last element, so valeurs must not
    // hold more entries than the array. When filling ends, the last element written is still
    // active.
    Tvaleur t = Tvaleur::CreateTbl(tvInt, ndim, dims);
    for (std::size_t p = 0; p < valeurs.size(); ++p) {
        if (p > 0)
            t.SelectSuivant();
        t.val_I(valeurs[p]);
    }
    return t;
}

// --- Lectures converties ---

struct TCasLecture {
    const char* nom;
    // A factory, so each case builds its own fresh value.
    std::function<Tvaleur()> creer;
    qint64 entier;
    double reel;
    bool booleen;
};

TEST(TvaleurLecture, ConvertitSelonLaSorteStockee)
{
    // val_I truncates toward zero (2.9 gives 2, -2.9 gives -2); booleans read as 1 or 0, and any
    // nonzero number reads as true.
    const TCasLecture cas[] = {
        {"entier -5", [] { return Tvaleur::CreateVal(-5); }, -5, -5.0, true},
        {"entier 0", [] { return Tvaleur::CreateValI(0); }, 0, 0.0, false},
        {"réel 2.9", [] { return Tvaleur::CreateVal(2.9); }, 2, 2.9, true},
        {"réel -2.9", [] { return Tvaleur::CreateValD(-2.9); }, -2, -2.9, true},
        {"réel 0.0", [] { return Tvaleur::CreateValX(0.0); }, 0, 0.0, false},
        {"booléen vrai", [] { return Tvaleur::CreateVal(true); }, 1, 1.0, true},
        {"booléen faux", [] { return Tvaleur::CreateVal(false); }, 0, 0.0, false},
    };
    for (const TCasLecture& c : cas) {
        SCOPED_TRACE(c.nom);
        const Tvaleur v = c.creer();
        EXPECT_EQ(v.val_I(), c.entier);
        EXPECT_EQ(v.val_D(), c.reel);
        EXPECT_EQ(v.val_B(), c.booleen);
    }
}

TEST(TvaleurLecture, CreateValDonneLaSorteDeSonArgument)
{
    EXPECT_EQ(Tvaleur::CreateVal(-5).TypeVal(), tvInt);
    EXPECT_EQ(Tvaleur::CreateVal(-5).val_I(), -5); // élargi avec son signe
    EXPECT_EQ(Tvaleur::CreateVal(1.5).TypeVal(), tvDbl);
    EXPECT_EQ(Tvaleur::CreateVal(true).TypeVal(), tvBool);
    EXPECT_EQ(Tvaleur::CreateVal(QStringLiteral("é")).TypeVal(), tvStr);
    EXPECT_EQ(Tvaleur::CreateVal(QStringLiteral("é")).val_S(), QStringLiteral("é"));
}

TEST(TvaleurLecture, SorteInadapteeLeveErreurAffectation)
{
    const Tvaleur entier = Tvaleur::CreateVal(3);
    const Tvaleur reel = Tvaleur::CreateVal(3.0);
    const Tvaleur booleen = Tvaleur::CreateVal(true);
    const Tvaleur chaine = Tvaleur::CreateVal(QStringLiteral("3"));
    // A default-constructed value is not assigned and is refused by every reader, as a string is.
    const Tvaleur na;
    // Aucun nombre ni booléen n'est jamais mis en texte par val_S.
    for (const Tvaleur* v : {&entier, &reel, &booleen, &na})
        AttendreErreur<EErrAffectation>([v] { (void)v->val_S(); }, MessagesValeur::Affectation);
    // Et une chaîne, même numérique, ne se lit pas comme un nombre.
    for (const Tvaleur* v : {&chaine, &na}) {
        AttendreErreur<EErrAffectation>([v] { (void)v->val_I(); }, MessagesValeur::Affectation);
        AttendreErreur<EErrAffectation>([v] { (void)v->val_D(); }, MessagesValeur::Affectation);
        AttendreErreur<EErrAffectation>([v] { (void)v->val_B(); }, MessagesValeur::Affectation);
    }
}

TEST(TvaleurLecture, ReelHorsDesEntiers64BitsNeSeTronquePas)
{
    // 1e19, -1e19 and 2^63 = 9223372036854775808 are all outside qint64 and are refused; -2^63 is
    // exactly the lowest qint64 and reads back as it is.
    for (double d : {1e19, -1e19, 9223372036854775808.0})
        AttendreErreur<EErrAffectation>([d] { (void)Tvaleur::CreateVal(d).val_I(); },
                                        MessagesValeur::Affectation);
    EXPECT_EQ(Tvaleur::CreateVal(-9223372036854775808.0).val_I(), std::numeric_limits<qint64>::min());
}

// --- Écritures gardées ---

TEST(TvaleurEcriture, EntierDansUnReelEstConvertiReelDansUnEntierEstRefuse)
{
    Tvaleur reel = Tvaleur::CreateVal(1.25);
    // Writing an integer into a real converts it, and the sort stays real.
    reel.val_I(5);
    EXPECT_EQ(reel.TypeVal(), tvDbl);
    EXPECT_EQ(reel.val_D(), 5.0);

    Tvaleur entier = Tvaleur::CreateVal(7);
    // Writing a real into an integer is refused, and the integer keeps both its sort and its value
    // 7.
    AttendreErreur<EErrAffectation>([&] { entier.val_D(2.5); }, MessagesValeur::Affectation);
    EXPECT_EQ(entier.TypeVal(), tvInt);
    EXPECT_EQ(entier.val_I(), 7);
}

// Each sort refuses writes of the other sorts listed, and the value already stored is kept.
TEST(TvaleurEcriture, ChaqueSorteRefuseLesAutres)
{
    Tvaleur booleen = Tvaleur::CreateVal(true);
    AttendreErreur<EErrAffectation>([&] { booleen.val_I(1); }, MessagesValeur::Affectation);
    AttendreErreur<EErrAffectation>([&] { booleen.val_S(QStringLiteral("x")); }, MessagesValeur::Affectation);
    EXPECT_TRUE(booleen.val_B());

    Tvaleur chaine = Tvaleur::CreateVal(QStringLiteral("abc"));
    AttendreErreur<EErrAffectation>([&] { chaine.val_I(1); }, MessagesValeur::Affectation);
    AttendreErreur<EErrAffectation>([&] { chaine.val_B(true); }, MessagesValeur::Affectation);
    EXPECT_EQ(chaine.val_S(), QStringLiteral("abc"));

    Tvaleur entier = Tvaleur::CreateVal(4);
    AttendreErreur<EErrAffectation>([&] { entier.val_B(false); }, MessagesValeur::Affectation);
    AttendreErreur<EErrAffectation>([&] { entier.val_S(QStringLiteral("x")); }, MessagesValeur::Affectation);
    EXPECT_EQ(entier.val_I(), 4);
}

TEST(TvaleurEcriture, NonAffecteePrendLaSorteDeSaPremiereEcriturePuisLaGarde)
{
    // A not-assigned value has no block and reads as "**indéfini**" until its first write fixes
    // its sort. Every later write of another sort is refused.
    Tvaleur v = Tvaleur::CreateTyp(tvNA);
    EXPECT_TRUE(v.valna());
    EXPECT_FALSE(v.ABloc());
    EXPECT_EQ(v.formattxt(), QStringLiteral("**indéfini**"));
    v.val_B(true);
    EXPECT_EQ(v.TypeVal(), tvBool);
    EXPECT_EQ(v.formattxt(), QStringLiteral("TRUE"));
    AttendreErreur<EErrAffectation>([&] { v.val_I(1); }, MessagesValeur::Affectation);

    Tvaleur r;
    r.val_D(0.5);
    EXPECT_EQ(r.TypeVal(), tvDbl);
    Tvaleur s;
    s.val_S(QStringLiteral("t"));
    EXPECT_EQ(s.TypeVal(), tvStr);
    // A string element takes 8 bytes.
    EXPECT_EQ(s.sizdataE(), 8);

    // Un tableau non affecté devient un scalaire à sa première écriture.
    Tvaleur t = Tvaleur::CreateTbl(tvNA, 2, {2, 2, 1});
    // Each element of a not-assigned array reads as "**indéfini**".
    EXPECT_EQ(t.formattxt(), QStringLiteral("**indéfini**,**indéfini**,**indéfini**,**indéfini**"));
    t.val_I(-3);
    EXPECT_EQ(t.TypeVal(), tvInt);
    EXPECT_EQ(t.nbdim(), 0);
    EXPECT_EQ(t.nbeltsdata(), 1);
    // After the first write the array has become an integer scalar: no dimensions and a single
    // element.
    EXPECT_EQ(t.formattxt(), QStringLiteral("-3"));
}

TEST(TvaleurEcriture, ChaineConstanteSeLitEtSEcritCommeUneChaine)
{
    // A constant string counts as a string for valstr, reads as empty at first, accepts val_S, and
    // keeps its sort tvConstStr afterwards.
    Tvaleur c = Tvaleur::CreateTyp(tvConstStr);
    EXPECT_TRUE(c.valstr());
    EXPECT_TRUE(c.valconststr());
    EXPECT_EQ(c.val_S(), QString());
    c.val_S(QStringLiteral("fixe"));
    EXPECT_EQ(c.formattxt(), QStringLiteral("fixe"));
    EXPECT_EQ(c.TypeVal(), tvConstStr);
}

// --- Sortes, forme et tailles ---

TEST(TvaleurForme, TaillesEtRemiseAZeroSelonLaSorte)
{
    // Bytes per element: 8 for integer, real and string, 1 for boolean, 0 for not assigned. With
    // dimensions {2,3,7} and only two in use, the third becomes 1, giving 6 elements and a block
    // of 6 × 8 = 48 bytes for integers.
    struct TCas {
        quint8 sorte;
        int tailleElement;
        const char* texteZero;
    } cas[] = {
        {tvInt, 8, "0,0,0,0,0,0"},
        {tvDbl, 8, "0,0,0,0,0,0"},
        {tvBool, 1, "FALSE,FALSE,FALSE,FALSE,FALSE,FALSE"},
        {tvStr, 8, ",,,,,"},
        {tvNA, 0, "**indéfini**,**indéfini**,**indéfini**,**indéfini**,**indéfini**,**indéfini**"},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(int(c.sorte));
        Tvaleur t = Tvaleur::CreateTbl(c.sorte, 2, {2, 3, 7}); // d3 inutilisée : 1
        EXPECT_EQ(t.TypeVal(), c.sorte);
        EXPECT_EQ(t.NbDimTbl(), 2);
        EXPECT_EQ(t.indices1(), (TIndTbl{2, 3, 1}));
        EXPECT_EQ(t.nbeltsdata(), 6);
        EXPECT_EQ(t.sizdataE(), c.tailleElement);
        EXPECT_EQ(t.sizdata(), 6 * c.tailleElement);
        EXPECT_EQ(t.formattxt(), QString::fromUtf8(c.texteZero));
    }
}

// In these cases numeric means integer or real, the algebraic sorts add boolean, and the string
// test covers the constant string too. typOK is true when the sort belongs to the mask given.
TEST(TvaleurForme, PredicatsEtMasques)
{
    struct TCas {
        quint8 sorte;
        bool na, entier, reel, num, booleen, alg, chaine, constante;
    } cas[] = {
        {tvNA, true, false, false, false, false, false, false, false},
        {tvInt, false, true, false, true, false, true, false, false},
        {tvDbl, false, false, true, true, false, true, false, false},
        {tvBool, false, false, false, false, true, true, false, false},
        {tvStr, false, false, false, false, false, false, true, false},
        {tvConstStr, false, false, false, false, false, false, true, true},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(int(c.sorte));
        const Tvaleur v = Tvaleur::CreateTyp(c.sorte);
        EXPECT_EQ(v.valna(), c.na);
        EXPECT_EQ(v.valint(), c.entier);
        EXPECT_EQ(v.valdbl(), c.reel);
        EXPECT_EQ(v.valnum(), c.num);
        EXPECT_EQ(v.valbool(), c.booleen);
        EXPECT_EQ(v.valalg(), c.alg);
        EXPECT_EQ(v.valstr(), c.chaine);
        EXPECT_EQ(v.valconststr(), c.constante);
        EXPECT_FALSE(v.valtableau());
        EXPECT_EQ(v.typOK(tvInt | tvDbl), c.num);
        EXPECT_EQ(v.typOK(tvStr | tvConstStr), c.chaine);
    }
    EXPECT_TRUE(Tvaleur::CreateTbl(tvInt, 1, {3, 1, 1}).valtableau());
}

TEST(TvaleurForme, SetSizeGardeLaSorteEtRemetAZero)
{
    Tvaleur t = TableauEntiers(1, {3, 1, 1}, {4, 5, 6});
    // Resizing to {2,2,2} keeps the integer sort, gives 8 elements in 64 bytes, zeroes every
    // element and makes element 0 active again.
    t.SetSize(3, {2, 2, 2});
    EXPECT_EQ(t.TypeVal(), tvInt);
    EXPECT_EQ(t.nbeltsdata(), 8);
    EXPECT_EQ(t.sizdata(), 64);
    EXPECT_EQ(t.eltactif0(), 0);
    EXPECT_EQ(t.formattxt(), QStringLiteral("0,0,0,0,0,0,0,0"));
    // NbElts counts from dimension 1; dimension 0 or 4, outside 1 to 3, gives 0.
    EXPECT_EQ(t.NbElts(1), 2);
    EXPECT_EQ(t.NbElts(3), 2);
    EXPECT_EQ(t.NbElts(0), 0);
    EXPECT_EQ(t.NbElts(4), 0);
}

TEST(TvaleurForme, SameSizeCompareTailleDuBlocEtDimensions)
{
    // SameSize compares block size and dimensions: integer and real both use 8 bytes per element
    // and match, boolean uses 1 and does not. Swapped extents, or the same 6 elements in one
    // dimension, do not match either.
    const Tvaleur e = Tvaleur::CreateTbl(tvInt, 2, {2, 3, 1});
    EXPECT_TRUE(e.SameSize(Tvaleur::CreateTbl(tvDbl, 2, {2, 3, 1}))); // même taille d'élément
    EXPECT_FALSE(e.SameSize(Tvaleur::CreateTbl(tvBool, 2, {2, 3, 1})));
    EXPECT_FALSE(e.SameSize(Tvaleur::CreateTbl(tvInt, 2, {3, 2, 1})));
    EXPECT_FALSE(e.SameSize(Tvaleur::CreateTbl(tvInt, 1, {6, 1, 1})));
}

TEST(TvaleurForme, DimensionsImpossiblesSontRefusees)
{
    // Four dimensions are refused as a count error; an extent of zero or below is refused as an
    // overflow.
    AttendreErreur<EErrIndice>([] { (void)Tvaleur::CreateTbl(tvInt, 4, {1, 1, 1}); },
                               MessagesValeur::NombreIndices);
    AttendreErreur<EErrIndice>([] { (void)Tvaleur::CreateTbl(tvInt, 1, {0, 1, 1}); },
                               MessagesValeur::DepassementIndice);
    AttendreErreur<EErrIndice>([] { (void)Tvaleur::CreateTbl(tvInt, 2, {3, -1, 1}); },
                               MessagesValeur::DepassementIndice);
    // Un bloc dont la taille ne tient pas sur 32 bits n'est pas alloué.
    AttendreErreur<EErrIndice>([] { (void)Tvaleur::CreateTbl(tvDbl, 3, {2000, 2000, 2000}); },
                               MessagesValeur::DepassementIndice);
    // CreateTyp refuses the sort code 3 with EErrAffectation.
    EXPECT_THROW((void)Tvaleur::CreateTyp(3), EErrAffectation);
}

// --- Sélection et accès par indices ---

TEST(TvaleurSelection, SelectEtRegleDesIndicesNAdressentPasLeMemeElement)
{
    // 2 × 3 : la position p contient p.
    Tvaleur t = TableauEntiers(2, {2, 3, 1}, {0, 1, 2, 3, 4, 5});
    // Select varies the first index fastest: position = (i1-1) + (i2-1)·2, so {1,2} gives 0 + 1·2
    // = 2 and {2,3} gives 1 + 2·2 = 5.
    t.Select(2, {1, 2, 1}, true);
    EXPECT_EQ(t.eltactif0(), 2);
    EXPECT_EQ(t.val_I(), 2);
    // GetVal varies the last index fastest: position = (i1-1)·3 + (i2-1), so (1,2) gives 1 and
    // (2,1) gives 3. The read also makes that element active.
    EXPECT_EQ(t.GetVal_I(1, 2, 0), 1);
    EXPECT_EQ(t.eltactif0(), 1);
    t.Select(2, {2, 3, 1}, true);
    EXPECT_EQ(t.val_I(), 5);
    EXPECT_EQ(t.GetVal_I(2, 1, 0), 3);
    // Un premier indice <= 0 sélectionne le premier élément.
    EXPECT_EQ(t.GetVal_I(0, 3, 1), 0);
    EXPECT_EQ(t.GetVal_I(-4, 9, 9), 0);
    // Un second indice <= 0 arrête la règle au premier.
    EXPECT_EQ(t.GetVal_I(2, 0, 5), 1);

    // 2 × 3 × 4 : Select fait varier le premier indice le plus vite, la
    // règle des accès le dernier.
    Tvaleur c = Tvaleur::CreateTbl(tvInt, 3, {2, 3, 4});
    // With dimensions {2,3,4}, Select {2,1,2} gives 1 + 0·2 + 1·6 = 7, while GetVal (2,1,2) gives
    // ((2-1)·3 + 0)·4 + 1 = 13.
    c.Select(3, {2, 1, 2}, true);
    EXPECT_EQ(c.eltactif0(), 7);
    (void)c.GetVal_I(2, 1, 2);
    EXPECT_EQ(c.eltactif0(), 13);

    // Une dimension : les deux règles coïncident.
    Tvaleur u = TableauEntiers(1, {4, 1, 1}, {10, 11, 12, 13});
    u.Select(1, {3, 1, 1}, true);
    EXPECT_EQ(u.val_I(), 12);
    EXPECT_EQ(u.GetVal_I(3, 0, 0), 12);
}

TEST(TvaleurSelection, IndicesHorsLimitesOuEnNombreIncorrect)
{
    Tvaleur t = TableauEntiers(2, {2, 3, 1}, {0, 1, 2, 3, 4, 5});
    t.Select(2, {2, 2, 1}, true);
    const int avant = t.eltactif0();
    AttendreErreur<EErrIndice>([&] { t.Select(1, {1, 1, 1}, true); }, MessagesValeur::NombreIndices);
    AttendreErreur<EErrIndice>([&] { t.Select(2, {3, 1, 1}, true); }, MessagesValeur::DepassementIndice);
    AttendreErreur<EErrIndice>([&] { t.Select(2, {1, 0, 1}, true); }, MessagesValeur::DepassementIndice);
    // The third index must stay within its extent of 1, so 2 is refused. Across these refusals the
    // active element stays where it was.
    AttendreErreur<EErrIndice>([&] { t.Select(2, {1, 1, 2}, true); }, MessagesValeur::DepassementIndice);
    AttendreErreur<EErrIndice>([&] { (void)t.GetVal_I(3, 0, 0); }, MessagesValeur::DepassementIndice);
    AttendreErreur<EErrIndice>([&] { (void)t.GetVal_I(1, 4, 0); }, MessagesValeur::DepassementIndice);
    AttendreErreur<EErrIndice>([&] { (void)t.GetVal_I(1, 1, 2); }, MessagesValeur::DepassementIndice);
    EXPECT_EQ(t.eltactif0(), avant);
    // Sans contrôle du nombre d'indices, seuls leurs bornes comptent.
    t.Select(3, {2, 1, 1}, false);
    EXPECT_EQ(t.val_I(), 1);

    Tvaleur u = Tvaleur::CreateTbl(tvInt, 1, {3, 1, 1});
    AttendreErreur<EErrIndice>([&] { u.Select(2, {1, 1, 1}, true); }, MessagesValeur::NombreIndices);
    // Un scalaire se référence sans indices.
    Tvaleur s = Tvaleur::CreateVal(1);
    // A scalar takes exactly zero indices; passing one is a count error.
    s.Select(0, {1, 1, 1}, true);
    AttendreErreur<EErrIndice>([&] { s.Select(1, {1, 1, 1}, true); }, MessagesValeur::NombreIndices);
}

TEST(TvaleurSelection, SelectSuivantParcourtLeBlocPuisSArreteAuDernier)
{
    Tvaleur t = Tvaleur::CreateTbl(tvInt, 2, {2, 2, 1});
    std::vector<int> vues;
    vues.push_back(t.eltactif0());
    // FinDuTableau becomes true on the last element. One more step throws AuDelaLimites and leaves
    // that last element active; a scalar is already at its end.
    while (!t.FinDuTableau()) {
        t.SelectSuivant();
        vues.push_back(t.eltactif0());
    }
    EXPECT_EQ(vues, (std::vector<int>{0, 1, 2, 3}));
    AttendreErreur<EErrIndice>([&] { t.SelectSuivant(); }, MessagesValeur::AuDelaLimites);
    EXPECT_EQ(t.eltactif0(), 3);

    Tvaleur s = Tvaleur::CreateVal(1);
    EXPECT_TRUE(s.FinDuTableau());
    AttendreErreur<EErrIndice>([&] { s.SelectSuivant(); }, MessagesValeur::AuDelaLimites);
}

TEST(TvaleurSelection, EcritureParIndicesRefuseeLaisseValeurEtSelectionIntactes)
{
    Tvaleur t = TableauEntiers(2, {2, 2, 1}, {1, 2, 3, 4});
    // (2,2) is position (2-1)·2 + 1 = 3 and (2,1) is position 2, so the block holds 1, 2, 30, 40
    // in order.
    t.SetVal_I(40, 2, 2, 0);
    EXPECT_EQ(t.GetVal_I(2, 2, 0), 40);
    t.SetVal_I(30, 2, 1, 0);
    t.Select(2, {1, 1, 1}, true);
    // Neither a refused sort nor a refused index changes the block or moves the active element.
    AttendreErreur<EErrAffectation>([&] { t.SetVal_D(0.5, 2, 2, 0); }, MessagesValeur::Affectation);
    AttendreErreur<EErrIndice>([&] { t.SetVal_I(9, 3, 1, 0); }, MessagesValeur::DepassementIndice);
    EXPECT_EQ(t.eltactif0(), 0);
    EXPECT_EQ(t.formattxt(), QStringLiteral("1,30,2,40"));

    Tvaleur b = Tvaleur::CreateTbl(tvBool, 1, {3, 1, 1});
    b.SetVal_B(true, 2, 0, 0);
    EXPECT_EQ(b.formattxt(), QStringLiteral("FALSE,TRUE,FALSE"));
    Tvaleur s = Tvaleur::CreateTbl(tvStr, 1, {2, 1, 1});
    s.SetVal_S(QStringLiteral("b"), 2, 0, 0);
    EXPECT_EQ(s.GetVal_S(2, 0, 0), QStringLiteral("b"));
    EXPECT_EQ(s.GetVal_S(1, 0, 0), QString());
    Tvaleur r = Tvaleur::CreateTbl(tvDbl, 1, {2, 1, 1});
    r.SetVal_D(-0.5, 1, 0, 0);
    EXPECT_EQ(r.GetVal_D(1, 0, 0), -0.5);
    // Element 2 of the real array is still 0, so it reads as false.
    EXPECT_FALSE(r.GetVal_B(2, 0, 0));
}

// --- Texte ---

TEST(TvaleurTexte, LePremierIndiceVarieLeMoinsVite)
{
    Tvaleur t = TableauEntiers(2, {2, 2, 1}, {10, 20, 30, 40});
    // Text runs with the first index slowest under Select's layout, visiting positions 0, 2, 1, 3;
    // in three dimensions the order is 0, 4, 2, 6, 1, 5, 3, 7.
    EXPECT_EQ(t.formattxt(), QStringLiteral("10,30,20,40"));
    EXPECT_EQ(t.eltactif0(), 3); // dernier élément écrit

    Tvaleur c = TableauEntiers(3, {2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(c.formattxt(), QStringLiteral("0,4,2,6,1,5,3,7"));
    EXPECT_EQ(c.eltactif0(), 7);
}

TEST(TvaleurTexte, ChaqueSorteSEcritSansGroupementNiLocale)
{
    struct TCas {
        Tvaleur v;
        const char* texte;
    } cas[] = {
        {Tvaleur::CreateVal(-1234567), "-1234567"},
        {Tvaleur::CreateVal(3.5), "3.5"},
        {Tvaleur::CreateVal(-0.1), "-0.1"},
        {Tvaleur::CreateVal(1e20), "1E20"},
        {Tvaleur::CreateVal(0.000001), "1E-6"},
        {Tvaleur::CreateVal(2.0 / 3.0), "0.666666666666667"},
        {Tvaleur::CreateVal(false), "FALSE"},
        {Tvaleur::CreateVal(QStringLiteral("a,b 'c'")), "a,b 'c'"},
    };
    for (TCas& c : cas)
        EXPECT_EQ(c.v.formattxt(), QString::fromUtf8(c.texte));
    // Le plus grand entier sur 64 bits s'écrit en entier.
    Tvaleur g = Tvaleur::CreateTyp(tvInt);
    g.val_I(std::numeric_limits<qint64>::min());
    EXPECT_EQ(g.formattxt(), QStringLiteral("-9223372036854775808"));
}

// --- Copies ---

TEST(TvaleurCopie, AssignDonneUneCopieIndependante)
{
    Tvaleur source = Tvaleur::CreateVal(QStringLiteral("avant"));
    Tvaleur copie;
    // After Assign the two values are independent: writing into the copy leaves the source as it
    // was.
    copie.Assign(source);
    copie.val_S(QStringLiteral("après"));
    EXPECT_EQ(source.val_S(), QStringLiteral("avant"));
    EXPECT_EQ(copie.val_S(), QStringLiteral("après"));

    Tvaleur tab = Tvaleur::CreateTbl(tvStr, 1, {3, 1, 1});
    tab.SetVal_S(QStringLiteral("x"), 2, 0, 0);
    // SetVal_S had made position 1 active, and CreateFrom copies that active element along with
    // the data.
    Tvaleur autre = Tvaleur::CreateFrom(tab);
    EXPECT_TRUE(autre.SameSize(tab));
    EXPECT_EQ(autre.eltactif0(), 1); // la sélection est copiée
    autre.val_S(QStringLiteral("y"));
    EXPECT_EQ(tab.formattxt(), QStringLiteral(",x,"));
    EXPECT_EQ(autre.formattxt(), QStringLiteral(",y,"));
}

TEST(TvaleurCopie, AssignPrendLaSorteEtLaFormeDeLaSource)
{
    Tvaleur v = TableauEntiers(1, {3, 1, 1}, {1, 2, 3});
    // Assign replaces the sort and the shape: an integer array becomes a boolean scalar of 1 byte.
    v.Assign(Tvaleur::CreateVal(true));
    EXPECT_EQ(v.TypeVal(), tvBool);
    EXPECT_EQ(v.nbdim(), 0);
    EXPECT_EQ(v.sizdata(), 1);
    EXPECT_EQ(v.formattxt(), QStringLiteral("TRUE"));

    // Assigning a default value gives a not-assigned value with no block and a size of 0.
    v.Assign(Tvaleur());
    EXPECT_TRUE(v.valna());
    EXPECT_FALSE(v.ABloc());
    EXPECT_EQ(v.sizdata(), 0);

    Tvaleur w = Tvaleur::CreateVal(8);
    // Assigning a value to itself keeps its content.
    w.Assign(w);
    EXPECT_EQ(w.val_I(), 8);

    // Une valeur déplacée redevient non affectée, sans bloc vidé à lire.
    Tvaleur x = Tvaleur::CreateVal(QStringLiteral("z"));
    Tvaleur y(std::move(x));
    EXPECT_EQ(y.val_S(), QStringLiteral("z"));
    EXPECT_TRUE(x.valna()); // NOLINT(bugprone-use-after-move)
    EXPECT_THROW((void)x.val_S(), EErrAffectation);
}

// Destination and source come from factories, so each case starts from new values.
struct TCasScalaire {
    const char* nom;
    std::function<Tvaleur()> destination;
    std::function<Tvaleur()> source;
    const char* texte; // nullptr : EErrAffectation attendue
    quint8 sorte;
};

TEST(TvaleurCopie, AffecterScalaireGardeLaSorteDeLaDestination)
{
    // The result keeps the destination's sort: -2.9 into an integer gives -2, true into a real
    // gives 1, and 0.0 into a boolean gives FALSE. A not-assigned destination and a constant
    // string destination keep their earlier text. The refused cases are string from integer,
    // integer from string and boolean from not assigned.
    const TCasScalaire cas[] = {
        {"entier <- réel", [] { return Tvaleur::CreateVal(0); }, [] { return Tvaleur::CreateVal(-2.9); }, "-2", tvInt},
        {"réel <- entier", [] { return Tvaleur::CreateVal(0.5); }, [] { return Tvaleur::CreateVal(3); }, "3", tvDbl},
        {"réel <- booléen", [] { return Tvaleur::CreateVal(0.5); }, [] { return Tvaleur::CreateVal(true); }, "1", tvDbl},
        {"booléen <- réel", [] { return Tvaleur::CreateVal(true); }, [] { return Tvaleur::CreateVal(0.0); }, "FALSE", tvBool},
        {"chaîne <- chaîne", [] { return Tvaleur::CreateVal(QStringLiteral("a")); },
         [] { return Tvaleur::CreateVal(QStringLiteral("b")); }, "b", tvStr},
        {"non affectée <- entier", [] { return Tvaleur(); }, [] { return Tvaleur::CreateVal(3); }, "**indéfini**", tvNA},
        {"constante <- chaîne", [] { return Tvaleur::CreateTyp(tvConstStr); },
         [] { return Tvaleur::CreateVal(QStringLiteral("b")); }, "", tvConstStr},
        {"chaîne <- entier", [] { return Tvaleur::CreateVal(QStringLiteral("a")); }, [] { return Tvaleur::CreateVal(3); }, nullptr, tvStr},
        {"entier <- chaîne", [] { return Tvaleur::CreateVal(1); },
         [] { return Tvaleur::CreateVal(QStringLiteral("2")); }, nullptr, tvInt},
        {"booléen <- non affectée", [] { return Tvaleur::CreateVal(true); }, [] { return Tvaleur(); }, nullptr, tvBool},
    };
    for (const TCasScalaire& c : cas) {
        SCOPED_TRACE(c.nom);
        Tvaleur d = c.destination();
        const Tvaleur s = c.source();
        // The text from before the call is read from a copy, so a refused assignment can be
        // checked against it.
        const QString avant = Tvaleur(d).formattxt();
        if (c.texte) {
            d.AffecterScalaire(s);
            EXPECT_EQ(d.formattxt(), QString::fromUtf8(c.texte));
        } else {
            AttendreErreur<EErrAffectation>([&] { d.AffecterScalaire(s); }, MessagesValeur::Affectation);
            EXPECT_EQ(d.formattxt(), avant);
        }
        EXPECT_EQ(d.TypeVal(), c.sorte);
    }
}

TEST(TvaleurCopie, AffecterScalaireDansUnTableauEstRefuse)
{
    Tvaleur t = Tvaleur::CreateTbl(tvInt, 1, {2, 1, 1});
    // An array destination is refused as an index-count error, and its contents stay 0,0.
    AttendreErreur<EErrIndice>([&] { t.AffecterScalaire(Tvaleur::CreateVal(1)); },
                               MessagesValeur::NombreIndices);
    EXPECT_EQ(t.formattxt(), QStringLiteral("0,0"));
}

} // namespace
