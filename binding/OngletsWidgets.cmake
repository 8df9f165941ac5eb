# Barre d'onglets (CTabsZK) et onglets porteurs d'objets (CTabControl), avec
# les images des boutons de navigation dans une ressource compilée. Les
# onglets porteurs d'objets enregistrent leurs opérations dans le contrôleur
# de données : sans sa cible, seule la barre se construit.
set(sources_onglets
  ${CMAKE_CURRENT_SOURCE_DIR}/CTabsZK.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/onglets.qrc)
set(liens_onglets kalvora_util Qt6::Widgets)
if(TARGET kalvora_donnees)
  list(APPEND sources_onglets ${CMAKE_CURRENT_SOURCE_DIR}/CTabControl.cpp)
  list(APPEND liens_onglets kalvora_donnees)
endif()
kalvora_bibliotheque(kalvora_onglets
  SOURCES ${sources_onglets}
  LIENS ${liens_onglets})
