#!/usr/bin/env python3
"""Rendering a song to a 16-bit stereo WAV file at 44,100 Hz: puls --render next to
xmp -o and openmpt123 --render (Debian's xmp and openmpt123, if installed) on the same
songs in the same run. Prints each one's wall-clock and CPU time (the fastest of the runs
and the median) and its speed in seconds of song per second; it is not a test.

Usage: render_bench.py BUILD_DIR [--runs N] [SONG...]
  without songs: a generated 4- and 32-channel song of a minute, and the real modules of
  Debian's game data found on this machine (freedroid-data, tecnoballz-data)
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "make_test_mods.py")


def timed(command, cwd):
    """(wall seconds, CPU seconds) of one run of `command`."""
    before = os.times()
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = os.times()
    return wall, (after.children_user - before.children_user) + (after.children_system - before.children_system)


def wav_seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / w.getframerate()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("songs", nargs="*")
    args = parser.parse_args()
    puls = os.path.join(os.path.abspath(args.build), "puls")
    work = tempfile.mkdtemp(prefix="render-bench-")
    try:
        songs = [os.path.abspath(s) for s in args.songs]
        if not songs:
            for name, channels in (("four_minute.mod", 4), ("thirty2_minute.mod", 32)):
                path = os.path.join(work, name)
                subprocess.run([sys.executable, GENERATOR, path, "--channels", str(channels),
                                "--seconds", "60", "--title", name], check=True)
                songs.append(path)
            real = sorted(glob.glob("/usr/share/games/freedroid/sound/*.mod") +
                          glob.glob("/usr/share/games/tecnoballz/musics/*.mod"))
            songs += real[:2] + real[-1:]
        renderers = [("puls --render", lambda song, out: [puls, "--render", out, "--rate", "44100", song])]
        if shutil.which("xmp"):
            renderers.append(("xmp -o", lambda song, out: ["xmp", "-q", "-o", out, song]))
        else:
            print("xmp is not installed: not measured")
        if shutil.which("openmpt123"):
            def openmpt(song, out):
                copy = os.path.join(work, "openmpt-" + os.path.basename(song))
                shutil.copyfile(song, copy)
                return ["openmpt123", "-q", "--force", "--render", "--no-float", copy]
            renderers.append(("openmpt123 --render", openmpt))
        else:
            print("openmpt123 is not installed: not measured")
        print(f"{args.runs} runs each; fastest / median; speed = song seconds per second (fastest)")
        for song in songs:
            print(f"\n{os.path.basename(song)}")
            for label, command in renderers:
                out = os.path.join(work, "out.wav")
                runs = [timed(command(song, out), work) for _ in range(args.runs)]
                produced = out if os.path.exists(out) else os.path.join(
                    work, "openmpt-" + os.path.basename(song) + ".wav")
                seconds = wav_seconds(produced)
                walls = sorted(r[0] for r in runs)
                cpus = sorted(r[1] for r in runs)
                print(f"  {label:20} wall {walls[0] * 1000:7.1f} / {statistics.median(walls) * 1000:7.1f} ms"
                      f"  CPU {cpus[0] * 1000:7.1f} / {statistics.median(cpus) * 1000:7.1f} ms"
                      f"  {seconds:6.1f} s of song, {seconds / walls[0]:6.0f}x")
                for leftover in (out, produced):
                    if os.path.exists(leftover):
                        os.remove(leftover)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
