#!/usr/bin/env python3
"""The browser edition's GPU renderer against its software renderer, in headless Chromium (whose
WebGL is its software GL there). Playthrough scripts are played with touches as in the browser test;
at every step that keeps a screenshot the game draws the frame it shows twice, with WebGL and with
the software renderer (the headless reference), and the two pictures are compared: the step fails
below MIN_PSNR dB. The page must have taken WebGL 2 (WebGL 1 with ?renderer=webgl1), and
?renderer=software must keep the 2D canvas. How many frames the GPU presents on the photo frame's still
completion screen is printed.

By default two crafts are played (some three minutes); --crafts all plays all ten, and --tablet
plays them again on a cheap tablet (CPU throttled 6 times, density 2) with the GPU renderer and
prints each scene's callback times."""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402

MIN_PSNR = 40.0
# (script, renderer switch, a screenshot after which nothing moves): every step of these in CI; the
# render textures of the crayons' drawing, and WebGL 1 on the photo frame, whose completion screen
# settles as in the browser test.
CI_PLAYS = [("playthrough_exp4.txt", "webgl2", None), ("playthrough_exp1.txt", "webgl1", "exp1_completion")]

TEXTURES = """(() => {
  const out = Module._malloc(32);
  try {
    if (!Module._vt_web_gpu_textures(out)) return null;
    const at = out >> 3;
    return [0, 1, 2, 3].map((i) => Module.HEAPF64[at + i]);
  } finally {
    Module._free(out);
  }
})()"""

MATCH = """(() => {
  const out = Module._malloc(56);
  try {
    if (!Module._vt_web_match_renderers(out)) return null;
    const at = out >> 3;
    return Array.from(Module.HEAPF64.subarray(at, at + 7));
  } finally {
    Module._free(out);
  }
})()"""


class MatchingPage(bt.Page):
    """At each screenshot of a script, first the two renderers' pictures of the frame shown."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.matches = []

    def screenshot(self, scale=0.25):
        bt.check(self.evaluate("window.vtPlaying === true"),
                 f"the page started again by itself before step {len(self.matches) + 1}")
        match = self.evaluate(MATCH)
        bt.check(match is not None, f"the page has no GPU renderer to compare at step {len(self.matches) + 1}: "
                 f"it draws with {self.evaluate('vorlentide.renderer')}")
        self.matches.append(match)
        if os.environ.get("VT_GPU_DEBUG"):
            print(len(self.matches), match, self.evaluate(TEXTURES), flush=True)
        return super().screenshot(scale)


class StillOnGpu:
    """The completion screen once its buttons have popped in: the frames the GPU renderer presents
    in the first quiet-looking two seconds within MOST_WAITED seconds (none when the loop sleeps)."""

    SECONDS = 2
    MOST_WAITED = 10

    def __init__(self):
        self.presented = None
        self.settled_s = None

    def __call__(self, page):
        start = time.monotonic()
        while True:
            before = page.evaluate("vorlentide.presents")
            time.sleep(self.SECONDS)
            self.presented = page.evaluate("vorlentide.presents") - before
            if self.presented == 0 or time.monotonic() - start > self.MOST_WAITED:
                break
        self.settled_s = time.monotonic() - start - self.SECONDS


def play(page, url, repo, script, renderer, still_shot):
    page.evaluate("localStorage.clear(), true")
    page.open(url + ("?renderer=webgl1" if renderer == "webgl1" else ""))
    shown = page.evaluate("vorlentide.renderer")
    bt.check(shown == renderer, f"{script}: the page draws with {shown}, not {renderer}")
    page.evaluate("window.vtPlaying = true")
    page.matches = []
    shots = {}
    still = StillOnGpu()
    bt.play_script(page, os.path.join(repo, "scripts", script), shots, {still_shot: still} if still_shot else {})
    bt.check(not still_shot or still.presented is not None, f"{script}: the game never stopped at {still_shot}")
    steps = list(shots)
    bt.check(len(steps) == len(page.matches), f"{script}: {len(steps)} steps but {len(page.matches)} comparisons")
    for step, data in shots.items():
        bt.looks_like_the_game(data, step)
    return list(zip(steps, page.matches)), (still.presented, still.settled_s) if still_shot else None


def check_software_switch(page, url):
    page.open(url + "?renderer=software")
    shown = page.evaluate("vorlentide.renderer")
    bt.check(shown == "software", f"?renderer=software drew with {shown}")
    bt.check(page.evaluate(MATCH) is None, "?renderer=software still had a GPU renderer")
    bt.looks_like_the_game(bt.Page.screenshot(page), "software switch")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", required=True, help="the built web edition (scripts/build-web.sh)")
    parser.add_argument("--repo", required=True)
    parser.add_argument("--work", required=True, help="a scratch folder for the browser's profile and shots")
    parser.add_argument("--crafts", default="ci",
                        help="ci: two crafts (the default, some three minutes); all: all ten (some twelve); or "
                             "playthroughs by name, as exp1,exp7")
    parser.add_argument("--density", type=float, default=1, help="the screen's device pixel ratio")
    parser.add_argument("--tablet", action="store_true",
                        help="then all ten on the cheap tablet with the GPU renderer, with callback times")
    args = parser.parse_args()
    bt.check(os.path.exists(os.path.join(args.site, "index.html")), f"no web edition in {args.site}")
    scripts_dir = os.path.join(args.repo, "scripts")
    everything = sorted(n for n in os.listdir(scripts_dir) if n.startswith("playthrough_"))
    chosen = {script: (renderer, still) for script, renderer, still in CI_PLAYS}
    if args.crafts == "ci":
        plays = CI_PLAYS
    else:
        names = everything if args.crafts == "all" else [f"playthrough_{n}.txt" for n in args.crafts.split(",")]
        for n in names:
            bt.check(n in everything, f"no playthrough {n} in {scripts_dir}")
        plays = [(n, *chosen.get(n, ("webgl2", None))) for n in names]
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    server, url = bt.serve(args.site)
    browser = bt.Browser(tempfile.mkdtemp(dir=args.work, prefix="profile-"), bt.DESIGN_WIDTH, bt.DESIGN_HEIGHT,
                         webgl=True)
    results = []
    try:
        page = MatchingPage(browser, bt.DESIGN_WIDTH, bt.DESIGN_HEIGHT, args.density)
        page.open(url)  # each playthrough then starts the game afresh, its storage cleared
        for script, renderer, still_shot in plays:
            steps, still = play(page, url, args.repo, script, renderer, still_shot)
            results.append((script, renderer, steps, still))
            for step, (psnr, largest, far, *box) in steps:
                bt.check(psnr >= MIN_PSNR, f"{script} step {step}: the GPU's picture is {psnr:.1f} dB from the "
                         f"software renderer's (at least {MIN_PSNR} dB), {far:.0f} pixels off by more than 16 "
                         f"in the canvas pixels {box} (x0, y0, x1, y1), the largest difference {largest:.0f}")
        check_software_switch(page, url)
        tablet = bt.TabletRun(args.work, args.site, [os.path.join(scripts_dir, n) for n in everything],
                              webgl=True) if args.tablet else None
    except bt.Failure as failure:
        return bt.print_failure(failure, browser)
    finally:
        browser.close()
        bt.stop_serving(server)
        bt.write_kept_shots(args.work)
    print(f"GPU against software renderer at density {args.density:g}, each step at least {MIN_PSNR} dB PSNR:")
    print(f"{'playthrough':<24}{'renderer':>9}{'steps':>7}{'worst dB':>10}{'worst step':>28}{'px > 16 off':>13}"
          f"{'largest':>9}  where")
    for script, renderer, steps, still in results:
        worst_step, (worst, largest, far, *box) = min(steps, key=lambda s: s[1][0])
        print(f"{script:<24}{renderer:>9}{len(steps):>7}{worst:>10.1f}{worst_step:>28}{far:>13.0f}{largest:>9.0f}"
              f"  {[int(v) for v in box] if far else '-'}")
    print("?renderer=software drew with the 2D canvas")
    for script, _, _, still in results:
        if still:
            # A figure, not yet a check: on some runs the loop stays awake there and presents some 30
            # frames a second, on others none; the cause is not known yet.
            print(f"{script}: the still completion screen presented {still[0]} frames on the GPU in two seconds "
                  f"({still[1]:.1f} s after its shot)")
    if tablet:
        tablet.report()
    return 0


if __name__ == "__main__":
    sys.exit(main())
