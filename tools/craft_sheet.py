#!/usr/bin/env python3
"""One review PNG per craft: every step of its playthrough, its completion screen, its finished look on
the level map and the picture its make-it-for-real card prints, side by side.

Plays each scripts/playthrough_*.txt headless with --shots (fresh settings each time), then lays the
shots out in script order, followed by the After picture, the map's finished icon and the card picture.

Usage: python3 tools/craft_sheet.py --game build/vorlentide --assets build/assets --out build/craft_sheets
       [--only exp5 --only exp9] [--thumb 320]
Needs ImageMagick's montage (Debian package imagemagick).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

LABEL_FONTS = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
)

# The level map's finished look of each project (by project number).
MAP_FINISHED_LOOK = {
    1: "LS_Sticker_Panda_.png",
    2: "LS_Potato_Red2.png",
    3: "LS_Potato_Yellow.png",
    4: "LS_Maze-Box.png",
    5: None,  # the crayons' map shows the child's own drawing: see the map shot
    6: "LS_Piggy-Bank.png",
    7: "LS_Bundle.png",
    8: "LS_Ball_Glass.png",
    9: "LS_Rounded_Bottle .png",
    10: "LS_BDay_Card.png",
}

SHOT_LINE = re.compile(r"^\s*shot\s+(\S+)")


def shots_in(script):
    """The shot names of a script, in the order they are taken."""
    names = []
    with open(script, encoding="utf-8") as handle:
        for line in handle:
            match = SHOT_LINE.match(line.split("#", 1)[0])
            if match and match.group(1) not in names:
                names.append(match.group(1))
    return names


def craft_of(script):
    return os.path.basename(script)[len("playthrough_"):-len(".txt")]


def card_of(repo, craft):
    path = os.path.join(repo, "art", "cards", craft + ".json")
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def play(game, assets, script, shots_dir):
    with tempfile.TemporaryDirectory() as settings, tempfile.TemporaryDirectory() as drawings:
        command = [game, "--headless", "--script", script, "--shots", shots_dir, "--settings", settings,
                   "--assets", assets, "--drawings", drawings, "--seed", "1"]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        return False
    return True


def tiles_for(craft, script, shots_dir, assets, card):
    tiles = []
    for name in shots_in(script):
        path = os.path.join(shots_dir, name + ".png")
        if os.path.isfile(path):
            tiles.append((name, path))
        else:
            print(f"craft_sheet: {craft}: shot {name} was not written", file=sys.stderr)
    project = card.get("project") if card else None
    finished = card.get("finished") if card else None
    extras = []
    if project:
        extras.append((f"completion After_{project}.png", f"After_{project}.png"))
        look = MAP_FINISHED_LOOK.get(project)
        if look:
            extras.append((f"map finished {look}", look))
    if finished:
        extras.append((f"card picture {finished}", finished))
    for label, name in extras:
        path = os.path.join(assets, name)
        if os.path.isfile(path):
            tiles.append((label, path))
        else:
            print(f"craft_sheet: {craft}: {name} is not in {assets}", file=sys.stderr)
    return tiles


def montage_sheet(montage, title, tiles, out, thumb, columns):
    command = [montage, "-background", "#8a8a8a"]
    font = next((path for path in LABEL_FONTS if os.path.isfile(path)), None)
    if font:
        command += ["-font", font]
    command += ["-pointsize", "13", "-fill", "#000000", "-title", title]
    for label, path in tiles:
        command += ["-label", label.replace("%", "%%"), path]
    command += ["-geometry", f"{thumb}x{thumb * 3 // 4}>+4+4", "-tile", f"{columns}x", out]
    return subprocess.run(command).returncode == 0


def main():
    parser = argparse.ArgumentParser(description="Per-craft review sheets from the playthroughs.")
    parser.add_argument("--game", required=True, help="the game's binary")
    parser.add_argument("--assets", required=True, help="asset folder")
    parser.add_argument("--out", required=True, help="folder for <craft>.png")
    parser.add_argument("--repo", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--only", action="append", help="craft to make (exp1, exp2_1, ...); repeatable")
    parser.add_argument("--thumb", type=int, default=320, help="width of a screen shot in the sheet")
    parser.add_argument("--columns", type=int, default=5)
    parser.add_argument("--montage", help="path of ImageMagick's montage (default: from PATH)")
    args = parser.parse_args()
    montage = args.montage or shutil.which("montage")
    if not montage:
        print("craft_sheet: montage not found (install the Debian package imagemagick)", file=sys.stderr)
        return 1
    scripts_dir = os.path.join(args.repo, "scripts")
    scripts = sorted(os.path.join(scripts_dir, name) for name in os.listdir(scripts_dir)
                     if name.startswith("playthrough_") and name.endswith(".txt"))
    if args.only:
        scripts = [script for script in scripts if craft_of(script) in args.only]
    if not scripts:
        print("craft_sheet: no playthrough to play", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    for script in scripts:
        craft = craft_of(script)
        shots_dir = os.path.join(args.out, craft + "_shots")
        shutil.rmtree(shots_dir, ignore_errors=True)
        os.makedirs(shots_dir)
        if not play(os.path.abspath(args.game), os.path.abspath(args.assets), script, shots_dir):
            print(f"craft_sheet: {craft}: the playthrough failed", file=sys.stderr)
            failed += 1
            continue
        card = card_of(args.repo, craft)
        title = f"{craft}: {card['title']}" if card else craft
        tiles = tiles_for(craft, script, shots_dir, args.assets, card)
        out = os.path.join(args.out, craft + ".png")
        if not montage_sheet(montage, title, tiles, out, args.thumb, args.columns):
            print(f"craft_sheet: {craft}: montage failed", file=sys.stderr)
            failed += 1
            continue
        print(f"craft_sheet: {craft}: {len(tiles)} pictures -> {out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
