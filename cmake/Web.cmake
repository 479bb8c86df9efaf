# The browser edition, built with emscripten (scripts/build-web.sh): the same engine and game, with the
# web platform in place of SDL2, libpng and FreeType (the browser decodes pictures and draws outline
# text), and a static site folder <build>/site holding the page, the code and the asset folder.
# In the desktop build this file only adds the browser test, which builds the edition beside it (once:
# not again in the sanitizer build, which compiles nothing of the browser's).

if(NOT EMSCRIPTEN)
  if(VORLENTIDE_TESTS AND NOT VORLENTIDE_SANITIZE)
    enable_testing()
    find_program(VT_PYTHON3_FOR_WEB NAMES python3 REQUIRED)
    add_test(NAME Web.cards COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target cards)
    add_test(NAME Web.build COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/build-web.sh ${CMAKE_BINARY_DIR}/web
                                    --assets ${CMAKE_BINARY_DIR}/assets --cards ${CMAKE_BINARY_DIR}/cards)
    set_tests_properties(Web.cards PROPERTIES FIXTURES_SETUP web_cards)
    add_test(NAME Web.browser COMMAND ${VT_PYTHON3_FOR_WEB} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py
                                      --site ${CMAKE_BINARY_DIR}/web/site --repo ${CMAKE_SOURCE_DIR}
                                      --work ${CMAKE_BINARY_DIR}/web/browser_test
                                      --bench ${CMAKE_BINARY_DIR}/playthrough_bench)
    set_tests_properties(Web.build PROPERTIES FIXTURES_SETUP web_site FIXTURES_REQUIRED web_cards TIMEOUT 1200)
    # Alone, so that the busy suite does not starve the browser's animation frames.
    set_tests_properties(Web.browser PROPERTIES FIXTURES_REQUIRED web_site TIMEOUT 600 RUN_SERIAL TRUE)
    # The GPU renderer's pictures against the software renderer's, step by step (some three minutes).
    add_test(NAME Web.gpu_match COMMAND ${VT_PYTHON3_FOR_WEB} ${CMAKE_SOURCE_DIR}/tests/web/gpu_match.py
                                        --site ${CMAKE_BINARY_DIR}/web/site --repo ${CMAKE_SOURCE_DIR}
                                        --work ${CMAKE_BINARY_DIR}/web/gpu_match)
    set_tests_properties(Web.gpu_match PROPERTIES FIXTURES_REQUIRED web_site TIMEOUT 600 RUN_SERIAL TRUE)
  endif()
  return()
endif()

file(GLOB_RECURSE VT_WEB_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/screens/*.cpp
     ${CMAKE_SOURCE_DIR}/services/*.cpp ${CMAKE_SOURCE_DIR}/activity/*.cpp ${CMAKE_SOURCE_DIR}/crafts/*.cpp)
# What the desktop takes from SDL2, libpng and FreeType.
list(FILTER VT_WEB_SOURCES EXCLUDE REGEX
     "/engine/(platform/(SdlWindow|DesktopLoop)|audio/SdlMixerAudio|render/Png|assets/OutlineFont)\\.cpp$")

add_executable(vorlentide ${VT_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/CraftApp.cpp ${CMAKE_SOURCE_DIR}/main.cpp)
target_include_directories(vorlentide PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(vorlentide PRIVATE VT_DEFAULT_ASSET_DIR="/assets" VT_VERSION="${PROJECT_VERSION}")
# The renderer's SSE2 kernels become WebAssembly SIMD.
target_compile_options(vorlentide PRIVATE ${VT_WARNINGS} -msimd128 -msse2
                       -include ${CMAKE_SOURCE_DIR}/engine/platform/WebFloatChars.h)
target_link_options(vorlentide PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,allocateUTF8
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_target_properties(vorlentide PROPERTIES SUFFIX ".js")

# Another build's asset folder can be used as it is (-DVT_WEB_ASSETS=DIR); else they are built here.
if(VT_WEB_ASSETS)
  set(VT_WEB_ASSET_DIR ${VT_WEB_ASSETS})
  add_custom_target(assets)
  find_program(VT_PYTHON3 NAMES python3 REQUIRED)
else()
  include(${CMAKE_SOURCE_DIR}/art/Assets.cmake)
  include(${CMAKE_SOURCE_DIR}/cmake/Languages.cmake)
  set(VT_WEB_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
  # The spoken voice is recorded into the same folder, as in the desktop build.
  include(${CMAKE_SOURCE_DIR}/cmake/VoiceAndCards.cmake)
endif()

find_program(VT_RSVG_CONVERT NAMES rsvg-convert REQUIRED)
# The make-it-for-real cards another build made (-DVT_WEB_CARDS=DIR) are served beside the game.
set(VT_WEB_CARD_OPTIONS)
if(VT_WEB_CARDS)
  set(VT_WEB_CARD_OPTIONS --cards ${VT_WEB_CARDS})
endif()
add_custom_target(
  site ALL
  COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/web/assemble.py --web ${CMAKE_SOURCE_DIR}/web
          --code $<TARGET_FILE_DIR:vorlentide> --assets ${VT_WEB_ASSET_DIR} --out ${CMAKE_BINARY_DIR}/site
          --rsvg ${VT_RSVG_CONVERT} ${VT_WEB_CARD_OPTIONS}
  DEPENDS vorlentide assets
  COMMENT "Assembling the web edition in ${CMAKE_BINARY_DIR}/site"
  VERBATIM)
