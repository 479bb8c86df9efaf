#!/usr/bin/env -S python3 -B
"""A hole punch: a light click as the lever goes down, then a firm "chunk" through the paper."""

import soundkit as kit


def make(rng, output):
    press = kit.partials(0.05, [(2300.0, 0.5, 0.006), (3600.0, 0.3, 0.004)])
    thump = kit.multiply(kit.glide_tone(0.3, 170.0, 55.0, curve=0.5), kit.decay_envelope(0.3, 0.002, 0.045))
    crunch = kit.multiply(kit.filtered(kit.noise(0.12, rng), "bandpass", 1300.0, q=0.9), kit.decay_envelope(0.12, 0.001, 0.018))
    ring = kit.partials(0.3, [(1870.0, 0.25, 0.05), (2950.0, 0.18, 0.035), (4420.0, 0.1, 0.02)])
    sound = kit.mix_into([], press, 0.0, 0.6)
    kit.mix_into(sound, thump, 0.07, 1.0)
    kit.mix_into(sound, crunch, 0.07, 1.4)
    kit.mix_into(sound, ring, 0.072, 0.6)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
