#!/usr/bin/env python3
"""Speaks one text in one language into an MP3: festival or espeak-ng, then sox, then lame.

    python3 tools/voice_say.py OUTPUT.mp3 LANGUAGE TEXT

The voice of each language is the friendliest Debian has for it (VOICES). sox slows the line a little
for small listeners, cuts the silence before the first sound so the voice answers the tap at once, and
brings every line to one loudness (TARGET_LUFS, measured as EBU R128 by tools/voice_level.py) without
clipping; lame encodes it as the other sounds are encoded. sox runs with -R so that the same text gives
the same file on every build.
"""

import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import voice_level  # noqa: E402

TIMEOUT_S = 120
RATE = 44100
TARGET_LUFS = -18.0
# Close enough to the target that every line sits well inside a listener's 1 LU.
LOUDNESS_SLACK_LU = 0.2
# Sample peak before encoding; the encoder may add a few tenths of a dB.
CEILING_DBFS = -2.0
MAX_LEVEL_PASSES = 6
MAX_GAIN_STEP_DB = 6.0
LIMIT_MARGIN_DB = 0.3
LIMIT_KNEE_DB = 1.0
# A limited line may end this far from the target, still well inside the 1 LU a listener allows.
LIMITED_SLACK_LU = 0.5
LEAD_IN_S = 0.005
TAIL_S = 0.15
# The first 5 ms louder than this is where the voice starts.
ONSET_THRESHOLD = "-45d"
# Upper-case words of two to four letters are initials ("LED" is said "L E D").
INITIALS = re.compile(r"\b([A-Z]{2,4})\b")
# Hindi and Marathi leave the vowel of a word's last consonant unsaid ("जार" is "jaar", not "jaara");
# the festival voices say it unless a virama marks it. A word of one letter keeps its vowel.
SCHWA_DELETING = ("hi", "mr")
# Their anusvara is the nasal of the consonant after it ("पेंसिल" is "pensil", "कैंची" "kainchi");
# festival says "m" for every one, so it gets the letter: ण before the retroflex stops, म before the
# lips' and न everywhere else.
ANUSVARA = re.compile("\u0902(.?)")
HOMORGANIC_NASAL = {**dict.fromkeys("टठडढण", "\u0923\u094d"), **dict.fromkeys("पफबभम", "\u092e\u094d")}
FINAL_CONSONANT = re.compile("(?<=[\u0900-\u097f])([\u0915-\u0939\u0958-\u095f]\u093c?)(?![\u0900-\u097f])")


@dataclass(frozen=True)
class Festival:
    select: str
    scale: float = 1.0

    def command(self, text_path, raw):
        return ["text2wave", "-scale", str(self.scale), "-eval", self.select, text_path, "-o", raw]


@dataclass(frozen=True)
class Espeak:
    voice: str
    words_per_minute: int
    pitch: int

    def command(self, text_path, raw):
        return ["espeak-ng", *espeak_data_option(), "-v", self.voice, "-s", str(self.words_per_minute),
                "-p", str(self.pitch), "-f", text_path, "-w", raw]


def espeak_data_option():
    """espeak-ng's data folder named outright: left to find it, espeak-ng first looks beside a HOME
    that may not exist (a package build's), and then speaks differently on every run."""
    try:
        version = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    match = re.search(r"Data at: (.+?)\s*$", version)
    return [f"--path={os.path.dirname(match.group(1))}"] if match else []


# Words festival's lexicon lacks and its letter rules get wrong, as (word part-of-speech syllables).
ENGLISH_LEXICON = """
  (lex.add.entry '("scissor" n (((s ih) 1) ((z er) 0))))
"""

# Italian words the letter rules stress on the wrong syllable (the stressed vowel is written "o1").
ITALIAN_LEXICON = """
  (lex.add.entry '("pistola" nil (((p i) 0) ((s t o1) 1) ((l a) 0))))
  (lex.add.entry '("cornice" nil (((k o r) 0) ((n i1) 1) ((tS e) 0))))
"""

# Russian words whose stress festival's dictionary lacks or its rules misplace; "+" stands before the
# stressed vowel.
RUSSIAN_STRESS = {
    "глицерин": "глицер+ин", "клеевой": "клеев+ой", "клей": "кл+ей", "туба": "т+уба", "тубы": "т+убы",
    "штемпельная": "шт+емпельная", "шерстяная": "шерстян+ая", "втулка": "вт+улка", "копилку": "коп+илку",
    "крышек": "кр+ышек", "маркер": "м+аркер", "чипсов": "ч+ипсов", "лист": "л+ист", "нож": "н+ож",
    "скотч": "ск+отч", "коробки": "кор+обки", "пушку": "п+ушку", "поле": "п+оле",
}
CYRILLIC_WORD = re.compile("[\u0400-\u04ff]+")

# The diphone voices of Hindi and Marathi leave the intonation method unset; a gentle rise and fall on
# each content word at a male speaker's pitch.
INDIC_INTONATION = ("(Parameter.set 'Int_Method 'Simple)"
                    " (set! int_simple_params '((f0_mean 125) (f0_std 18)))")

# Language -> (voice, tempo). festival's voices where Debian has one, espeak-ng for the rest.
VOICES = {
    "en": (Festival(f"(begin (voice_cmu_us_slt_arctic_hts) {ENGLISH_LEXICON})"), 0.9),
    "hi": (Festival(f"(begin (voice_hindi_NSK_diphone) {INDIC_INTONATION})"), 1.0),
    "mr": (Festival(f"(begin (voice_marathi_NSK_diphone) {INDIC_INTONATION})"), 1.0),
    "ru": (Festival("(voice_msu_ru_nsh_clunits)"), 0.95),
    # The Italian diphones saturate at full scale; half the level keeps their peaks whole.
    "it": (Festival(f"(begin (voice_lp_diphone) {ITALIAN_LEXICON})", scale=0.5), 0.95),
    "es": (Espeak("es+f3", 135, 55), 1.0),
    "fr": (Espeak("fr-fr+f3", 135, 55), 1.0),
}


class SayError(Exception):
    pass


def run(command):
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT_S)
    except FileNotFoundError:
        raise SayError(f"cannot run '{command[0]}' (scripts/install-deps.sh installs it)") from None
    except subprocess.TimeoutExpired:
        raise SayError(f"'{command[0]}' took longer than {TIMEOUT_S} s") from None
    # festival reports a Scheme error and still exits 0
    if result.returncode != 0 or "ERROR" in result.stderr:
        detail = (result.stderr or result.stdout).strip().splitlines()
        raise SayError(f"'{command[0]}' failed: {detail[-1] if detail else result.returncode}")


def stressed(match):
    word = match.group(0)
    marked = RUSSIAN_STRESS.get(word.lower())
    if not marked:
        return word
    return marked[0].upper() + marked[1:] if word[0].isupper() else marked


def words_for(text, language):
    said = text
    if language == "en":
        said = INITIALS.sub(lambda match: " ".join(match.group(1)), text)
    elif language == "ru":
        said = CYRILLIC_WORD.sub(stressed, text)
    elif language in SCHWA_DELETING:
        # festival's Devanagari voices stop on a nukta (फ़, ज़, ड़): they say the letter without it.
        said = FINAL_CONSONANT.sub("\\1\u094d", text).replace("\u093c", "")
        said = ANUSVARA.sub(lambda match: HOMORGANIC_NASAL.get(match.group(1), "\u0928\u094d") + match.group(1), said)
    return " ".join(said.split())


def sox(*arguments):
    run(["sox", "-R", "-V1", *arguments])


def shaped(raw, out, tempo):
    """Mono at RATE, slowed by `tempo`, with the silence before the first sound cut to LEAD_IN_S and the
    one after the last to TAIL_S."""
    trim = ["silence", "1", "0.005", ONSET_THRESHOLD]
    stretch = ["tempo", "-s", str(tempo)] if tempo != 1.0 else []
    sox(raw, "-c", "1", "-r", str(RATE), "-b", "16", out, "highpass", "60", *stretch, *trim,
        "reverse", *trim, "reverse", "pad", str(LEAD_IN_S), str(TAIL_S))


def levelled(source, out, scratch):
    """Brings `source` to TARGET_LUFS with its peak under CEILING_DBFS: a plain gain where the line's
    peaks allow it, else the gain through a limiter, with the gain and the limit corrected from what
    the passes before measured."""
    level = voice_level.loudness(source)
    peak, _ = voice_level.peak_and_onset(source)
    if level <= voice_level.SILENT_LUFS:
        raise SayError("the voice made no sound")
    gain, limit = TARGET_LUFS - level, CEILING_DBFS - 1
    if peak + gain <= CEILING_DBFS:
        sox(source, out, "gain", f"{gain:.3f}")
        return
    step = os.path.join(scratch, "limited.wav")
    last = None
    for _ in range(MAX_LEVEL_PASSES):
        # the gain rides in the transfer curve, so nothing is lifted past full scale on the way:
        # quiet parts by `gain`, anything that would pass the limit pressed to it
        knee = limit - LIMIT_KNEE_DB - gain
        sox(source, step, "compand", "0,0.08",
            f"1:-90,{-90 + gain:.3f},{knee:.3f},{knee + gain:.3f},0,{limit:.3f}", "0", "-90", "0.002")
        level = voice_level.loudness(step)
        peak, _ = voice_level.peak_and_onset(step)
        if abs(level - TARGET_LUFS) <= LOUDNESS_SLACK_LU and peak <= CEILING_DBFS:
            os.replace(step, out)
            return
        # the limiter takes back part of every dB of gain: step by the slope the last two passes show
        slope = (level - last[1]) / (gain - last[0]) if last and abs(gain - last[0]) > 0.01 else 1.0
        last = (gain, level)
        gain += min(MAX_GAIN_STEP_DB, (TARGET_LUFS - level) / max(0.1, slope))
        limit += CEILING_DBFS - LIMIT_MARGIN_DB - peak
    # the last pass, lowered until its peak is under the ceiling, if it stays near the target
    sox(step, out, "gain", f"{min(0.0, CEILING_DBFS - peak):.3f}")
    if abs(voice_level.loudness(out) - TARGET_LUFS) > LIMITED_SLACK_LU:
        raise SayError(f"cannot bring the line to {TARGET_LUFS} LUFS under {CEILING_DBFS} dBFS")


def encode(wav, output):
    # -t: no info frame, which a decoder that ignores it would play as 26 ms of silence first
    run(["lame", "--silent", "-t", "-V", "4", "-m", "m", wav, output])


def encoded(wav, output, scratch):
    """Encodes the levelled line; the encoder's low-pass takes a little of the hiss of an "s", so a
    line that comes out off the target is corrected once and encoded again."""
    encode(wav, output)
    error = TARGET_LUFS - voice_level.loudness(output)
    if abs(error) <= LOUDNESS_SLACK_LU:
        return
    peak, _ = voice_level.peak_and_onset(wav)
    corrected = os.path.join(scratch, "corrected.wav")
    sox(wav, corrected, "gain", f"{min(error, CEILING_DBFS - peak):.3f}")
    encode(corrected, output)


def say(text, language, output):
    if language not in VOICES:
        raise SayError(f"no voice for language '{language}' (known: {', '.join(sorted(VOICES))})")
    voice, tempo = VOICES[language]
    words = words_for(text, language)
    if not words:
        raise SayError("nothing to say")
    with tempfile.TemporaryDirectory(prefix="voice-") as scratch:
        text_path = os.path.join(scratch, "line.txt")
        raw = os.path.join(scratch, "raw.wav")
        trimmed = os.path.join(scratch, "trimmed.wav")
        final = os.path.join(scratch, "final.wav")
        with open(text_path, "w", encoding="utf-8") as handle:
            handle.write(words + "\n")
        run(voice.command(text_path, raw))
        if not os.path.isfile(raw) or os.path.getsize(raw) <= 44:
            raise SayError(f"{voice.command(text_path, raw)[0]} wrote no sound")
        shaped(raw, trimmed, tempo)
        levelled(trimmed, final, scratch)
        encoded(final, output, scratch)


def main():
    if len(sys.argv) < 4:
        print("usage: voice_say.py OUTPUT.mp3 LANGUAGE TEXT", file=sys.stderr)
        return 2
    try:
        say(" ".join(sys.argv[3:]), sys.argv[2], sys.argv[1])
    except (SayError, voice_level.LevelError) as error:
        print(f"voice_say: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
