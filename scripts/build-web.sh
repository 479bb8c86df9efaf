#!/usr/bin/env bash
# Builds the browser edition with Debian's emscripten into a static folder: BUILD_DIR/site (default
# build-web/site). --assets DIR takes an asset folder already built (by the desktop build) as it is;
# --cards DIR serves the make-it-for-real cards the desktop build made (`--target cards`) in site/cards.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-web"
assets=""
cards=""
while [ $# -gt 0 ]; do
    case "$1" in
    --assets) assets="$2"; shift 2 ;;
    --cards) cards="$2"; shift 2 ;;
    -h | --help) echo "usage: $0 [BUILD_DIR] [--assets DIR] [--cards DIR]"; exit 0 ;;
    *) build="$1"; shift ;;
    esac
done
# Debian's emscripten runs its JavaScript tools with the Node modules Debian packages there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
options=(-DCMAKE_BUILD_TYPE=Release)
if [ -n "$assets" ]; then options+=("-DVT_WEB_ASSETS=$(realpath "$assets")"); fi
if [ -n "$cards" ]; then options+=("-DVT_WEB_CARDS=$(realpath "$cards")"); fi
emcmake cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "web edition: $build/site (serve it with scripts/serve-web.sh $build/site)"
