#!/usr/bin/env bash
# Installs the Debian packages one purpose needs; name one or more groups:
#   play     build the game and play it (a build without the tests: -DVORLENTIDE_TESTS=OFF)
#   web      build the browser edition (scripts/build-web.sh)
#   test     the whole test suite: play and web, and what the tests drive (GoogleTest, Chromium,
#            the menu-entry and AppStream validators, a virtual X display, the Debian packaging tools, lintian)
#   package  build the Debian packages (dpkg-buildpackage) and check them with lintian
#   all      every group (also what the script installs when no group is named)
set -euo pipefail

# What building the packaged asset folder and the voice needs, for the desktop and the browser alike.
assets=(
    python3 librsvg2-bin imagemagick
    fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame
    festival festvox-us-slt-hts
    festival-hi festvox-hi-nsk festival-mr festvox-mr-nsk festvox-ru festvox-italp16k espeak-ng
    fonts-comfortaa fonts-leckerli-one
    gettext fonts-noto-core
)
play=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev libharfbuzz-dev
    fonts-dejavu-core
    "${assets[@]}"
)
web=(
    build-essential cmake
    emscripten
    "${assets[@]}"
)
package=(
    dpkg-dev debhelper fakeroot file lintian
    python3-cairo python3-gi-cairo gir1.2-pango-1.0
    desktop-file-utils appstream
)
test=(
    "${play[@]}" "${web[@]}" "${package[@]}"
    libgtest-dev
    chromium
    xvfb x11-utils
    strace e2fsprogs
)

usage() {
    sed -n '2,8s/^# \{0,1\}//p' "$0"
    echo "usage: $0 [--list] [play|web|test|package|all]..."
}

# --list GROUP... prints the packages, one a line, and installs nothing.
list_only=""
if [ "${1:-}" = "--list" ]; then list_only=1; shift; fi
groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then groups=(all); fi
wanted=()
for group in "${groups[@]}"; do
    case "$group" in
    play) wanted+=("${play[@]}") ;;
    web) wanted+=("${web[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    all) wanted+=("${test[@]}") ;;
    -h | --help) usage; exit 0 ;;
    *) echo "install-deps.sh: unknown group '$group'" >&2; usage >&2; exit 2 ;;
    esac
done
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u)
if [ -n "$list_only" ]; then printf '%s\n' "${wanted[@]}"; exit 0; fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${wanted[@]}"
