#!/usr/bin/env python3
"""Writes "Unveiled", the package's demo song: a 4-channel M.K. module in A minor.

  compose_unveiled.py OUT.mod

Channel 1 plays the melody, channel 2 the bass, channel 3 the chords as broken
triads, channel 4 the drums. Every part is written out below, bar by bar; the
instruments are generated waveforms. The same bytes come out on every run.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_songs import PERIODS, Random, module, note, signed_bytes  # noqa: E402

ROWS_PER_BAR = 16
SPEED = 6     # ticks a row
TEMPO = 112   # beats a minute, a beat being four rows

NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]


def period(name):
    """The period of a note such as "A-2" or "G#1" (octaves 1 to 3)."""
    return PERIODS[NAMES.index(name[:2]) + 12 * (int(name[2]) - 1)]


def shifted(name, semitones):
    index = NAMES.index(name[:2]) + 12 * (int(name[2]) - 1) + semitones
    return NAMES[index % 12] + str(index // 12 + 1)


# Sample numbers.
LEAD, BASS, PAD, KICK, SNARE, HAT = 1, 2, 3, 4, 5, 6


def cycle(length, harmonics, amplitude, repeats):
    """`repeats` cycles of a wave of `length` samples with the given harmonic weights."""
    one = []
    for i in range(length):
        t = 2 * math.pi * i / length
        one.append(sum(w * math.sin(h * t) for h, w in harmonics))
    peak = max(abs(v) for v in one)
    return signed_bytes(v * amplitude / peak for v in one * repeats)


def instruments():
    rng = Random(1994)
    # A soft sawtooth for the melody, a round bass, a hollow pad for the chords; each a
    # looped single cycle (32 samples: C-2 sounds as middle C; the bass's 64 an octave
    # lower).
    lead = cycle(32, [(1, 1.0), (2, 0.5), (3, 0.33), (4, 0.2), (5, 0.12)], 100, 8)
    bass = cycle(64, [(1, 1.0), (2, 0.35), (3, 0.25)], 110, 4)
    pad = cycle(32, [(1, 1.0), (3, 0.3), (5, 0.1)], 90, 8)
    # Drums, played at C-2 (about 8,300 samples a second).
    kick, phase = [], 0.0
    for i in range(2400):
        phase += 2 * math.pi * (45 + 110 * math.exp(-i / 300)) / 8287
        kick.append(120 * math.exp(-i / 700) * math.sin(phase))
    snare = [(rng.next(200) - 100) * 0.9 * math.exp(-i / 450)
             + 50 * math.exp(-i / 200) * math.sin(2 * math.pi * 185 * i / 8287)
             for i in range(2000)]
    noise = [rng.next(200) - 100 for _ in range(700)]
    hat = [(noise[i] - noise[i - 1]) * 0.6 * math.exp(-i / 120) for i in range(1, 700)]
    hat.append(0)
    return [
        ("Unveiled: lead", lead, 0, len(lead), 44),
        ("bass", bass, 0, len(bass), 58),
        ("chord pad", pad, 0, len(pad), 30),
        ("kick", signed_bytes(kick), 0, 0, 64),
        ("snare", signed_bytes(snare), 0, 0, 52),
        ("hi-hat", signed_bytes(hat), 0, 0, 34),
        ("MIT licence, Songpick", b"", 0, 0, 0),
    ]


# The chords: the pad's triad (low to high) and the bass's root.
CHORDS = {
    "Am": (["A-1", "C-2", "E-2"], "A-1"),
    "F": (["F-1", "A-1", "C-2"], "F-1"),
    "C": (["G-1", "C-2", "E-2"], "C-2"),
    "G": (["G-1", "B-1", "D-2"], "G-1"),
    "E": (["G#1", "B-1", "E-2"], "E-1"),
    "Em": (["G-1", "B-1", "E-2"], "E-1"),
    "Dm": (["F-1", "A-1", "D-2"], "D-1"),
}

# The melody, one string a bar: a note and its length in rows ("-" a rest).
MELODY = {
    "intro": ["- 16", "- 16", "- 16", "- 12 E-2 2 G-2 2"],
    "a1": ["A-2 4 C-3 2 E-3 2 A-3 6 G-3 2", "F-3 4 E-3 2 C-3 2 A-2 8",
           "G-2 4 C-3 2 E-3 2 G-3 4 E-3 4", "D-3 6 B-2 2 G-2 8"],
    "a2": ["A-2 4 C-3 2 E-3 2 A-3 6 B-3 2", "A-3 4 G-3 2 F-3 2 E-3 4 C-3 4",
           "E-3 4 D-3 2 C-3 2 D-3 4 E-3 4", "B-2 8 G#2 4 B-2 4"],
    "b1": ["C-3 2 F-3 2 A-3 4 G-3 2 F-3 2 A-3 4", "B-3 4 A-3 2 G-3 2 D-3 8",
           "E-3 4 G-3 2 B-3 2 A-3 4 G-3 4", "A-3 12 - 4"],
    "b2": ["D-3 2 F-3 2 A-3 4 A-3 2 G-3 2 F-3 4", "G-3 4 F-3 2 D-3 2 B-2 8",
           "C-3 2 E-3 2 G-3 4 F-3 2 E-3 2 D-3 4", "E-3 4 G#3 4 B-3 8"],
    "bridge": ["A-2 16", "B-2 16", "C-3 8 E-3 8", "B-2 8 G#2 8"],
    "outro": ["E-3 4 D-3 2 C-3 2 E-3 8", "C-3 4 A-2 4 C-3 8",
              "B-2 8 G#2 4 B-2 4", "A-2 16"],
}

SECTIONS = {
    "intro": ["Am", "F", "C", "G"],
    "a1": ["Am", "F", "C", "G"],
    "a2": ["Am", "F", "C", "E"],
    "b1": ["F", "G", "Em", "Am"],
    "b2": ["Dm", "G", "C", "E"],
    "bridge": ["F", "G", "Am", "E"],
    "outro": ["Am", "F", "E", "Am"],
}
ORDER = ["intro", "a1", "a2", "b1", "b2", "a1", "a2", "bridge", "b1", "b2", "outro"]

# Drums a bar: row -> sample.
BEAT = {0: KICK, 2: HAT, 4: SNARE, 6: HAT, 8: KICK, 10: KICK, 12: SNARE, 14: HAT}
SOFT_BEAT = {0: KICK, 4: HAT, 8: HAT, 12: HAT}
BRIDGE_BEAT = {0: KICK, 4: HAT, 8: SNARE, 12: HAT}


class Pattern:
    """64 rows of four channels, each cell a (sample, period, effect, parameter)."""

    def __init__(self):
        self.cells = [[(0, 0, 0, 0)] * 4 for _ in range(64)]

    def put(self, row, channel, sample, name, effect=0, parameter=0):
        self.cells[row][channel] = (sample, period(name) if name else 0, effect, parameter)

    def clear(self, row, channel):
        self.cells[row][channel] = (0, 0, 0, 0)

    def effect(self, row, channel, effect, parameter):
        sample, per, _, _ = self.cells[row][channel]
        self.cells[row][channel] = (sample, per, effect, parameter)

    def bytes(self):
        return b"".join(note(*cell) for row in self.cells for cell in row)


def melody(pattern, bars):
    """Writes the melody; a note held for eight rows or more gets a vibrato after its
    first four rows."""
    for bar, text in enumerate(bars):
        row = bar * ROWS_PER_BAR
        tokens = text.split()
        for name, length in zip(tokens[0::2], tokens[1::2]):
            length = int(length)
            if name == "-":
                pattern.put(row, 0, 0, None, 0xC, 0)  # silence
            else:
                pattern.put(row, 0, LEAD, name)
                if length >= 8:
                    for r in range(row + 4, row + length):
                        pattern.effect(r, 0, 0x4, 0x34)
            row += length
        assert row == (bar + 1) * ROWS_PER_BAR, text


def accompaniment(pattern, chords, section):
    for bar, chord in enumerate(chords):
        triad, root = CHORDS[chord]
        first = bar * ROWS_PER_BAR
        # Bass: root, root, fifth, octave, fifth.
        for row, step in ((0, 0), (4, 0), (6, 7), (8, 12), (12, 7)):
            if section == "intro" and bar < 2 and row != 0:
                continue
            pattern.put(first + row, 1, BASS, shifted(root, step))
        # Chords: the triad broken up and down in eighths.
        for step, index in enumerate((0, 1, 2, 1, 0, 1, 2, 1)):
            pattern.put(first + 2 * step, 2, PAD, triad[index])
        beat = {"intro": SOFT_BEAT if bar < 2 else BEAT, "bridge": BRIDGE_BEAT}.get(section, BEAT)
        for row, sample in beat.items():
            pattern.put(first + row, 3, sample, "C-2")


def section(name):
    pattern = Pattern()
    accompaniment(pattern, SECTIONS[name], name)
    melody(pattern, MELODY[name])
    if name == "intro":
        pattern.effect(0, 3, 0xF, SPEED)
        pattern.effect(0, 1, 0xF, TEMPO)
    if name == "outro":
        # The last bar: one chord held, fading out; the song ends with the pattern.
        last = 3 * ROWS_PER_BAR
        triad, root = CHORDS["Am"]
        for row in range(last + 1, 64):
            for channel in (1, 2, 3):
                pattern.clear(row, channel)
        pattern.put(last, 1, BASS, root)
        pattern.put(last, 2, PAD, triad[2])
        pattern.put(last, 3, KICK, "C-2")
        for row in range(last + 4, 64):
            for channel in (0, 1, 2):
                pattern.effect(row, channel, 0xA, 0x01)
    return pattern.bytes()


def song():
    names = list(dict.fromkeys(ORDER))
    patterns = [section(name) for name in names]
    orders = [names.index(name) for name in ORDER]
    return module("Unveiled", instruments(), orders, patterns)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: compose_unveiled.py OUT.mod")
    with open(sys.argv[1], "wb") as out:
        out.write(song())


if __name__ == "__main__":
    main()
