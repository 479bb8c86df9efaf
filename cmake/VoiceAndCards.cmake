# The spoken voice, recorded into the asset folder on every build (only new or changed texts), and the
# printable make-it-for-real cards: cmake --build <build> --target cards

find_program(VT_TEXT2WAVE NAMES text2wave)
find_program(VT_SOX NAMES sox)
find_program(VT_LAME NAMES lame)
find_program(VT_ESPEAK NAMES espeak-ng)
if(NOT VT_TEXT2WAVE OR NOT VT_SOX OR NOT VT_LAME OR NOT VT_ESPEAK)
  message(FATAL_ERROR "text2wave, sox, lame or espeak-ng not found: install the Debian packages festival, its voices, "
                      "espeak-ng, sox and lame (scripts/install-deps.sh)")
endif()

# Recordings shared between build folders, as ccache shares objects (empty: none).
if(DEFINED ENV{XDG_CACHE_HOME})
  set(vt_voice_cache_default "$ENV{XDG_CACHE_HOME}/vorlentide/voice")
elseif(DEFINED ENV{HOME})
  set(vt_voice_cache_default "$ENV{HOME}/.cache/vorlentide/voice")
else()
  set(vt_voice_cache_default "")
endif()
set(VORLENTIDE_VOICE_CACHE "${vt_voice_cache_default}" CACHE PATH "Folder of voice recordings shared between builds")

add_custom_target(
  voice ALL
  COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/build_voice.py --repo ${CMAKE_SOURCE_DIR} --out ${VT_ASSET_DIR}
          --rules ${CMAKE_BINARY_DIR}/voice.tsv --cache "${VORLENTIDE_VOICE_CACHE}"
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Recording the voice"
  VERBATIM)
foreach(player vorlentide vorlentide_tests)
  if(TARGET ${player})
    add_dependencies(${player} voice)
  endif()
endforeach()

# The cards need python3's cairo and Pango bindings (python3-cairo, python3-gi-cairo, gir1.2-pango-1.0),
# which only the system's python3 has.
set(VT_CARDS_PYTHON "")
foreach(candidate ${VT_PYTHON3} /usr/bin/python3)
  if(NOT VT_CARDS_PYTHON)
    execute_process(COMMAND ${candidate} -c "import cairo, gi; gi.require_version('PangoCairo', '1.0'); from gi.repository import PangoCairo"
                    RESULT_VARIABLE no_cairo OUTPUT_QUIET ERROR_QUIET)
    if(no_cairo EQUAL 0)
      set(VT_CARDS_PYTHON ${candidate})
    endif()
  endif()
endforeach()
if(VT_CARDS_PYTHON)
  add_custom_target(
    cards
    COMMAND ${VT_CARDS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_cards.py --repo ${CMAKE_SOURCE_DIR} --assets
            ${VT_ASSET_DIR} --out ${CMAKE_BINARY_DIR}/cards
    DEPENDS assets
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Making the cards in ${CMAKE_BINARY_DIR}/cards/A4 and ${CMAKE_BINARY_DIR}/cards/Letter"
    VERBATIM)
else()
  add_custom_target(
    cards
    COMMAND ${CMAKE_COMMAND} -E echo "python3 cannot import cairo and Pango: install the Debian packages python3-cairo python3-gi-cairo gir1.2-pango-1.0"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
if(TARGET vorlentide_tests)
  if(VT_CARDS_PYTHON)
    target_compile_definitions(vorlentide_tests PRIVATE VT_CARDS_PYTHON="${VT_CARDS_PYTHON}")
  else()
    target_compile_definitions(vorlentide_tests PRIVATE VT_CARDS_PYTHON="python3-without-cairo")
  endif()
endif()
