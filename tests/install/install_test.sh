#!/usr/bin/env bash
# Installs the game into a temporary prefix, plays the navigation demonstration with the installed
# program from another folder, and validates the menu entry and the AppStream file.
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
test -x "$work/prefix/bin/vorlentide"
test -f "$work/prefix/share/vorlentide/MS_BG.png"
for size in 16 48 128 256 512; do test -f "$work/prefix/share/icons/hicolor/${size}x${size}/apps/vorlentide.png"; done
test -f "$work/prefix/share/icons/hicolor/scalable/apps/vorlentide.svg"
test -f "$work/prefix/share/doc/vorlentide/ART-LICENSE"
test -f "$work/prefix/share/doc/vorlentide/LemonMilk-LICENSE.txt"

# Moved to another prefix, and one picture taken away: the game must use the installed folder, so
# it says that one picture is missing there and plays on.
mv "$work/prefix" "$work/moved"
rm "$work/moved/share/vorlentide/MS_BG.png"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$work/moved/bin/vorlentide" --headless --script "$source/scripts/demo_navigation.txt" \
    --trace "$work/trace.jsonl" --settings "$work/settings" 2> "$work/said.txt"
grep -q "$work/moved/share/vorlentide/MS_BG.png" "$work/said.txt" || {
    echo "the installed program did not use its installed assets:"; cat "$work/said.txt"; exit 1; }
test "$(grep -c 'missing picture' "$work/said.txt")" -eq 1
test -f "$work/settings/settings.ini"
grep -q '"scene":"LevelScreen"' "$work/trace.jsonl"

desktop-file-validate "$work/moved/share/applications/org.vorlentide.Vorlentide.desktop"
appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/org.vorlentide.Vorlentide.metainfo.xml"
echo "installed, moved, played and validated"
