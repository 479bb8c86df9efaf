#!/usr/bin/env python3
"""Records the game's voice into the packaged asset folder.

    python3 tools/build_voice.py --repo . --out build/assets --rules build/voice.tsv [--jobs N]

Collects the texts from the sources and their words in each language of po/ (tools/voice_texts.py),
writes them as manifest lines to --rules and
builds those lines with the asset pipeline's own `script` rule (tools/build_assets.py): only a text that
is new or changed, or whose speaking script changed, is recorded again, and a recording whose text has
gone is removed. Its stamps live apart from the other assets' so neither build removes the other's files.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_assets  # noqa: E402
import voice_say  # noqa: E402
import voice_texts  # noqa: E402


def build(repo, out, rules_path, jobs):
    texts = voice_texts.collect(repo)
    catalogues = voice_texts.catalogues(repo)
    unvoiced = sorted(set(catalogues) - set(voice_say.VOICES))
    if unvoiced:
        raise voice_texts.TextError(f"no voice for the language of po/{unvoiced[0]}.po: add one to "
                                    f"VOICES in tools/voice_say.py")
    for language, text in voice_texts.untranslated(texts, catalogues):
        print(f"build_voice: warning: po/{language}.po does not translate {voice_texts.spoken(text)!r}; "
              f"the English recording stands in", file=sys.stderr)
    lines = voice_texts.recordings(texts, catalogues)
    voice_texts.write_if_changed(rules_path, voice_texts.rules(lines))
    entries, errors = build_assets.parse_manifest(rules_path, repo)
    stamps = out.rstrip(os.sep) + ".voice-stamps"
    stale, removed = build_assets.build_entries(entries, errors, out, stamps, None, jobs)
    return entries, stale, removed, errors


def main():
    parser = argparse.ArgumentParser(description="Record the game's spoken texts into the asset folder.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--out", required=True, help="asset folder to fill")
    parser.add_argument("--rules", required=True, help="where to write the generated voice manifest")
    parser.add_argument("--jobs", type=int, default=0, help="parallel jobs (default: all cores)")
    args = parser.parse_args()
    jobs = max(1, args.jobs or os.cpu_count() or 1)
    try:
        entries, stale, removed, errors = build(os.path.abspath(args.repo), os.path.abspath(args.out),
                                                os.path.abspath(args.rules), jobs)
    except (voice_texts.TextError, build_assets.BuildError, OSError) as error:
        print(f"build_voice: error: {error}", file=sys.stderr)
        return 1
    for error in errors:
        print(f"build_voice: error: {error}", file=sys.stderr)
    print(f"build_voice: {len(entries)} lines, {len(stale)} to record, {removed} removed, {len(errors)} errors")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
