# Builds the packaged asset folder ${CMAKE_BINARY_DIR}/assets from art/manifest/*.tsv.
# The tool runs on every build and rebuilds only the entries whose inputs or manifest lines changed.

find_program(VT_PYTHON3 NAMES python3)
if(NOT VT_PYTHON3)
  message(FATAL_ERROR "python3 not found: it is needed to build the assets (scripts/install-deps.sh)")
endif()
find_program(VT_RSVG_CONVERT NAMES rsvg-convert)
if(NOT VT_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin (scripts/install-deps.sh)")
endif()

set(VT_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)

add_custom_target(
  assets ALL
  COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/build_assets.py --repo ${CMAKE_SOURCE_DIR} --out ${VT_ASSET_DIR}
          --rsvg ${VT_RSVG_CONVERT}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Building the asset folder"
  VERBATIM)

# One review picture of every packaged picture: cmake --build <build> --target contact_sheet
find_program(VT_MONTAGE NAMES montage)
if(VT_MONTAGE)
  add_custom_target(
    contact_sheet
    COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/contact_sheet.py --assets ${VT_ASSET_DIR} --out
            ${CMAKE_BINARY_DIR}/contact_sheet.png --montage ${VT_MONTAGE}
    DEPENDS assets
    COMMENT "Making ${CMAKE_BINARY_DIR}/contact_sheet.png"
    VERBATIM)
  # One review picture per craft: its playthrough's steps, completion screen, map look and card picture.
  add_custom_target(
    craft_sheets
    COMMAND ${VT_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/craft_sheet.py --game $<TARGET_FILE:vorlentide> --assets
            ${VT_ASSET_DIR} --out ${CMAKE_BINARY_DIR}/craft_sheets --montage ${VT_MONTAGE}
    DEPENDS assets vorlentide
    COMMENT "Making ${CMAKE_BINARY_DIR}/craft_sheets/<craft>.png"
    VERBATIM)
else()
  add_custom_target(
    craft_sheets
    COMMAND ${CMAKE_COMMAND} -E echo "montage not found: install the Debian package imagemagick"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  add_custom_target(
    contact_sheet
    COMMAND ${CMAKE_COMMAND} -E echo "montage not found: install the Debian package imagemagick"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
