#!/usr/bin/env python3
"""Lists the English words of the spoken texts that festival's lexicon lacks, so its letter rules
guess how to say them, with festival's guess beside espeak-ng's phonemes for a person to compare. A
wrong guess gets an entry in ENGLISH_LEXICON of tools/voice_say.py, after which it is listed as known.

    python3 tools/voice_words.py --repo .
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import voice_say  # noqa: E402
import voice_texts  # noqa: E402

WORD = re.compile(r"[A-Za-z]+(?:'[A-Za-z]+)?")


def english_words(repo):
    words = set()
    for text, _ in voice_texts.collect(repo):
        words.update(word.lower() for word in WORD.findall(voice_say.words_for(text, "en")))
    return sorted(words)


def guessed(words):
    """{word: festival's pronunciation} of the words its lexicon (with our entries) lacks."""
    voice = voice_say.VOICES["en"][0].select
    probes = "".join(f'(if (not (lex.lookup_all "{word}")) (format t "%s\\t%l\\n" "{word}" '
                     f'(car (cddr (lex.lookup "{word}" nil)))))\n' for word in words)
    result = subprocess.run(["festival", "--pipe"], input=f"{voice}\n{probes}", capture_output=True,
                            text=True, timeout=120)
    found = {}
    for line in result.stdout.splitlines():
        if "\t" in line:
            word, phones = line.split("\t", 1)
            found[word] = phones
    return found


def espeak_phonemes(word):
    result = subprocess.run(["espeak-ng", "-q", "-x", "-v", "en-us", word], capture_output=True, text=True,
                            timeout=30)
    return result.stdout.strip()


def main():
    parser = argparse.ArgumentParser(description="Words festival's lexicon lacks, with its guesses.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    try:
        guesses = guessed(english_words(os.path.abspath(args.repo)))
    except (voice_texts.TextError, OSError, subprocess.SubprocessError) as error:
        print(f"voice_words: error: {error}", file=sys.stderr)
        return 1
    for word, phones in sorted(guesses.items()):
        print(f"{word}\tfestival {phones}\tespeak-ng {espeak_phonemes(word)}")
    print(f"voice_words: {len(guesses)} words guessed by festival's letter rules", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
