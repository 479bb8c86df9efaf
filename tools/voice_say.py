#!/usr/bin/env python3
"""Speaks one text into an MP3: festival's HTS voice, then sox, then lame.

    python3 tools/voice_say.py OUTPUT.mp3 TEXT

sox slows the line a little for small listeners, lifts it to a steady level and leaves a breath of
silence at both ends; lame encodes it as the other sounds are encoded.
"""

import os
import re
import subprocess
import sys
import tempfile

VOICE = "(voice_cmu_us_slt_arctic_hts)"
TIMEOUT_S = 120
TEMPO = 0.9
PEAK_DB = -3
# Upper-case words of two to four letters are initials ("LED" is said "L E D").
INITIALS = re.compile(r"\b([A-Z]{2,4})\b")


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


def words_for(text):
    said = INITIALS.sub(lambda match: " ".join(match.group(1)), text)
    return " ".join(said.split())


def say(text, output):
    words = words_for(text)
    if not words:
        raise SayError("nothing to say")
    with tempfile.TemporaryDirectory(prefix="voice-") as scratch:
        text_path = os.path.join(scratch, "line.txt")
        raw = os.path.join(scratch, "raw.wav")
        shaped = os.path.join(scratch, "shaped.wav")
        with open(text_path, "w", encoding="utf-8") as handle:
            handle.write(words + "\n")
        run(["text2wave", "-eval", VOICE, text_path, "-o", raw])
        if not os.path.isfile(raw) or os.path.getsize(raw) <= 44:
            raise SayError("festival wrote no sound")
        run(["sox", raw, "-r", "44100", shaped, "tempo", "-s", str(TEMPO), "norm", str(PEAK_DB),
             "pad", "0.05", "0.15"])
        run(["lame", "--silent", "-V", "4", "-m", "m", shaped, output])


def main():
    if len(sys.argv) < 3:
        print("usage: voice_say.py OUTPUT.mp3 TEXT", file=sys.stderr)
        return 2
    try:
        say(" ".join(sys.argv[2:]), sys.argv[1])
    except SayError as error:
        print(f"voice_say: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
