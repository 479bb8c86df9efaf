#!/usr/bin/env python3
"""Collects every text a child sees and hears from the game's sources, and names its recording in
every language the game speaks.

The texts are the intro card's titles (the title of each row of app/ProjectTable.cpp, and the card's
creation title in screens/StartScreen.h) and every name a step row shows in `nameLabel`
(`.label = "..."` and `showNameLabel("...")` in crafts/ and activity/). New crafts are picked up as
they land: nothing here lists them. English is the source; each po/<language>.po gives the words of
another language (the msgstr of the English msgid), recorded as voice_<english stem>.<language>.mp3
beside the English voice_<english stem>.mp3.

    python3 tools/voice_texts.py --repo . [--rules FILE]

prints one line per recording (file name, where, text) or writes the voice rules (manifest lines) to
FILE.
"""

import argparse
import glob
import os
import re
import sys

PREFIX = "voice_"
SUFFIX = ".mp3"
SOURCE_LANGUAGE = "en"
CATALOGUE_FOLDER = "po"
MAX_SLUG = 180
SAY_SCRIPT = "tools/voice_say.py"

LABEL = re.compile(r"\.label\s*=|showNameLabel\s*\(")
LITERAL_GROUP = re.compile(r"((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
LITERAL = re.compile(r"\"((?:[^\"\\\n]|\\.)*)\"")
# A project row opens with its number, activity class and map page; its title follows.
# A text may stand inside a marker for the catalogue's extraction, N_("...").
TITLE_ROW = re.compile(r"\{\s*\d+\s*,\s*\"\w+\"\s*,\s*\d+\s*,\s*(?:\w+\s*\(\s*)?((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
CREATION_TITLE = re.compile(r"kCreationTitle\s*=\s*(?:\w+\s*\(\s*)?((?:\"(?:[^\"\\\n]|\\.)*\"\s*)+)")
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


def file_for(text, language=SOURCE_LANGUAGE):
    """The recording of the English `text` in `language`; the stem has no '.', so no two collide."""
    stem = slug(text)
    if not stem:
        return None
    return PREFIX + stem + ("" if language == SOURCE_LANGUAGE else "." + language) + SUFFIX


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


PO_STRING = re.compile(r'^"((?:[^"\\]|\\.)*)"\s*$')
PO_KEYWORD = re.compile(r"^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(.*)$")
LANGUAGE_CODE = re.compile(r"^[a-z]{2,3}(?:_[A-Z]{2})?$")


def po_entries(path):
    """[(msgid, msgstr, fuzzy)] of a gettext catalogue; obsolete entries are left out."""
    entries, fields, fuzzy, key = [], {}, False, None

    def finish():
        if "msgid" in fields:
            entries.append((fields["msgid"], fields.get("msgstr", fields.get("msgstr[0]", "")), fuzzy))

    with open(path, encoding="utf-8") as handle:
        for number, raw in enumerate(handle, start=1):
            line = raw.strip()
            if line.startswith("#,") and "fuzzy" in line:
                finish()
                fields, key, fuzzy = {}, None, True
                continue
            if not line or line.startswith("#"):
                continue
            keyword = PO_KEYWORD.match(line)
            if keyword:
                if keyword.group(1) in ("msgctxt", "msgid") and "msgid" in fields:
                    finish()
                    fields, fuzzy = {}, False
                key, line = keyword.group(1), keyword.group(2)
            literal = PO_STRING.match(line)
            if not literal or key is None:
                raise TextError(f"{path}:{number}: not a catalogue line: {raw.rstrip()}")
            fields[key] = fields.get(key, "") + unescape(literal.group(1))
    finish()
    return entries


def catalogues(repo):
    """{language: {English text: its words}} of every po/<language>.po, untranslated and fuzzy entries
    left out."""
    folder = os.path.join(repo, CATALOGUE_FOLDER)
    found = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.po"))):
        language = os.path.splitext(os.path.basename(path))[0]
        if language == SOURCE_LANGUAGE:
            continue
        if not LANGUAGE_CODE.match(language):
            raise TextError(f"{path}: '{language}' is not a language code such as 'fr' or 'pt_BR'")
        words = {}
        for msgid, msgstr, fuzzy in po_entries(path):
            if msgid and msgstr.strip() and not fuzzy:
                words.setdefault(msgid, msgstr)
        found[language] = words
    return found


def recordings(texts, catalogues_by_language):
    """[(file, language, words, where)]: every text in English, then in each language whose catalogue
    translates it. A text a catalogue lacks is left to the English recording."""
    lines = [(file_for(text), SOURCE_LANGUAGE, spoken(text), where) for text, where in texts]
    for language, words in sorted(catalogues_by_language.items()):
        for text, where in texts:
            if text in words:
                lines.append((file_for(text, language), language, spoken(words[text]), where))
    return lines


def untranslated(texts, catalogues_by_language):
    return [(language, text) for language, words in sorted(catalogues_by_language.items())
            for text, _ in texts if text not in words]


def rules(lines):
    """The voice manifest: a line per recording, NAME, rule `script`, the speaking script, the language,
    the words."""
    body = [f"{name}\tscript\t{SAY_SCRIPT}\t{language}\t{words}\n" for name, language, words, _ in lines]
    return "# Generated by tools/voice_texts.py from the game's sources and po/; do not edit.\n" + "".join(body)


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
    repo = os.path.abspath(args.repo)
    try:
        lines = recordings(collect(repo), catalogues(repo))
    except (TextError, OSError) as error:
        print(f"voice_texts: error: {error}", file=sys.stderr)
        return 1
    if args.rules:
        write_if_changed(args.rules, rules(lines))
    else:
        for name, _, words, where in lines:
            print(f"{name}\t{where}\t{words}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
