# Installation (cmake --install, tout préfixe) et paquet Debian (CPack).
#
# Disposition installée :
#   lib/kalvora/            les deux programmes, et à côté d'eux ce qu'ils
#                           lisent près de leur exécutable (textesndc.txt,
#                           aide/) sous forme de liens vers share/kalvora
#   bin/kalvora, bin/kalvora-calc   liens vers lib/kalvora
#   share/kalvora/          textes des sorties, manuel, exemples
#   share/applications/, share/icons/hicolor/, share/mime/packages/
# Le programme trouve ainsi ses fichiers « à côté de son exécutable » (le
# chemin réel, liens résolus) comme dans l'arbre de construction, sans
# chemin écrit en dur ni variable d'environnement.
include(GNUInstallDirs)

# lib/kalvora tel quel, et non CMAKE_INSTALL_LIBDIR : celui-ci peut porter le
# triplet de l'architecture (lib/x86_64-linux-gnu), et les programmes n'ont
# rien d'une bibliothèque.
set(KALVORA_DOSSIER_PROGRAMMES lib/kalvora)
set(KALVORA_DOSSIER_DONNEES ${CMAKE_INSTALL_DATADIR}/kalvora)
# Chemins relatifs des liens, calculés depuis une racine quelconque.
file(RELATIVE_PATH kalvora_vers_programmes /r/${CMAKE_INSTALL_BINDIR} /r/${KALVORA_DOSSIER_PROGRAMMES})
file(RELATIVE_PATH kalvora_vers_donnees /r/${KALVORA_DOSSIER_PROGRAMMES} /r/${KALVORA_DOSSIER_DONNEES})

# L'impression passe par QtPrintSupport, que les fenêtres lient ici pour
# que le module du rapport imprimé reste dans ce fichier.
if(TARGET kalvora_fenetres AND TARGET Qt6::PrintSupport)
  target_link_libraries(kalvora_fenetres PUBLIC Qt6::PrintSupport)
endif()

# Composants : « lot » (kalvora-calc et les données qu'il partage avec le
# programme de bureau : textes, manuel, exemples) s'installe seul, sans que
# le programme de bureau soit construit ; « bureau » ajoute kalvora et son
# intégration. Une installation sans --component prend les deux.
# Liens relatifs : le paquet Debian et une installation déplacée restent
# justes. DESTDIR est celui de l'installation en cours (CPack en pose un).
function(kalvora_lien cible lien composant)
  install(CODE "
    set(racine \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    get_filename_component(dossier \"\${racine}/${lien}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${dossier}\")
    file(CREATE_LINK \"${cible}\" \"\${racine}/${lien}\" SYMBOLIC)
  " COMPONENT ${composant})
endfunction()

foreach(cible kalvora kalvora-calc)
  if(TARGET ${cible})
    if(cible STREQUAL "kalvora")
      set(composant bureau)
    else()
      set(composant lot)
    endif()
    install(TARGETS ${cible} RUNTIME DESTINATION ${KALVORA_DOSSIER_PROGRAMMES} COMPONENT ${composant})
    kalvora_lien(${kalvora_vers_programmes}/${cible} ${CMAKE_INSTALL_BINDIR}/${cible} ${composant})
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/ressources/textesndc.txt DESTINATION ${KALVORA_DOSSIER_DONNEES}
        COMPONENT lot)
kalvora_lien(${kalvora_vers_donnees}/textesndc.txt ${KALVORA_DOSSIER_PROGRAMMES}/textesndc.txt lot)
if(EXISTS ${PROJECT_SOURCE_DIR}/aide)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/aide/ DESTINATION ${KALVORA_DOSSIER_DONNEES}/aide COMPONENT lot
          FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png" PATTERN "*.svg")
  kalvora_lien(${kalvora_vers_donnees}/aide ${KALVORA_DOSSIER_PROGRAMMES}/aide lot)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${KALVORA_DOSSIER_DONNEES}/examples COMPONENT lot
        FILES_MATCHING PATTERN "*.KVR" PATTERN "*.coo")

install(FILES ${PROJECT_SOURCE_DIR}/bureau/kalvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT bureau)
install(FILES ${PROJECT_SOURCE_DIR}/bureau/kalvora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kalvora.xml COMPONENT bureau)
install(FILES ${PROJECT_SOURCE_DIR}/bureau/icones/kalvora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT bureau)
foreach(taille 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/bureau/icones/${taille}x${taille}/kalvora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps COMPONENT bureau)
endforeach()

# Pages de manuel, compressées comme le veut Debian (gzip -9n : sans date ni
# nom, le paquet est reproductible), et fiche AppStream des logithèques.
function(kalvora_page_manuel page composant)
  install(CODE "
    set(dossier \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
    file(MAKE_DIRECTORY \"\${dossier}\")
    execute_process(COMMAND gzip -9n -c \"${PROJECT_SOURCE_DIR}/bureau/man/${page}.1\"
                    OUTPUT_FILE \"\${dossier}/${page}.1.gz\" RESULT_VARIABLE code)
    if(code)
      message(FATAL_ERROR \"gzip de ${page}.1 : \${code}\")
    endif()
  " COMPONENT ${composant})
endfunction()
kalvora_page_manuel(kalvora-calc lot)
kalvora_page_manuel(kalvora bureau)
install(FILES ${PROJECT_SOURCE_DIR}/bureau/fr.vorn.kalvora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT bureau)
install(FILES ${PROJECT_SOURCE_DIR}/bureau/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvora COMPONENT lot)
install(CODE "
  set(dossier \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/kalvora\")
  file(MAKE_DIRECTORY \"\${dossier}\")
  execute_process(COMMAND gzip -9n -c \"${PROJECT_SOURCE_DIR}/bureau/changelog\"
                  OUTPUT_FILE \"\${dossier}/changelog.gz\")
" COMPONENT lot)

# ---- Paquet Debian : cpack -G DEB dans le dossier de construction.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvora)
set(CPACK_PACKAGE_VENDOR "Vorn")
set(CPACK_PACKAGE_CONTACT "Vorn <kalvora@vorn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Contraintes dans une section polygonale sans résistance à la traction")
# Lignes de moins de 80 colonnes : la règle des descriptions Debian.
set(CPACK_PACKAGE_DESCRIPTION
    "Kalvora calcule les contraintes dans une section plane de forme
quelconque qui ne reprend pas la traction (maçonnerie, semelle sur le sol)
soumise à un effort normal et à deux moments : axe neutre, contraintes aux
sommets de la zone comprimée, note de calcul, dessin et rapport PDF. Le
paquet contient le programme de bureau kalvora et le programme en lot
kalvora-calc.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Ce que dpkg-shlibdeps ne voit pas : le greffon d'affichage de Qt, chargé
# à l'exécution, la police du dessin et de la note, et la base des types.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
