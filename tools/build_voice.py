#!/usr/bin/env python3
"""Records the game's voice into the packaged asset folder.

    python3 tools/build_voice.py --repo . --out build/assets --rules build/voice.tsv [--jobs N] [--cache DIR]

Collects the texts from the sources and their words in each language of po/ (tools/voice_texts.py),
writes them as manifest lines to --rules and
builds those lines with the asset pipeline's own `script` rule (tools/build_assets.py): only a text that
is new or changed, or whose speaking script changed, is recorded again, and a recording whose text has
gone is removed. Its stamps live apart from the other assets' so neither build removes the other's files.

With --cache, a recording is kept in DIR under a key made of its manifest line, the voice tools'
sources and the versions of the Debian packages that speak, so that another build folder (the
sanitizer build, another checkout) copies it instead of recording it again: a recording is the same
byte for byte wherever those are the same. Without dpkg-query there is no key and no cache.
"""

import argparse
import contextlib
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_assets  # noqa: E402
import voice_say  # noqa: E402
import voice_texts  # noqa: E402


SPEAKING_PACKAGES = ("festival", "festival-hi", "festival-mr", "festvox-us-slt-hts", "festvox-hi-nsk",
                     "festvox-mr-nsk", "festvox-ru", "festvox-italp16k", "espeak-ng", "espeak-ng-data", "sox",
                     "libsox3", "libsox-fmt-mp3", "lame", "libmp3lame0")
TOOLS = ("voice_say.py", "voice_level.py")


def package_versions():
    """The installed versions of the packages that speak, or None where they cannot be asked."""
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\\n", *SPEAKING_PACKAGES],
                                capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.SubprocessError):
        return None
    return result.stdout if result.stdout.strip() else None


class Cache:
    """Recordings by key in a folder shared between builds; any failure only means recording again."""

    def __init__(self, folder, versions):
        self.folder = folder
        digest = hashlib.sha256(versions.encode("utf-8"))
        for tool in TOOLS:
            with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), tool), "rb") as handle:
                digest.update(handle.read())
        self.base = digest.hexdigest()

    def path(self, entry):
        key = hashlib.sha256((self.base + entry.signature()).encode("utf-8")).hexdigest()
        return os.path.join(self.folder, key[:2], key + os.path.splitext(entry.name)[1])

    def fetch(self, entries, out, stamps):
        """Copies into `out` every recording of `entries` the cache has, stamped as built."""
        os.makedirs(out, exist_ok=True)
        os.makedirs(stamps, exist_ok=True)
        for entry in entries:
            final = os.path.join(out, entry.name)
            stamp = build_assets.stamp_path(stamps, entry.name)
            kept = self.path(entry)
            if not os.path.isfile(kept):
                continue
            try:
                build_assets.resolve_inputs(entry)
                if build_assets.is_up_to_date(entry, final, stamp):
                    continue
                shutil.copyfile(kept, final)
                with open(stamp, "w", encoding="utf-8") as handle:
                    handle.write(entry.signature())
            except (OSError, build_assets.BuildError):
                continue

    def store(self, entries, out):
        """Keeps every recording of `entries` the cache lacks."""
        for entry in entries:
            kept = self.path(entry)
            if os.path.isfile(kept):
                continue
            partial = None
            try:
                os.makedirs(os.path.dirname(kept), exist_ok=True)
                handle, partial = tempfile.mkstemp(prefix=".partial-", dir=os.path.dirname(kept))
                os.close(handle)
                shutil.copyfile(os.path.join(out, entry.name), partial)
                os.replace(partial, kept)
            except OSError:
                if partial:
                    with contextlib.suppress(OSError):
                        os.unlink(partial)


def open_cache(folder):
    if not folder:
        return None
    versions = package_versions()
    return Cache(os.path.abspath(folder), versions) if versions else None


def build(repo, out, rules_path, jobs, cache=None):
    texts = voice_texts.collect(repo)
    catalogues = voice_texts.catalogues(repo)
    unvoiced = sorted(set(catalogues) - set(voice_say.VOICES))
    if unvoiced:
        raise voice_texts.TextError(f"no voice for the language of po/{unvoiced[0]}.po: add one to "
                                    f"VOICES in tools/voice_say.py")
    missing = {}
    for language, text in voice_texts.untranslated(texts, catalogues):
        missing.setdefault(language, []).append(voice_texts.spoken(text))
    for language, lines in missing.items():
        print(f"build_voice: warning: po/{language}.po does not translate {len(lines)} of the {len(texts)} "
              f"lines (first {lines[0]!r}); the English recordings stand in", file=sys.stderr)
    lines = voice_texts.recordings(texts, catalogues)
    voice_texts.write_if_changed(rules_path, voice_texts.rules(lines))
    entries, errors = build_assets.parse_manifest(rules_path, repo)
    stamps = out.rstrip(os.sep) + ".voice-stamps"
    if cache:
        cache.fetch(entries, out, stamps)
    errors_before = len(errors)
    stale, removed = build_assets.build_entries(entries, errors, out, stamps, None, jobs)
    if cache and len(errors) == errors_before:
        cache.store(entries, out)
    return entries, stale, removed, errors


def main():
    parser = argparse.ArgumentParser(description="Record the game's spoken texts into the asset folder.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--out", required=True, help="asset folder to fill")
    parser.add_argument("--rules", required=True, help="where to write the generated voice manifest")
    parser.add_argument("--jobs", type=int, default=0, help="parallel jobs (default: all cores)")
    parser.add_argument("--cache", default="", help="folder of recordings shared between builds")
    args = parser.parse_args()
    jobs = max(1, args.jobs or os.cpu_count() or 1)
    try:
        entries, stale, removed, errors = build(os.path.abspath(args.repo), os.path.abspath(args.out),
                                                os.path.abspath(args.rules), jobs, open_cache(args.cache))
    except (voice_texts.TextError, build_assets.BuildError, OSError) as error:
        print(f"build_voice: error: {error}", file=sys.stderr)
        return 1
    for error in errors:
        print(f"build_voice: error: {error}", file=sys.stderr)
    print(f"build_voice: {len(entries)} lines, {len(stale)} to record, {removed} removed, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
