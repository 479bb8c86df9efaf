#!/usr/bin/env -S python3 -B
"""One tick of the countdown: a bright wooden "tock", like a toy clock."""

import soundkit as kit


def make(rng, output):
    body = kit.partials(0.22, [(1020.0, 1.0, 0.028), (2470.0, 0.45, 0.012), (3860.0, 0.2, 0.006), (510.0, 0.25, 0.02)])
    click = kit.multiply(kit.filtered(kit.noise(0.01, rng), "highpass", 3000.0), kit.decay_envelope(0.01, 0.0003, 0.0015))
    sound = kit.mix_into(body, click, 0.0, 0.6)
    kit.finish(output, [sound], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
