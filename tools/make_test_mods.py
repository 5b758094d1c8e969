#!/usr/bin/env python3
"""Writes the player's test modules: MOD songs of 4 to 32 channels in the tag forms
(M.K., FLT4, 6CHN, 8CHN, 32CH, the 15-sample form without a tag), and hostile files made
from them (cut short, huge pattern counts, zero-length samples, lengths past the end).

  make_test_mods.py DIR                 the set, into DIR and DIR/hostile
  make_test_mods.py FILE --channels N [--seconds S] [--title T]   one song

Every note is chosen by a fixed generator, so every run writes the same bytes.
"""

import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_songs import PERIODS, Random, note, signed_bytes  # noqa: E402


def samples():
    """(name, data, loop start, loop length): a looped sine, a looped square, a decaying
    noise burst and a falling tone, so that the channel view has something to show."""
    sine = [100 * math.sin(2 * math.pi * i / 32) for i in range(32 * 8)]
    square = [80 if i % 32 < 16 else -80 for i in range(32 * 8)]
    noise_rng = Random(99)
    noise = [(noise_rng.next(200) - 100) * math.exp(-i / 600) for i in range(2400)]
    drop = [110 * math.exp(-i / 800) * math.sin(2 * math.pi * i * (30 - i / 200) / 1000)
            for i in range(2400)]
    return [("sine wave", signed_bytes(sine), 0, len(sine)),
            ("square wave", signed_bytes(square), 0, len(square)),
            ("noise burst", signed_bytes(noise), 0, 0),
            ("falling tone", signed_bytes(drop), 0, 0)]


def tag_for(channels):
    if channels == 4:
        return b"M.K."
    if channels < 10:
        return b"%dCHN" % channels
    return b"%dCH" % channels


def pattern(rng, channels, first, speed):
    rows = []
    for row in range(64):
        cells = []
        for channel in range(channels):
            cell = bytes(4)
            if (row + channel) % (2 + channel % 3) == 0 and rng.next(3) != 0:
                instrument = 1 + (channel + rng.next(2)) % 4
                cell = note(instrument, PERIODS[(channel * 5 + rng.next(24)) % len(PERIODS)])
            if first and row == 0 and channel == 0:
                cell = cell[:2] + bytes([cell[2] & 0xF0 | 0x0F, speed])
            cells.append(cell)
        rows.append(b"".join(cells))
    return b"".join(rows)


def song(title, channels=4, seconds=8.0, seed=1, tag=None, fifteen=False):
    """A song of about `seconds` (speed 6 at tempo 125: 7.68 s per pattern of 64 rows)."""
    rng = Random(seed)
    speed = 3 if seconds < 4 else 6
    per_pattern = 64 * speed * 0.02
    orders = max(1, int(math.ceil(seconds / per_pattern)))
    pattern_count = min(orders, 4)
    sample_slots = 15 if fifteen else 31
    header = title.encode("latin-1")[:20].ljust(20, b"\0")
    table = samples()
    for index in range(sample_slots):
        if index < len(table):
            name, data, loop_start, loop_length = table[index]
            header += name.encode("ascii").ljust(22, b"\0")
            header += struct.pack(">HBBHH", len(data) // 2, 0, 64, loop_start // 2,
                                  max(1, loop_length // 2))
        else:
            header += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    order_list = [i % pattern_count for i in range(orders)]
    header += bytes([len(order_list), 127]) + bytes(order_list).ljust(128, b"\0")
    if not fifteen:
        header += tag or tag_for(channels)
    body = b"".join(pattern(rng, channels, i == 0, speed) for i in range(pattern_count))
    return header + body + b"".join(data for _, data, _, _ in table)


def sequences_song():
    """A 4-channel song of three sequences (subsongs): order 0 loops on itself with a
    position jump, order 1 likewise, orders 2 and 3 play to the end. Each sequence
    plays its own sample, so that which one sounds can be told apart."""
    base = song("Three Sequences", 4, 30, seed=9)
    header = bytearray(base[:1084])
    order_list = [0, 1, 2, 3]
    header[950] = len(order_list)
    header[952:952 + 128] = bytes(order_list).ljust(128, b"\0")
    patterns = []
    for index in range(4):
        rows = []
        for row in range(64):
            cells = []
            for channel in range(4):
                cell = bytes(4)
                if row % 8 == 0 and channel == index % 4:
                    cell = note(1 + index % 4, PERIODS[(row // 8 + index * 3) % len(PERIODS)])
                if row == 0 and channel == 3 and index == 0:
                    cell = cell[:2] + bytes([cell[2] & 0xF0 | 0x0F, 3])  # speed 3
                if row == 63 and channel == 3 and index in (0, 1):
                    cell = cell[:2] + bytes([cell[2] & 0xF0 | 0x0B, index])  # jump to itself
                cells.append(cell)
            rows.append(b"".join(cells))
        patterns.append(b"".join(rows))
    sample_data = base[1084 + 4 * 64 * 4 * 4:]
    return bytes(header) + b"".join(patterns) + sample_data


def s3m_song():
    """A small Scream Tracker 3 module (not a MOD): four channels, a looped sine, one
    pattern of notes, so that the player's other formats have a song of their own."""
    def para(offset):
        return offset // 16
    title = b"S3M Test Song".ljust(28, b"\0")
    orders = bytes([0, 255])
    header = bytearray(title + b"\x1a\x10\0\0")
    header += struct.pack("<6H", len(orders), 1, 1, 0, 0x1320, 2) + b"SCRM"
    header += bytes([64, 6, 125, 0xB0, 0, 0]) + bytes(8) + struct.pack("<H", 0)
    header += bytes([0, 8, 1, 9] + [255] * 28)  # left, right, left, right
    header += orders
    instrument_at = (len(header) + 4 + 15) // 16 * 16
    pattern_at = instrument_at + 80
    rows = bytearray()
    for row in range(64):
        if row % 4 == 0:
            channel = (row // 4) % 4
            octave, semitone = 4 + channel % 2, (row // 4 * 2) % 12
            rows += bytes([channel | 0x20 | 0x40, octave << 4 | semitone, 1, 48])
        rows += b"\0"
    pattern = struct.pack("<H", len(rows) + 2) + bytes(rows)
    sample_at = (pattern_at + len(pattern) + 15) // 16 * 16
    sine = bytes(128 + int(100 * math.sin(2 * math.pi * i / 32)) for i in range(32 * 8))
    memseg = para(sample_at)
    instrument = (bytes([1]) + b"sine.raw".ljust(12, b"\0") +
                  bytes([memseg >> 16]) + struct.pack("<H", memseg & 0xFFFF) +
                  struct.pack("<3I", len(sine), 0, len(sine)) + bytes([64, 0, 0, 1]) +
                  struct.pack("<I", 8363) + bytes(12) + b"sine wave".ljust(28, b"\0") + b"SCRS")
    body = bytearray(header + struct.pack("<HH", para(instrument_at), para(pattern_at)))
    body += bytes(instrument_at - len(body)) + instrument + pattern
    body += bytes(sample_at - len(body)) + sine
    return bytes(body)


def hostile(base):
    """(name, bytes): broken and hostile forms of a valid 4-channel song."""
    out = []
    for cut in (0, 1, 20, 600, 1083, 1084, 1085, 1084 + 1024, len(base) - 1):
        out.append((f"cut{cut}.mod", base[:cut]))
    huge = bytearray(base)
    huge[950] = 128                      # song length past the order table
    huge[952:952 + 128] = bytes([127]) * 128  # 128 patterns claimed
    out.append(("huge_patterns.mod", bytes(huge)))
    zero = bytearray(base)
    for index in range(31):
        at = 20 + index * 30 + 22
        zero[at:at + 2] = b"\0\0"       # every sample zero-length
    out.append(("zero_samples.mod", bytes(zero)))
    long = bytearray(base)
    long[42:44] = b"\xff\xff"           # a sample far longer than the file
    out.append(("sample_past_end.mod", bytes(long)))
    loop = bytearray(base)
    loop[46:50] = b"\xff\xf0\xff\xf0"   # a loop outside its sample
    out.append(("loop_outside.mod", bytes(loop)))
    tag = bytearray(base)
    tag[1080:1084] = b"99CH"            # more channels than the file holds
    out.append(("many_channels.mod", bytes(tag)))
    out.append(("zeros.mod", bytes(4096)))
    out.append(("ones.mod", b"\xff" * 4096))
    return out


SET = [  # name, title, channels, seconds, tag, fifteen
    ("four.mod", "Four Channels", 4, 8, None, False),
    ("short.mod", "Short Song", 4, 2, None, False),
    ("flt4.mod", "Startrekker FLT4", 4, 3, b"FLT4", False),
    ("six.mod", "Six Channels", 6, 3, None, False),
    ("eight.mod", "Eight Channels", 8, 3, None, False),
    ("fifteen.mod", "Fifteen Samples", 4, 3, None, True),
    ("thirty2.mod", "Thirty-two Channels", 32, 60, None, False),
    ("four_long.mod", "Four Channels Long", 4, 60, None, False),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("target")
    parser.add_argument("--channels", type=int)
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--title", default="Test Song")
    args = parser.parse_args()
    if args.channels:
        with open(args.target, "wb") as f:
            f.write(song(args.title, args.channels, args.seconds))
        return
    os.makedirs(os.path.join(args.target, "hostile"), exist_ok=True)
    for seed, (name, title, channels, seconds, tag, fifteen) in enumerate(SET, start=1):
        with open(os.path.join(args.target, name), "wb") as f:
            f.write(song(title, channels, seconds, seed, tag, fifteen))
    with open(os.path.join(args.target, "sequences.mod"), "wb") as f:
        f.write(sequences_song())
    with open(os.path.join(args.target, "tiny.s3m"), "wb") as f:
        f.write(s3m_song())
    for name, data in hostile(song("Hostile", 4, 3, 5)):
        with open(os.path.join(args.target, "hostile", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
