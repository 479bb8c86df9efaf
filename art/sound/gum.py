#!/usr/bin/env -S python3 -B
"""Glue squeezed from a tube: a wobbly, squishy squelch with a few little bubble blops."""

import math

import soundkit as kit


def wobble(seconds, rate_hz, depth):
    count = kit.samples(seconds)
    return [1.0 - depth + depth * math.sin(2.0 * math.pi * rate_hz * index / kit.RATE) ** 2 for index in range(count)]


def blop(start_hz):
    return kit.multiply(kit.glide_tone(0.045, start_hz, start_hz * 2.2), kit.decay_envelope(0.045, 0.002, 0.012))


def make(rng, output):
    length = 0.75
    squish = kit.filtered(kit.noise(length, rng), "lowpass", lambda p: 500.0 + 1100.0 * p, q=2.5)
    envelope = [min(1.0, index / kit.samples(0.06)) * (1.0 - index / kit.samples(length)) ** 1.5
                for index in range(kit.samples(length))]
    sound = kit.multiply(kit.multiply(squish, envelope), wobble(length, 7.0, 0.7))
    squeak = kit.multiply(kit.glide_tone(length, 210.0, 330.0), envelope)
    kit.mix_into(sound, kit.multiply(squeak, wobble(length, 7.0, 0.5)), 0.0, 0.18)
    for at, pitch in ((0.16, 320.0), (0.34, 380.0), (0.52, 300.0), (0.62, 420.0)):
        kit.mix_into(sound, blop(pitch), at, 0.5)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
