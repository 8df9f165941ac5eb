// Point d'entrée commun des programmes de test : l'application Qt existe
// pendant toute la durée des tests (minuteries, codecs, événements différés).
// Comme dans le programme réel, la construction de l'application règle la
// locale de la bibliothèque C sur celle de l'utilisateur : les tests passent
// donc aussi sous une locale française.
#include <gtest/gtest.h>

#ifdef KALVORA_TEST_GRAPHIQUE
#include <QApplication>
using TApplicationTest = QApplication;
#else
#include <QCoreApplication>
using TApplicationTest = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    TApplicationTest app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
