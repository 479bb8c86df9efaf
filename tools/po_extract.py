#!/usr/bin/env python3
"""Extracts every text the game shows or says into the translators' template, po/vorlentide.pot.

The texts are written in English where they are defined: marked `N_("...")` in the C++ sources (the
intro titles, the names `nameLabel` shows, the exit card's question), `N_("...")` in
tools/make_cards.py (the cards' headings) and web/page.js (the browser edition's cards), and every text
field of art/cards/*.json (the printable cards). xgettext reads the code; the cards' fields are added
by this script.

    python3 tools/po_extract.py --repo . [--out FILE]      # default: po/vorlentide.pot
    python3 tools/po_extract.py --repo . --update          # also merges the template into po/*.po
"""

import argparse
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

CODE_FOLDERS = ("app", "screens", "activity", "crafts", "services")
SCRIPTS = ("tools/make_cards.py",)
WEB = ("web/page.js",)
CARD_FIELDS = ("title", "waste", "tools", "materials", "steps", "safety", "text", "goal", "note")
HEADER = """# The texts of Vorlentide, a craft game for children of 3 to 8.
# Write for a child: short, concrete words a parent would say.
msgid ""
msgstr ""
"Project-Id-Version: vorlentide\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


# The header entry of a part: its msgid is empty (comments and flags may come first).
HEADER_ENTRY = re.compile(r'^msgid ""\nmsgstr', re.M)


class ExtractError(Exception):
    pass


def code_files(repo):
    files = []
    for folder in CODE_FOLDERS:
        for pattern in ("*.cpp", "*.h"):
            files.extend(glob.glob(os.path.join(repo, folder, "**", pattern), recursive=True))
    return sorted(os.path.relpath(path, repo) for path in files)


def run(command, repo):
    result = subprocess.run(command, cwd=repo, capture_output=True, text=True)
    if result.returncode != 0:
        raise ExtractError(f"{command[0]} failed: {result.stderr.strip()}")
    return result.stdout


def xgettext(repo, language, files, out):
    files = [path for path in files if os.path.isfile(os.path.join(repo, path))]
    if not files:
        return None
    run(["xgettext", f"--language={language}", "--from-code=UTF-8", "--keyword=N_", "--add-location=file",
         "--add-comments=TRANSLATORS:", "--force-po", "-o", out] + files, repo)
    return out


def quoted(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = body.split("\n")
    if len(lines) == 1:
        return f'"{body}"'
    parts = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join(f'"{part}"' for part in parts)


def card_texts(card, found):
    """Every text of a card's fields, in reading order."""
    if isinstance(card, str):
        if card.strip():
            found.append(card)
    elif isinstance(card, list):
        for item in card:
            card_texts(item, found)
    elif isinstance(card, dict):
        for key in CARD_FIELDS:
            if key in card:
                card_texts(card[key], found)


def cards_pot(repo, out):
    entries = {}
    for path in sorted(glob.glob(os.path.join(repo, "art", "cards", "*.json"))):
        where = os.path.relpath(path, repo)
        try:
            with open(path, encoding="utf-8") as handle:
                card = json.load(handle)
        except (OSError, ValueError) as error:
            raise ExtractError(f"{where}: {error}")
        texts = []
        card_texts(card, texts)
        for text in texts:
            entries.setdefault(text, []).append(where)
    with open(out, "w", encoding="utf-8") as handle:
        handle.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for text, places in entries.items():
            handle.write(f"#: {' '.join(dict.fromkeys(places))}\nmsgid {quoted(text)}\nmsgstr \"\"\n\n")
    return out if entries else None


def template(repo):
    """The template's text."""
    with tempfile.TemporaryDirectory(prefix="po-") as scratch:
        parts = [
            xgettext(repo, "C++", code_files(repo), os.path.join(scratch, "code.pot")),
            xgettext(repo, "Python", list(SCRIPTS), os.path.join(scratch, "scripts.pot")),
            xgettext(repo, "JavaScript", list(WEB), os.path.join(scratch, "web.pot")),
            cards_pot(repo, os.path.join(scratch, "cards.pot")),
        ]
        parts = [part for part in parts if part and os.path.getsize(part) > 0]
        joined = run(["msgcat", "--use-first", "--no-wrap", "--add-location=file"] + parts, repo) if parts else ""
    # The template's own header replaces the parts' ones.
    blocks = [block for block in joined.strip().split("\n\n") if not HEADER_ENTRY.search(block)]
    return HEADER + "\n" + "\n\n".join(blocks) + "\n"


def write_if_changed(path, text):
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return False
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)
    return True


def main():
    parser = argparse.ArgumentParser(description="Extract the game's texts into po/vorlentide.pot.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--out", help="where to write the template (default: po/vorlentide.pot)")
    parser.add_argument("--update", action="store_true", help="merge the template into every po/*.po")
    args = parser.parse_args()
    repo = os.path.abspath(args.repo)
    out = args.out or os.path.join(repo, "po", "vorlentide.pot")
    try:
        write_if_changed(out, template(repo))
        if args.update:
            for po in sorted(glob.glob(os.path.join(repo, "po", "*.po"))):
                run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-wrap", "--add-location=file",
                     po, out], repo)
    except (ExtractError, OSError) as error:
        print(f"po_extract: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
