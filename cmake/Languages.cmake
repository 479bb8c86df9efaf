# The message catalogue: po/<code>.po of every language in po/LINGUAS compiled into the asset folder's
# locale/ (gettext's msgfmt), and the check that the catalogue holds every text of the sources and that
# every language translates all of them.

find_program(VT_MSGFMT NAMES msgfmt)
if(NOT VT_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: install the Debian package gettext (scripts/install-deps.sh)")
endif()
add_custom_target(
  locale ALL
  COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/build_locale.py --repo ${CMAKE_SOURCE_DIR} --out ${VT_ASSET_DIR}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Compiling the translations"
  VERBATIM)
if(TARGET assets)
  add_dependencies(assets locale)
endif()
if(VORLENTIDE_TESTS AND NOT EMSCRIPTEN)
  enable_testing()
  add_test(NAME Catalogue.complete COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check_po.py --repo ${CMAKE_SOURCE_DIR})
  # Every playthrough in every language, each label of it checked: about ten seconds of two cores.
  add_test(NAME Languages.playthroughs
           COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/language_playthroughs.py --game $<TARGET_FILE:vorlentide>
                   --assets ${VT_ASSET_DIR} --jobs 2)
  set_tests_properties(Languages.playthroughs PROPERTIES TIMEOUT 900)
  # A recording is the same bytes wherever it is made (packaged files are compared between builds).
  add_test(NAME Voice.SameRecordingEveryTime
           COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/voice/same_recording_test.py ${CMAKE_SOURCE_DIR})
endif()
