#!/usr/bin/env python3
"""Checks the message catalogue: the template po/vorlentide.pot holds every text of the sources, and
every language of po/LINGUAS translates all of them, `msgfmt --check` clean.

Fails when a text is shown or spoken without being marked for the catalogue (a literal given straight to
a label, or a `nameLabel` name the voice collects that the template lacks), when the template is out of
date (run tools/po_extract.py --update), or when a catalogue misses, leaves untranslated or marks fuzzy
any message.

    python3 tools/check_po.py --repo .
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_extract  # noqa: E402
import voice_texts  # noqa: E402

# A text literal handed straight to something that shows it.
UNMARKED = re.compile(r"(?:\b(?:setString|createWithBMFont|createWithTTF|showNameLabel)\s*\(\s*(?:\"[^\"]*\"\s*,\s*)?"
                      r"|\.label\s*=\s*(?:[^;,]*\?\s*)?)\"(?:[^\"\\\n]|\\.)+\"")
FONT_ARGUMENT = re.compile(r"createWithBMFont\s*\(\s*\"[^\"]*\.fnt\"\s*,")
MSGID = re.compile(r'^msgid\s+"(.*)"\s*$')
CONTINUED = re.compile(r'^"(.*)"\s*$')


def msgids(path):
    """The message sources of a .po/.pot file, header left out."""
    ids, current, active = set(), None, False
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            match = MSGID.match(line)
            if match:
                if current:
                    ids.add(current)
                current, active = voice_texts.unescape(match.group(1)), True
                continue
            match = CONTINUED.match(line)
            if active and match:
                current += voice_texts.unescape(match.group(1))
            else:
                active = False
    if current:
        ids.add(current)
    return ids


def unmarked_literals(repo):
    problems = []
    for path in po_extract.code_files(repo):
        source = voice_texts.read(os.path.join(repo, path))
        source = FONT_ARGUMENT.sub("createWithBMFont(", source)
        for match in UNMARKED.finditer(source):
            problems.append(f"{path}: a text shown without N_(...): {match.group(0).strip()}")
    return problems


def run(command):
    return subprocess.run(command, capture_output=True, text=True)


def check(repo):
    problems = unmarked_literals(repo)
    with tempfile.TemporaryDirectory(prefix="po-check-") as scratch:
        fresh = os.path.join(scratch, "fresh.pot")
        with open(fresh, "w", encoding="utf-8") as handle:
            handle.write(po_extract.template(repo))
        wanted = msgids(fresh)
        for text, where in voice_texts.collect(repo):
            if text not in wanted:
                problems.append(f"{where}: {text!r} is spoken but not in the catalogue (mark it N_(...))")
        kept = os.path.join(repo, "po", "vorlentide.pot")
        kept_ids = msgids(kept) if os.path.isfile(kept) else set()
        for text in sorted(wanted - kept_ids):
            problems.append(f"po/vorlentide.pot lacks {text!r}: run tools/po_extract.py --update")
        for text in sorted(kept_ids - wanted):
            problems.append(f"po/vorlentide.pot still holds {text!r}: run tools/po_extract.py --update")
        codes = [word for line in open(os.path.join(repo, "po", "LINGUAS"), encoding="utf-8")
                 if not line.lstrip().startswith("#") for word in line.split()]
        listed = {os.path.basename(path)[:-3] for path in glob.glob(os.path.join(repo, "po", "*.po"))}
        for code in sorted(listed - set(codes)):
            problems.append(f"po/{code}.po is not listed in po/LINGUAS")
        for code in codes:
            po = os.path.join(repo, "po", code + ".po")
            if not os.path.isfile(po):
                problems.append(f"po/LINGUAS lists {code}, but po/{code}.po is missing")
                continue
            result = run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po])
            if result.returncode != 0:
                problems.append(f"po/{code}.po: msgfmt --check: {result.stderr.strip()}")
            result = run(["msgcmp", po, fresh])
            if result.returncode != 0:
                problems.append(f"po/{code}.po is incomplete:\n{result.stderr.strip()}")
    return problems


def main():
    parser = argparse.ArgumentParser(description="Check the message catalogue.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    try:
        problems = check(os.path.abspath(args.repo))
    except (po_extract.ExtractError, voice_texts.TextError, OSError) as error:
        print(f"check_po: error: {error}", file=sys.stderr)
        return 1
    for problem in problems:
        print(f"check_po: {problem}", file=sys.stderr)
    print(f"check_po: {'FAILED' if problems else 'ok'}: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
