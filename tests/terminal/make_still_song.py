#!/usr/bin/env python3
"""Writes a MOD song that plays silence: one pattern whose first row lasts over two
minutes (speed 31, the row delayed 15 times and looped 15 times), then 63 empty rows,
with one quiet instrument that no note plays. Its scopes and analyser stay flat, and
where the song stands (order 1, pattern 0, row 0) holds, so that a screen of the player
paused in that time is the same wherever it runs but for its clock and progress bar.

  make_still_song.py SONG_GENERATOR OUT.MOD TITLE   (SONG_GENERATOR: make_demo_songs.py)
"""

import importlib.util
import sys


def main():
    generator, out, title = sys.argv[1:4]
    found = importlib.util.spec_from_file_location("make_demo_songs", generator)
    songs = importlib.util.module_from_spec(found)
    found.loader.exec_module(songs)
    samples = [("unplayed", bytes(64), 0, 0, 0)]
    # Row 0, one effect a channel: loop start (E60), speed 31 (F1F), delay 15 rows
    # (EEF), loop back 15 times (E6F).
    first = bytes([0, 0, 0x0E, 0x60, 0, 0, 0x0F, 0x1F, 0, 0, 0x0E, 0xEF, 0, 0, 0x0E, 0x6F])
    pattern = first + bytes(1024 - len(first))
    with open(out, "wb") as song:
        song.write(songs.module(title, samples, [0], [pattern]))


if __name__ == "__main__":
    main()
