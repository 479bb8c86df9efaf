#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the game.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    build-essential cmake pkg-config git \
    libsdl2-dev libsdl2-mixer-dev libpng-dev libfreetype-dev libharfbuzz-dev gettext fonts-noto-core \
    libgtest-dev libgmock-dev googletest libbenchmark-dev \
    librsvg2-bin fluidsynth fluid-soundfont-gm sox libsox-fmt-mp3 lame \
    fonts-comfortaa fonts-leckerli-one fontconfig imagemagick python3 fonts-dejavu-core \
    desktop-file-utils appstream dpkg-dev file \
    festival festvox-us-slt-hts python3-cairo poppler-utils \
    emscripten chromium
