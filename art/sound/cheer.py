#!/usr/bin/env -S python3 -B
"""The finale: a brass "ta-da!" on a cymbal crash, carried on by a crowd clapping and cheering."""

import soundkit as kit

TRUMPET, BRASS, TIMPANI, APPLAUSE = 56, 61, 47, 126
DRUMS = 9
SNARE, CRASH = 38, 49
LENGTH = 2.2
HIT = 0.75


def make(rng, output):
    song = kit.Song(bpm=120)
    for channel, program in ((0, TRUMPET), (1, BRASS), (2, TIMPANI), (3, APPLAUSE)):
        song.program(channel, program)
        song.control(channel, 91, 40)
        song.control(channel, 10, (40, 88, 64, 64)[channel])
    for index, pitch in enumerate((67, 72, 76)):
        song.note(0, index * 0.25, 0.2, pitch, 100)
    song.note(0, HIT, 2.1, 79, 118)
    for pitch in (60, 64, 67, 72):
        song.note(1, HIT, 2.1, pitch, 96)
    song.note(2, HIT, 1.5, 48, 120)
    for index in range(12):
        song.note(DRUMS, index / 16, 0.05, SNARE, 40 + 5 * index)
    song.note(DRUMS, HIT, 2.0, CRASH, 80)
    song.note(3, HIT - 0.1, 3.6, 60, 85)
    song.note(3, HIT, 3.5, 67, 70)
    left, right = (channel[:kit.samples(LENGTH)] for channel in kit.render_song(song))
    kit.fade_out_tail((left, right), 0.6)
    kit.finish(output, [left, right], peak_db=-3.0)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
