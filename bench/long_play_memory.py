#!/usr/bin/env python3
"""Resident memory of the game over a long random play (tools/monkey.py's script), in a real window
under Xvfb with sound (SDL's dummy driver: decoded, not heard), or headless with --headless. Prints the
resident memory every --every seconds, its peak, and the last figure against the budget.

    python3 bench/long_play_memory.py [--game build/vorlentide] [--seconds 900] [--events 2000]
                                      [--seed 5] [--headless] [--budget-mb 96]

A window plays in real time: --seconds bounds the run (the script is cut there). Headless plays the
whole script on the virtual clock as fast as it can. Exits 1 when the last figure is over the budget.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def start_xvfb():
    for number in range(91, 120):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        display = f":{number}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if xvfb.poll() is None:
            return xvfb, display
    sys.exit("long_play_memory: no free display for Xvfb")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(REPO, "build", "vorlentide"))
    parser.add_argument("--seconds", type=float, default=900)
    parser.add_argument("--events", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--every", type=float, default=30)
    parser.add_argument("--headless", action="store_true")
    parser.add_argument("--budget-mb", type=float, default=96)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="vt-long-play-") as work:
        script = os.path.join(work, "play.txt")
        subprocess.run([sys.executable, os.path.join(REPO, "tools", "monkey.py"), "--seed", str(args.seed),
                        "--events", str(args.events), "--write", script], check=True)
        with open(script, "a", encoding="ascii") as out:
            out.write("quit\n")
        command = [args.game, "--script", script, "--settings", os.path.join(work, "settings"),
                   "--drawings", os.path.join(work, "drawings")]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        xvfb = None
        if args.headless:
            command.insert(1, "--headless")
        else:
            xvfb, env["DISPLAY"] = start_xvfb()
        where = "headless" if args.headless else "in a 1024x768 window under Xvfb"
        print(f"random play {where}: seed {args.seed}, {args.events} events, {os.path.basename(args.game)}")
        try:
            game = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            began = time.monotonic()
            peak, last, next_report = 0.0, None, 0.0
            while game.poll() is None and time.monotonic() - began < args.seconds:
                now = resident_mb(game.pid)
                if now is not None:
                    last, peak = now, max(peak, now)
                    if time.monotonic() - began >= next_report:
                        print(f"  {time.monotonic() - began:7.0f} s  resident {now:6.1f} MB", flush=True)
                        next_report += args.every
                time.sleep(0.5)
            if game.poll() is None:
                last = resident_mb(game.pid) or last
                game.terminate()
                game.wait(timeout=30)
        finally:
            if xvfb:
                xvfb.terminate()
                xvfb.wait()
    peak = max(peak, last or 0)
    print(f"resident memory after {time.monotonic() - began:.0f} s of random play: {last:.1f} MB "
          f"(peak {peak:.1f} MB, budget {args.budget_mb:.0f} MB)")
    return 0 if last is not None and last <= args.budget_mb else 1


if __name__ == "__main__":
    sys.exit(main())
