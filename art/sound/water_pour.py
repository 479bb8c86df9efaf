#!/usr/bin/env -S python3 -B
"""Water poured into a beaker: a babbling stream of bubbles whose pitch rises as the beaker fills."""

import soundkit as kit

LENGTH = 1.8


def bubble(rng, pitch_hz):
    length = rng.uniform(0.015, 0.04)
    start = pitch_hz * rng.uniform(0.75, 1.3)
    return kit.multiply(kit.glide_tone(length, start, start * rng.uniform(1.3, 1.8)), kit.decay_envelope(length, 0.001, length / 4))


def make(rng, output):
    splash = kit.filtered(kit.filtered(kit.noise(LENGTH, rng), "lowpass", 2200.0), "highpass", 300.0)
    ring = kit.filtered(kit.noise(LENGTH, rng), "bandpass", lambda p: 420.0 + 520.0 * p, q=8.0)
    sound = kit.mix_into([x * 0.25 for x in splash], ring, 0.0, 2.2)
    at = 0.0
    while at < LENGTH - 0.05:
        pitch = 480.0 + 620.0 * at / LENGTH
        kit.mix_into(sound, bubble(rng, pitch), at, rng.uniform(0.25, 0.7))
        at += rng.uniform(0.01, 0.035)
    envelope = [min(1.0, index / kit.samples(0.1), (len(sound) - index) / kit.samples(0.35)) for index in range(len(sound))]
    kit.finish(output, [kit.multiply(sound, envelope)], peak_db=-4.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
