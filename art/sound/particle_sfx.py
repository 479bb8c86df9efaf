#!/usr/bin/env -S python3 -B
"""The star burst after a finished step: a bright glockenspiel run up a major chord, with a twinkle."""

import soundkit as kit

GLOCKENSPIEL, CELESTA = 9, 8
RUN = (84, 88, 91, 96, 100)
STEP_BEATS = 0.13
LENGTH = 1.3


def make(rng, output):
    song = kit.Song(bpm=120)
    song.program(0, GLOCKENSPIEL)
    song.program(1, CELESTA)
    for channel in (0, 1):
        song.control(channel, 91, 50)
    for index, pitch in enumerate(RUN):
        song.note(0, index * STEP_BEATS, 1.5, pitch, 100 + 5 * index)
        song.note(1, index * STEP_BEATS, 1.0, pitch - 12, 70)
    left, right = (channel[:kit.samples(LENGTH)] for channel in kit.render_song(song))
    twinkle = kit.multiply(kit.filtered(kit.noise(0.6, rng), "highpass", 8000.0), kit.decay_envelope(0.6, 0.1, 0.1))
    kit.mix_into(left, twinkle, 0.1, 0.04)
    kit.mix_into(right, twinkle[::-1], 0.1, 0.04)
    kit.fade_out_tail((left, right), 0.4)
    kit.finish(output, [left, right], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
