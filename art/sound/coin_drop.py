#!/usr/bin/env -S python3 -B
"""A coin dropped on a little pile of coins: a bright clink, bounces, and the pile jingling back."""

import soundkit as kit

COIN_MODES = ((1.0, 1.0, 0.09), (1.47, 0.6, 0.07), (2.09, 0.45, 0.05), (2.7, 0.3, 0.035), (3.56, 0.15, 0.02))


def clink(rng, base_hz, seconds=0.5):
    modes = [(base_hz * ratio * rng.uniform(0.99, 1.01), gain, life) for ratio, gain, life in COIN_MODES]
    ring = kit.partials(seconds, modes, attack=0.0004)
    tick = kit.multiply(kit.filtered(kit.noise(0.006, rng), "highpass", 4000.0), kit.decay_envelope(0.006, 0.0002, 0.001))
    return kit.mix_into(ring, tick, 0.0, 0.5)


def make(rng, output):
    sound = []
    bounces = ((0.0, 1.0), (0.13, 0.7), (0.23, 0.5), (0.3, 0.38), (0.35, 0.28), (0.385, 0.2))
    for at, gain in bounces:
        kit.mix_into(sound, clink(rng, 2650.0), at, gain)
    for index in range(7):
        at = 0.02 + 0.05 * index + rng.uniform(0.0, 0.04)
        kit.mix_into(sound, clink(rng, rng.uniform(2100.0, 3400.0), 0.35), at, 0.35 * rng.uniform(0.5, 1.0))
    kit.mix_into(sound, kit.silence(0.3), len(sound) / kit.RATE)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
