"""Small sound workshop for the game's effects and tune (python3 standard library only).

Signals are lists of floats in -1..1 at 44.1 kHz. Effects are synthesised here; instrument sounds come
from a General MIDI file rendered by fluidsynth. Every result goes through `finish`, which trims the
level, fades the ends and encodes an MP3 with lame.

A sound script is run as `SCRIPT OUTPUT_PATH [INPUT...]`; the inputs are the files it is made from
besides itself (this kit, the sound font). They are checked up front, and the asset build rebuilds the
sound when a repo file among them changes.
"""

import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


class SoundError(Exception):
    pass


# ---------------------------------------------------------------- building blocks


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def mix_into(target, source, at_seconds=0.0, gain=1.0):
    """Adds source into target from the given time, growing target when needed."""
    start = samples(at_seconds)
    end = start + len(source)
    if end > len(target):
        target.extend([0.0] * (end - len(target)))
    for index, value in enumerate(source):
        target[start + index] += value * gain
    return target


def multiply(signal, envelope):
    return [value * gain for value, gain in zip(signal, envelope)]


def decay_envelope(seconds, attack, half_life):
    """A fast linear attack, then an exponential decay halving every half_life seconds; the last few
    milliseconds taper to zero so that a cut-off ring never clicks."""
    count = samples(seconds)
    attack_count = max(1, samples(attack))
    taper = max(1, min(samples(0.003), count // 4))
    rate = math.log(2.0) / (half_life * RATE)
    out = []
    for index in range(count):
        level = index / attack_count if index < attack_count else math.exp(-(index - attack_count) * rate)
        out.append(level * min(1.0, (count - 1 - index) / taper))
    return out


def glide_tone(seconds, start_hz, end_hz, shape="sine", curve=1.0):
    """An oscillator whose pitch moves from start_hz to end_hz (curve > 1 keeps it near start longer)."""
    count = samples(seconds)
    phase = 0.0
    out = []
    for index in range(count):
        progress = (index / count) ** curve
        frequency = start_hz * (end_hz / start_hz) ** progress
        phase += frequency / RATE
        out.append(waveform(shape, phase))
    return out


def tone(seconds, frequency, shape="sine", phase=0.0):
    step = frequency / RATE
    return [waveform(shape, phase + index * step) for index in range(samples(seconds))]


def waveform(shape, phase):
    phase -= math.floor(phase)
    if shape == "sine":
        return math.sin(2.0 * math.pi * phase)
    if shape == "triangle":
        return 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
    raise SoundError(f"unknown waveform '{shape}'")


def partials(seconds, modes, attack=0.001):
    """A struck body: a sum of (frequency, gain, half_life) damped sines, like wood or metal."""
    out = [0.0] * samples(seconds)
    for frequency, gain, half_life in modes:
        ring = multiply(tone(seconds, frequency), decay_envelope(seconds, attack, half_life))
        mix_into(out, ring, 0.0, gain)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


class Biquad:
    """Second-order filter after the well-known audio-EQ cookbook formulas."""

    def __init__(self, kind, frequency, q=0.707):
        self.kind = kind
        self.q = q
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.tune(frequency)

    def tune(self, frequency):
        frequency = min(max(frequency, 20.0), RATE * 0.45)
        omega = 2.0 * math.pi * frequency / RATE
        alpha = math.sin(omega) / (2.0 * self.q)
        cos_w = math.cos(omega)
        if self.kind == "lowpass":
            b = ((1 - cos_w) / 2, 1 - cos_w, (1 - cos_w) / 2)
        elif self.kind == "highpass":
            b = ((1 + cos_w) / 2, -(1 + cos_w), (1 + cos_w) / 2)
        elif self.kind == "bandpass":
            b = (alpha, 0.0, -alpha)
        else:
            raise SoundError(f"unknown filter '{self.kind}'")
        a0 = 1 + alpha
        self.b0, self.b1, self.b2 = (value / a0 for value in b)
        self.a1, self.a2 = -2 * cos_w / a0, (1 - alpha) / a0

    def step(self, x):
        y = self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def filtered(signal, kind, frequency, q=0.707):
    """Filters with a fixed frequency, or a sweep when frequency is a function of progress 0..1."""
    sweep = frequency if callable(frequency) else None
    biquad = Biquad(kind, sweep(0.0) if sweep else frequency, q)
    out = []
    count = max(1, len(signal))
    for index, value in enumerate(signal):
        if sweep and index % 32 == 0:
            biquad.tune(sweep(index / count))
        out.append(biquad.step(value))
    return out


# ---------------------------------------------------------------- levels and files


def fade_out_tail(channels, seconds):
    """Lets the last `seconds` of every channel die away smoothly (a squared ramp)."""
    tail = samples(seconds)
    for channel in channels:
        for index in range(tail):
            channel[len(channel) - tail + index] *= (1.0 - index / tail) ** 2


def peak(signal):
    return max((abs(value) for value in signal), default=0.0)


def fade(signal, in_seconds=0.004, out_seconds=0.008):
    out = list(signal)
    fade_in, fade_out = samples(in_seconds), samples(out_seconds)
    for index in range(min(fade_in, len(out))):
        out[index] *= index / fade_in
    for index in range(min(fade_out, len(out))):
        out[len(out) - 1 - index] *= index / fade_out
    return out


def to_pcm16(value):
    return max(-32767, min(32767, int(round(value * 32767.0))))


def write_wav(path, channels):
    """Writes 16-bit PCM from one list (mono) or two lists of equal length (stereo)."""
    pcm = array.array("h", (to_pcm16(value) for frame in zip(*channels) for value in frame))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as handle:
        handle.setnchannels(len(channels))
        handle.setsampwidth(2)
        handle.setframerate(RATE)
        handle.writeframes(pcm.tobytes())


def read_wav(path):
    """Reads a 16-bit PCM file into one list per channel."""
    with wave.open(path, "rb") as handle:
        if handle.getsampwidth() != 2 or handle.getframerate() != RATE:
            raise SoundError(f"{path}: expected 16-bit PCM at {RATE} Hz")
        count, data = handle.getnchannels(), handle.readframes(handle.getnframes())
    pcm = array.array("h", data)
    if sys.byteorder != "little":
        pcm.byteswap()
    return [[value / 32768.0 for value in pcm[channel::count]] for channel in range(count)]


def run(command):
    if not shutil.which(command[0]):
        raise SoundError(f"'{command[0]}' not found (scripts/install-deps.sh installs it)")
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        lines = (result.stderr or result.stdout).strip().splitlines()
        raise SoundError(f"'{command[0]}' failed: {lines[-1] if lines else result.returncode}")


def encode_mp3(wav_path, output, quality=2):
    """VBR MP3; lame's info tag records the encoder delay and padding so gapless decoders keep the
    exact sample count (SDL_mixer decodes through libmpg123, which honours it)."""
    run(["lame", "--silent", "-V", str(quality), "-q", "2", "--resample", "44.1", wav_path, output])


def finish(output, channels, peak_db=-3.0, quality=2, edges=True):
    """Levels, fades and encodes one sound; channels is a list of one or two signals."""
    top = max(peak(channel) for channel in channels)
    if top <= 0.0:
        raise SoundError("the sound is silent")
    gain = 10.0 ** (peak_db / 20.0) / top
    levelled = [[value * gain for value in channel] for channel in channels]
    if edges:
        levelled = [fade(channel) for channel in levelled]
    with tempfile.TemporaryDirectory(prefix="vt-sound-") as scratch:
        wav_path = os.path.join(scratch, "sound.wav")
        write_wav(wav_path, levelled)
        encode_mp3(wav_path, output, quality)


# ---------------------------------------------------------------- MIDI


class Song:
    """A General MIDI song written as a type-1 standard MIDI file; times are in beats."""

    TICKS = 480

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = {}

    def beat_seconds(self):
        return 60.0 / self.bpm

    def _add(self, channel, beat, order, data):
        self.events.setdefault(channel, []).append((int(round(beat * self.TICKS)), order, data))

    def program(self, channel, number, beat=0.0, bank=0):
        self._add(channel, beat, 0, bytes([0xB0 | channel, 0, bank]))
        self._add(channel, beat, 0, bytes([0xC0 | channel, number]))

    def control(self, channel, number, value, beat=0.0):
        self._add(channel, beat, 1, bytes([0xB0 | channel, number, value]))

    def note(self, channel, beat, length, pitch, velocity):
        self._add(channel, beat, 3, bytes([0x90 | channel, pitch, velocity]))
        self._add(channel, beat + length, 2, bytes([0x80 | channel, pitch, 0]))

    def smf(self):
        tempo = int(round(60_000_000 / self.bpm))
        header_track = b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big") + b"\x00\xff\x2f\x00"
        tracks = [header_track] + [self._track(self.events[channel]) for channel in sorted(self.events)]
        header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), self.TICKS)
        return header + b"".join(b"MTrk" + struct.pack(">I", len(body)) + body for body in tracks)

    @staticmethod
    def _track(events):
        body, now = b"", 0
        for tick, _, data in sorted(events, key=lambda event: (event[0], event[1])):
            body += variable_length(tick - now) + data
            now = tick
        return body + b"\x00\xff\x2f\x00"


def variable_length(value):
    chunk = [value & 0x7F]
    value >>= 7
    while value:
        chunk.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(chunk))


def render_song(song, gain=0.5, reverb=True):
    """Renders a song with fluidsynth and the General MIDI sound font; returns [left, right]."""
    if not os.path.isfile(SOUND_FONT):
        raise SoundError(f"{SOUND_FONT} not found (Debian package fluid-soundfont-gm)")
    with tempfile.TemporaryDirectory(prefix="vt-song-") as scratch:
        midi_path, wav_path = os.path.join(scratch, "song.mid"), os.path.join(scratch, "song.wav")
        with open(midi_path, "wb") as handle:
            handle.write(song.smf())
        run(["fluidsynth", "-n", "-i", "-q", "-g", str(gain), "-r", str(RATE), "-R", "1" if reverb else "0",
             "-C", "0", "-o", "synth.cpu-cores=1", "-T", "wav", "-O", "s16", "-F", wav_path, SOUND_FONT,
             midi_path])
        return read_wav(wav_path)


# ---------------------------------------------------------------- script entry


def main(make):
    """Runs a sound script: make(rng, output) writes the sound; rng is seeded from the script's name."""
    if len(sys.argv) < 2:
        print(f"usage: {os.path.basename(sys.argv[0])} OUTPUT_PATH [INPUT...]", file=sys.stderr)
        return 2
    output = sys.argv[1]
    missing = [path for path in sys.argv[2:] if not os.path.isfile(path)]
    if missing:
        print(f"{os.path.basename(sys.argv[0])}: input '{missing[0]}' not found", file=sys.stderr)
        return 1
    try:
        make(random.Random(os.path.basename(sys.argv[0])), output)
    except (SoundError, OSError) as error:
        print(f"{os.path.basename(sys.argv[0])}: {error}", file=sys.stderr)
        return 1
    return 0
