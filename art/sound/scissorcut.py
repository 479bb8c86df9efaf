#!/usr/bin/env -S python3 -B
"""Scissors cutting paper, played in a loop while they are dragged: "snip-snip", then again.

The file is exactly CYCLES snip-snip cycles long (each with its own noise, so the loop sounds less
mechanical) and starts and ends in silence, so a gapless
decoder loops it without a seam and a decoder that adds encoder padding only adds a pause.
"""

import soundkit as kit

CYCLE_SECONDS = 0.6
CYCLES = 2
SNIPS = ((0.012, 1.0, 1.0), (0.282, 0.85, 0.93))


def snip(rng, gain, pitch):
    """Blades sliding shut through paper: a rising band of hiss that ends in a small metal click."""
    slide_length = 0.09
    slide = kit.filtered(kit.noise(slide_length, rng), "bandpass", lambda p: (2600.0 + 2600.0 * p) * pitch, q=1.4)
    swell = [min(1.0, index / kit.samples(0.06)) for index in range(kit.samples(slide_length))]
    sound = kit.multiply(kit.multiply(slide, swell), kit.decay_envelope(slide_length, 0.001, 0.2))
    paper = kit.filtered(kit.noise(slide_length, rng), "lowpass", 1400.0)
    kit.mix_into(sound, kit.multiply(paper, swell), 0.0, 0.35)
    click = kit.partials(0.14, [(3150.0 * pitch, 0.7, 0.018), (5230.0 * pitch, 0.5, 0.012), (7400.0 * pitch, 0.3, 0.008)])
    kit.mix_into(sound, click, slide_length - 0.004, 0.9)
    return [value * gain for value in sound]


def make(rng, output):
    sound = []
    for _ in range(CYCLES):
        cycle = kit.silence(CYCLE_SECONDS)
        for at, gain, pitch in SNIPS:
            kit.mix_into(cycle, snip(rng, gain, pitch), at)
        if len(cycle) != kit.samples(CYCLE_SECONDS):
            raise kit.SoundError("a snip runs past the end of its cycle")
        sound.extend(cycle)
    kit.finish(output, [sound], peak_db=-3.0, edges=False)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
