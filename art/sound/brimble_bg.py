#!/usr/bin/env -S python3 -B
"""The background tune: a gentle, cheerful 16-bar loop in C major for marimba, guitar, bass and shaker.

The song is rendered three times in a row and the middle pass is kept: it begins with the reverb and
release tails of the pass before it, exactly as the loop does when it wraps, so the seam is clean.
"""

import soundkit as kit

BPM = 100
BEATS_PER_BAR = 4
MARIMBA, GLOCKENSPIEL, NYLON_GUITAR, ACOUSTIC_BASS = 12, 9, 24, 32
MELODY, SPARKLE, GUITAR, BASS, DRUMS = 0, 1, 2, 3, 9
KICK, CLAP, SHAKER = 36, 39, 82
PASSES = 3

# One chord per half bar: (root of the bass, chord tones for the guitar).
C, AM, F, G, DM, EM = (48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)), (43, (55, 59, 62)), \
    (50, (57, 62, 65)), (52, (55, 59, 64))
CHORDS = (
    (C, C), (AM, AM), (F, F), (G, G), (C, C), (AM, AM), (DM, G), (C, C),
    (F, F), (G, G), (EM, EM), (AM, AM), (F, F), (G, G), (F, G), (C, C),
)

# The tune, bar by bar: (beat in the bar, length in beats, pitch).
MELODY_BARS = (
    ((0, 1, 76), (1, .5, 79), (1.5, .5, 76), (2, 1, 72), (3, 1, 74)),
    ((0, 1, 76), (1, .5, 81), (1.5, .5, 79), (2, 2, 76)),
    ((0, 1, 77), (1, .5, 81), (1.5, .5, 77), (2, 1, 72), (3, 1, 77)),
    ((0, .5, 79), (.5, .5, 77), (1, .5, 76), (1.5, .5, 74), (2, 1, 71), (3, 1, 74)),
    ((0, 1, 76), (1, .5, 79), (1.5, .5, 76), (2, 1, 84), (3, .5, 83), (3.5, .5, 81)),
    ((0, 1, 81), (1, .5, 76), (1.5, .5, 81), (2, 2, 84)),
    ((0, .5, 77), (.5, .5, 81), (1, 1, 74), (2, .5, 79), (2.5, .5, 77), (3, 1, 74)),
    ((0, 3, 72),),
    ((0, 1, 81), (1, 1, 84), (2, .5, 81), (2.5, .5, 79), (3, 1, 77)),
    ((0, 1, 79), (1, 1, 83), (2, 2, 86)),
    ((0, 1, 76), (1, .5, 79), (1.5, .5, 83), (2, 1, 79), (3, 1, 76)),
    ((0, .5, 81), (.5, .5, 79), (1, .5, 81), (1.5, .5, 84), (2, 2, 81)),
    ((0, .5, 77), (.5, .5, 79), (1, 1, 81), (2, 1, 84), (3, 1, 81)),
    ((0, .5, 83), (.5, .5, 81), (1, .5, 79), (1.5, .5, 77), (2, 2, 74)),
    ((0, .5, 77), (.5, .5, 76), (1, 1, 77), (2, .5, 79), (2.5, .5, 81), (3, 1, 83)),
    ((0, 2, 84), (2, 1, 79), (3, .5, 76), (3.5, .5, 74)),
)

# A glockenspiel twinkle at the end of every four bars: (bar, beat, pitch).
SPARKLES = ((3, 3, 91), (7, 2, 96), (7, 2.5, 91), (11, 3, 95), (15, 2, 96), (15, 3, 91))


def set_up(song):
    for channel, program, pan, reverb in ((MELODY, MARIMBA, 64, 45), (SPARKLE, GLOCKENSPIEL, 84, 60),
                                          (GUITAR, NYLON_GUITAR, 44, 40), (BASS, ACOUSTIC_BASS, 64, 20),
                                          (DRUMS, 0, 72, 30)):
        song.program(channel, program)
        song.control(channel, 10, pan)
        song.control(channel, 91, reverb)
        song.control(channel, 7, 100)


def add_pass(song, start_bar):
    for bar, (first, second) in enumerate(CHORDS):
        beat = (start_bar + bar) * BEATS_PER_BAR
        add_accompaniment(song, beat, first, second, second_section=bar >= 8)
        for offset, length, pitch in MELODY_BARS[bar]:
            song.note(MELODY, beat + offset, length * 0.95, pitch, 92 if offset % 1 == 0 else 80)
    for bar, offset, pitch in SPARKLES:
        song.note(SPARKLE, (start_bar + bar) * BEATS_PER_BAR + offset, 1.0, pitch, 55)


def add_accompaniment(song, beat, first, second, second_section):
    for half, (root, tones) in enumerate((first, second)):
        at = beat + 2 * half
        song.note(BASS, at, 1.4, root, 84)
        song.note(BASS, at + 1.5, 0.45, root + 7 if root < 48 else root - 5, 62)
        for strum in (1, 1.5):
            for index, pitch in enumerate(tones):
                song.note(GUITAR, at + strum + index * 0.02, 0.4, pitch, 58 if strum == 1 else 46)
    for step in range(8):
        song.note(DRUMS, beat + step / 2, 0.2, SHAKER, 42 if step % 2 else 30)
    for kick in (0, 2):
        song.note(DRUMS, beat + kick, 0.3, KICK, 58)
    if second_section:
        for clap in (1, 3):
            song.note(DRUMS, beat + clap, 0.2, CLAP, 34)


def make(rng, output):
    song = kit.Song(BPM)
    set_up(song)
    for index in range(PASSES):
        add_pass(song, index * len(CHORDS))
    loop = kit.samples(len(CHORDS) * BEATS_PER_BAR * song.beat_seconds())
    left, right = (channel[loop:2 * loop] for channel in kit.render_song(song, gain=0.6))
    if len(left) != loop:
        raise kit.SoundError("the render is shorter than two passes")
    kit.finish(output, [left, right], peak_db=-5.0, quality=4, edges=False)


if __name__ == "__main__":
    raise SystemExit(kit.main(make))
