#!/usr/bin/env python3
"""Assembles the browser edition's static folder: the page, its script, the service worker and
manifest, the icons, the game's code and the packaged assets in a few bundles with their list.

The assets travel in bundles, each named after a digest of its content (so a server may keep them
for good): the start bundle holds what the splash shows and every small file; the font files follow
first behind it (the splash writes no text), then the pictures of each screen and craft in a bundle
of their own, the sounds in one more. The service worker's cache
is named after a digest of everything in the folder, so a new build replaces the old cache and an
unchanged one keeps it."""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "page.js", "decoder.js", "manifest.webmanifest"]
CODE_FILES = ["vorlentide.js", "vorlentide.wasm"]
ICON_SIZES = [192, 512]
# What the page itself shows (the goodbye card) and its own words, served as files beside the bundles.
PAGE_PICTURES = ["MS_play.png", "MS_BG.png", "EX_board.png", "locale/web.json"]
PICTURE_TYPES = (".png",)
SOUND_TYPES = (".mp3", ".ogg", ".wav")
FONT_TYPES = (".ttf", ".otf", ".ttc")
# The prefetch lists whose pictures come first after the splash: the screens a child meets first.
FIRST_LISTS = ["mainscreen", "levelmap", "particles", "intro", "activity", "completion", "exitcard"]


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


def prefetch_lists(assets):
    """The pictures each art manifest makes, by manifest name, in the order they are wanted."""
    folder = os.path.join(assets, "prefetch")
    lists = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".txt"):
                with open(os.path.join(folder, name)) as f:
                    lists[name[:-4]] = [line.strip() for line in f if line.strip()]
    order = ["splash", "fonts"] + FIRST_LISTS
    return sorted(lists.items(), key=lambda item: (order.index(item[0]) if item[0] in order else len(order), item[0]))


def group_assets(assets, entries):
    """Each asset in exactly one bundle: (bundle name, [entries]) in the order the page loads them."""
    by_name = {entry["name"]: entry for entry in entries}
    placed = set()
    groups = []

    def take(group, names):
        chosen = [by_name[n] for n in names if n in by_name and n not in placed]
        placed.update(entry["name"] for entry in chosen)
        if chosen:
            groups.append((group, chosen))

    lists = prefetch_lists(assets)
    small = [e["name"] for e in entries if not e["name"].endswith(PICTURE_TYPES + SOUND_TYPES + FONT_TYPES)]
    start = [n for manifest, names in lists if manifest in ("splash", "fonts") for n in names]
    take("start", start + small)
    take("typefaces", [e["name"] for e in entries if e["name"].endswith(FONT_TYPES)])
    for manifest, names in lists:
        take(manifest, names)
    take("sounds", [e["name"] for e in entries if e["name"].endswith(SOUND_TYPES)])
    take("more", [e["name"] for e in entries])
    return groups


def write_bundles(assets, out, groups):
    """bundles/<group>-<digest>.bin: the files one after another; the list says where each lies."""
    folder = os.path.join(out, "bundles")
    os.makedirs(folder, exist_ok=True)
    bundles = []
    for group, chosen in groups:
        data = bytearray()
        files = []
        for entry in chosen:
            with open(os.path.join(assets, entry["name"]), "rb") as f:
                body = f.read()
            files.append({"name": entry["name"], "offset": len(data), "size": len(body)})
            data += body
        name = f"{group}-{hashlib.sha256(data).hexdigest()[:12]}.bin"
        path = os.path.join(folder, name)
        if not os.path.exists(path) or os.path.getsize(path) != len(data):
            with open(path, "wb") as f:
                f.write(data)
        bundles.append({"group": group, "url": "bundles/" + name, "size": len(data), "files": files})
    wanted = {os.path.basename(b["url"]) for b in bundles}
    for name in os.listdir(folder):
        if name not in wanted:
            os.remove(os.path.join(folder, name))
    return bundles


def sync_page_pictures(assets, out):
    target = os.path.join(out, "assets")
    if os.path.isdir(target):
        for root, _, files in os.walk(target):
            for name in files:
                rel = os.path.relpath(os.path.join(root, name), target).replace(os.sep, "/")
                if rel not in PAGE_PICTURES:
                    os.remove(os.path.join(root, name))
    os.makedirs(target, exist_ok=True)
    present = []
    for name in PAGE_PICTURES:
        if os.path.exists(os.path.join(assets, name)):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            copy_if_changed(os.path.join(assets, name), os.path.join(target, name))
            present.append("assets/" + name)
    return present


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
    bundles = write_bundles(args.assets, args.out, group_assets(args.assets, entries))
    pictures = sync_page_pictures(args.assets, args.out)
    with open(os.path.join(args.out, "assets.json"), "w") as f:
        json.dump({"bundles": bundles}, f, separators=(",", ":"))

    shell = PAGE_FILES + CODE_FILES + [f"icon-{size}.png" for size in ICON_SIZES] + ["assets.json"] + pictures
    files = shell + [bundle["url"] for bundle in bundles]
    version = digest_of(args.out, files)
    with open(os.path.join(args.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(args.out, "sw.js"), "w") as f:
        f.write(worker)

    code = sum(os.path.getsize(os.path.join(args.out, name)) for name in CODE_FILES)
    page = sum(os.path.getsize(os.path.join(args.out, name)) for name in PAGE_FILES + ["sw.js"])
    asset_bytes = sum(entry["size"] for entry in entries)
    start = bundles[0]["size"] if bundles else 0
    print(f"web edition {version}: code {code / 1e6:.2f} MB (wasm + js), page {page / 1e3:.1f} kB, "
          f"{len(entries)} assets {asset_bytes / 1e6:.2f} MB in {len(bundles)} bundles "
          f"(the splash's {start / 1e3:.0f} kB first)")


if __name__ == "__main__":
    main()
