# Barre d'onglets et onglets porteurs d'objets, par de vrais événements de
# souris sur des fenêtres montrées.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(sources_tests_onglets ${CMAKE_CURRENT_SOURCE_DIR}/test_onglets_barre.cpp)
kalvora_test(tests_onglets GRAPHIQUE
  SOURCES ${sources_tests_onglets}
  LIENS kalvora_onglets Qt6::Test)
