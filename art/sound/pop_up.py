#!/usr/bin/env -S python3 -B
"""A cartoon "bloop" as a button pops in: a quick upward swoop with a soft pop at its start."""

import soundkit as kit


def make(rng, output):
    swoop = kit.multiply(kit.glide_tone(0.22, 280.0, 1150.0, curve=1.6), kit.decay_envelope(0.22, 0.004, 0.06))
    overtone = kit.multiply(kit.glide_tone(0.22, 560.0, 2300.0, curve=1.6), kit.decay_envelope(0.22, 0.004, 0.03))
    pop = kit.multiply(kit.filtered(kit.noise(0.02, rng), "lowpass", 1800.0), kit.decay_envelope(0.02, 0.0005, 0.003))
    sound = kit.mix_into(swoop, overtone, 0.0, 0.25)
    kit.mix_into(sound, pop, 0.0, 0.8)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
