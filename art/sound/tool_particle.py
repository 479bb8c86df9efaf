#!/usr/bin/env -S python3 -B
"""A sparkle for a tool or a tapped button: a quick run of tiny bell pings climbing upward."""

import soundkit as kit

PINGS = 11


def bell(frequency):
    return kit.partials(0.35, [(frequency, 1.0, 0.07), (frequency * 2.76, 0.3, 0.03), (frequency * 5.4, 0.12, 0.015)])


def make(rng, output):
    sound = []
    for index in range(PINGS):
        pitch = 1500.0 * 2.0 ** (index / PINGS * 1.4 + rng.uniform(-0.08, 0.08))
        kit.mix_into(sound, bell(pitch), 0.035 * index + rng.uniform(0.0, 0.01), 0.55 + 0.45 * rng.random())
    shimmer = kit.multiply(kit.filtered(kit.noise(0.5, rng), "highpass", 7000.0), kit.decay_envelope(0.5, 0.05, 0.08))
    kit.mix_into(sound, shimmer, 0.0, 0.12)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
