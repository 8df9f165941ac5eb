# Contrôleur de données et contrôles liés (champ typé, mémo), liste
# déroulante des actions, avec les images des boutons d'annulation dans une
# ressource compilée.
kalvora_bibliotheque(kalvora_donnees
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/CDataControl.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/USelUR.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/donnees.qrc
  LIENS kalvora_expr_widgets kalvora_util Qt6::Widgets)
