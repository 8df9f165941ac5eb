# Réglages communs à toutes les cibles du projet.

set(KALVORA_AVERTISSEMENTS -Wall -Wextra)
if(KALVORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

if(KALVORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KALVORA_FUZZ demande clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  # Toutes les bibliothèques sont instrumentées pour le guidage par couverture ;
  # seuls les exécutables de fuzzing reçoivent le main de libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kalvora_bibliotheque(NOM SOURCES ... LIENS ...)
# Bibliothèque statique d'un dossier, avertissements activés, en-têtes
# accessibles par « dossier/Unite.h » depuis la racine.
function(kalvora_bibliotheque nom)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIENS" ${ARGN})
  add_library(${nom} STATIC ${ARG_SOURCES})
  target_include_directories(${nom} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${nom} PRIVATE ${KALVORA_AVERTISSEMENTS})
  target_link_libraries(${nom} PUBLIC ${ARG_LIENS})
  target_compile_definitions(${nom} PUBLIC QT_NO_KEYWORDS)
endfunction()

# kalvora_test(NOM SOURCES ... LIENS ... [GRAPHIQUE])
# Un programme GoogleTest enregistré auprès de CTest. GRAPHIQUE : le main de
# test crée une QApplication (plateforme « offscreen ») au lieu d'une
# QCoreApplication.
function(kalvora_test nom)
  cmake_parse_arguments(ARG "GRAPHIQUE" "" "SOURCES;LIENS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_compile_options(${nom} PRIVATE ${KALVORA_AVERTISSEMENTS}
    -include ${PROJECT_SOURCE_DIR}/tests/commun/ImpressionQt.h)
  target_include_directories(${nom} PRIVATE ${PROJECT_SOURCE_DIR}/tests/commun)
  if(ARG_GRAPHIQUE)
    target_link_libraries(${nom} PRIVATE ${ARG_LIENS} kalvora_test_main_graphique GTest::gmock)
  else()
    target_link_libraries(${nom} PRIVATE ${ARG_LIENS} kalvora_test_main GTest::gmock)
  endif()
  target_compile_definitions(${nom} PRIVATE
    KALVORA_DONNEES_TEST="${PROJECT_SOURCE_DIR}/tests/data"
    KALVORA_DOSSIER_BINAIRES="${PROJECT_BINARY_DIR}")
  add_test(NAME ${nom} COMMAND ${nom})
  set_tests_properties(${nom} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
endfunction()

# kalvora_bench(NOM SOURCES ... LIENS ...)
function(kalvora_bench nom)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIENS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_compile_options(${nom} PRIVATE ${KALVORA_AVERTISSEMENTS})
  target_link_libraries(${nom} PRIVATE ${ARG_LIENS} benchmark::benchmark)
endfunction()
