#!/usr/bin/env -S python3 -B
"""A soft, round "bip" for a button tap: a short rising blip over a tiny wooden knock."""

import soundkit as kit


def make(rng, output):
    blip = kit.multiply(kit.glide_tone(0.12, 520.0, 880.0, curve=0.6), kit.decay_envelope(0.12, 0.002, 0.025))
    knock = kit.partials(0.05, [(1400.0, 0.35, 0.006), (2900.0, 0.15, 0.004)])
    sound = kit.mix_into(blip, knock, 0.0)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
