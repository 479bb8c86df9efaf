#!/usr/bin/env python3
"""How the page had best upload a frame's changed rectangles to its canvas, measured in Debian's
headless Chromium as the browser test runs it: putImageData of the whole frame with a dirty rectangle,
against a sub-image copied out of the frame per rectangle, for a few typical sets of rectangles.
Prints the mean milliseconds per present of each way."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402

MEASURE = r"""
(() => {
  const width = 1024, height = 768, rounds = %(rounds)d;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  document.body.appendChild(canvas);
  const screen = canvas.getContext("2d", { alpha: false });
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < pixels.length; i++) pixels[i] = (i * 2654435761) >>> 24 | (i %% 4 === 3 ? 255 : 0);
  const frame = new ImageData(pixels, width, height);
  const cases = {
    "whole frame": [[0, 0, width, height]],
    "one 300x200": [[100, 100, 400, 300]],
    "one 64x64": [[500, 300, 564, 364]],
    "two boats 180x120": [[80, 500, 260, 620], [600, 420, 780, 540]],
    "eight 96x64": Array.from({ length: 8 }, (_, i) => [i * 120, 40 + i * 80, i * 120 + 96, 104 + i * 80]),
  };
  const ways = {
    "dirty rectangle": (rects) => {
      for (const [x0, y0, x1, y1] of rects) screen.putImageData(frame, 0, 0, x0, y0, x1 - x0, y1 - y0);
    },
    "sub-image": (rects) => {
      for (const [x0, y0, x1, y1] of rects) {
        const w = x1 - x0, h = y1 - y0, part = new ImageData(w, h);
        for (let y = 0; y < h; y++)
          part.data.set(pixels.subarray(((y0 + y) * width + x0) * 4, ((y0 + y) * width + x1) * 4), y * w * 4);
        screen.putImageData(part, x0, y0);
      }
    },
  };
  const out = {};
  for (const [name, rects] of Object.entries(cases)) {
    out[name] = {};
    for (const [way, upload] of Object.entries(ways)) {
      upload(rects); // warm
      screen.getImageData(0, 0, 1, 1);
      const start = performance.now();
      for (let r = 0; r < rounds; r++) upload(rects);
      screen.getImageData(0, 0, 1, 1); // the uploads are done
      out[name][way] = (performance.now() - start) / rounds;
    }
  }
  return out;
})()
"""


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    with tempfile.TemporaryDirectory(prefix="present-bench-") as profile:
        browser = browser_test.Browser(profile, 1024, 768)
        try:
            page = browser_test.Page(browser, 1024, 768)
            figures = page.evaluate(MEASURE % {"rounds": rounds}, timeout=300)
        finally:
            browser.close()
    print(f"{'rectangles':<20}{'dirty rectangle ms':>20}{'sub-image ms':>16}")
    for name, ways in figures.items():
        print(f"{name:<20}{ways['dirty rectangle']:>20.3f}{ways['sub-image']:>16.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
