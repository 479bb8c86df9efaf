#!/usr/bin/env python3
"""Lists the words of the spoken texts that a person should hear with a doubt.

    python3 tools/voice_words.py --repo . [--language ru]

English: the words festival's lexicon lacks, so its letter rules guess how to say them, with festival's
guess beside espeak-ng's phonemes. A wrong guess gets an entry in ENGLISH_LEXICON of
tools/voice_say.py, after which it is listed as known.

Russian (po/ru.po): every word with the syllable festival stresses in capitals, words without any
stress first; a wrong one gets its stress in RUSSIAN_STRESS of tools/voice_say.py.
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


RUSSIAN_SYLLABLES = """(voice_msu_ru_nsh_clunits)
(define (phones syl) (mapcar (lambda (p) (item.name p)) (item.relation.daughters syl 'SylStructure)))
(define (syllables text)
  (let ((u (utt.synth (eval (list 'Utterance 'Text text)))))
    (format t "%s" text)
    (mapcar (lambda (s) (format t "\t%s %l" (item.feat s 'stress) (phones s))) (utt.relation.items u 'Syllable))
    (format t "\n")))
"""


def russian_words(repo):
    catalogue = voice_texts.catalogues(repo).get("ru", {})
    words = set()
    for text, _ in voice_texts.collect(repo):
        if text in catalogue:
            words.update(w.lower() for w in voice_say.CYRILLIC_WORD.findall(catalogue[text]))
    return sorted(words)


def russian_stress(words):
    """[(word, syllables with the stressed one in capitals, stressed)] as festival says them."""
    probes = "".join(f'(syllables "{voice_say.words_for(word, "ru")}")\n' for word in words)
    result = subprocess.run(["festival", "--pipe"], input=RUSSIAN_SYLLABLES + probes, capture_output=True,
                            text=True, timeout=300)
    found = []
    for line in result.stdout.splitlines():
        word, *syllables = line.split("\t")
        if not syllables:
            continue
        shown = [(syl[2:].upper() if syl.startswith("1") else syl[2:]) for syl in syllables]
        found.append((word, " ".join(shown), any(syl.startswith("1") for syl in syllables)))
    return found


def main_russian(repo):
    listed = russian_stress(russian_words(repo))
    for word, syllables, has_stress in sorted(listed, key=lambda item: item[2]):
        print(f"{word}\t{'' if has_stress else 'NO STRESS '}{syllables}")
    print(f"voice_words: {len(listed)} Russian words, {sum(not s for _, _, s in listed)} without stress",
          file=sys.stderr)
    return 0


def main():
    parser = argparse.ArgumentParser(description="Words festival's lexicon lacks, with its guesses.")
    parser.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--language", default="en", choices=("en", "ru"))
    args = parser.parse_args()
    try:
        if args.language == "ru":
            return main_russian(os.path.abspath(args.repo))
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
