#!/usr/bin/env -S python3 -B
"""A ball flying off and landing in a pool: a short whoosh, a splash, and bubbles."""

import math

import soundkit as kit


def bubble(rng):
    start = rng.uniform(350.0, 900.0)
    length = rng.uniform(0.02, 0.05)
    return kit.multiply(kit.glide_tone(length, start, start * rng.uniform(1.6, 2.4)), kit.decay_envelope(length, 0.004, length / 3))


def make(rng, output):
    whoosh_length = 0.32
    whoosh = kit.filtered(kit.noise(whoosh_length, rng), "bandpass", lambda p: 500.0 + 2200.0 * p, q=1.2)
    rise = [math.sin(math.pi * min(1.0, index / kit.samples(whoosh_length) * 1.1)) ** 2 for index in range(len(whoosh))]
    sound = kit.multiply(whoosh, rise)
    splash = kit.filtered(kit.noise(0.45, rng), "lowpass", lambda p: 5000.0 * (1.0 - p) + 500.0 * p, q=0.8)
    kit.mix_into(sound, kit.multiply(splash, kit.decay_envelope(0.45, 0.005, 0.07)), 0.3, 1.6)
    plop = kit.multiply(kit.glide_tone(0.09, 160.0, 420.0), kit.decay_envelope(0.09, 0.003, 0.03))
    kit.mix_into(sound, plop, 0.3, 0.9)
    for index in range(12):
        kit.mix_into(sound, bubble(rng), 0.38 + 0.045 * index + rng.uniform(0.0, 0.03), 0.5 * (1.0 - index / 14))
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
