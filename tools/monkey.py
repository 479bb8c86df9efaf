#!/usr/bin/env python3
"""Random play: writes a script of random touches, drags, paths, raw downs/moves/ups (ups without
downs, points far outside the window), back keys and waits, with tours that reach every screen, every
project that has a playthrough script, and the pause menu; then, with --game, plays it headless and
fails on a crash, a sanitizer report, a hang, or input left off for good.

    tools/monkey.py --seed 3 --events 10000 --game build/vorlentide [--keep DIR]
    tools/monkey.py --seed 3 --events 500 --write script.txt
"""

import argparse
import glob
import json
import os
import random
import re
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 1024, 768
# Where the activity's pause button and its menu sit on the window (the wide layout: 113 + 0.78 x).
PAUSE_BUTTON = (46, 745)
PAUSE_MENU = [(46, 660), (46, 560), (46, 460)]
# Beyond this the input edge bounds the points; the monkey goes there too.
FAR = 1e5


def tours():
    """The playthrough scripts whole, their openings from the splash to past the intro card, and the
    moves of their steps: real ways into every project, real gestures inside it, and whole crafts
    that reach the completion screen."""
    wholes, openings, moves = [], [], []
    for path in sorted(glob.glob(os.path.join(REPO, "scripts", "playthrough_*.txt"))):
        lines = [l.split("#")[0].strip() for l in open(path, encoding="utf-8")]
        lines = [l for l in lines if l and l.split()[0] not in ("shot", "dump", "quit")]
        wholes.append(lines)
        opening = []
        for i, line in enumerate(lines):
            opening.append(line)
            if line.startswith("tap 517 233"):
                moves.extend(l for l in lines[i + 1:] if l.split()[0] in ("drag", "path", "tap", "down", "move", "up"))
                break
        openings.append(opening)
    return wholes, openings, moves


class Monkey:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.wholes, self.openings, self.moves = tours()
        self.lines = []

    def point(self):
        r = self.rng.random()
        if r < 0.04:
            return (self.rng.choice([-FAR, FAR, -9 * FAR, 9 * FAR]), self.rng.uniform(-FAR, FAR))
        if r < 0.12:
            return (self.rng.uniform(-200, WIDTH + 200), self.rng.uniform(-200, HEIGHT + 200))
        return (self.rng.uniform(0, WIDTH), self.rng.uniform(0, HEIGHT))

    def emit(self, line):
        self.lines.append(line)

    def wait(self, longest=0.6):
        self.emit("wait %.3f" % self.rng.uniform(0, longest))

    def one(self):
        kind = self.rng.choices(
            ["tap", "drag", "path", "raw", "back", "wait", "pause", "move", "tour"],
            weights=[30, 14, 6, 10, 3, 14, 3, 18, 3])[0]
        if kind == "tap":
            x, y = self.point()
            self.emit("tap %.1f %.1f" % (x, y))
        elif kind == "drag":
            (x1, y1), (x2, y2) = self.point(), self.point()
            self.emit("drag %.1f %.1f %.1f %.1f %.2f" % (x1, y1, x2, y2, self.rng.uniform(0, 0.8)))
        elif kind == "path":
            points = " ".join("%.1f %.1f" % self.point() for _ in range(self.rng.randint(2, 8)))
            self.emit("path %.2f %s" % (self.rng.uniform(0.05, 1.2), points))
        elif kind == "raw":
            for _ in range(self.rng.randint(1, 6)):
                op = self.rng.choice(["down", "move", "move", "up"])
                self.emit("%s %.1f %.1f" % ((op,) + self.point()))
        elif kind == "back":
            self.emit("back")
        elif kind == "wait":
            self.wait(2.5)
        elif kind == "pause":
            self.emit("tap %d %d" % PAUSE_BUTTON)
            self.wait(0.8)
            self.emit("tap %d %d" % self.rng.choice(PAUSE_MENU))
        elif kind == "move" and self.moves:
            self.emit(self.rng.choice(self.moves))
        elif kind == "tour" and self.openings:
            for _ in range(self.rng.randint(1, 3)):
                self.emit("back")
                self.emit("wait 2.5")
            # Now and then a whole craft, to the completion screen and the map's finished look.
            whole = self.rng.random() < 0.3
            for line in self.rng.choice(self.wholes if whole else self.openings):
                self.emit(line)
        if kind != "wait" and self.rng.random() < 0.3:
            self.wait()

    def script(self, events):
        # Every run starts on a tour, so that a short one still reaches a project.
        for line in self.openings[0] if self.openings else ["wait 7"]:
            self.emit(line)
        while len(self.lines) < events:
            self.one()
        # Long enough for every pause a step asks for to be over.
        self.emit("wait 12")
        self.emit("dump")
        return "\n".join(self.lines) + "\n"


def last_input_state(trace_lines):
    state = "on"
    for line in trace_lines:
        if '"event":"input"' in line:
            state = json.loads(line).get("op", state)
    return state


def play(script_text, game, keep, timeout):
    folder = keep or tempfile.mkdtemp(prefix="vorlentide_monkey_")
    os.makedirs(folder, exist_ok=True)
    script = os.path.join(folder, "monkey.txt")
    trace = os.path.join(folder, "trace.jsonl")
    with open(script, "w", encoding="utf-8") as out:
        out.write(script_text)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env["XDG_DATA_HOME"] = os.path.join(folder, "data")
    command = [game, "--headless", "--script", script, "--trace", trace, "--settings",
               os.path.join(folder, "settings"), "--seed", "1"]
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return "hang: no end within %d s (script kept in %s)" % (timeout, folder)
    said = done.stderr
    if done.returncode != 0:
        return "exit code %d (script kept in %s):\n%s" % (done.returncode, folder, said[-4000:])
    if re.search(r"runtime error:|AddressSanitizer|LeakSanitizer", said):
        return "sanitizer report (script kept in %s):\n%s" % (folder, said[-4000:])
    lines = open(trace, encoding="utf-8").read().splitlines()
    if not lines or '"event":"dump"' not in lines[-1]:
        return "the script did not play to its end (script kept in %s)" % folder
    if last_input_state(lines) != "on":
        return "input left off for good (script kept in %s)" % folder
    if not keep:
        subprocess.run(["rm", "-rf", folder])
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--events", type=int, default=10000)
    parser.add_argument("--write", help="only write the script to this file")
    parser.add_argument("--game", help="the game's program; plays the script headless")
    parser.add_argument("--keep", help="keep the script and trace in this folder")
    parser.add_argument("--timeout", type=int, default=900)
    args = parser.parse_args()
    text = Monkey(args.seed).script(args.events)
    if args.write:
        with open(args.write, "w", encoding="utf-8") as out:
            out.write(text)
    if not args.game:
        return 0
    problem = play(text, args.game, args.keep, args.timeout)
    if problem:
        print("monkey seed %d: %s" % (args.seed, problem))
        return 1
    print("monkey seed %d: %d events played, nothing found" % (args.seed, text.count("\n")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
