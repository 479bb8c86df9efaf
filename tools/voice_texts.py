#!/usr/bin/env python3
"""Collects every text a child sees and hears from the game's sources, and names its recording.

The texts are the intro card's titles (the title of each row of app/ProjectTable.cpp, and the card's
creation title in screens/StartScreen.h) and every name a step row shows in `nameLabel`
(`.label = "..."` and `showNameLabel("...")` in crafts/ and activity/). New crafts are picked up as
they land: nothing here lists them.

    python3 tools/voice_texts.py --repo . [--rules FILE]

prints one line per text (file name, text) or writes the voice rules (manifest lines) to FILE.
"""

import argparse
import glob
import os
import re
import sys

PREFIX = "voice_"
SUFFIX = ".mp3"
MAX_SLUG = 180
SAY_SCRIPT = "tools/voice_say.py"

LABEL = re.compile(r"\.label\s*=|showNameLabel\s*\(")
LITERAL_GROUP = re.compile(r"((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
LITERAL = re.compile(r"\"((?:[^\"\\\n]|\\.)*)\"")
# A project row opens with its number, activity class and map page; its title follows.
# Texts are marked for the message catalogue, N_("..."), where they are defined.
TITLE_ROW = re.compile(r"\{\s*\d+\s*,\s*\"\w+\"\s*,\s*\d+\s*,\s*(?:N_\(\s*)?((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
CREATION_TITLE = re.compile(r"kCreationTitle\s*=\s*(?:N_\(\s*)?((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "?": "?"}
TEXT_FOLDERS = ("crafts", "activity")


class TextError(Exception):
    pass


def slug(text):
    """The stable safe stem of a text's recording: lower-case ASCII letters and digits, runs of anything
    else as one underscore. The game names the file the same way (app/Voice.cpp)."""
    out, gap = [], False
    for char in text:
        if "a" <= char.lower() <= "z" and char.isascii() or "0" <= char <= "9":
            if gap and out:
                out.append("_")
            out.append(char.lower())
            gap = False
        else:
            gap = True
    return "".join(out)


def file_for(text):
    stem = slug(text)
    return PREFIX + stem + SUFFIX if stem else None


def spoken(text):
    """What the voice says: the text on one line."""
    return " ".join(text.split())


def unescape(body):
    out, index = [], 0
    while index < len(body):
        char = body[index]
        if char == "\\" and index + 1 < len(body):
            index += 1
            out.append(ESCAPES.get(body[index], body[index]))
        else:
            out.append(char)
        index += 1
    return "".join(out)


def joined_literals(group):
    return "".join(unescape(body) for body in LITERAL.findall(group))


def without_comments(source):
    source = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    return re.sub(r"//[^\n]*", "", source)


def read(path):
    with open(path, encoding="utf-8") as handle:
        return without_comments(handle.read())


def expression_after(source, start):
    """The expression from `start` to the first top-level ',', ';', ')' or '}' (a conditional counts)."""
    depth, index = 0, start
    while index < len(source):
        char = source[index]
        if char == '"':
            index += 1
            while index < len(source) and source[index] != '"':
                index += 2 if source[index] == "\\" else 1
        elif char in "([{":
            depth += 1
        elif char in ")]}" and depth > 0:
            depth -= 1
        elif char in ",;)}":
            break
        index += 1
    return source[start:index]


def label_texts(path):
    """The texts of `.label = ...` and `showNameLabel(...)`: every non-empty literal of the expression,
    so that `first ? "Straw" : ""` gives "Straw"."""
    source = read(path)
    texts = []
    for match in LABEL.finditer(source):
        expression = expression_after(source, match.end())
        texts.extend(text for text in map(joined_literals, LITERAL_GROUP.findall(expression)) if text)
    return texts


def title_texts(repo):
    table = os.path.join(repo, "app", "ProjectTable.cpp")
    titles = [joined_literals(match.group(1)) for match in TITLE_ROW.finditer(read(table))]
    if not titles:
        raise TextError(f"{table}: no project titles found")
    card = os.path.join(repo, "screens", "StartScreen.h")
    match = CREATION_TITLE.search(read(card))
    if not match:
        raise TextError(f"{card}: no kCreationTitle found")
    return titles + [joined_literals(match.group(1))]


def collect(repo):
    """[(text, where)] in source order, each recording once."""
    found = [(text, "app/ProjectTable.cpp") for text in title_texts(repo)]
    for folder in TEXT_FOLDERS:
        for path in sorted(glob.glob(os.path.join(repo, folder, "*.cpp"))):
            where = os.path.relpath(path, repo)
            found.extend((text, where) for text in label_texts(path))
    seen, texts = set(), []
    for text, where in found:
        name = file_for(text)
        if name is None:
            continue
        if len(name) > MAX_SLUG:
            raise TextError(f"{where}: text too long for a file name: {text!r}")
        if name not in seen:
            seen.add(name)
            texts.append((text, where))
    return texts


def rules(texts):
    """The voice manifest: a line per recording, NAME, rule `script`, the speaking script, the spoken text."""
    lines = [f"{file_for(text)}\tscript\t{SAY_SCRIPT}\t{spoken(text)}\n" for text, _ in texts]
    return "# Generated by tools/voice_texts.py from the game's sources; do not edit.\n" + "".join(lines)


def write_if_changed(path, text):
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def main():
    parser = argparse.ArgumentParser(description="List the game's spoken texts and their recordings.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--rules", help="write the voice manifest lines to this file")
    args = parser.parse_args()
    try:
        texts = collect(os.path.abspath(args.repo))
    except (TextError, OSError) as error:
        print(f"voice_texts: error: {error}", file=sys.stderr)
        return 1
    if args.rules:
        write_if_changed(args.rules, rules(texts))
    else:
        for text, where in texts:
            print(f"{file_for(text)}\t{where}\t{spoken(text)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
