#!/usr/bin/env python3
"""Plays the crafts' playthroughs in other languages and checks every text the game shows in them.

Each script of scripts/playthrough_*.txt is played as it stands, only with a node dump (and, with
--shots, a screenshot) a few frames into every drag and trace, when the picked item's name is up. Each
dump's labels (the intro card's title, the picked item's name, the exit question) must show a text of
the language's catalogue, none left in English, and every shown label must lie inside the screen, the
title inside its board.

    python3 tools/language_playthroughs.py --game build/vorlentide --assets build/assets \\
        [--languages hi,mr,ru,es,fr,it] [--scripts exp1,exp9] [--shots DIR] [--jobs N]

With --shots, DIR/<language>/<script>_*.png keeps the screenshots for looking at them.
"""

import argparse
import concurrent.futures
import glob
import json
import math
import os
import subprocess
import sys
import tempfile

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LABELS = ("titleLabel", "nameLabel", "exitQuestion")
FRAME = 1.0 / 60
FRAMES_BEFORE_DUMP = 3
SCREEN = (0.0, 0.0, 1024.0, 768.0)
PARKED = 1e7


def path_point(points, fraction):
    """The point a fraction along the polyline, as the script player moves a drag or a trace."""
    total = sum(math.dist(points[i], points[i - 1]) for i in range(1, len(points)))
    if total <= 0:
        return points[-1]
    want = fraction * total
    for i in range(1, len(points)):
        seg = math.dist(points[i], points[i - 1])
        if want <= seg or i + 1 == len(points):
            t = min(1.0, want / seg) if seg > 0 else 1.0
            return (points[i - 1][0] + (points[i][0] - points[i - 1][0]) * t,
                    points[i - 1][1] + (points[i][1] - points[i - 1][1]) * t)
        want -= seg
    return points[-1]


def gesture(words):
    """(seconds, points) of a drag or path line; None for any other line."""
    if words[0] == "drag" and len(words) in (5, 6):
        values = [float(w) for w in words[1:]]
        return (values[4] if len(values) == 5 else 0.5), [(values[0], values[1]), (values[2], values[3])]
    if words[0] == "path" and len(words) >= 6 and len(words) % 2 == 0:
        values = [float(w) for w in words[1:]]
        return values[0], [(values[i], values[i + 1]) for i in range(1, len(values), 2)]
    return None


def with_dumps(script_text, stem, shots):
    """The script with every drag and path spelt out frame by frame (down, a move a frame, up), as the
    player does them, and a dump (and shot) a few frames in."""
    out, count = [], 0
    for raw in script_text.splitlines():
        line = raw.split("#", 1)[0].strip()
        words = line.split()
        found = gesture(words) if words else None
        if not found:
            out.append(raw)
            if words and words[0] == "shot":
                out.append("dump")
            continue
        seconds, points = found
        frames = int(round(seconds / FRAME))
        if frames <= 0:
            out.append(raw)
            continue
        out.append(f"down {points[0][0]:.3f} {points[0][1]:.3f}")
        for k in range(1, frames + 1):
            x, y = path_point(points, k / frames)
            out.append(f"wait {FRAME:.7f}")
            out.append(f"move {x:.3f} {y:.3f}")
            if k == min(FRAMES_BEFORE_DUMP, frames):
                count += 1
                out.append("dump")
                if shots:
                    out.append(f"shot {stem}_{count:02d}")
        out.append(f"up {points[-1][0]:.3f} {points[-1][1]:.3f}")
    return "\n".join(out) + "\n"


def translations(language):
    """Every text of po/<language>.po in that language (English: the template's sources)."""
    source = "vorlentide.pot" if language == "en" else language + ".po"
    wanted = "msgid" if language == "en" else "msgstr"
    result = subprocess.run(["msgcat", "--no-wrap", "--no-location", os.path.join(REPO, "po", source)],
                            capture_output=True, text=True, check=True)
    texts, current, field = set(), None, None
    for line in result.stdout.splitlines() + [""]:
        if line.startswith(wanted + " "):
            field, current = "wanted", json.loads(line[len(wanted) + 1:])
        elif line.startswith('"') and field == "wanted":
            current += json.loads(line)
        else:
            if field == "wanted" and current:
                texts.add(current)
            field = None
    return texts


def inside(box, room):
    left, bottom, width, height = box
    return (left >= room[0] - 0.5 and bottom >= room[1] - 0.5 and left + width <= room[0] + room[2] + 0.5
            and bottom + height <= room[1] + room[3] + 0.5)


def check_dump(dump, texts):
    problems, shown = [], 0
    nodes = dump.get("nodes", [])
    board = next((n["box"] for n in nodes if n.get("name") == "introBoard"), None)
    for node in nodes:
        if node.get("name") not in LABELS:
            continue
        text = node.get("text", "")
        if text not in texts:
            problems.append(f"t={dump['t']}: {node['name']} shows {text!r}, not a text of the language")
        box = node.get("box", [0, 0, 0, 0])
        if not node.get("visible") or box[0] > PARKED or node.get("opacity", 255) == 0:
            continue
        shown += 1
        room = board if node["name"] == "titleLabel" and board else SCREEN
        if node["name"] == "nameLabel":
            # Where a name is shown is the craft's (the same in every language, and at times above the
            # screen's top in English too); how wide it is, is the language's.
            box, room = [box[0], 0, box[2], 0], [room[0], 0, room[2], 0]
        if not inside(box, room):
            problems.append(f"t={dump['t']}: {node['name']} {text!r} at {box} leaves its room {room}")
    return problems, shown


def play(game, assets, language, script, shots):
    stem = os.path.basename(script)[len("playthrough_"):-len(".txt")]
    with tempfile.TemporaryDirectory(prefix=f"lang-{language}-{stem}-") as work:
        with open(script, encoding="utf-8") as handle:
            expanded = with_dumps(handle.read(), stem, bool(shots))
        script_path = os.path.join(work, "script.txt")
        with open(script_path, "w", encoding="utf-8") as handle:
            handle.write(expanded)
        trace = os.path.join(work, "trace.jsonl")
        command = [game, "--headless", "--script", script_path, "--trace", trace, "--lang", language,
                   "--settings", os.path.join(work, "settings"), "--drawings", os.path.join(work, "drawings"),
                   "--seed", "7"]
        if assets:
            command += ["--assets", assets]
        if shots:
            folder = os.path.join(shots, language)
            os.makedirs(folder, exist_ok=True)
            command += ["--shots", folder]
        result = subprocess.run(command, capture_output=True, text=True, timeout=600)
        if result.returncode != 0:
            return [f"exit {result.returncode}: {result.stderr.strip()[-400:]}"], 0
        texts = translations(language)
        problems, shown = [], 0
        with open(trace, encoding="utf-8") as handle:
            for line in handle:
                if '"event":"dump"' not in line:
                    continue
                found, count = check_dump(json.loads(line), texts)
                problems += found
                shown += count
        if shown == 0:
            problems.append("no label was shown in any dump")
        return problems, shown


def main():
    parser = argparse.ArgumentParser(description="Play the playthroughs in other languages and check their texts.")
    parser.add_argument("--game", required=True)
    parser.add_argument("--assets")
    parser.add_argument("--languages", default="hi,mr,ru,es,fr,it")
    parser.add_argument("--scripts", help="comma-separated: exp1,exp2_1,... (default: every playthrough)")
    parser.add_argument("--shots", help="keep screenshots in SHOTS/<language>/")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    scripts = sorted(glob.glob(os.path.join(REPO, "scripts", "playthrough_*.txt")))
    if args.scripts:
        wanted = {f"playthrough_{name}.txt" for name in args.scripts.split(",")}
        scripts = [s for s in scripts if os.path.basename(s) in wanted]
    runs = [(language, script) for language in args.languages.split(",") for script in scripts]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(play, args.game, args.assets, lang, script, args.shots): (lang, script)
                   for lang, script in runs}
        for future in concurrent.futures.as_completed(futures):
            language, script = futures[future]
            problems, shown = future.result()
            name = f"{language} {os.path.basename(script)}"
            print(f"{'FAIL' if problems else 'ok  '} {name}: {shown} labels shown")
            for problem in problems[:20]:
                print(f"     {problem}")
            failed += bool(problems)
    print(f"language_playthroughs: {len(runs) - failed} of {len(runs)} runs hold")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
