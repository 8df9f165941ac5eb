#pragma once
// Propriété vérifiée par une cible de fuzzing : une violation arrête le
// programme en nommant le fichier et la ligne, et libFuzzer garde l'entrée.
#include <cstdio>
#include <cstdlib>

inline void VerifierA(bool condition, const char* fichier, int ligne)
{
    if (!condition) {
        std::fprintf(stderr, "propriété violée : %s, ligne %d\n", fichier, ligne);
        std::abort();
    }
}
#define Verifier(condition) VerifierA((condition), __FILE__, __LINE__)
