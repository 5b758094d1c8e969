#!/usr/bin/env python3
"""Writes small 4-channel MOD songs ("M.K.") of generated notes and samples.

  make_demo_songs.py DIR            the demo set: a handful of named songs
  make_demo_songs.py DIR --count N  N songs SONG01.MOD ... for tests

Every song is a valid module: a 20-byte title, 31 sample headers, the order list,
a few patterns of notes from a scale and four generated instruments.
"""

import argparse
import math
import os
import struct

DEMO_SONGS = [
    ("harbour.mod", "Harbour Lights"),
    ("copper.mod", "Copper Sunrise"),
    ("parade.mod", "Pixel Parade"),
    ("train88.mod", "Night Train 88"),
    ("robot.mod", "Tin Robot Waltz"),
    ("lagoon.mod", "Blue Lagoon Loop"),
]

# ProTracker periods, octaves 1 to 3, C to B.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
SCALES = [[0, 2, 4, 5, 7, 9, 11], [0, 3, 5, 7, 10], [0, 2, 3, 5, 7, 8, 10]]


class Random:
    """A small linear congruential generator, so every run writes the same bytes."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, limit):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % limit


def signed_bytes(values):
    return bytes(max(-128, min(127, int(v))) & 0xFF for v in values)


def instruments(rng):
    """Square lead, triangle bass (both looped 32-sample cycles), noise snare, kick."""
    square = [0, 0] + [90 if i % 32 < 16 else -90 for i in range(32 * 8)]
    triangle = [0, 0] + [(abs((i % 32) - 16) * 12 - 96) for i in range(32 * 8)]
    snare = [0, 0] + [(rng.next(200) - 100) * math.exp(-i / 700) for i in range(3000)]
    kick = [0, 0] + [
        120 * math.exp(-i / 900) * math.sin(2 * math.pi * i * (40 - i / 150) / 1000)
        for i in range(3000)
    ]
    return [
        ("lead square", signed_bytes(square), 2, len(square) - 2),
        ("bass triangle", signed_bytes(triangle), 2, len(triangle) - 2),
        ("snare noise", signed_bytes(snare), 0, 0),
        ("kick drum", signed_bytes(kick), 0, 0),
    ]


def note(sample, period, effect=0, parameter=0):
    return bytes([
        (sample & 0xF0) | (period >> 8), period & 0xFF,
        ((sample & 0x0F) << 4) | effect, parameter,
    ])


def pattern(rng, scale, root, speed):
    rows = []
    for row in range(64):
        lead = bass = snare = kick = bytes(4)
        if row % 2 == 0 and rng.next(4) != 0:
            step = scale[rng.next(len(scale))] + 12 * (1 + rng.next(2))
            lead = note(1, PERIODS[min(root + step, len(PERIODS) - 1)])
        if row % 8 == 0:
            bass = note(2, PERIODS[root + scale[rng.next(len(scale))]])
        if row % 8 == 4:
            snare = note(3, PERIODS[24])
        if row % 8 == 0 or (row % 16 == 14 and rng.next(2)):
            kick = note(4, PERIODS[12])
        if row == 0:
            kick = kick[:2] + bytes([kick[2] & 0xF0 | 0x0F, speed])  # set speed
        rows.append(lead + bass + snare + kick)
    return b"".join(rows)


def module(title, samples, orders, patterns):
    """A whole 4-channel M.K. module: the 20-byte title, 31 sample headers (`samples` are
    (name, data, loop start, loop length, volume), lengths in bytes), the order list,
    the patterns (1024 bytes each) and the sample data."""
    header = title.encode("ascii")[:20].ljust(20, b"\0")
    for index in range(31):
        if index < len(samples):
            name, data, loop_start, loop_length, volume = samples[index]
            header += name.encode("ascii").ljust(22, b"\0")
            header += struct.pack(">HBBHH", len(data) // 2, 0, volume, loop_start // 2,
                                  max(1, loop_length // 2))
        else:
            header += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    header += bytes([len(orders), 127]) + bytes(orders).ljust(128, b"\0") + b"M.K."
    return header + b"".join(patterns) + b"".join(s[1] for s in samples)


def song(title, seed):
    rng = Random(seed)
    samples = [s + (64,) for s in instruments(rng)]
    pattern_count = 2 + rng.next(3)
    orders = [i % pattern_count for i in range(pattern_count * 2)]
    scale = SCALES[rng.next(len(SCALES))]
    root = rng.next(8)
    speed = 5 + rng.next(3)
    patterns = [pattern(rng, scale, root, speed) for _ in range(pattern_count)]
    return module(title, samples, orders, patterns)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--count", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    if args.count:
        songs = [(f"SONG{n:02d}.MOD", f"Generated Song {n:02d}") for n in range(1, args.count + 1)]
    else:
        songs = DEMO_SONGS
    for seed, (name, title) in enumerate(songs, start=1):
        with open(os.path.join(args.directory, name), "wb") as out:
            out.write(song(title, seed))


if __name__ == "__main__":
    main()
