# `cmake --install`: the program, its packaged assets, the menu entry, the icon at the usual sizes, the
# AppStream metainfo and the licences; and a Debian package by CPack (`cpack -G DEB`).
include(GNUInstallDirs)

set(VT_APP_ID org.vorlentide.Vorlentide)
set(VT_ICON_SIZES 16 24 32 48 64 128 256 512)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(icon_outputs)
foreach(size ${VT_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/vorlentide.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon}
                             ${CMAKE_SOURCE_DIR}/art/icon/vorlentide.svg
                     DEPENDS ${CMAKE_SOURCE_DIR}/art/icon/vorlentide.svg VERBATIM)
  list(APPEND icon_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_outputs})

install(TARGETS vorlentide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The packaged folder as the build makes it; the game finds it beside its program's bin/ folder.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlentide)
install(FILES art/icon/vorlentide.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/${VT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vorlentide.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The make-it-for-real cards, when made (cmake --build <build> --target cards).
install(DIRECTORY ${CMAKE_BINARY_DIR}/cards/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlentide/cards OPTIONAL)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlentide)
install(FILES art/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlentide RENAME ART-LICENSE)
install(FILES ${CMAKE_BINARY_DIR}/assets/LemonMilk-LICENSE.txt ${CMAKE_BINARY_DIR}/assets/BradBunR-LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlentide)

# The AppStream screenshots, played by the program itself: cmake --build <build> --target screenshots
add_custom_target(
  screenshots
  COMMAND $<TARGET_FILE:vorlentide> --headless --script ${CMAKE_SOURCE_DIR}/packaging/screenshots.txt --seed 1
          --shots ${CMAKE_BINARY_DIR}/screenshots --settings ${CMAKE_BINARY_DIR}/screenshots/settings
  DEPENDS vorlentide
  COMMENT "Making the AppStream screenshots in ${CMAKE_BINARY_DIR}/screenshots"
  VERBATIM)

set(CPACK_PACKAGE_NAME vorlentide)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vorlentide developers <developers@vorlentide.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Craft game for children: ten crafts out of household waste")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vorlentide)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies on the runtime libraries, read from the program by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(VORLENTIDE_TESTS)
  add_test(NAME Install.IntoAPrefixPlaysFromAnywhereAndValidates
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME Install.TheWindowBelongsToItsMenuEntryAndSaysMissingAssets
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/window_test.sh $<TARGET_FILE:vorlentide> ${CMAKE_SOURCE_DIR})
  set_tests_properties(Install.TheWindowBelongsToItsMenuEntryAndSaysMissingAssets PROPERTIES SKIP_RETURN_CODE 77
                       TIMEOUT 120)
  # The Debian packages, once (not again in the sanitizer build); after the cards, to compare them.
  if(NOT VORLENTIDE_SANITIZE)
    add_test(NAME Install.DebianPackagesBuildCleanAndMatchTheBuild
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/debian_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(Install.DebianPackagesBuildCleanAndMatchTheBuild PROPERTIES SKIP_RETURN_CODE 77
                         TIMEOUT 1800 FIXTURES_REQUIRED web_cards)
  endif()
  add_test(NAME Install.TheMetainfosScreenshotsAreTheGamesOwn
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/screenshots_test.sh $<TARGET_FILE:vorlentide> ${CMAKE_SOURCE_DIR})
endif()
