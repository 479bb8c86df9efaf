# The spoken voice, recorded into the asset folder on every build (only new or changed texts), and the
# printable make-it-for-real cards: cmake --build <build> --target cards

find_program(VT_TEXT2WAVE NAMES text2wave)
find_program(VT_SOX NAMES sox)
find_program(VT_LAME NAMES lame)
if(NOT VT_TEXT2WAVE OR NOT VT_SOX OR NOT VT_LAME)
  message(FATAL_ERROR "text2wave, sox or lame not found: install the Debian packages festival, festvox-us-slt-hts, "
                      "sox and lame (scripts/install-deps.sh)")
endif()

add_custom_target(
  voice ALL
  COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/build_voice.py --repo ${CMAKE_SOURCE_DIR} --out ${VT_ASSET_DIR}
          --rules ${CMAKE_BINARY_DIR}/voice.tsv
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Recording the voice"
  VERBATIM)
foreach(player vorlentide vorlentide_tests)
  if(TARGET ${player})
    add_dependencies(${player} voice)
  endif()
endforeach()
