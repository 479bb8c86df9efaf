#!/usr/bin/env python3
"""Measures a recording as a listener hears it: loudness (EBU R128: the K-weighting and gating of
ITU-R BS.1770), sample peak and the silence before the voice starts.

    python3 tools/voice_level.py FILE...

prints one line per file: integrated loudness in LUFS, sample peak in dBFS, leading silence in ms.

sox decodes the file to 48 kHz (the rate the standard's filter coefficients are written for) and runs
the two K-weighting biquads; Python only sums the squares. sox keeps samples as 32-bit integers between
effects, so the signal is lowered 6 dB before the high shelf, which lifts sibilants, and the loudness
is raised by the same again.
"""

import array
import math
import subprocess
import sys

RATE = 48000
# ITU-R BS.1770-4, 48 kHz: the high shelf of the head, then the revised low-frequency B-weighting.
SHELF = ("1.53512485958697", "-2.69169618940638", "1.19839281085285", "1.0", "-1.69065929318241",
         "0.73248077421585")
HIGH_PASS = ("1.0", "-2.0", "1.0", "1.0", "-1.99004745483398", "0.99007225036621")
HEADROOM_DB = 6.0
BLOCK_S = 0.4
STEP_S = 0.1
ABSOLUTE_GATE_LUFS = -70.0
RELATIVE_GATE_LU = -10.0
# Below this the voice has not started yet: quieter than the encoder's own noise floor would be heard.
ONSET_DBFS = -45.0
SILENT_LUFS = -120.0
TIMEOUT_S = 60


class LevelError(Exception):
    pass


def decoded(path, effects=()):
    """The file as 48 kHz mono 32-bit floats, through sox and `effects`."""
    command = ["sox", "-R", "-V1", path, "-t", "f32", "-c", "1", "-", "rate", "-v", str(RATE), *effects]
    try:
        result = subprocess.run(command, capture_output=True, timeout=TIMEOUT_S)
    except FileNotFoundError:
        raise LevelError("cannot run 'sox' (scripts/install-deps.sh installs it)") from None
    except subprocess.TimeoutExpired:
        raise LevelError(f"sox took longer than {TIMEOUT_S} s on {path}") from None
    if result.returncode != 0:
        raise LevelError(f"sox cannot read {path}: {result.stderr.decode(errors='replace').strip()}")
    samples = array.array("f")
    samples.frombytes(result.stdout[: len(result.stdout) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def k_weighted(path):
    return decoded(path, ["vol", f"-{HEADROOM_DB}dB", "biquad", *SHELF, "biquad", *HIGH_PASS])


def block_powers(weighted):
    """Mean squares of 400 ms blocks, 100 ms apart; one block of the whole line when it is shorter."""
    step = int(RATE * STEP_S)
    per_block = int(round(BLOCK_S / STEP_S))
    sums = []
    for start in range(0, len(weighted) - step + 1, step):
        part = weighted[start : start + step]
        sums.append(math.fsum(x * x for x in part))
    gain = 10 ** (HEADROOM_DB / 10)
    if len(sums) < per_block:  # shorter than one block
        return [gain * math.fsum(x * x for x in weighted) / max(1, len(weighted))]
    block = step * per_block
    return [gain * math.fsum(sums[i : i + per_block]) / block for i in range(len(sums) - per_block + 1)]


def lufs(power):
    return -0.691 + 10 * math.log10(power) if power > 0 else SILENT_LUFS


def gated_loudness(powers):
    above = [p for p in powers if lufs(p) > ABSOLUTE_GATE_LUFS]
    if not above:
        return SILENT_LUFS
    relative = lufs(sum(above) / len(above)) + RELATIVE_GATE_LU
    kept = [p for p in above if lufs(p) > relative]
    return lufs(sum(kept) / len(kept))


def loudness(path):
    """Integrated loudness in LUFS."""
    return gated_loudness(block_powers(k_weighted(path)))


def peak_and_onset(path):
    """Sample peak in dBFS and the seconds before the first sample above ONSET_DBFS."""
    samples = decoded(path)
    peak = max((abs(x) for x in samples), default=0.0)
    floor = 10 ** (ONSET_DBFS / 20)
    onset = next((i for i, x in enumerate(samples) if abs(x) > floor), len(samples))
    return (20 * math.log10(peak) if peak > 0 else SILENT_LUFS), onset / RATE


def main():
    if len(sys.argv) < 2:
        print("usage: voice_level.py FILE...", file=sys.stderr)
        return 2
    try:
        for path in sys.argv[1:]:
            peak, onset = peak_and_onset(path)
            print(f"{loudness(path):7.2f} LUFS  {peak:6.2f} dBFS  {onset * 1000:5.0f} ms  {path}")
    except LevelError as error:
        print(f"voice_level: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
