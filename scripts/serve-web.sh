#!/usr/bin/env bash
# Serves the browser edition's folder on this machine only: http://127.0.0.1:PORT/ (default 8080),
# with the cache lifetimes and compression a web server for it should send (scripts/serve_web.py).
# usage: scripts/serve-web.sh [SITE_DIR] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
site="${1:-build-web/site}"
port="${2:-8080}"
if [ ! -f "$site/index.html" ]; then
    echo "serve-web: no web edition in $site; build it first with scripts/build-web.sh" >&2
    exit 1
fi
case "$port" in
'' | *[!0-9]*) echo "serve-web: the port must be a number, not '$port'" >&2; exit 2 ;;
esac
echo "Vorlentide on http://127.0.0.1:$port/ (Ctrl-C stops it)"
exec python3 scripts/serve_web.py "$site" "$port"
