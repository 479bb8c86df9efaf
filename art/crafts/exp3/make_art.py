#!/usr/bin/env python3
"""Writes the soccer ground's SVG sources next to this file.

Every picture is drawn in the activity layer's own units (one pixel a unit). The layer is seen squeezed
to 0.78 horizontally, so round things are drawn 1.282 times wider than tall. The field lines are made
from one description (LINES) so that the pencil line on each paper strip, the cut piece, its place on
the field, the outline of the places and the finished field all agree with the strip's cut line.

Run it after changing a number here: python3 art/crafts/exp3/make_art.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
import sys

sys.path.insert(0, os.path.dirname(HERE))
from glue_gun import glue_gun_parts  # noqa: E402  one gun for every craft
W = 1.282  # horizontal stretch against the layer's squeeze

OUTLINE = "#5B3A29"
CARD = "#D9A066"
CARD_DARK = "#B07A45"
CARD_DEEP = "#9C6B3F"
GRASS = "#7ED957"
GRASS_DARK = "#4FB33A"
PAPER = "#FFF6E5"
METAL = "#C9D3DC"
METAL_DARK = "#8896A3"
RED = "#FF5964"
YELLOW = "#FFD23F"
ORANGE = "#FF9F1C"
TEAL = "#2EC4B6"
WHITE = "#FFFFFF"
CARD_EDGE = "#D5DCE3"  # the shaded underside of white card

# --- geometry (layer units, y up) ---

BOX_CENTRE = (526, 267)
BOX_W, BOX_H = 760, 380
OUTER = (160, 85, 892, 450)  # the box's outer edge: left, bottom, right, top
FLOOR = (190, 120, 862, 415)  # the tray's floor inside the walls
TAPE_SPOTS = [(523, 424), (523, 115)]
GLUE_DOTS = [(251, 328), (251, 197), (786, 328), (790, 197)]
GOAL_SPOTS = [(243, 268), (783, 262)]
STRIP_SPOTS = [(258, 402), (377, 402), (549, 402), (716, 402), (833, 402)]
STRIP_WIDTHS = [110, 110, 180, 100, 110]
STRIP_H = 280
SLOT_SPOTS = [(231, 269), (343, 267), (515, 271), (680, 268), (798, 269)]
ROLL_CENTRE = (515, 268)
ROLL_W, ROLL_H = 694, 296
SHADOW_CENTRE = (515, 267)
SHADOW_W, SHADOW_H = 660, 270
BAND = 10  # width of a white field line


def rounded_rect(x0, y0, x1, y1, r, n=6):
    pts = []
    corners = [(x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180), (x1 - r, y0 + r, 270)]
    for cx, cy, start in corners:
        for i in range(n + 1):
            a = math.radians(start + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    pts.append(pts[0])
    return pts


def arc(cx, cy, rx, ry, a0, a1, n=32):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# Each strip's field line as polylines through its six checkpoints (see crafts/Exp_3Layout.h).
LINES = [
    [rounded_rect(218, 329, 263, 478, 14)],
    [[(358, 280), (358, 521)], arc(358, 405.5, 56, 70, -90, 90)],
    [[(552, 284), (552, 528)], arc(553, 405, 69, 72, 0, 360, 48)],
    [[(740, 295), (740, 513)], arc(740, 400, 58, 68, 90, 270)],
    [rounded_rect(838, 330, 873, 475, 12)],
]


def bbox(lines, pad):
    xs = [p[0] for line in lines for p in line]
    ys = [p[1] for line in lines for p in line]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


PIECE_PAD = BAND / 2 + 5
PIECES = []
for lines in LINES:
    x0, y0, x1, y1 = bbox(lines, PIECE_PAD)
    PIECES.append(((x0 + x1) / 2, (y0 + y1) / 2, math.ceil(x1 - x0), math.ceil(y1 - y0)))


def frame(centre, w, h):
    """Maps a layer point to the pixels of a picture of size w × h centred on `centre`."""
    cx, cy = centre
    return lambda p: (p[0] - cx + w / 2, cy + h / 2 - p[1])


def on_slot(k, scale=0.9):
    """A point of strip k's line as it lies on the field in slot k."""
    px, py, _, _ = PIECES[k]
    sx, sy = SLOT_SPOTS[k]
    return lambda p: (sx + scale * (p[0] - px), sy + scale * (p[1] - py))


def path(points, to_px, closed=False):
    pts = [to_px(p) for p in points]
    d = "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    return d + (" Z" if closed else "")


def svg(name, w, h, body, note):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"  <!-- {note} -->\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name), "w") as out:
        out.write(text)


def g(content, extra=""):
    return (f'  <g stroke="{OUTLINE}" stroke-linejoin="round" stroke-linecap="round" {extra}>\n'
            f"{content}\n  </g>")


def lines_svg(k, to_px, width, colour=WHITE, edge=2.0):
    out = []
    for line in LINES[k]:
        d = path(line, to_px)
        out.append(f'    <path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 2 * edge:.1f}"/>')
    for line in LINES[k]:
        d = path(line, to_px)
        out.append(f'    <path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:.1f}"/>')
    return "\n".join(out)


def cut_piece_svg(k, to_px):
    """A field line cut out of white card: outlined, shaded underneath, lying on a soft shadow. It fills
    the piece's padding, so the card reads as a strip on the pale shelf."""
    width, edge = BAND + 1, 3
    out = []
    for line in LINES[k]:
        d = path(line, to_px)
        out.append(f'    <path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 2 * edge:.1f}" '
                   f'opacity="0.3" transform="translate(1.5 2)"/>')
    for line in LINES[k]:
        d = path(line, to_px)
        out.append(f'    <path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 2 * edge:.1f}"/>')
    for line in LINES[k]:
        d = path(line, to_px)
        out.append(f'    <path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{width:.1f}"/>')
        out.append(f'    <path d="{d}" fill="none" stroke="{CARD_EDGE}" stroke-width="3" transform="translate(0.8 2.4)" '
                   f'opacity="0.8"/>')
    return "\n".join(out)


# --- the box ---

def box_body(stage):
    to_px = frame(BOX_CENTRE, BOX_W, BOX_H)
    ox0, oy0 = to_px((OUTER[0], OUTER[3]))
    ox1, oy1 = to_px((OUTER[2], OUTER[1]))
    fx0, fy0 = to_px((FLOOR[0], FLOOR[3]))
    fx1, fy1 = to_px((FLOOR[2], FLOOR[1]))
    parts = [f'    <ellipse cx="{BOX_W / 2}" cy="{oy1 + 2}" rx="{(ox1 - ox0) / 2}" ry="8" fill="{OUTLINE}" '
             f'opacity="0.2" stroke="none"/>']
    if stage == "closed":
        parts += [
            f'    <rect x="{ox0}" y="{oy0}" width="{ox1 - ox0}" height="{oy1 - oy0}" rx="18" fill="{CARD}" '
            f'stroke-width="6"/>',
            f'    <rect x="{ox0 + 14}" y="{oy0 + 14}" width="{ox1 - ox0 - 28}" height="{oy1 - oy0 - 28}" rx="12" '
            f'fill="none" stroke="{CARD_DARK}" stroke-width="4"/>',
            f'    <path d="M {ox0 + 10} {oy1 - 14} L {ox1 - 10} {oy1 - 14}" stroke="{CARD_DEEP}" stroke-width="5"/>',
            f'    <path d="M {ox1 - 12} {oy0 + 30} L {ox1 - 12} {oy1 - 30}" stroke="{CARD_DARK}" stroke-width="8" '
            f'opacity="0.7"/>',
            f'    <path d="M {ox0 + 30} {oy0 + 24} L {ox0 + 260} {oy0 + 24}" stroke="{WHITE}" stroke-width="8" '
            f'opacity="0.45"/>',
            pizza_logo(170, 185, 70),
            pizza_logo(590, 185, 70),
        ]
        return "\n".join(parts)
    parts += [
        f'    <rect x="{ox0}" y="{oy0}" width="{ox1 - ox0}" height="{oy1 - oy0}" rx="18" fill="{CARD}" '
        f'stroke-width="6"/>',
        f'    <rect x="{fx0}" y="{fy0}" width="{fx1 - fx0}" height="{fy1 - fy0}" rx="8" fill="{CARD_DARK}" '
        f'stroke-width="4"/>',
        f'    <path d="M {fx0 + 6} {fy0 + 8} L {fx1 - 6} {fy0 + 8}" stroke="{CARD_DEEP}" stroke-width="8" '
        f'opacity="0.6"/>',
        f'    <path d="M {ox0 + 26} {oy0 + 14} L {ox0 + 220} {oy0 + 14}" stroke="{WHITE}" stroke-width="7" '
        f'opacity="0.45"/>',
    ]
    if stage != "open":
        for spot in TAPE_SPOTS:
            x, y = to_px(spot)
            parts.append(tape_piece(x, y))
    if stage in ("green", "lines", "goal1", "goals"):
        parts.append(green_sheet(frame(BOX_CENTRE, BOX_W, BOX_H), 1.0))
    if stage in ("lines", "goal1", "goals"):
        for k in range(5):
            to_box = lambda p, k=k: to_px(on_slot(k)(p))
            parts.append(lines_svg(k, to_box, BAND * 0.9, edge=1.5))
    if stage in ("goal1", "goals"):
        parts.append(goal_from_above(to_px, 0))
    if stage == "goals":
        parts.append(goal_from_above(to_px, 1))
    return "\n".join(parts)


def pizza_logo(x, y, r):
    return (f'    <ellipse cx="{x}" cy="{y}" rx="{r * W}" ry="{r}" fill="{YELLOW}" stroke-width="4"/>\n'
            f'    <ellipse cx="{x}" cy="{y}" rx="{(r - 10) * W}" ry="{r - 10}" fill="{ORANGE}" stroke="none"/>\n'
            + "\n".join(f'    <ellipse cx="{x + dx * W}" cy="{y + dy}" rx="{10 * W}" ry="10" fill="{RED}" '
                        f'stroke-width="3"/>' for dx, dy in [(-28, -20), (22, -26), (0, 8), (-30, 28), (28, 24)]))


def tape_piece(x, y, w=64, h=56):
    return (f'    <path d="M {x - w / 2} {y - h / 2} L {x + w / 2} {y - h / 2} L {x + w / 2 - 4} {y - h / 2 + 8} '
            f'L {x + w / 2} {y - h / 2 + 16} L {x + w / 2} {y + h / 2} L {x - w / 2} {y + h / 2} '
            f'L {x - w / 2 + 4} {y + h / 2 - 8} L {x - w / 2} {y + h / 2 - 16} Z" fill="{METAL}" stroke-width="3" '
            f'opacity="0.95"/>\n'
            f'    <path d="M {x - w / 2 + 8} {y - h / 2 + 6} L {x - w / 2 + 8} {y + h / 2 - 6}" stroke="{WHITE}" '
            f'stroke-width="5" opacity="0.45"/>\n'
            f'    <path d="M {x + w / 2 - 10} {y - h / 2 + 20} L {x + w / 2 - 10} {y + h / 2 - 4}" stroke="{METAL_DARK}" '
            f'stroke-width="4"/>')


def green_sheet(to_px, share):
    x0, y0 = to_px((FLOOR[0], FLOOR[3]))
    x1, y1 = to_px((FLOOR[2], FLOOR[1]))
    right = x0 + (x1 - x0) * share
    stripes = []
    band = (x1 - x0) / 8
    for i in range(0, 8, 2):
        sx = x0 + i * band
        if sx >= right:
            break
        stripes.append(f'    <rect x="{sx:.1f}" y="{y0 + 3}" width="{min(band, right - sx):.1f}" height="{y1 - y0 - 6}" '
                       f'fill="{GRASS_DARK}" opacity="0.35" stroke="none"/>')
    return (f'    <rect x="{x0 + 3}" y="{y0 + 3}" width="{right - x0 - 6:.1f}" height="{y1 - y0 - 6}" rx="6" '
            f'fill="{GRASS}" stroke-width="3"/>\n' + "\n".join(stripes))


def goal_from_above(to_px, k):
    """The straw goal glued at its two feet (the glue dots), its net towards the edge of the box."""
    feet = [to_px(GLUE_DOTS[2 * k]), to_px(GLUE_DOTS[2 * k + 1])]
    back = -46 if k == 0 else 46
    (ax, ay), (bx, by) = feet
    net = (f'    <path d="M {ax} {ay} L {ax + back} {ay + 10} L {bx + back} {by - 10} L {bx} {by} Z" fill="{WHITE}" '
           f'opacity="0.5" stroke="none"/>')
    mesh = "\n".join(
        f'    <path d="M {ax + back * t:.1f} {ay + 10 * t:.1f} L {bx + back * t:.1f} {by - 10 * t:.1f}" stroke="{WHITE}" '
        f'stroke-width="2"/>' for t in (0.33, 0.66, 1.0))
    bar = path([(ax, ay), (ax + back, ay + 10), (bx + back, by - 10), (bx, by)], lambda p: p)
    return (net + "\n" + mesh + "\n" + straw_line(bar) + "\n"
            + "\n".join(f'    <ellipse cx="{x}" cy="{y}" rx="{8 * W}" ry="8" fill="{RED}" stroke-width="3"/>'
                        for x, y in feet))


def straw_line(d, width=12):
    return (f'    <path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 6}"/>\n'
            f'    <path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{width}"/>\n'
            f'    <path d="{d}" fill="none" stroke="{RED}" stroke-width="{width}" stroke-dasharray="9 9" '
            f'stroke-linecap="butt"/>')


BOX_STAGES = {
    "Close-box_big": ("closed", "the closed pizza box seen from above"),
    "Open-Box": ("open", "the opened box: the tray seen from above"),
    "Tape_box": ("tape", "the open box with tape across its back and front walls"),
    "Green_box": ("green", "the taped box lined with green paper"),
    "Maze-box1": ("lines", "the green field with its five white lines"),
    "Maze-Box2": ("goal1", "the field with its left goal glued on"),
    "Maze-Box": ("goals", "the finished soccer ground with both goals"),
}


def write_box():
    for name, (stage, note) in BOX_STAGES.items():
        svg(f"box_{stage}.svg", BOX_W, BOX_H, g(box_body(stage)),
            f"{note}; {BOX_W} x {BOX_H} centred on the box's place (526, 267)")


def write_green_roll():
    for i, share in enumerate([0.12, 0.38, 0.68, 1.0], start=1):
        to_px = frame(ROLL_CENTRE, ROLL_W, ROLL_H)
        svg(f"green_ani_{i}.svg", ROLL_W, ROLL_H, g(green_sheet(to_px, share)),
            f"green paper unrolled over {int(share * 100)} % of the floor, centred on (515, 268)")
    body = (f'    <rect x="6" y="4" width="{60 - 12}" height="{300 - 8}" rx="20" fill="{GRASS}" stroke-width="4"/>\n'
            f'    <rect x="34" y="10" width="12" height="280" rx="6" fill="{GRASS_DARK}" stroke="none"/>\n'
            f'    <rect x="14" y="12" width="8" height="270" rx="4" fill="{WHITE}" opacity="0.45" stroke="none"/>\n'
            f'    <ellipse cx="30" cy="14" rx="{10 * W}" ry="8" fill="{GRASS_DARK}" stroke-width="3"/>')
    svg("moving_roll.svg", 60, 300, g(body), "the green roll lying across the floor as it unrolls")


def write_strips():
    for k in range(5):
        w = STRIP_WIDTHS[k]
        to_px = frame(STRIP_SPOTS[k], w, STRIP_H)
        pencil = "\n".join(
            f'    <path d="{path(line, to_px)}" fill="none" stroke="{METAL_DARK}" stroke-width="3" '
            f'stroke-dasharray="8 6"/>' for line in LINES[k])
        body = (f'    <rect x="3" y="3" width="{w - 6}" height="{STRIP_H - 6}" rx="10" fill="{WHITE}" stroke-width="4"/>\n'
                f'    <path d="M {w - 10} 16 L {w - 10} {STRIP_H - 16}" stroke="#E6E6E6" stroke-width="6"/>\n'
                + pencil)
        svg(f"paper_strip_{k + 1}.svg", w, STRIP_H, g(body),
            f"white paper strip {k + 1} with its field line drawn on, the line through its six checkpoints")
    for k in range(5):
        cx, cy, w, h = PIECES[k]
        to_px = frame((cx, cy), w, h)
        svg(f"join_{k + 1}.svg", w, h, g(cut_piece_svg(k, to_px)),
            f"field line {k + 1} cut out of its strip: a band of white card with its shadow")
    to_px = frame(SHADOW_CENTRE, SHADOW_W, SHADOW_H)
    outlines = []
    for k in range(5):
        for line in LINES[k]:
            d = path(line, lambda p, k=k: to_px(on_slot(k)(p)))
            outlines.append(f'    <path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{BAND * 0.9 + 3}" '
                            f'opacity="0.55" stroke-dasharray="10 8"/>')
    svg("shape_shadow.svg", SHADOW_W, SHADOW_H, g("\n".join(outlines)),
        "where the five field lines go: their places on the field, dashed")


# --- straws and goals (front view) ---

HALF_W, HALF_H = 80, 140
STRAW = 12


def half_straw(w, h, right, dx=0.0, dy=0.0):
    """One bent straw: a post and half the crossbar; `right` mirrors it."""
    x_post = w - 10 if right else 10
    x_end = 4 if right else w - 4
    d = f"M {x_post + dx} {h - 6 + dy} L {x_post + dx} {12 + dy} L {x_end + dx} {12 + dy}"
    return straw_line(d, STRAW)


def write_straws():
    for k in range(1, 5):
        right = k % 2 == 0
        body = half_straw(HALF_W, HALF_H, right)
        svg(f"straw_{k}.svg", HALF_W, HALF_H, g(body), f"bent straw {k}: a goal post and half its crossbar")
        tape = ""
        if not right:
            tape = (f'    <rect x="{HALF_W - 22}" y="2" width="18" height="22" rx="4" fill="{METAL}" '
                    f'stroke-width="3"/>')
        svg(f"joint_straw_{k}.svg", HALF_W, HALF_H, g(body + ("\n" + tape if tape else "")),
            f"straw {k} in its place in the goal frame")
    # Both halves as joined: their centres 43 apart.
    w, h = 130, 150
    dx = (w - (HALF_W + 43)) / 2
    left = half_straw(HALF_W, HALF_H, False, dx, 5)
    rightp = half_straw(HALF_W, HALF_H, True, dx + 43, 5)
    net = "\n".join(f'    <path d="M {dx + 16 + i * 15} 24 L {dx + 16 + i * 15} {h - 8}" stroke="{WHITE}" '
                    f'stroke-width="2" opacity="0.8"/>' for i in range(7))
    net += "\n" + "\n".join(f'    <path d="M {dx + 16} {30 + j * 18} L {dx + 107} {30 + j * 18}" stroke="{WHITE}" '
                            f'stroke-width="2" opacity="0.8"/>' for j in range(7))
    netback = (f'    <rect x="{dx + 14}" y="22" width="95" height="{h - 30}" fill="{METAL}" opacity="0.35" '
               f'stroke="none"/>')
    svg("goal_frame.svg", w, h, g(netback + "\n" + net + "\n" + left + "\n" + rightp),
        "the goal frame joined from two bent straws, with a net")
    shadow = (f'    <path d="M 12 {h - 8} L 12 14 L {w - 12} 14 L {w - 12} {h - 8}" fill="none" stroke="{WHITE}" '
              f'stroke-width="{STRAW + 6}" opacity="0.55" stroke-dasharray="12 9"/>')
    svg("straw_shadow.svg", w, h, g(shadow), "where the two straws of one goal frame go")


# --- panel items ---

def write_panel():
    # closed pizza box, small, in a slight perspective
    body = (f'    <ellipse cx="75" cy="94" rx="68" ry="5" fill="{OUTLINE}" opacity="0.2" stroke="none"/>\n'
            f'    <path d="M 6 52 L 144 52 L 144 80 Q 144 90 134 90 L 16 90 Q 6 90 6 80 Z" fill="{CARD_DARK}" stroke-width="4"/>\n'
            f'    <path d="M 6 52 L 26 8 L 144 8 L 144 52 Z" fill="{CARD}" stroke-width="4"/>\n'
            f'    <ellipse cx="82" cy="30" rx="{16 * W}" ry="14" fill="{YELLOW}" stroke-width="3"/>\n'
            f'    <ellipse cx="82" cy="30" rx="{9 * W}" ry="8" fill="{RED}" stroke="none"/>\n'
            f'    <path d="M 32 14 L 130 14" stroke="{WHITE}" stroke-width="4" opacity="0.45"/>')
    svg("panel_close_box.svg", 150, 100, g(body), "the empty pizza box in the panel")
    # duct tape roll
    body = (f'    <ellipse cx="50" cy="40" rx="{36 * W}" ry="36" fill="{METAL}" stroke-width="4"/>\n'
            f'    <ellipse cx="50" cy="40" rx="{30 * W}" ry="30" fill="none" stroke="{METAL_DARK}" stroke-width="3"/>\n'
            f'    <ellipse cx="50" cy="40" rx="{17 * W}" ry="17" fill="{CARD}" stroke-width="4"/>\n'
            f'    <ellipse cx="50" cy="40" rx="{11 * W}" ry="11" fill="{PAPER}" stroke-width="3"/>\n'
            f'    <path d="M 30 14 Q 40 8 52 8" fill="none" stroke="{WHITE}" stroke-width="5" opacity="0.45"/>')
    svg("panel_tape.svg", 100, 80, g(body), "a roll of silver duct tape")
    # small football
    r = 27
    cx, cy = 38.5, 30
    patches = "\n".join(
        f'    <path d="M {cx + dx * W - 7} {cy + dy - 3} L {cx + dx * W} {cy + dy - 8} L {cx + dx * W + 7} {cy + dy - 3} '
        f'L {cx + dx * W + 4} {cy + dy + 6} L {cx + dx * W - 4} {cy + dy + 6} Z" fill="{OUTLINE}" stroke="none"/>'
        for dx, dy in [(0, 0), (-17, -15), (17, -15), (-19, 12), (19, 12), (0, 22)])
    body = (f'    <ellipse cx="{cx}" cy="{cy}" rx="{r * W}" ry="{r}" fill="{WHITE}" stroke-width="3"/>\n'
            f'    <clipPath id="ball"><ellipse cx="{cx}" cy="{cy}" rx="{r * W}" ry="{r}"/></clipPath>\n'
            f'    <g clip-path="url(#ball)">\n{patches}\n    </g>\n'
            f'    <ellipse cx="{cx}" cy="{cy}" rx="{r * W}" ry="{r}" fill="none" stroke-width="3"/>\n'
            f'    <path d="M {cx - 22} {cy - 12} Q {cx - 14} {cy - 22} {cx - 2} {cy - 24}" fill="none" stroke="{WHITE}" '
            f'stroke-width="4" opacity="0.6"/>')
    svg("ball.svg", 77, 60, g(body), "a small football, round as seen")
    # green paper roll, lying
    body = (f'    <rect x="24" y="14" width="118" height="52" rx="10" fill="{GRASS}" stroke-width="4"/>\n'
            f'    <path d="M 30 56 L 136 56" stroke="{GRASS_DARK}" stroke-width="8" opacity="0.6"/>\n'
            f'    <path d="M 34 22 L 120 22" stroke="{WHITE}" stroke-width="5" opacity="0.45"/>\n'
            f'    <ellipse cx="24" cy="40" rx="{20 * W * 0.6}" ry="26" fill="{GRASS}" stroke-width="4"/>\n'
            f'    <ellipse cx="24" cy="40" rx="{7 * W * 0.6}" ry="9" fill="{GRASS_DARK}" stroke-width="3"/>\n'
            f'    <path d="M 142 40 L 146 70 L 110 74 L 100 66" fill="{GRASS}" stroke-width="3"/>')
    svg("panel_green_paper.svg", 150, 80, g(body), "a roll of green paper")
    # stack of white paper
    body = "\n".join(
        f'    <path d="M {10 + i * 4} {30 - i * 8} L {100 + i * 4} {22 - i * 8} L {112 - i * 2} {72 - i * 8} '
        f'L {20 - i * 2} {80 - i * 8} Z" fill="{WHITE if i % 2 == 0 else PAPER}" stroke-width="4"/>' for i in range(3))
    body = (f'    <ellipse cx="62" cy="84" rx="52" ry="4" fill="{OUTLINE}" opacity="0.2" stroke="none"/>\n' + body)
    svg("panel_white_paper.svg", 120, 90, g(body), "a few sheets of white paper")
    # glue gun pointing down-left; its nozzle tip at (-90, -50) from the centre: pixel (20, 115)
    body = f'    <g transform="translate(20 115) rotate(-35) scale(0.8)">\n{glue_gun_parts(0.8)}    </g>'
    svg("panel_gun.svg", 220, 130, g(body), "a hot-glue gun; its nozzle tip is 90 left of and 50 below the centre")
    # bundle of straws
    straws = "\n".join(straw_line(f"M {14 + i * 20} {84 - i * 2} L {40 + i * 16} {10 + i * 3}", 9) for i in range(4))
    body = (straws + f'\n    <rect x="30" y="46" width="64" height="14" rx="5" fill="{YELLOW}" stroke-width="3"/>')
    svg("panel_straw.svg", 110, 90, g(body), "a bundle of striped drinking straws")


def write_small():
    body = (f'    <ellipse cx="55" cy="45" rx="{38 * W}" ry="38" fill="{RED}" stroke-width="4"/>\n'
            f'    <ellipse cx="55" cy="45" rx="{30 * W}" ry="30" fill="none" stroke="{WHITE}" stroke-width="3" opacity="0.6"/>\n'
            f'    <path d="M 55 70 L 55 30" stroke="{WHITE}" stroke-width="10"/>\n'
            f'    <path d="M 38 40 L 55 20 L 72 40" fill="none" stroke="{WHITE}" stroke-width="10"/>\n'
            f'    <path d="M 28 26 Q 36 14 50 12" fill="none" stroke="{WHITE}" stroke-width="4" opacity="0.45"/>')
    svg("sign.svg", 110, 90, g(body), "a round sign with an arrow: lift the lid")
    for i in (1, 2):
        svg(f"tape_strip_{i}.svg", 70, 60, g(tape_piece(35, 30, 64, 56)),
            "a strip of duct tape across the box's wall")
    body = (f'    <path d="M 6 18 Q 4 6 16 6 Q 24 2 30 8 Q 40 8 38 18 Q 40 28 26 28 L 14 28 Q 4 28 6 18 Z" '
            f'fill="#FFF3A0" opacity="0.9" stroke-width="3"/>\n'
            f'    <ellipse cx="16" cy="12" rx="5" ry="3" fill="{WHITE}" opacity="0.6" stroke="none"/>')
    svg("box_glue.svg", 44, 34, g(body), "a blob of hot glue")


# --- the finished ground away from the table ---
# The completion screen's After_4 (group after_4 of art/completion/crafts.svg) and the level map's
# LS_Maze-Box show the very pitch, goals and ball the child made: they embed box_goals.svg and ball.svg
# as written above, seen as on the table (0.78 wide), the box standing level on a front side.

ART = os.path.dirname(os.path.dirname(HERE))


def svg_body(name):
    with open(os.path.join(HERE, name)) as src:
        text = src.read()
    start = text.index(">\n", text.index("<g ")) + 2
    return text[start:text.rindex("\n  </g>")]


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def finished_ground(x, y, width, depth, ind, ball_id, outline):
    """The table's finished ground, `width` wide at (x, y) in a frame seen unsqueezed."""
    sx = width / BOX_W
    height = width * BOX_H / (BOX_W / W)
    sy = height / BOX_H
    x0, x1, y0, y1 = x + 14 * sx, x + 746 * sx, y + 7 * sy, y + 372 * sy
    r = 18 * sy
    bottom = y1 + depth
    face = (f"M {fmt(x0)} {fmt(y1 - r)} L {fmt(x0)} {fmt(bottom - 4)} Q {fmt(x0)} {fmt(bottom)} {fmt(x0 + 4)} {fmt(bottom)} "
            f"L {fmt(x1 - 4)} {fmt(bottom)} Q {fmt(x1)} {fmt(bottom)} {fmt(x1)} {fmt(bottom - 4)} L {fmt(x1)} {fmt(y1 - r)} Z")
    bw, bh = 77 * sx, 60 * sy
    bx, by = x + 368 * sx - bw / 2, y + 187 * sy - bh / 2
    pitch = "\n".join(line for line in svg_body("box_goals.svg").splitlines() if 'cy="374.0"' not in line)
    ball = svg_body("ball.svg").replace('id="ball"', f'id="{ball_id}"').replace("url(#ball)", f"url(#{ball_id})")
    inner = f'{ind}<g stroke="{OUTLINE}" stroke-linejoin="round" stroke-linecap="round">'
    return "\n".join([
        f'{ind}<ellipse cx="{fmt((x0 + x1) / 2)}" cy="{fmt(bottom + 3)}" rx="{fmt((x1 - x0) / 2 + 2)}" ry="4" '
        f'fill="{OUTLINE}" opacity="0.2" stroke="none"/>',
        f"{ind}<!-- the box's front side: the tray stands on the ground -->",
        f'{ind}<path d="{face}" fill="{CARD_DARK}" stroke-width="{outline}"/>',
        f'{ind}<path d="M {fmt(x0 + 6)} {fmt(bottom - 3)} L {fmt(x1 - 6)} {fmt(bottom - 3)}" fill="none" '
        f'stroke="{CARD_DEEP}" stroke-width="2" opacity="0.6"/>',
        f"{ind}<!-- the finished ground as it lies on the table: lines, goals with nets, tape -->",
        f'{ind}<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(width)}" height="{fmt(height)}" viewBox="0 0 {BOX_W} {BOX_H}" '
        f'preserveAspectRatio="none" overflow="visible">',
        inner, pitch, f"{ind}</g></svg>",
        f'{ind}<rect x="{fmt(x0)}" y="{fmt(y0)}" width="{fmt(x1 - x0)}" height="{fmt(y1 - y0)}" rx="{fmt(r)}" '
        f'fill="none" stroke-width="{outline}"/>',
        f"{ind}<!-- the small football on the centre spot -->",
        f'{ind}<ellipse cx="{fmt(bx + bw / 2 + 1)}" cy="{fmt(by + bh - 1)}" rx="{fmt(bw * 0.42)}" ry="{fmt(bh * 0.14)}" '
        f'fill="{OUTLINE}" opacity="0.25" stroke="none"/>',
        f'{ind}<svg x="{fmt(bx)}" y="{fmt(by)}" width="{fmt(bw)}" height="{fmt(bh)}" viewBox="0 0 77 60" '
        f'preserveAspectRatio="none" overflow="visible">',
        inner, ball, f"{ind}</g></svg>",
    ])


def write_finished_pictures():
    crafts = os.path.join(ART, "completion", "crafts.svg")
    with open(crafts) as src:
        text = src.read()
    start = text.index("    <!-- the soccer ground as the child finished it on the table")
    end = text.index("    <!-- ===== 5:", start)
    group = ("    <!-- the soccer ground as the child finished it on the table, drawn from the table's own pictures -->\n"
             '    <g id="after_4">\n' + finished_ground(5, 48, 190, 14, "      ", "after4Ball", 4) + "\n    </g>\n\n")
    with open(crafts, "w") as out:
        out.write(text[:start] + group + text[end:])
    with open(os.path.join(ART, "levelmap", "LS_Maze-Box.svg"), "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="175" height="100" viewBox="0 0 175 100">\n'
                  "  <!-- the soccer ground as the child finished it on the table (the table's own pictures, smaller),\n"
                  "       drawn 1.25 wide for the 0.8 horizontal squeeze -->\n"
                  f'  <g transform="scale(1.25 1)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round" '
                  'stroke-linecap="round">\n'
                  + finished_ground(5, 3, 130, 7, "    ", "mapBall", 3.5) + "\n  </g>\n</svg>\n")


if __name__ == "__main__":
    write_box()
    write_green_roll()
    write_strips()
    write_straws()
    write_panel()
    write_small()
    write_finished_pictures()
    for k, (cx, cy, w, h) in enumerate(PIECES, start=1):
        print(f"piece {k}: centre ({cx:.1f}, {cy:.1f}), {w} x {h}")
