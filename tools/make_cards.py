#!/usr/bin/env python3
"""Renders the make-it-for-real cards: one printable page per project and a booklet of all of them.

    python3 tools/make_cards.py --repo . --assets build/assets --out build/cards [--languages en,hi,...]

reads art/cards/*.json (one card a project; see art/cards/README.md), takes the pictures from the
packaged asset folder and writes OUT/A4/<card>.pdf, OUT/Letter/<card>.pdf and a booklet.pdf in each,
in English, and the same in every language of the asset folder's locale/ (the game's message
catalogue) under OUT/<language>/. Text is laid out by Pango (HarfBuzz shaping), in Comfortaa and, for
Devanagari, Noto Sans Devanagari. A picture that is not packaged yet is drawn as a framed placeholder,
with one warning per name.
"""

import argparse
import copy
import gettext
import glob
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_assets  # noqa: E402  (the manifests say which SVG makes each packaged picture)
import source_date  # noqa: E402  (the date the PDFs carry)

PAPERS = {"A4": (595.28, 841.89), "Letter": (612.0, 792.0)}
BOOKLET = "booklet.pdf"

OUTLINE = "#5B3A29"
SKY = "#8FD3FF"
PALE_SKY = "#CDEEFF"
PAPER = "#FFF6E5"
ORANGE = "#FF9F1C"
RED = "#FF5964"
SAFETY_FILL = "#FFE8E9"
GRASS = "#7ED957"
NAVY = "#2B4C7E"
TEAL = "#2EC4B6"
SUN = "#FFD23F"
# Comfortaa for Latin and Cyrillic; Pango takes Devanagari from the next family.
FONT = "Comfortaa, Noto Sans Devanagari"
SOURCE_LANGUAGE = "en"
CARD_TEXTS = ("title", "waste", "tools", "materials", "safety")


def N_(text):
    """Marks a text for the message catalogue (tools/po_extract.py); `tr` translates it."""
    return text


class Text:
    """The font and language the drawing helpers use."""
    size, bold, language = 12.0, False, SOURCE_LANGUAGE
    translation = gettext.NullTranslations()


def tr(text):
    return Text.translation.gettext(text)

MARGIN = 30
GAP = 12
RADIUS = 14
COLUMNS = (3, 4)
STEP_TEXT = 10.5
STEP_PICTURE_TOP = 16
# Pictures are drawn again from their SVG at this resolution, so that they print sharp.
PRINT_PPI = 300
POINTS_PER_INCH = 72

CARD_FIELDS = {"project": int, "craft": str, "title": str, "finished": str, "waste": str,
               "tools": list, "materials": list, "steps": list, "safety": list}


class CardError(Exception):
    pass


# --- data ---

def load_card(path):
    try:
        with open(path, encoding="utf-8") as handle:
            card = json.load(handle)
    except (OSError, json.JSONDecodeError) as error:
        raise CardError(f"{path}: {error}") from None
    for key, kind in CARD_FIELDS.items():
        if not isinstance(card.get(key), kind):
            raise CardError(f"{path}: '{key}' must be a {kind.__name__}")
    for number, step in enumerate(card["steps"], start=1):
        if not isinstance(step, dict) or not isinstance(step.get("text"), str) \
                or not isinstance(step.get("picture"), str):
            raise CardError(f"{path}: step {number} needs a 'text' and a 'picture'")
    card["name"] = os.path.splitext(os.path.basename(path))[0]
    return card


def load_cards(folder):
    paths = sorted(glob.glob(os.path.join(folder, "*.json")))
    if not paths:
        raise CardError(f"no cards in {folder}")
    return sorted((load_card(path) for path in paths), key=lambda card: card["project"])


# --- drawing helpers ---

def rgb(hex_colour):
    value = hex_colour.lstrip("#")
    return tuple(int(value[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def panel(ctx, x, y, w, h, fill, stroke=OUTLINE, width=2.0, r=RADIUS, dash=None):
    rounded(ctx, x, y, w, h, r)
    ctx.set_source_rgb(*rgb(fill))
    ctx.fill_preserve()
    ctx.set_source_rgb(*rgb(stroke))
    ctx.set_line_width(width)
    ctx.set_dash(dash or [])
    ctx.stroke()
    ctx.set_dash([])


def font(ctx, size, bold=False):
    Text.size, Text.bold = size, bold


def layout(ctx, text):
    shaped = PangoCairo.create_layout(ctx)
    shaped.get_context().set_language(Pango.Language.from_string(Text.language))
    description = Pango.FontDescription.from_string(FONT)
    description.set_weight(Pango.Weight.BOLD if Text.bold else Pango.Weight.NORMAL)
    description.set_absolute_size(Text.size * Pango.SCALE)
    shaped.set_font_description(description)
    shaped.set_text(text, -1)
    return shaped


class Extents:
    def __init__(self, ctx, text):
        ink, logical = layout(ctx, text).get_extents()
        self.x_advance = logical.width / Pango.SCALE
        self.height = ink.height / Pango.SCALE


def advance(ctx, text):
    return Extents(ctx, text).x_advance


def text_at(ctx, x, y, text, colour=OUTLINE):
    """`text` with its baseline at `y`."""
    shaped = layout(ctx, text)
    ctx.set_source_rgb(*rgb(colour))
    ctx.move_to(x, y - shaped.get_baseline() / Pango.SCALE)
    PangoCairo.show_layout(ctx, shaped)


def centred(ctx, cx, y, text, colour=OUTLINE):
    text_at(ctx, cx - advance(ctx, text) / 2, y, text, colour)


def wrapped(ctx, text, width):
    lines, line = [], ""
    for word in text.split():
        trial = f"{line} {word}".strip()
        if line and advance(ctx, trial) > width:
            lines.append(line)
            line = word
        else:
            line = trial
    return lines + ([line] if line else [])


def paragraph(ctx, x, y, width, text, size, leading=1.3, colour=OUTLINE, bold=False, centre=False):
    """Draws `text` wrapped to `width` from the baseline `y`; returns the baseline after it."""
    font(ctx, size, bold)
    for line in wrapped(ctx, text, width):
        if centre:
            centred(ctx, x + width / 2, y, line, colour)
        else:
            text_at(ctx, x, y, line, colour)
        y += size * leading
    return y


def dot(ctx, cx, cy, r, colour):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb(colour))
    ctx.fill()


def badge(ctx, cx, cy, r, label, fill=ORANGE):
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*rgb(fill))
    ctx.fill_preserve()
    ctx.set_source_rgb(*rgb(OUTLINE))
    ctx.set_line_width(1.5)
    ctx.stroke()
    font(ctx, r * 1.1, bold=True)
    extents = Extents(ctx, label)
    text_at(ctx, cx - extents.x_advance / 2, cy + extents.height / 2, label, "#FFFFFF")


def warning_sign(ctx, cx, cy, size):
    h = size * math.sqrt(3) / 2
    ctx.new_path()
    ctx.move_to(cx, cy - h / 2)
    ctx.line_to(cx + size / 2, cy + h / 2)
    ctx.line_to(cx - size / 2, cy + h / 2)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgb(*rgb(SUN))
    ctx.fill_preserve()
    ctx.set_source_rgb(*rgb(OUTLINE))
    ctx.set_line_width(2)
    ctx.stroke()
    font(ctx, size * 0.6, bold=True)
    extents = Extents(ctx, "!")
    text_at(ctx, cx - extents.x_advance / 2, cy + h / 2 - size * 0.12, "!")


# --- pictures ---

class Pictures:
    """Packaged pictures by name; a missing one is reported once and drawn as a framed placeholder.

    A picture made from an SVG is drawn from that SVG again at PRINT_PPI for the size it is printed at;
    the packaged PNG, sized for the screen, only gives its shape (and stands in without rsvg-convert)."""

    def __init__(self, folder, repo=None, rsvg=None):
        self.folder = folder
        self.cache = {}
        self.sharp = {}
        self.missing = []
        self.rsvg = rsvg
        self.sources = {}
        if repo and rsvg:
            entries, _ = build_assets.read_manifests(repo)
            self.sources = {entry.name: entry for entry in entries if entry.rule in ("svg", "svgvar")}
        self.scratch = tempfile.mkdtemp(prefix="make_cards-")

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def surface(self, name):
        if name not in self.cache:
            path = os.path.join(self.folder, name)
            try:
                self.cache[name] = cairo.ImageSurface.create_from_png(path)
            except (cairo.Error, OSError, MemoryError):
                self.cache[name] = None
                self.missing.append(name)
        return self.cache[name]

    def for_print(self, name, image, width_points):
        """The picture drawn from its SVG at PRINT_PPI for `width_points`, or the packaged `image`."""
        entry = self.sources.get(name)
        if entry is None or width_points <= 0:
            return image
        zoom = width_points / POINTS_PER_INCH * PRINT_PPI / image.get_width()
        key = (name, math.ceil(zoom * 100))
        if key not in self.sharp:
            self.sharp[key] = self.rasterise(entry, key[1] / 100) or image
        return self.sharp[key]

    def rasterise(self, entry, zoom):
        output = os.path.join(self.scratch, f"{len(self.sharp)}.png")
        try:
            source = entry.source_path()
            if entry.rule == "svgvar":
                with open(source, encoding="utf-8") as handle:
                    text = build_assets.substitute(entry, handle.read())
                source = os.path.join(self.scratch, f"{len(self.sharp)}.svg")
                with open(source, "w", encoding="utf-8") as handle:
                    handle.write(text)
            command = [self.rsvg, "--zoom", f"{zoom:.4f}", "-o", output, source]
            subprocess.run(command, check=True, capture_output=True, timeout=build_assets.RSVG_TIMEOUT_S)
            return cairo.ImageSurface.create_from_png(output)
        except (subprocess.SubprocessError, OSError, cairo.Error, build_assets.BuildError) as error:
            print(f"make_cards: warning: {entry.name} prints from its screen picture: {error}", file=sys.stderr)
            return None

    def draw(self, ctx, name, x, y, w, h):
        image = self.surface(name)
        if image is None:
            placeholder(ctx, name, x, y, w, h)
            return
        scale = min(w / image.get_width(), h / image.get_height())
        dw, dh = image.get_width() * scale, image.get_height() * scale
        image = self.for_print(name, image, dw)
        scale = dw / image.get_width()
        ctx.save()
        ctx.translate(x + (w - dw) / 2, y + (h - dh) / 2)
        ctx.scale(scale, scale)
        ctx.set_source_surface(image, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()


def placeholder(ctx, name, x, y, w, h):
    panel(ctx, x + 2, y + 2, w - 4, h - 4, "#F3F3F3", stroke="#8896A3", width=1.5, r=8, dash=[5, 4])
    size = max(6.0, min(9.0, h / 6))
    font(ctx, size)
    lines = [tr(N_("picture to come"))] + broken_name(ctx, name, w - 12)
    top = y + h / 2 - (len(lines) - 1) * size * 0.65
    for index, line in enumerate(lines):
        centred(ctx, x + w / 2, top + index * size * 1.3, line, "#8896A3")


def broken_name(ctx, name, width):
    """A file name in lines no wider than `width`, broken after underscores."""
    pieces = [piece + "_" for piece in name.split("_")]
    pieces[-1] = pieces[-1][:-1]
    lines = [""]
    for piece in pieces:
        if lines[-1] and advance(ctx, lines[-1] + piece) > width:
            lines.append("")
        lines[-1] += piece
    return lines


# --- the card ---

def draw_header(ctx, card, x, y, w):
    h = 74
    panel(ctx, x, y, w, h, SKY, width=2.5, r=20)
    badge(ctx, x + 38, y + h / 2, 22, str(card["project"]), fill=ORANGE)
    size = 23.0
    font(ctx, size, bold=True)
    while advance(ctx, card["title"]) > w - 90 and size > 12:
        size -= 0.5
        font(ctx, size, bold=True)
    text_at(ctx, x + 72, y + 34, card["title"], NAVY)
    font(ctx, 11.5)
    text_at(ctx, x + 72, y + 56, tr(N_("Make it for real, together with a grown-up.")), OUTLINE)
    return y + h


def bullet_list(ctx, x, y, w, heading, items, colour):
    font(ctx, 12, bold=True)
    text_at(ctx, x, y, heading, NAVY)
    y += 17
    for item in items:
        dot(ctx, x + 5, y - 4, 3.5, colour)
        y = paragraph(ctx, x + 14, y, w - 14, item, 11, leading=1.25)
    return y + 6


def list_height(ctx, items, w):
    font(ctx, 11)
    return 23 + sum(len(wrapped(ctx, item, w - 14)) for item in items) * 13.75


def needs_height(ctx, card, w):
    """The height the "what you need" lists take at width `w`: the waste item, then the tools and the
    materials side by side."""
    half = (w - GAP) / 2
    lists = max(list_height(ctx, card["tools"], half), list_height(ctx, card["materials"], half))
    return 46 + list_height(ctx, [card["waste"]], w) + lists + 8


def draw_needs(ctx, card, x, y, w, h):
    panel(ctx, x, y, w, h, PAPER)
    inner_x, inner_w = x + 14, w - 28
    font(ctx, 15, bold=True)
    text_at(ctx, inner_x, y + 24, tr(N_("What you need")), OUTLINE)
    top = bullet_list(ctx, inner_x, y + 46, inner_w, tr(N_("From the recycling bin")), [card["waste"]], GRASS)
    half = (inner_w - GAP) / 2
    bullet_list(ctx, inner_x, top, half, tr(N_("Tools")), card["tools"], ORANGE)
    bullet_list(ctx, inner_x + half + GAP, top, half, tr(N_("Materials")), card["materials"], TEAL)


def draw_finished(ctx, pictures, card, x, y, w, h):
    panel(ctx, x, y, w, h, PALE_SKY)
    font(ctx, 12, bold=True)
    centred(ctx, x + w / 2, y + h - 12, tr(N_("What you will make")), NAVY)
    pictures.draw(ctx, card["finished"], x + 12, y + 10, w - 24, h - 36)


def safety_height(ctx, card, w):
    font(ctx, 11)
    lines = sum(len(wrapped(ctx, note, w - 58)) for note in card["safety"])
    return 36 + lines * 14.5 + 10


def draw_safety(ctx, card, x, y, w, h):
    panel(ctx, x, y, w, h, SAFETY_FILL, stroke=RED, width=2.5)
    warning_sign(ctx, x + 24, y + 22, 24)
    font(ctx, 14, bold=True)
    text_at(ctx, x + 44, y + 27, tr(N_("Safety first")), RED)
    top = y + 48
    for note in card["safety"]:
        dot(ctx, x + 48, top - 4, 3.5, RED)
        top = paragraph(ctx, x + 58, top, w - 72, note, 11, leading=1.3)


class StepLayout:
    """Steps in `columns` tiles a row, each picture above its text, or, `beside`, to the text's left.
    Every tile keeps the text room of the longest step, so the pictures line up at one size."""

    def __init__(self, ctx, steps, w, h, columns, beside=False):
        self.columns, self.beside = columns, beside
        rows = max(1, math.ceil(len(steps) / columns))
        self.cell_w = (w - GAP * (columns - 1)) / columns
        self.cell_h = (h - GAP * (rows - 1)) / rows
        font(ctx, STEP_TEXT)
        if beside:
            self.picture_w = min(self.cell_h - STEP_PICTURE_TOP - 8, self.cell_w * 0.38)
            self.text_w = self.cell_w - self.picture_w - 54
            lines = max(len(wrapped(ctx, step["text"], self.text_w)) for step in steps)
            self.text_h = text_height(lines)
            fits = self.text_h <= self.cell_h - 8
            self.picture = min(self.picture_w, self.cell_h - STEP_PICTURE_TOP - 8) if fits else 0
        else:
            self.text_w = self.cell_w - 20
            lines = max(len(wrapped(ctx, step["text"], self.text_w)) for step in steps)
            self.text_h = text_height(lines)
            self.picture = min(self.cell_w - 52, self.cell_h - self.text_h - STEP_PICTURE_TOP - 10)

    def draw(self, ctx, pictures, number, step, x, y):
        w, h = self.cell_w, self.cell_h
        panel(ctx, x, y, w, h, "#FFFFFF", width=1.8)
        # The picture keeps clear of the tile's border and of the number's badge.
        if self.beside:
            pictures.draw(ctx, step["picture"], x + 34, y + STEP_PICTURE_TOP, self.picture_w,
                          h - STEP_PICTURE_TOP - 8)
            top = y + (h - self.text_h) / 2 + STEP_TEXT + 2
            paragraph(ctx, x + w - self.text_w - 10, top, self.text_w, step["text"], STEP_TEXT)
        else:
            pictures.draw(ctx, step["picture"], x + 26, y + STEP_PICTURE_TOP, w - 52,
                          h - self.text_h - STEP_PICTURE_TOP - 10)
            paragraph(ctx, x + 10, y + h - self.text_h + 6, self.text_w, step["text"], STEP_TEXT, centre=True)
        badge(ctx, x + 18, y + 18, 12, str(number))


def text_height(lines):
    return lines * STEP_TEXT * 1.3 + 8


def draw_steps(ctx, pictures, steps, x, y, w, h):
    font(ctx, 15, bold=True)
    text_at(ctx, x, y + 14, tr(N_("Step by step")), OUTLINE)
    y += 24
    h -= 24
    # The layout that gives the pictures the most room.
    layouts = [StepLayout(ctx, steps, w, h, columns) for columns in COLUMNS]
    layouts.append(StepLayout(ctx, steps, w, h, 2, beside=True))
    layout = max(layouts, key=lambda candidate: candidate.picture)
    for index, step in enumerate(steps):
        column, row = index % layout.columns, index // layout.columns
        layout.draw(ctx, pictures, index + 1, step, x + column * (layout.cell_w + GAP),
                    y + row * (layout.cell_h + GAP))


def draw_footer(ctx, card, page_w, page_h):
    font(ctx, 8.5)
    centred(ctx, page_w / 2, page_h - 16,
            tr(N_("Vorlentide  ·  make-it-for-real card {number}  ·  ask a grown-up before you start")).format(
                number=card["project"]), "#8896A3")


def draw_card(ctx, pictures, card, page_w, page_h):
    x, w = MARGIN, page_w - 2 * MARGIN
    y = draw_header(ctx, card, x, MARGIN, w) + GAP
    needs_w = w * 0.52
    finished_w = w - needs_w - GAP
    top_h = max(150.0, needs_height(ctx, card, needs_w - 28))
    draw_finished(ctx, pictures, card, x, y, finished_w, top_h)
    draw_needs(ctx, card, x + finished_w + GAP, y, needs_w, top_h)
    y += top_h + GAP
    safety_h = safety_height(ctx, card, w)
    draw_safety(ctx, card, x, y, w, safety_h)
    y += safety_h + GAP
    draw_steps(ctx, pictures, card["steps"], x, y, w, page_h - MARGIN - 14 - y)
    draw_footer(ctx, card, page_w, page_h)


def draw_cover(ctx, pictures, cards, page_w, page_h):
    x, w = MARGIN, page_w - 2 * MARGIN
    panel(ctx, x, MARGIN, w, 120, SKY, width=3, r=24)
    font(ctx, 34, bold=True)
    centred(ctx, page_w / 2, MARGIN + 52, "Vorlentide", NAVY)
    font(ctx, 17)
    centred(ctx, page_w / 2, MARGIN + 80, tr(N_("Make it for real")), OUTLINE)
    font(ctx, 11.5)
    centred(ctx, page_w / 2, MARGIN + 103, tr(N_("Ten crafts from household waste, to make at home with a grown-up.")))
    y = MARGIN + 150
    font(ctx, 15, bold=True)
    text_at(ctx, x, y, tr(N_("Inside")), OUTLINE)
    y += 24
    for card in cards:
        badge(ctx, x + 14, y - 5, 10, str(card["project"]))
        font(ctx, 12.5)
        text_at(ctx, x + 36, y, card["title"])
        y += 23
    y += 4
    notes = [tr(N_("A grown-up uses the cutter knife, the glue gun and the oven.")),
             tr(N_("Cut with child-safe scissors, away from fingers.")),
             tr(N_("Keep small parts and balloon pieces away from little ones."))]
    h = 40 + len(notes) * 16 + 8
    draw_safety(ctx, {"safety": notes}, x, y, w, h)
    draw_gallery(ctx, pictures, cards, x, y + h + GAP, w, page_h - MARGIN - 14 - (y + h + GAP))


def draw_gallery(ctx, pictures, cards, x, y, w, h):
    """The finished crafts side by side, five to a row."""
    per_row = 5
    rows = math.ceil(len(cards) / per_row)
    cell_w = (w - GAP * (per_row - 1)) / per_row
    cell_h = min(cell_w, (h - GAP * (rows - 1)) / rows)
    for index, card in enumerate(cards):
        cx = x + (index % per_row) * (cell_w + GAP)
        cy = y + (index // per_row) * (cell_h + GAP)
        panel(ctx, cx, cy, cell_w, cell_h, PALE_SKY, width=1.8)
        pictures.draw(ctx, card["finished"], cx + 6, cy + 6, cell_w - 12, cell_h - 12)
        badge(ctx, cx + 14, cy + 14, 10, str(card["project"]))


# --- output ---

def translated(card):
    """The card with its texts in the current language."""
    card = copy.deepcopy(card)
    for key in CARD_TEXTS:
        card[key] = [tr(item) for item in card[key]] if isinstance(card[key], list) else tr(card[key])
    for step in card["steps"]:
        step["text"] = tr(step["text"])
    return card


def languages_of(assets, wanted):
    """[(code, translation)]: English, then each language of the asset folder's catalogues."""
    found = [(SOURCE_LANGUAGE, gettext.NullTranslations())]
    for path in sorted(glob.glob(os.path.join(assets, "locale", "*.mo"))):
        code = os.path.splitext(os.path.basename(path))[0]
        with open(path, "rb") as handle:
            found.append((code, gettext.GNUTranslations(handle)))
    if wanted:
        found = [(code, translation) for code, translation in found if code in wanted]
    return found


def render_languages(cards, pictures, out, languages):
    written = []
    for code, translation in languages:
        Text.language, Text.translation = code, translation
        folder = out if code == SOURCE_LANGUAGE else os.path.join(out, code)
        written += render([translated(card) for card in cards], pictures, folder)
    Text.language, Text.translation = SOURCE_LANGUAGE, gettext.NullTranslations()
    return written


def render(cards, pictures, out):
    written = []
    for paper, (page_w, page_h) in PAPERS.items():
        folder = os.path.join(out, paper)
        os.makedirs(folder, exist_ok=True)
        for card in cards:
            path = os.path.join(folder, card["name"] + ".pdf")
            write_pdf(path, page_w, page_h, [lambda ctx, c=card: draw_card(ctx, pictures, c, page_w, page_h)])
            written.append(path)
        pages = [lambda ctx: draw_cover(ctx, pictures, cards, page_w, page_h)]
        pages += [lambda ctx, c=card: draw_card(ctx, pictures, c, page_w, page_h) for card in cards]
        path = os.path.join(folder, BOOKLET)
        write_pdf(path, page_w, page_h, pages)
        written.append(path)
    return written


def write_pdf(path, page_w, page_h, pages):
    partial = path + ".partial"
    surface = cairo.PDFSurface(partial, page_w, page_h)
    surface.set_metadata(cairo.PDF_METADATA_TITLE, "Vorlentide: make it for real")
    # The tree's own date, not the clock's: two builds of one tree give the same bytes.
    surface.set_metadata(cairo.PDF_METADATA_CREATE_DATE,
                         source_date.iso_date(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
    ctx = cairo.Context(surface)
    for draw in pages:
        ctx.save()
        draw(ctx)
        ctx.restore()
        ctx.show_page()
    surface.finish()
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description="Render the make-it-for-real cards to PDF.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--assets", required=True, help="the packaged asset folder")
    parser.add_argument("--out", required=True, help="folder for the PDFs")
    parser.add_argument("--rsvg", help="path of rsvg-convert, which draws the pictures at print "
                                       "resolution (default: from PATH)")
    parser.add_argument("--languages", help="comma-separated language codes (default: English and every catalogue)")
    args = parser.parse_args()
    repo = os.path.abspath(args.repo)
    rsvg = args.rsvg or shutil.which("rsvg-convert")
    if not rsvg:
        print("make_cards: warning: rsvg-convert not found (Debian package librsvg2-bin): the pictures "
              "print at screen resolution", file=sys.stderr)
    pictures = None
    try:
        cards = load_cards(os.path.join(repo, "art", "cards"))
        pictures = Pictures(os.path.abspath(args.assets), repo, rsvg)
        wanted = set(args.languages.split(",")) if args.languages else None
        written = render_languages(cards, pictures, os.path.abspath(args.out),
                                   languages_of(os.path.abspath(args.assets), wanted))
    except (CardError, OSError, cairo.Error, build_assets.BuildError) as error:
        print(f"make_cards: error: {error}", file=sys.stderr)
        return 1
    finally:
        if pictures:
            pictures.close()
    if pictures.missing:
        print(f"make_cards: warning: {len(pictures.missing)} pictures are not packaged yet and show a framed "
              f"placeholder: {', '.join(pictures.missing)}", file=sys.stderr)
    print(f"make_cards: {len(written)} PDFs in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
