# Contrôleur de données et contrôles liés : vraies touches, clics et focus
# dans des fenêtres montrées et actives (plateforme « offscreen »).
find_package(Qt6 REQUIRED COMPONENTS Test)
kalvora_test(tests_donnees GRAPHIQUE
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/test_donnees.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_donnees_annulation.cpp
  LIENS kalvora_donnees Qt6::Test)
# Listes déroulantes d'annulation et saisie des expressions dans les champs
# liés, avec la souris et le clavier.
kalvora_test(tests_selur GRAPHIQUE
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/test_selur.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/test_expression_liee.cpp
  LIENS kalvora_donnees Qt6::Test)
