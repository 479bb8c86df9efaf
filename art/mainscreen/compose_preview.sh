#!/usr/bin/env bash
# Places the main-screen pieces on MS_BG at their resting positions, as the game shows them
# (buttons at 0.8 horizontal scale, y measured from the bottom), for a visual check.
# Usage: art/mainscreen/compose_preview.sh ASSET_DIR OUT.png
set -euo pipefail
assets=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$assets/MS_BG.png" "$out"

place() { # picture x y [flip]
    local picture=$assets/$1 size width height
    size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$picture")
    width=$(( ${size% *} * 8 / 10 ))
    height=${size#* }
    montage "$picture" -background none -geometry "${width}x${height}!+0+0" ${4:+-flop} "$work/piece.png"
    composite -geometry "+$(( $2 - width / 2 ))+$(( 768 - $3 - height / 2 ))" "$work/piece.png" "$out" "$out"
}

place MS_Ttile_board.png 700 530
place MS_play.png 293 254
place MS_sound_on.png 54 717
place MS_Music_on.png 155 717
place MS_Boat1.png 680 67
place MS_Boat1.png 863 117 flip
place MS_Boat2.png 905 251
place MS_Boat2.png 1010 221
place MS_Boat1.png 998 176 flip
