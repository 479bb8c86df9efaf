#!/usr/bin/env python3
"""Share of one core the game takes in a real window, per screen, under Xvfb.

Plays a script in the window up to a screen and leaves the game there as a player would, then reads
the CPU time of its threads from /proc: the main screen with its boats, the level map, the intro card
and the completion screen left alone. Usage: bench/window_cpu.py [GAME] [SECONDS]
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def script_lines(path, last_line):
    with open(path) as f:
        lines = f.read().splitlines()
    return [l for l in lines[:last_line] if not l.strip().startswith("shot") and l.strip() != "dump"]


# Each screen: the commands that reach it, from the photo-frame playthrough.
def screens():
    exp1 = os.path.join(ROOT, "scripts", "playthrough_exp1.txt")
    with open(exp1) as f:
        text = f.read().splitlines()
    completion_at = next(i for i, l in enumerate(text) if l.startswith("wait 6")) + 1
    return [
        ("main screen with its boats", ["wait 4.5", "wait 3"]),
        ("level map", ["wait 4.5", "wait 2.5", "tap 293 254", "wait 3.5"]),
        ("intro card", script_lines(exp1, 12) + ["wait 1"]),
        # Once its confetti has fallen, nothing moves there.
        ("completion screen, still", script_lines(exp1, completion_at) + ["wait 15"]),
    ]


# CPU seconds of the game's own thread and of all its other threads (sound, present).
def cpu_seconds(pid):
    own = others = 0.0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        used = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        if task == str(pid):
            own += used
        else:
            others += used
    return own, others


def wait_for_dump(trace, proc, limit=180):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline and proc.poll() is None:
        if os.path.exists(trace) and '"event":"dump"' in open(trace, errors="replace").read():
            return True
        time.sleep(0.2)
    return False


def measure(game, lines, seconds, display):
    with tempfile.TemporaryDirectory() as work:
        script, trace = os.path.join(work, "script.txt"), os.path.join(work, "trace.txt")
        # The script ends on the screen without quitting: the game idles as it would for a player.
        with open(script, "w") as f:
            f.write("\n".join(lines + ["dump"]) + "\n")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        game_proc = subprocess.Popen([game, "--script", script, "--settings", work, "--trace", trace],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for_dump(trace, game_proc):
                return None
            (own0, others0), t0 = cpu_seconds(game_proc.pid), time.monotonic()
            time.sleep(seconds)
            (own1, others1), elapsed = cpu_seconds(game_proc.pid), time.monotonic() - t0
        finally:
            game_proc.kill()
            game_proc.wait()
        return 100.0 * (own1 - own0) / elapsed, 100.0 * (others1 - others0) / elapsed


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "vorlentide")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    display = ":%d" % (90 + os.getpid() % 50)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        print(f"share of one core in a 1024x768 window under Xvfb, {seconds:.0f} s on each screen:")
        print(f"  {'screen':30s} {'whole':>7s} {'game':>7s} {'others':>7s}  (game: the game's own thread)")
        failed = False
        for name, lines in screens():
            shares = measure(game, lines, seconds, display)
            if shares is None:
                print(f"  {name:30s} did not reach the screen")
                failed = True
                continue
            own, others = shares
            print(f"  {name:30s} {own + others:6.2f}% {own:6.2f}% {others:6.2f}%")
        return 1 if failed else 0
    finally:
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
