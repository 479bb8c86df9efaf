#!/usr/bin/env bash
# The Debian packages as a packager makes them: dpkg-buildpackage -us -uc -b on a clean copy of the
# source, lintian --pedantic with no error and no warning, every packaged asset and card byte for byte
# the normal build's (two builds of one tree agree), a hardened program without the build's paths in
# it that plays the navigation demonstration from the unpacked packages, and a valid menu entry.
set -euo pipefail
build="$(realpath "$1")"
source="$(realpath "$2")"
for tool in dpkg-buildpackage dh lintian dpkg-checkbuilddeps; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIPPED: $tool is not installed (Debian packages dpkg-dev, debhelper, lintian:" \
             "scripts/install-deps.sh package)"
        exit 77
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/vorlentide"
mkdir "$tree"

# A clean copy: what git knows of, or everything but build folders outside a checkout.
if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && xargs -0 tar -cf - --ignore-failed-read) | tar -xf - -C "$tree"
else
    tar -C "$source" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$tree"
fi
# Everything the play group of install-deps.sh installs is a build dependency (a packager's clean
# chroot has nothing else), and the cards' cairo too.
declared="$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$tree/debian/control" | tr ',' '\n' |
            sed 's/^Build-Depends://; s/(.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^[A-Z]' | sort -u)"
for package in $(bash "$source/scripts/install-deps.sh" --list play) python3-cairo; do
    case "$package" in build-essential | pkg-config) continue ;; esac
    grep -qx "$package" <<< "$declared" || { echo "debian/control does not build-depend on $package"; exit 1; }
done
(cd "$tree" && dpkg-checkbuilddeps) || { echo "build dependencies missing (scripts/install-deps.sh package)"; exit 1; }

started=$(date +%s)
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1) || {
    tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
echo "dpkg-buildpackage: $(( $(date +%s) - started )) s"
version="$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"
program_deb="$work/vorlentide_${version}_${arch}.deb"
data_deb="$work/vorlentide-data_${version}_all.deb"
test -f "$program_deb" && test -f "$data_deb" && test -f "$work/vorlentide-dbgsym_${version}_${arch}.deb"

lintian --pedantic --display-info --display-experimental "$work/vorlentide_${version}_${arch}.changes" > "$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" | sed 's/^/lintian: /' || true
if grep -q '^[EW]: ' "$work/lintian.txt"; then echo "lintian reports errors or warnings"; exit 1; fi
echo "lintian: $(grep -c '^E: ' "$work/lintian.txt") errors, $(grep -c '^W: ' "$work/lintian.txt") warnings," \
     "$(grep -c '^I: ' "$work/lintian.txt") info, $(grep -c '^P: ' "$work/lintian.txt") pedantic"

root="$work/root"
dpkg-deb -x "$program_deb" "$root"
dpkg-deb -x "$data_deb" "$root"

# The packaged asset folder and cards are the normal build's, file for file and byte for byte; the
# fonts are links to Debian's own files, equal to the copies the normal build makes.
compare_folder() {
    local packaged="$1" built="$2" differ=0
    (cd "$built" && find . -type f ! -name '*-LICENSE.txt' | sort) > "$work/built.txt"
    (cd "$packaged" && find . \( -type f -o -type l \) | sort) > "$work/packaged.txt"
    if ! diff -u "$work/built.txt" "$work/packaged.txt" > "$work/names.diff"; then
        echo "the packaged $packaged and the built $built hold different files:"; cat "$work/names.diff"; return 1
    fi
    while read -r name; do
        local file="$packaged/$name"
        if [ -L "$file" ]; then file="$(cd "$(dirname "$file")" && realpath -m "/${PWD#"$root"}/$(readlink "$file")")"; fi
        cmp -s "$file" "$built/$name" || { echo "differs from the normal build: $name"; differ=1; }
    done < "$work/packaged.txt"
    return $differ
}
compare_folder "$root/usr/share/vorlentide" "$build/assets"
echo "assets: $(wc -l < "$work/packaged.txt") files byte-identical to the normal build's"
if [ -d "$build/cards" ]; then
    compare_folder "$root/usr/share/doc/vorlentide-data/cards" "$build/cards"
    echo "cards: $(wc -l < "$work/packaged.txt") files byte-identical to the normal build's"
fi
test "$(readlink "$root/usr/share/doc/vorlentide/cards")" = "../vorlentide-data/cards"

# A hardened program (relro, bind now, stack protector, fortified calls) that names no build folder.
program="$root/usr/games/vorlentide"
readelf -lW "$program" > "$work/segments.txt"
readelf -dW "$program" > "$work/dynamic.txt"
readelf -W --dyn-syms "$program" > "$work/symbols.txt"
grep -q GNU_RELRO "$work/segments.txt" || { echo "no RELRO"; exit 1; }
grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' "$work/dynamic.txt" || { echo "not bound now"; exit 1; }
grep -q '__stack_chk_fail' "$work/symbols.txt" || { echo "no stack protector"; exit 1; }
grep -q '__[a-z]*_chk@' "$work/symbols.txt" || { echo "no fortified calls"; exit 1; }
if grep -aqF -e "$tree" -e "$build" "$program"; then echo "the program names a build folder"; exit 1; fi

# Plays the navigation demonstration from another folder, with its own assets.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$program" --headless --script "$source/scripts/demo_navigation.txt" \
    --trace "$work/trace.jsonl" --settings "$work/settings" 2> "$work/said.txt") || { cat "$work/said.txt"; exit 1; }
grep -q '"scene":"LevelScreen"' "$work/trace.jsonl"
test "$("$program" --version)" = "vorlentide $version"
man -l "$root/usr/share/man/man6/vorlentide.6.gz" > /dev/null 2>&1 || zcat "$root/usr/share/man/man6/vorlentide.6.gz" > /dev/null
desktop-file-validate "$root/usr/share/applications/org.vorlentide.Vorlentide.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vorlentide.Vorlentide.metainfo.xml" > /dev/null
echo "built, checked by lintian, compared, played and validated: $(basename "$program_deb") $(basename "$data_deb")"
