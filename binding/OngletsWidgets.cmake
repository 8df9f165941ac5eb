# Barre d'onglets et onglets porteurs d'objets. Les onglets porteurs
# d'objets s'appuient sur le contrôleur de données : tant que sa cible
# n'existe pas, seule la barre se construit.
set(sources_onglets
  ${CMAKE_CURRENT_SOURCE_DIR}/CTabsZK.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/onglets.qrc)
set(liens_onglets kalvora_util Qt6::Widgets)
kalvora_bibliotheque(kalvora_onglets
  SOURCES ${sources_onglets}
  LIENS ${liens_onglets})
