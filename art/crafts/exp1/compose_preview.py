#!/usr/bin/env python3
"""Puts the photo-frame pictures together step by step, as the activity shows them, for a visual check.

Positions are the activity layer's own (y up); the layer is shown moved right by 113 and squeezed to
0.78, so a point x appears at 113 + 0.78 x and every picture at 0.78 of its width. Red rings mark the
checkpoints, blue squares the tip probe (both invisible in the game).
Usage: art/crafts/exp1/compose_preview.py ASSET_DIR OUT_DIR
"""
import os
import struct
import subprocess
import sys

SQUEEZE = 0.78
SHIFT = 113
RING_A = [(505, 440), (595, 441), (625, 380), (600, 321), (541, 301), (487, 336), (472, 391)]
RING_B = [(606, 423), (670, 431), (720, 390), (718, 330), (670, 296), (597, 308), (571, 375)]
PANEL = [("Ex1_Jar.png", 90, 653), ("Ex1_Cardboard_Pnl.png", 331, 649), ("Ex1_Pencil.png", 273, 666),
         ("Ex1_Glue_stick.png", 458, 674), ("Ex1_Scissor_1.png", 687, 661), ("Ex1_Photo_Pnl.png", 908, 654)]


def png_size(path):
    with open(path, "rb") as handle:
        return struct.unpack(">II", handle.read(24)[16:24])


def screen(x, y):
    return SHIFT + SQUEEZE * x, 768 - y


class Shot:
    def __init__(self, assets):
        self.assets = assets
        # The table is full-screen: widened by 1.35 inside the squeezed layer, about the layer's centre.
        width = round(1024 * 1.35 * SQUEEZE)
        left = round(screen(512, 0)[0] - width / 2)
        self.args = ["-size", "1024x768", "xc:black", "(", self.path("Common-BG.png"), "-resize",
                     f"{width}x768!", ")", "-geometry", f"{left:+d}+0", "-composite"]
        self.marks = []

    def path(self, name):
        return os.path.join(self.assets, name)

    def put(self, name, x, y):
        width, height = png_size(self.path(name))
        shown = max(1, round(width * SQUEEZE))
        sx, sy = screen(x, y)
        self.args += ["(", self.path(name), "-resize", f"{shown}x{height}!", ")",
                      "-geometry", f"{round(sx - shown / 2):+d}{round(sy - height / 2):+d}", "-composite"]

    def checkpoints(self, points, centre=(0, 0)):
        for x, y in points:  # dummy_dot at 1.4: 22.4 design units a side
            self.box(x + centre[0], y + centre[1], 22.4, 22.4, "#FF0000")

    def probe(self, x, y):  # HintCircle at 0.1: 12.8 x 10
        self.box(x, y, 12.8, 10, "#0040FF")

    def box(self, x, y, width, height, colour):
        left, top = screen(x - width / 2, y + height / 2)
        right, bottom = screen(x + width / 2, y - height / 2)
        self.marks += ["-fill", "none", "-stroke", colour, "-strokewidth", "2",
                       "-draw", f"rectangle {left:.1f},{top:.1f} {right:.1f},{bottom:.1f}"]

    def save(self, out):
        subprocess.run(["convert"] + self.args + self.marks + ["-alpha", "off", out], check=True)


def panel(shot, *skip):
    for name, x, y in PANEL:
        if name not in skip:
            shot.put(name, x, y)


def steps(assets):
    def shot(*skip):  # the panel jar stays hidden once the jar has been taken
        s = Shot(assets)
        panel(s, "Ex1_Jar.png", *skip)
        return s

    s = Shot(assets)
    panel(s)
    s.put("Hand_Tool.png", 90, 583)
    yield "00_panel", s

    s = shot()  # the open jar dragged: the lid is its child at (109, 311) from its corner
    jar = (640, 300)
    s.put("Ex1_Jar_Open.png", *jar)
    s.put("Ex1_Jar_Cap.png", jar[0] - 109 + 109, jar[1] - 181 + 311)
    yield "01_jar_dragged", s

    s = shot()
    s.put("Ex1_Jar_Open.png", 413, 270)
    s.put("Ex1_Jar_Cap.png", 413, 400)
    s.put("Hand_Tool.png", 416, 363)
    yield "02_jar_on_table", s

    s = shot()
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Jar_Cap.png", 904, 196)
    s.put("Hand_Tool.png", 908, 544)
    yield "03_lid_aside", s

    s = shot("Ex1_Photo_Pnl.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Photo.png", 554, 355)
    s.put("Ex1_Jar_Cap.png", 904, 196)
    s.put("Hand_Tool.png", 911, 150)
    yield "04_photo", s

    s = shot("Ex1_Photo_Pnl.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Photo.png", 554, 355)
    s.put("Ex1_Cap_Inner.png", 548, 377)
    s.put("Hand_Tool.png", 273, 626)
    yield "05_lid_on_photo", s

    touch = (625 + 73, 380 + 77)  # pencil point on the right-hand checkpoint
    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Photo.png", 554, 355)
    s.put("Ex1_Pencil_Draw.png", 548, 377)
    s.put("Ex1_Cap_Inner.png", 548, 377)
    s.put("Ex1_Pencil.png", *touch)
    s.checkpoints(RING_A)
    s.probe(touch[0] - 73, touch[1] - 77)
    yield "06_tracing", s

    touch = (541 + 100, 301 - 10)  # blade tips on the bottom checkpoint
    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Scissor_1.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Photo.png", 554, 355)
    s.put("Ex1_Pencil_Draw.png", 548, 377)
    s.put("Ex1_Cap_Inner.png", 548, 377)
    s.put("Ex1_Scissor_2.png", touch[0] - 20, touch[1] - 20)
    s.checkpoints(RING_A)
    s.probe(touch[0] - 100, touch[1] + 10)
    yield "07_cutting_photo", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Photo_Cut.png", 554, 355)
    s.put("Ex1_Pencil_Draw.png", 548, 377)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    yield "08_photo_cut", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Photo_Small.png", 346, 375)
    s.put("Hand_Tool.png", 331, 599)
    yield "09_photo_piece", s

    touch = (718 + 100, 330 - 10)
    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Photo_Small.png", 346, 375)
    s.put("Ex1_Cardboard_Big.png", 649, 361)
    s.put("Ex1_Pencil_Draw.png", 649, 361)
    s.put("Ex1_Scissor_1.png", touch[0] - 20, touch[1] - 20)
    s.checkpoints(RING_B)
    s.probe(touch[0] - 100, touch[1] + 10)
    yield "10_cutting_cardboard", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Photo_Small.png", 346, 375)
    s.put("Ex1_Cut_Big_Cubard.png", 649, 361)
    s.put("Ex1_Pencil_Draw.png", 649, 361)
    yield "11_cardboard_cut", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png",
             "Ex1_Glue_stick.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Photo_Small.png", 346, 375)
    s.put("Ex1_Cut_Card_Small.png", 649, 361)
    s.put("Ex1_Glue_on_Card.png", 646, 362)
    s.put("Ex1_Glue_stick.png", 746, 466)
    s.probe(746 - 90, 466 - 100)
    yield "12_glue_on_cardboard", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Card_Small.png", 649, 361)
    s.put("Ex1_Cut_Photo_Small.png", 649, 361)
    s.put("Hand_Tool.png", 458, 624)
    yield "13_photo_on_cardboard", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png",
             "Ex1_Glue_stick.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cut_Card_Small.png", 649, 361)
    s.put("Ex1_Cap_Inner.png", 348, 237)
    s.put("Ex1_Cut_Photo_Small.png", 649, 361)
    s.put("Ex1_Glue_on_Card.png", 348, 237)
    s.put("Ex1_Glue_stick.png", 442, 329)
    s.probe(442 - 90, 329 - 100)
    yield "14_glue_in_lid", s

    s = shot("Ex1_Photo_Pnl.png", "Ex1_Pencil.png", "Ex1_Cardboard_Pnl.png", "Ex1_Scissor_1.png",
             "Ex1_Glue_stick.png")
    s.put("Ex1_Jar_Open.png", 163, 270)
    s.put("Ex1_Cut_Card_Small.png", 582, 307)
    s.put("Ex1_Cap_Inner.png", 582, 307)
    s.put("Ex1_Cut_Photo_Small.png", 582, 307)
    yield "15_frame", s


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compose_preview.py ASSET_DIR OUT_DIR")
    assets, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name, shot in steps(assets):
        shot.save(os.path.join(out, name + ".png"))
    print(f"previews in {out}")


if __name__ == "__main__":
    main()
