#!/usr/bin/env bash
# Every screenshot the AppStream file names is made by the game's own headless runner from
# packaging/screenshots.txt, at the size the file states.
set -euo pipefail
game="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
metainfo="$source/packaging/org.vorlentide.Vorlentide.metainfo.xml"
"$game" --headless --script "$source/packaging/screenshots.txt" --seed 1 --shots "$work/shots" \
    --settings "$work/settings" 2> "$work/said.txt" || { cat "$work/said.txt"; exit 1; }
names="$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">[^<]*/\([^/<]*\)</image>.*|\3 \1 \2|p' "$metainfo")"
test -n "$names" || { echo "no screenshots in $metainfo"; exit 1; }
while read -r name width height; do
    shot="$work/shots/$name"
    test -f "$shot" || { echo "the metainfo names $name, which packaging/screenshots.txt does not make"; exit 1; }
    file "$shot" | grep -q "PNG image data, $width x $height" || { echo "$name: $(file -b "$shot"), not $width x $height"; exit 1; }
done <<< "$names"
echo "screenshots made: $(echo "$names" | awk '{ print $1 }' | tr '\n' ' ')"
