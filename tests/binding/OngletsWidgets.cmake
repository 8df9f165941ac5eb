# Barre d'onglets et onglets porteurs d'objets, par de vrais événements de
# souris sur des fenêtres montrées. Les onglets porteurs d'objets prennent
# aussi les calculs d'un document lu.
find_package(Qt6 REQUIRED COMPONENTS Test)
set(sources_tests_onglets ${CMAKE_CURRENT_SOURCE_DIR}/test_onglets_barre.cpp)
set(liens_tests_onglets kalvora_onglets Qt6::Test)
if(TARGET kalvora_donnees AND TARGET kalvora_files)
  list(APPEND sources_tests_onglets ${CMAKE_CURRENT_SOURCE_DIR}/test_onglets_controle.cpp)
  list(APPEND liens_tests_onglets kalvora_files)
endif()
kalvora_test(tests_onglets GRAPHIQUE
  SOURCES ${sources_tests_onglets}
  LIENS ${liens_tests_onglets})
