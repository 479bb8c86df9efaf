#!/usr/bin/env python3
"""Makes one review PNG of every picture in an asset folder, each labelled with its name and pixel size.

Usage: python3 tools/contact_sheet.py --assets build/assets --out build/contact_sheet.png
Needs ImageMagick's montage (Debian package imagemagick).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
LABEL_FONTS = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
)


def png_size(path):
    """Width and height from the IHDR chunk, or None when the file is no PNG."""
    with open(path, "rb") as handle:
        head = handle.read(24)
    if len(head) < 24 or not head.startswith(PNG_SIGNATURE) or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def collect_pictures(folder):
    pictures, broken = [], []
    for name in sorted(os.listdir(folder), key=str.lower):
        path = os.path.join(folder, name)
        if not name.lower().endswith(".png") or name.startswith(".") or not os.path.isfile(path):
            continue
        size = png_size(path)
        if size:
            pictures.append((name, path, size))
        else:
            broken.append(name)
    return pictures, broken


def label_for(name, size):
    # montage expands % escapes inside labels
    return f"{name}\n{size[0]} x {size[1]}".replace("%", "%%")


def montage_command(montage, pictures, out, thumb, columns):
    command = [montage, "-background", "#8a8a8a", "-texture", "pattern:checkerboard"]
    font = next((path for path in LABEL_FONTS if os.path.isfile(path)), None)
    if font:
        command += ["-font", font]
    command += ["-pointsize", "11", "-fill", "#000000"]
    for name, path, size in pictures:
        command += ["-label", label_for(name, size), path]
    command += ["-geometry", f"{thumb}x{thumb}>+6+6", "-tile", f"{columns}x", out]
    return command


def main():
    parser = argparse.ArgumentParser(description="Contact sheet of every packaged picture.")
    parser.add_argument("--assets", required=True, help="asset folder")
    parser.add_argument("--out", required=True, help="PNG to write")
    parser.add_argument("--thumb", type=int, default=180, help="largest thumbnail side in pixels")
    parser.add_argument("--columns", type=int, default=10)
    parser.add_argument("--montage", help="path of ImageMagick's montage (default: from PATH)")
    args = parser.parse_args()
    montage = args.montage or shutil.which("montage")
    if not montage:
        print("contact_sheet: montage not found (install the Debian package imagemagick)", file=sys.stderr)
        return 1
    if not os.path.isdir(args.assets):
        print(f"contact_sheet: no asset folder {args.assets}", file=sys.stderr)
        return 1
    pictures, broken = collect_pictures(args.assets)
    for name in broken:
        print(f"contact_sheet: warning: {name} is not a PNG", file=sys.stderr)
    if not pictures:
        print(f"contact_sheet: no pictures in {args.assets}", file=sys.stderr)
        return 1
    result = subprocess.run(montage_command(montage, pictures, args.out, args.thumb, args.columns))
    if result.returncode != 0:
        print("contact_sheet: montage failed", file=sys.stderr)
        return 1
    print(f"contact_sheet: {len(pictures)} pictures -> {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
