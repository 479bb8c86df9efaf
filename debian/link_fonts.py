#!/usr/bin/python3
"""Puts links to Debian's own font files in place of the copies the build packages (the `copy` lines
of art/manifest/*.tsv whose source is a font of a font package), drops the copies of those packages'
copyright files (debian/copyright covers them), and names the packages in ${fonts:Depends}.

Usage: debian/link_fonts.py MANIFEST_DIR PACKAGE_ROOT ASSET_DIR SUBSTVARS"""

import glob
import os
import subprocess
import sys


def copied_files(manifest_dir):
    """(packaged name, source path) of every `copy` line, in file and line order."""
    for manifest in sorted(glob.glob(os.path.join(manifest_dir, "*.tsv"))):
        with open(manifest, encoding="utf-8") as handle:
            for line in handle:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 3 and not fields[0].startswith("#") and fields[1] == "copy":
                    yield fields[0], fields[2]


def owning_package(path):
    found = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True, check=True)
    return found.stdout.split(":")[0].split(",")[0].strip()


def main(manifest_dir, package_root, asset_dir, substvars):
    assets = os.path.join(package_root, asset_dir)
    packages = set()
    for name, source in copied_files(manifest_dir):
        packaged = os.path.join(assets, name)
        if source.startswith("/usr/share/fonts/"):
            os.remove(packaged)
            os.symlink(os.path.relpath(source, "/" + asset_dir), packaged)
            packages.add(owning_package(source))
        elif source.startswith("/usr/share/doc/"):
            os.remove(packaged)
    with open(substvars, "a", encoding="utf-8") as handle:
        handle.write("fonts:Depends=" + ", ".join(sorted(packages)) + "\n")
    print("link_fonts: linked the fonts of " + ", ".join(sorted(packages)))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
