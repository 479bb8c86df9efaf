#!/usr/bin/env python3
"""Assembles the browser edition's static folder: the page, its script, the service worker and
manifest, the icons, the game's code and the packaged asset folder with its list.

The service worker's cache is named after a digest of everything in the folder, so a new build
replaces the old cache and an unchanged one keeps it."""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "page.js", "page.css", "manifest.webmanifest"]
CODE_FILES = ["vorlentide.js", "vorlentide.wasm"]
ICON_SIZES = [192, 512]


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(dst) == os.path.getsize(src):
        with open(src, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                return
    shutil.copyfile(src, dst)


def asset_list(assets):
    names = []
    for root, _, files in os.walk(assets):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, assets).replace(os.sep, "/")
            if rel.startswith(".") or "/." in rel:
                continue
            names.append({"name": rel, "size": os.path.getsize(path)})
    return sorted(names, key=lambda entry: entry["name"])


def make_icons(web, out, rsvg):
    for size in ICON_SIZES:
        target = os.path.join(out, f"icon-{size}.png")
        source = os.path.join(web, "icon.svg")
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
            continue
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", target, source], check=True)


def sync_assets(assets, out, entries):
    target = os.path.join(out, "assets")
    wanted = {entry["name"] for entry in entries}
    for root, _, files in os.walk(target):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), target).replace(os.sep, "/")
            if rel not in wanted:
                os.remove(os.path.join(root, name))
    for entry in entries:
        dst = os.path.join(target, entry["name"])
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        copy_if_changed(os.path.join(assets, entry["name"]), dst)


CARDS_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Vorlentide: make it for real</title>
<style>
body {{ font-family: Comfortaa, sans-serif; background: #CDEEFF; color: #5B3A29; margin: 2em; }}
h1 {{ color: #2B4C7E; }}
section {{ background: #FFF6E5; border: 4px solid #5B3A29; border-radius: 20px; padding: 1em 1.5em;
           margin-bottom: 1.5em; }}
a {{ color: #1E88C9; }}
</style></head><body>
<h1>Make it for real</h1>
<p>One printable card for each craft, to make it at home with a grown-up: what you need, the steps and
what a grown-up does. The booklet has all ten.</p>
{sections}
</body></html>
"""


def copy_cards(cards, out):
    """The make-it-for-real cards beside the game: cards/A4/*.pdf, cards/Letter/*.pdf and a page
    listing them."""
    target = os.path.join(out, "cards")
    sections = []
    for paper in ("A4", "Letter"):
        source = os.path.join(cards, paper)
        if not os.path.isdir(source):
            sys.exit(f"assemble: no {paper} cards in {cards}")
        os.makedirs(os.path.join(target, paper), exist_ok=True)
        names = sorted(n for n in os.listdir(source) if n.endswith(".pdf"))
        for name in names:
            copy_if_changed(os.path.join(source, name), os.path.join(target, paper, name))
        links = "\n".join(f'<li><a href="{paper}/{n}">{n[:-4]}</a></li>' for n in names)
        sections.append(f"<section><h2>{paper}</h2><ul>\n{links}\n</ul></section>")
    with open(os.path.join(target, "index.html"), "w") as f:
        f.write(CARDS_PAGE.format(sections="\n".join(sections)))


def digest_of(out, files):
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode())
        with open(os.path.join(out, rel), "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()[:16]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--web", required=True, help="the page's sources (web/)")
    parser.add_argument("--code", required=True, help="folder of vorlentide.js and vorlentide.wasm")
    parser.add_argument("--assets", required=True, help="the packaged asset folder")
    parser.add_argument("--out", required=True)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--cards", help="the make-it-for-real cards (cards/A4, cards/Letter) to serve beside")
    args = parser.parse_args()

    if not os.path.isdir(args.assets) or not os.listdir(args.assets):
        sys.exit(f"assemble: no asset folder at {args.assets}")
    os.makedirs(args.out, exist_ok=True)
    for name in PAGE_FILES:
        copy_if_changed(os.path.join(args.web, name), os.path.join(args.out, name))
    for name in CODE_FILES:
        copy_if_changed(os.path.join(args.code, name), os.path.join(args.out, name))
    make_icons(args.web, args.out, args.rsvg)
    if args.cards:
        copy_cards(args.cards, args.out)
    entries = asset_list(args.assets)
    sync_assets(args.assets, args.out, entries)
    with open(os.path.join(args.out, "assets.json"), "w") as f:
        json.dump(entries, f, separators=(",", ":"))

    shell = PAGE_FILES + CODE_FILES + [f"icon-{size}.png" for size in ICON_SIZES] + ["assets.json"]
    files = shell + ["assets/" + entry["name"] for entry in entries]
    version = digest_of(args.out, files)
    with open(os.path.join(args.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@SHELL@", json.dumps(["./"] + shell))
    with open(os.path.join(args.out, "sw.js"), "w") as f:
        f.write(worker)

    code = sum(os.path.getsize(os.path.join(args.out, name)) for name in CODE_FILES)
    page = sum(os.path.getsize(os.path.join(args.out, name)) for name in PAGE_FILES + ["sw.js"])
    asset_bytes = sum(entry["size"] for entry in entries)
    print(f"web edition {version}: code {code / 1e6:.2f} MB (wasm + js), page {page / 1e3:.1f} kB, "
          f"{len(entries)} assets {asset_bytes / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
