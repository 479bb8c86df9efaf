# libFuzzer targets for the parsers and the blitter (fuzz/), with clang only:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVORLENTIDE_FUZZ=ON && fuzz/run.sh SECONDS
# The engine is compiled a second time for them, instrumented, so that the game's own build is untouched.
option(VORLENTIDE_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(NOT VORLENTIDE_FUZZ)
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles("extern \"C\" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }"
                          VT_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT VT_HAVE_LIBFUZZER)
  message(WARNING "VORLENTIDE_FUZZ needs clang with libFuzzer (Debian: clang libclang-rt-dev); "
                  "configure with CC=clang CXX=clang++. No fuzz targets built.")
  return()
endif()

file(GLOB_RECURSE VT_FUZZ_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
add_library(vt_engine_fuzz STATIC EXCLUDE_FROM_ALL ${VT_FUZZ_ENGINE_SOURCES})
target_include_directories(vt_engine_fuzz PUBLIC ${VT_LAYER_ROOT}/vt_engine)
target_compile_options(vt_engine_fuzz PRIVATE ${VT_WARNINGS} PUBLIC -fsanitize=fuzzer-no-link ${VT_SANITIZERS})
target_compile_definitions(vt_engine_fuzz PUBLIC VT_DEFAULT_ASSET_DIR="${CMAKE_BINARY_DIR}/assets"
                                                 VT_INSTALLED_ASSET_DIR="${CMAKE_INSTALL_DATADIR}/vorlentide")
target_link_libraries(vt_engine_fuzz PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::PNG PkgConfig::FREETYPE)

add_custom_target(fuzz_targets)
foreach(name png settings script particles fnt blit)
  add_executable(fuzz_${name} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${name}.cpp)
  target_compile_options(fuzz_${name} PRIVATE ${VT_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE vt_engine_fuzz)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${VT_SANITIZERS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets fuzz_${name})
endforeach()
