#!/usr/bin/env python3
"""Compiles the translations po/<code>.po of every language in po/LINGUAS into the asset folder's
"locale/<code>.mo" (msgfmt --check), and writes "locale/LINGUAS", the list the game offers. Only
changed catalogues are compiled again; those of languages no longer listed are removed.

    python3 tools/build_locale.py --repo . --out build/assets
"""

import argparse
import gettext
import json
import os
import re
import subprocess
import sys

# The browser page's own words (web/page.js marks them N_("...")), for locale/web.json.
PAGE_SCRIPT = os.path.join("web", "page.js")
MARKED = re.compile(r"\bN_\(\s*\"((?:[^\"\\]|\\.)*)\"\s*\)")


def languages(repo):
    with open(os.path.join(repo, "po", "LINGUAS"), encoding="utf-8") as handle:
        return [word for line in handle if not line.lstrip().startswith("#") for word in line.split()]


def compile_catalog(po, mo):
    if os.path.isfile(mo) and os.path.getmtime(mo) >= os.path.getmtime(po):
        return None
    partial = mo + ".partial"
    result = subprocess.run(["msgfmt", "--check", "-o", partial, po], capture_output=True, text=True)
    if result.returncode != 0:
        if os.path.exists(partial):
            os.unlink(partial)
        return result.stderr.strip() or f"msgfmt failed on {po}"
    os.replace(partial, mo)
    return None


def write_if_changed(path, text):
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def page_texts(repo, folder, codes):
    """{language: {English: translation}} of the page's words, as JSON."""
    path = os.path.join(repo, PAGE_SCRIPT)
    sources = []
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as handle:
            sources = [json.loads('"' + text + '"') for text in MARKED.findall(handle.read())]
    texts = {}
    for code in codes:
        mo = os.path.join(folder, code + ".mo")
        if not os.path.isfile(mo):
            continue
        with open(mo, "rb") as handle:
            catalog = gettext.GNUTranslations(handle)
        texts[code] = {source: catalog.gettext(source) for source in sources}
    return json.dumps(texts, ensure_ascii=False, sort_keys=True, indent=1) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Compile po/*.po into the asset folder.")
    parser.add_argument("--repo", required=True)
    parser.add_argument("--out", required=True, help="the asset folder")
    args = parser.parse_args()
    folder = os.path.join(args.out, "locale")
    os.makedirs(folder, exist_ok=True)
    try:
        codes = languages(args.repo)
    except OSError as error:
        print(f"build_locale: error: {error}", file=sys.stderr)
        return 1
    errors = []
    for code in codes:
        po = os.path.join(args.repo, "po", code + ".po")
        if not os.path.isfile(po):
            errors.append(f"po/LINGUAS lists {code}, but po/{code}.po is missing")
            continue
        error = compile_catalog(po, os.path.join(folder, code + ".mo"))
        if error:
            errors.append(error)
    for name in os.listdir(folder):
        if name.endswith(".mo") and name[:-3] not in codes:
            os.unlink(os.path.join(folder, name))
    write_if_changed(os.path.join(folder, "LINGUAS"), "".join(code + "\n" for code in codes))
    write_if_changed(os.path.join(folder, "web.json"), page_texts(args.repo, folder, codes))
    for error in errors:
        print(f"build_locale: error: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
