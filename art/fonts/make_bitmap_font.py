#!/usr/bin/env python3
"""Renders a bitmap font (plain-text BMFont descriptor plus one page picture) from an outline font.

    make_bitmap_font.py OUTPUT_PATH descriptor|page FONT_FILE

Both outputs come from the same deterministic layout, so the descriptor and the page always agree.
Glyphs are white on transparent (the game tints them), printable ASCII 32-126 at 48 px. ImageMagick
draws every glyph in its own cell on a known baseline and reports its advance; the tight box of each
glyph is then found from the alpha channel and packed into the page.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SIZE = 48
FIRST, LAST = 32, 126
PAGE_FILE = "font_0.png"
PAGE_WIDTH = 512
SPACING = 2
CELL = 112
CELL_ORIGIN = (24, 80)
COLUMNS = 16
METRICS = re.compile(r"Metrics: text: (.*?); width: ([0-9.]+); height: (\d+); ascent: (-?\d+); descent: (-?\d+);")


class FontError(Exception):
    pass


def annotate_text(text):
    """ImageMagick expands % escapes and backslashes and reads a file for a leading @."""
    text = text.replace("\\", "\\\\").replace("%", "%%")
    return "\\" + text if text.startswith("@") else text


def imagemagick():
    for name in ("convert-im6.q16", "convert"):
        path = shutil.which(name)
        if path:
            return path
    raise FontError("ImageMagick's convert not found (Debian package imagemagick)")


def render_cells(font, scratch):
    """Draws every character in its cell; returns (RGBA bytes, width, metrics per character).

    A glyph's own reported width includes any ink hanging past its advance, so each advance is
    measured as the width of "x?x" less that of "xx", drawn off the canvas."""
    codes = list(range(FIRST, LAST + 1))
    rows = (len(codes) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * CELL
    raw = os.path.join(scratch, "cells.rgba")
    command = [imagemagick(), "-debug", "annotate", "-size", f"{width}x{height}", "xc:none", "-font", font,
               "-pointsize", str(SIZE), "-fill", "white"]
    drawn = [code for code in codes if not chr(code).isspace()]
    for code in drawn:
        x, y = cell_origin(code - FIRST)
        command += ["-annotate", f"+{x}+{y}", annotate_text(chr(code))]
    for code in codes:
        command += ["-annotate", "+0-200", annotate_text("x" + chr(code) + "x")]
    command += ["-annotate", "+0-200", "xx", "-depth", "8", f"rgba:{raw}"]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise FontError(f"convert failed: {result.stderr.strip().splitlines()[-1:]}")
    with open(raw, "rb") as handle:
        pixels = handle.read()
    if len(pixels) != width * height * 4:
        raise FontError("convert wrote an unexpected picture size")
    return pixels, width, parse_metrics(result.stderr, len(drawn), codes)


def cell_origin(index):
    return (index % COLUMNS) * CELL + CELL_ORIGIN[0], (index // COLUMNS) * CELL + CELL_ORIGIN[1]


def parse_metrics(log, skipped, codes):
    found = METRICS.findall(log)
    if len(found) != skipped + len(codes) + 1:
        raise FontError(f"expected {skipped + len(codes) + 1} text metrics from convert, got {len(found)}")
    measured = [(float(width), int(line), int(ascent), int(descent)) for _, width, line, ascent, descent in found[skipped:]]
    pair = measured[-1][0]
    metrics = {}
    for code, (width, line, ascent, descent) in zip(codes, measured):
        metrics[code] = {"advance": int(round(width - pair)), "line": line, "ascent": ascent, "descent": descent}
    return metrics


def glyph_box(pixels, width, index):
    """The tight box (left, top, right, bottom) of the glyph in its cell, or None when it is empty."""
    left0, top0 = (index % COLUMNS) * CELL, (index // COLUMNS) * CELL
    xs, ys = [], []
    for y in range(top0, top0 + CELL):
        row = y * width
        for x in range(left0, left0 + CELL):
            if pixels[(row + x) * 4 + 3]:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    if box[0] == left0 or box[1] == top0 or box[2] == left0 + CELL or box[3] == top0 + CELL:
        raise FontError(f"glyph {FIRST + index} does not fit its {CELL} px cell")
    return box


def layout(font):
    """Returns (glyph list, line metrics, page alpha rows); each glyph records its page and cell boxes."""
    with tempfile.TemporaryDirectory(prefix="vt-font-") as scratch:
        pixels, width, metrics = render_cells(font, scratch)
    glyphs = []
    for index, code in enumerate(range(FIRST, LAST + 1)):
        box = None if code == 32 else glyph_box(pixels, width, index)
        glyphs.append({"id": code, "box": box, "advance": metrics[code]["advance"], "index": index})
    ascent, descent = metrics[FIRST + 1]["ascent"], metrics[FIRST + 1]["descent"]
    line = {"base": ascent, "height": max(metrics[FIRST + 1]["line"], ascent - descent)}
    page_height = pack(glyphs)
    return glyphs, line, page_alpha(glyphs, pixels, width, page_height), page_height


def pack(glyphs):
    """Shelf packing, tallest glyphs first; sets each glyph's page position; returns the page height."""
    x = y = shelf = SPACING
    drawn = [glyph for glyph in glyphs if glyph["box"]]
    for glyph in sorted(drawn, key=lambda g: (-(g["box"][3] - g["box"][1]), g["id"])):
        w, h = glyph["box"][2] - glyph["box"][0], glyph["box"][3] - glyph["box"][1]
        if x + w + SPACING > PAGE_WIDTH:
            x, y = SPACING, y + shelf + SPACING
            shelf = 0
        glyph["page"] = (x, y)
        x += w + SPACING
        shelf = max(shelf, h)
    for glyph in glyphs:
        glyph.setdefault("page", (0, 0))
    height = y + shelf + SPACING
    return 1 << (height - 1).bit_length()


def page_alpha(glyphs, pixels, width, page_height):
    alpha = [bytearray(PAGE_WIDTH) for _ in range(page_height)]
    for glyph in glyphs:
        if not glyph["box"]:
            continue
        left, top, right, bottom = glyph["box"]
        px, py = glyph["page"]
        for y in range(top, bottom):
            row = alpha[py + y - top]
            for x in range(left, right):
                row[px + x - left] = pixels[(y * width + x) * 4 + 3]
    return alpha


def descriptor(font, glyphs, line, page_height):
    # A bitmap font drawn from an OFL font is a modified version of it, which must not carry the
    # font's reserved name ("Comfortaa").
    face = "Vorlentide Titles"
    lines = [
        f'info face="{face}" size={SIZE} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        f"padding=0,0,0,0 spacing={SPACING},{SPACING}",
        f"common lineHeight={line['height']} base={line['base']} scaleW={PAGE_WIDTH} scaleH={page_height} pages=1 "
        "packed=0",
        f'page id=0 file="{PAGE_FILE}"',
        f"chars count={len(glyphs)}",
    ]
    for glyph in glyphs:
        lines.append(char_line(glyph, line))
    return "\n".join(lines) + "\n"


def char_line(glyph, line):
    if glyph["box"]:
        left, top, right, bottom = glyph["box"]
        cell_x, cell_y = cell_origin(glyph["index"])
        x_offset, y_offset = left - cell_x, top - (cell_y - line["base"])
        width, height = right - left, bottom - top
    else:
        x_offset = y_offset = width = height = 0
    x, y = glyph["page"]
    return (f"char id={glyph['id']} x={x} y={y} width={width} height={height} xoffset={x_offset} "
            f"yoffset={y_offset} xadvance={glyph['advance']} page=0 chnl=15")


def png(alpha_rows):
    """An RGBA PNG of white pixels carrying the given alpha."""
    width, height = len(alpha_rows[0]), len(alpha_rows)
    raw = bytearray()
    for row in alpha_rows:
        raw.append(0)
        for value in row:
            raw += bytes((255, 255, 255, value))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("descriptor", "page"):
        print("usage: make_bitmap_font.py OUTPUT_PATH descriptor|page FONT_FILE", file=sys.stderr)
        return 2
    output, part, font = sys.argv[1:]
    if not os.path.isfile(font):
        print(f"make_bitmap_font.py: font '{font}' not found", file=sys.stderr)
        return 1
    try:
        glyphs, line, alpha, page_height = layout(font)
    except FontError as error:
        print(f"make_bitmap_font.py: {error}", file=sys.stderr)
        return 1
    if part == "descriptor":
        with open(output, "w", encoding="ascii") as handle:
            handle.write(descriptor(font, glyphs, line, page_height))
    else:
        with open(output, "wb") as handle:
            handle.write(png(alpha))
    return 0


if __name__ == "__main__":
    sys.exit(main())
