#!/usr/bin/env python3
"""Writes the showpiece's SVG sources next to this file. Sizes and tip points: README.md here.

Every picture lives in the activity layer, which is squeezed to 0.78 horizontally, so each is drawn in
the frame as seen (x * 0.78) inside a group stretched back by 1/0.78."""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
import sys

sys.path.insert(0, os.path.dirname(HERE))
from glue_gun import glue_gun_parts  # noqa: E402  one gun for every craft
SQUEEZE = 0.78
OUT = "#5B3A29"
CARD, CARD_DARK, CARD_IN = "#D9A066", "#B07A45", "#9C6B3F"
PAINT, PAINT_DARK = "#2EC4B6", "#22A096"
DECO, DECO_DARK = "#FF8FB1", "#E5739A"
DUCT, DUCT_DARK = "#C9D3DC", "#8896A3"
HL = 'fill="#FFFFFF" opacity="0.45" stroke="none"'


def svg(name, width, height, body, comment):
    seen = width * SQUEEZE
    text = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n'
        f"  <!-- {comment} Seen {seen:.0f} x {height}: drawn 1.282 times wider. -->\n"
        f'  <g transform="scale({1 / SQUEEZE:.5f} 1)" stroke="{OUT}" stroke-linejoin="round" '
        f'stroke-linecap="round">\n{body}  </g>\n</svg>\n'
    )
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def seen(x):
    return x * SQUEEZE


# --- the tube seen from the side: a cylinder lying along x, its left openings in view ---

def segment(a, b, cy, ry, rx, fill, dark, sw, opening=True):
    """A piece of tube from seen x a to b (end centres), centre height cy."""
    top, bot = cy - ry, cy + ry
    side = (f'M {a:.1f} {top:.1f} L {b:.1f} {top:.1f} A {rx} {ry} 0 0 1 {b:.1f} {bot:.1f} '
            f'L {a:.1f} {bot:.1f} A {rx} {ry} 0 0 1 {a:.1f} {top:.1f} Z')
    s = f'    <path d="{side}" fill="{fill}" stroke-width="{sw}"/>\n'
    s += (f'    <path d="M {a:.1f} {bot - ry * 0.32:.1f} L {b + rx * 0.7:.1f} {bot - ry * 0.32:.1f} '
          f'A {rx} {ry} 0 0 1 {b:.1f} {bot - sw / 2:.1f} L {a:.1f} {bot - sw / 2:.1f} Z" '
          f'fill="{dark}" stroke="none"/>\n')
    s += (f'    <rect x="{a + rx:.1f}" y="{top + ry * 0.18:.1f}" width="{max(b - a - rx, 4):.1f}" '
          f'height="{ry * 0.16:.1f}" rx="{ry * 0.08:.1f}" {HL}/>\n')
    s += f'    <path d="{side}" fill="none" stroke-width="{sw}"/>\n'
    if opening:
        s += f'    <ellipse cx="{a:.1f}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" stroke-width="{sw}"/>\n'
        s += (f'    <ellipse cx="{a + 1:.1f}" cy="{cy}" rx="{rx * 0.62:.1f}" ry="{ry - 6}" '
              f'fill="{CARD_IN}" stroke-width="{sw * 0.6:.1f}"/>\n')
    return s


TUBE_LEFT = 120            # layer x of the tube picture's left edge (the picture is centred on 500)
TUBE_W, TUBE_H = 760, 126
TUBE_RY, TUBE_RX = 59, 11
TUBE_START, TUBE_END = 140, 775  # layer x of the tube's two ends
LINES = [223, 314, 407, 500, 590, 683]


def tube_x(layer_x):
    return seen(layer_x - TUBE_LEFT)


def tube_picture(name, pieces, comment):
    body = "".join(segment(tube_x(a), tube_x(b), TUBE_H / 2, TUBE_RY, TUBE_RX, CARD, CARD_DARK, 6)
                   for a, b in pieces)
    svg(name, TUBE_W, TUBE_H, body, comment)


# --- a roll seen from the side (a ring cut from the tube) ---

RING_W, RING_H, RING_LEN = 128, 126, 92


def ring_side(fill, dark, extra=""):
    half = seen(RING_LEN) / 2
    cx = seen(RING_W) / 2
    return segment(cx - half, cx + half, RING_H / 2, TUBE_RY, TUBE_RX, fill, dark, 4) + extra


def deco_bands(count):
    """Decorative tape wound round the roll: slanted pink bands with white dots."""
    half, cx, cy = seen(RING_LEN) / 2, seen(RING_W) / 2, RING_H / 2
    s = ""
    for k in range(count):
        x = cx - half + 14 + k * 18
        s += (f'    <path d="M {x:.1f} {cy - TUBE_RY + 2:.1f} l 9 0 l -6 {2 * TUBE_RY - 4} l -9 0 Z" '
              f'fill="{DECO}" stroke-width="2.5"/>\n')
        for t in (0.25, 0.5, 0.75):
            s += (f'    <circle cx="{x + 4.5 - 6 * t:.1f}" cy="{cy - TUBE_RY + 2 + t * (2 * TUBE_RY - 4):.1f}" '
                  f'r="1.8" fill="#FFFFFF" stroke="none"/>\n')
    return s


def duct_band():
    half, cx, cy = seen(RING_LEN) / 2, seen(RING_W) / 2, RING_H / 2
    x = cx - half + 3
    return (f'    <rect x="{x:.1f}" y="{cy - TUBE_RY + 1:.1f}" width="9" height="{2 * TUBE_RY - 2}" '
            f'fill="{DUCT}" stroke-width="2.5"/>\n')


# --- a roll seen end on, for the honeycomb ---

ROLL_RX, ROLL_RY, ROLL_IN = 56, 56, 48


def circle_path(cx, cy, r, dy=0.0, ry=None):
    ry = r if ry is None else ry
    y = cy + dy
    return (f"M {cx - r:.1f} {y:.1f} A {r} {ry} 0 1 1 {cx + r:.1f} {y:.1f} "
            f"A {r} {ry} 0 1 1 {cx - r:.1f} {y:.1f} Z ")


def roll_end(cx, cy):
    rim = circle_path(cx, cy, ROLL_RX) + circle_path(cx, cy, ROLL_IN)
    s = f'    <path d="{rim}" fill="{PAINT}" fill-rule="evenodd" stroke-width="4"/>\n'
    s += (f'    <path d="M {cx - ROLL_RX + 5:.1f} {cy + 18:.1f} A {ROLL_RX - 5} {ROLL_RX - 5} 0 0 0 '
          f'{cx + ROLL_RX - 5:.1f} {cy + 18:.1f}" fill="none" stroke="{PAINT_DARK}" stroke-width="6" '
          f'stroke-linecap="butt"/>\n')
    for k in range(8):
        ang = math.radians(22.5 + k * 45)
        r = (ROLL_RX + ROLL_IN) / 2
        s += (f'    <circle cx="{cx + r * math.cos(ang):.1f}" cy="{cy + r * math.sin(ang):.1f}" r="3.2" '
              f'fill="{DECO}" stroke="none"/>\n')
    # The inner wall shows as a crescent at the top; the table shows through the rest of the hole.
    wall = circle_path(cx, cy, ROLL_IN) + circle_path(cx, cy, ROLL_IN - 6, dy=6, ry=ROLL_IN - 6)
    s += f'    <path d="{wall}" fill="{CARD_IN}" fill-rule="evenodd" stroke-width="3"/>\n'
    s += f'    <path d="{rim}" fill="none" stroke-width="4"/>\n'
    s += (f'    <path d="M {cx - 42:.1f} {cy - 28:.1f} A 52 52 0 0 1 {cx - 10:.1f} {cy - 52:.1f}" fill="none" '
          f'stroke="#FFFFFF" stroke-width="4" opacity="0.45"/>\n')
    return s


STAGE_W, STAGE_H = 424, 352
STAGE_CENTRE = (501, 309)
# Roll centres in the honeycomb (layer units), in the order the rolls are set: the toys' blobs lie 48
# below them, on each roll's inner bottom, where the toys stand.
HONEYCOMB = [(424, 190), (561, 191), (365, 304), (495, 302), (633, 305), (410, 422), (551, 419)]


def stage(k):
    left = STAGE_CENTRE[0] - STAGE_W / 2
    top = STAGE_CENTRE[1] + STAGE_H / 2
    body = "".join(roll_end(seen(x - left), top - y) for x, y in HONEYCOMB[:k])
    svg(f"final_roll_{k}.svg", STAGE_W, STAGE_H, body, f"The showpiece with {k} of its 7 rolls in place.")


# --- line pictures ---

LINE_W, LINE_H = 24, 110


def guide_line(name, colour, dashed, comment):
    cx = seen(LINE_W) / 2
    d = f"M {cx + 3.9:.1f} 4 L {cx - 3.9:.1f} {LINE_H - 4}"
    if dashed:
        body = (f'    <path d="{d}" fill="none" stroke="{OUT}" stroke-width="7" stroke-dasharray="0.1 11"/>\n'
                f'    <path d="{d}" fill="none" stroke="{colour}" stroke-width="4.5" stroke-dasharray="0.1 11"/>\n')
    else:
        body = f'    <path d="{d}" fill="none" stroke="{colour}" stroke-width="4.5"/>\n'
    svg(name, LINE_W, LINE_H, body, comment)


def main():
    tube_picture("tube_main.svg", [(TUBE_START, TUBE_END)],
                 "The tissue-paper tube on the table, centred on (500, 317); its ends at x 140 and 775.")
    for k in range(1, 7):
        pieces = [(TUBE_START, LINES[0])]
        if k < 6:
            pieces.append((LINES[k], TUBE_END))
        tube_picture(f"moving_cut_{k}.svg", pieces,
                     f"The tube after {k} ring(s) cut away to the right of the first line.")
    svg("cut_part.svg", RING_W, RING_H, ring_side(CARD, CARD_DARK), "One ring cut from the tube.")
    svg("favicol_roll.svg", RING_W, RING_H, ring_side(PAINT, PAINT_DARK), "The last ring, painted.")
    for k in range(1, 5):
        extra = duct_band() + deco_bands(k)
        svg(f"tap_ani_{k}.svg", RING_W, RING_H, ring_side(PAINT, PAINT_DARK, extra),
            f"The painted ring in duct tape, wound with {k} band(s) of decorative tape.")
    guide_line("cut_line_white.svg", "#FFFFFF", True, "The dotted ring line to mark.")
    guide_line("cut_line.svg", "#222222", False, "The ring line marked in black.")
    svg("moving_roll.svg", 150, 118, roll_end(seen(150) / 2, 59), "A taped roll seen end on.")
    for k in range(1, 8):
        stage(k)


if __name__ == "__main__":
    main()


# --- tools and panel items (tip points from the centre, layer units: README.md) ---

def along(tip, angle, parts):
    return f'    <g transform="translate({tip[0]:.1f} {tip[1]:.1f}) rotate({angle:.1f})">\n{parts}    </g>\n'


def marker():
    parts = (
        '      <path d="M 0 0 L 18 -8 L 18 8 Z" fill="#222222" stroke-width="3"/>\n'
        '      <rect x="16" y="-11" width="88" height="22" rx="8" fill="#2B4C7E" stroke-width="4"/>\n'
        '      <rect x="40" y="-11" width="34" height="22" fill="#FFFFFF" stroke-width="3"/>\n'
        '      <rect x="50" y="-5" width="14" height="10" rx="3" fill="#222222" stroke="none"/>\n'
        '      <rect x="98" y="-13" width="44" height="26" rx="10" fill="#222222" stroke-width="4"/>\n'
        f'      <rect x="24" y="-7" width="70" height="4" rx="2" {HL}/>\n')
    svg("marker.svg", 140, 150, along((11.7, 130), -52.7, parts),
        "Black marker; its nib at (-55, -55) from the centre (layer units, y up).")


def brush():
    parts = (
        '      <path d="M 0 0 C 8 -7 30 -14 46 -13 L 46 13 C 30 14 8 7 0 0 Z" fill="#8B5A2B" stroke-width="3"/>\n'
        f'      <path d="M 0 0 C 5 -5 12 -9 16 -10 L 16 10 C 12 9 5 5 0 0 Z" fill="{PAINT}" stroke-width="3"/>\n'
        '      <rect x="44" y="-13" width="28" height="26" rx="5" fill="#C9D3DC" stroke-width="4"/>\n'
        '      <path d="M 70 -8 L 205 -6 A 6 6 0 0 1 205 6 L 70 8 Z" fill="#FF5964" stroke-width="4"/>\n'
        f'      <rect x="78" y="-4" width="110" height="3" rx="1.5" {HL}/>\n')
    svg("brush.svg", 170, 220, along((7.8, 210), -59.4, parts),
        "Paint brush; the tip of its bristles at (-75, -100) from the centre.")


def scissors(open_deg):
    def half(sign):
        blade = (f'        <path d="M -4 {-5 * sign} L 66 0 L 2 {7 * sign} Z" fill="#C9D3DC" stroke-width="3"/>\n')
        handle = (f'        <path d="M -2 0 L -30 {13 * sign}" fill="none" stroke-width="9"/>\n'
                  f'        <path d="M -2 0 L -30 {13 * sign}" fill="none" stroke="#FF5964" stroke-width="5"/>\n'
                  f'        <ellipse cx="-42" cy="{17 * sign}" rx="14" ry="11" fill="none" stroke-width="10"/>\n'
                  f'        <ellipse cx="-42" cy="{17 * sign}" rx="14" ry="11" fill="none" stroke="#FF5964" '
                  f'stroke-width="6"/>\n')
        return f'      <g transform="rotate({open_deg * sign})">\n{handle}{blade}      </g>\n'
    parts = half(1) + half(-1) + '      <circle cx="0" cy="0" r="4" fill="#8896A3" stroke-width="2.5"/>\n'
    name = "scissors_open.svg" if open_deg else "scissors_closed.svg"
    svg(name, 160, 180, along((55, 72), -127.2, parts),
        "Scissors; the point of the blades at (-60, +70) from the centre, open or closed.")


def glue_gun():
    s = 0.75
    parts = glue_gun_parts(s)
    body = f'    <g transform="translate(15.6 135.0) rotate(-34.5) scale({s})">\n{parts}    </g>\n'
    svg("glue_gun.svg", 240, 150, body, "Hot-glue gun; its nozzle at (-100, -60) from the centre.")


def tape_roll(name, w, h, face, dark, dots, comment):
    cx, cy, r = seen(w) / 2, h / 2, min(seen(w), h) / 2 - 5
    body = (f'    <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{face}" stroke-width="4"/>\n'
            f'    <path d="M {cx - r + 5:.1f} {cy + 12:.1f} A {r - 5:.1f} {r - 5:.1f} 0 0 0 {cx + r - 5:.1f} '
            f'{cy + 12:.1f}" fill="none" stroke="{dark}" stroke-width="6"/>\n'
            f'    <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.62:.1f}" fill="none" stroke="{dark}" stroke-width="2"/>\n'
            f'    <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.45:.1f}" fill="{CARD}" stroke-width="3"/>\n'
            f'    <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.3:.1f}" fill="#FFF6E5" stroke-width="3"/>\n'
            f'    <path d="M {cx - r * 0.7:.1f} {cy - r * 0.45:.1f} A {r * 0.85:.1f} {r * 0.85:.1f} 0 0 1 '
            f'{cx - r * 0.1:.1f} {cy - r * 0.85:.1f}" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.45"/>\n')
    if dots:
        for k in range(10):
            a = math.radians(k * 36 + 10)
            rr = r * (0.82 if k % 2 else 0.72)
            body += (f'    <circle cx="{cx + rr * math.cos(a):.1f}" cy="{cy + rr * math.sin(a):.1f}" r="2.6" '
                     f'fill="#FFFFFF" stroke="none"/>\n')
    svg(name, w, h, body, comment)


def tube_icon():
    body = segment(10, 104, 40, 33, 7, CARD, CARD_DARK, 4)
    svg("tube_icon.svg", 150, 80, body, "The tissue-paper tube waiting in the panel.")


TOY_W, TOY_H = 70, 74


def toy(k):
    cx = seen(TOY_W) / 2
    b = TOY_H - 3  # the toy stands on its bottom centre
    shapes = {
        1: (f'    <ellipse cx="{cx}" cy="{b - 17}" rx="17" ry="17" fill="#C68B59" stroke-width="3"/>\n'
            f'    <circle cx="{cx - 13}" cy="{b - 48}" r="7" fill="#C68B59" stroke-width="3"/>\n'
            f'    <circle cx="{cx + 13}" cy="{b - 48}" r="7" fill="#C68B59" stroke-width="3"/>\n'
            f'    <circle cx="{cx}" cy="{b - 40}" r="15" fill="#C68B59" stroke-width="3"/>\n'
            f'    <ellipse cx="{cx}" cy="{b - 35}" rx="7" ry="5" fill="#E0B07D" stroke-width="2"/>\n'
            f'    <circle cx="{cx}" cy="{b - 37}" r="2" fill="{OUT}" stroke="none"/>\n'
            f'    <circle cx="{cx - 6}" cy="{b - 44}" r="2" fill="{OUT}" stroke="none"/>\n'
            f'    <circle cx="{cx + 6}" cy="{b - 44}" r="2" fill="{OUT}" stroke="none"/>\n'
            f'    <ellipse cx="{cx}" cy="{b - 15}" rx="9" ry="9" fill="#E0B07D" stroke-width="2"/>\n'),
        2: (f'    <path d="M {cx - 22} {b - 22} C {cx - 22} {b + 2} {cx + 24} {b + 2} {cx + 24} {b - 18} '
            f'C {cx + 14} {b - 14} {cx + 8} {b - 22} {cx - 22} {b - 22} Z" fill="#FFD23F" stroke-width="3"/>\n'
            f'    <circle cx="{cx - 8}" cy="{b - 37}" r="14" fill="#FFD23F" stroke-width="3"/>\n'
            f'    <path d="M {cx - 22} {b - 38} L {cx - 32} {b - 34} L {cx - 21} {b - 31} Z" fill="#FF9F1C" '
            f'stroke-width="2.5"/>\n'
            f'    <circle cx="{cx - 11}" cy="{b - 41}" r="2.2" fill="{OUT}" stroke="none"/>\n'
            f'    <path d="M {cx + 2} {b - 14} C {cx + 8} {b - 8} {cx + 14} {b - 10} {cx + 16} {b - 14}" '
            f'fill="none" stroke-width="2.5"/>\n'),
        3: f'    <path d="{star_path(cx, b - 30, 28, 12)}" fill="#FFD23F" stroke-width="3"/>\n'
           f'    <circle cx="{cx - 6}" cy="{b - 33}" r="2.2" fill="{OUT}" stroke="none"/>\n'
           f'    <circle cx="{cx + 6}" cy="{b - 33}" r="2.2" fill="{OUT}" stroke="none"/>\n'
           f'    <path d="M {cx - 5} {b - 26} Q {cx} {b - 21} {cx + 5} {b - 26}" fill="none" stroke-width="2.5"/>\n',
        4: (f'    <circle cx="{cx}" cy="{b - 24}" r="24" fill="#FFFFFF" stroke-width="3"/>\n'
            f'    <path d="M {cx} {b - 48} C {cx - 14} {b - 40} {cx - 14} {b - 8} {cx} {b} C {cx - 30} {b - 4} '
            f'{cx - 30} {b - 44} {cx} {b - 48} Z" fill="#FF5964" stroke-width="2.5"/>\n'
            f'    <path d="M {cx} {b - 48} C {cx + 14} {b - 40} {cx + 14} {b - 8} {cx} {b} C {cx + 30} {b - 4} '
            f'{cx + 30} {b - 44} {cx} {b - 48} Z" fill="#3FB6E8" stroke-width="2.5"/>\n'
            f'    <circle cx="{cx}" cy="{b - 24}" r="24" fill="none" stroke-width="3"/>\n'
            f'    <ellipse cx="{cx - 10}" cy="{b - 36}" rx="5" ry="3" {HL}/>\n'),
        5: (f'    <path d="M {cx - 20} {b - 30} L {cx - 18} {b - 52} L {cx - 6} {b - 42} L {cx + 6} {b - 42} '
            f'L {cx + 18} {b - 52} L {cx + 20} {b - 30} Z" fill="#FF9F1C" stroke-width="3"/>\n'
            f'    <ellipse cx="{cx}" cy="{b - 12}" rx="16" ry="12" fill="#FF9F1C" stroke-width="3"/>\n'
            f'    <circle cx="{cx}" cy="{b - 32}" r="18" fill="#FF9F1C" stroke-width="3"/>\n'
            f'    <circle cx="{cx - 7}" cy="{b - 35}" r="2.4" fill="{OUT}" stroke="none"/>\n'
            f'    <circle cx="{cx + 7}" cy="{b - 35}" r="2.4" fill="{OUT}" stroke="none"/>\n'
            f'    <path d="M {cx - 3} {b - 29} L {cx + 3} {b - 29} L {cx} {b - 26} Z" fill="#FF8FB1" stroke-width="2"/>\n'),
        6: (f'    <path d="M {cx} {b} L {cx} {b - 26}" fill="none" stroke="#4FB33A" stroke-width="5"/>\n'
            f'    <ellipse cx="{cx + 8}" cy="{b - 10}" rx="8" ry="4" fill="#7ED957" stroke-width="2.5"/>\n'
            + "".join(f'    <circle cx="{cx + 13 * math.cos(math.radians(a)):.1f}" '
                      f'cy="{b - 44 + 13 * math.sin(math.radians(a)):.1f}" r="9" fill="#FF8FB1" stroke-width="3"/>\n'
                      for a in range(0, 360, 60))
            + f'    <circle cx="{cx}" cy="{b - 44}" r="8" fill="#FFD23F" stroke-width="3"/>\n'),
        7: (f'    <path d="M {cx - 16} {b} L {cx - 10} {b - 16} L {cx + 10} {b - 16} L {cx + 16} {b} Z" '
            f'fill="#FF5964" stroke-width="3"/>\n'
            f'    <path d="M {cx - 11} {b - 8} C {cx - 13} {b - 40} {cx - 6} {b - 58} {cx} {b - 66} '
            f'C {cx + 6} {b - 58} {cx + 13} {b - 40} {cx + 11} {b - 8} Z" fill="#FFFFFF" stroke-width="3"/>\n'
            f'    <circle cx="{cx}" cy="{b - 38}" r="6" fill="#3FB6E8" stroke-width="2.5"/>\n'
            f'    <path d="M {cx - 7} {b - 56} L {cx + 7} {b - 56}" fill="none" stroke="#FF5964" stroke-width="3"/>\n'),
    }
    svg(f"toy_{k}.svg", TOY_W, TOY_H, shapes[k], f"Toy {k}; it stands on its bottom centre.")


def star_path(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 36)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M " + " L ".join(pts) + " Z"


def duct_strip():
    # Its box is centred on (453, 254): the strip runs down the painted ring's left side (ring bottom
    # at 46 px) and its loose end hangs onto the table.
    body = (f'    <path d="M 37 1 L 49 1 L 49 46 C 46 66 34 84 22 97 L 16 92 L 11 96 L 7 90 C 20 76 34 62 37 46 Z" '
            f'fill="{DUCT}" stroke-width="3"/>\n'
            f'    <path d="M 45 4 L 45 46 C 42 62 32 78 20 90" fill="none" stroke="{DUCT_DARK}" stroke-width="3"/>\n'
            f'    <path d="M 39 6 L 39 40" fill="none" stroke="#FFFFFF" stroke-width="2.5" opacity="0.45"/>\n')
    svg("duct_strip.svg", 80, 100, body, "A strip of duct tape stuck on the roll.")


def tools():
    duct_strip()
    marker()
    brush()
    scissors(0)
    scissors(12)
    glue_gun()
    tape_roll("duct_tape.svg", 120, 96, DUCT, DUCT_DARK, False, "A roll of duct tape.")
    tape_roll("deco_tape.svg", 110, 86, DECO, DECO_DARK, True, "A roll of decorative tape.")
    tube_icon()
    for k in range(1, 8):
        toy(k)


if __name__ == "__main__":
    tools()
