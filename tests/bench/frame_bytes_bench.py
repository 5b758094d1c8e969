#!/usr/bin/env python3
"""Bytes a terminal frame: the player with every display on a 4- and a 32-channel song in
tmux (80x25), in each text-cell look (PC_DOTS braille, sextants, blocks), next to an
earlier build of the player and to Open Cubic Player's full screen (ocp-curses) where it
is installed. A frame is a burst of output (bursts more than 8 ms apart), timed as tmux
hands the pane's output on. Prints figures; it is not a test.

Usage: frame_bytes_bench.py BUILD_DIR [--before OTHER_BUILD_DIR] [--seconds S]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from pane_output import frames_of, read_stamps, write_stamper  # noqa: E402
from player_bench import Pulse  # noqa: E402  a private PulseAudio null sink

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(ROOT, "tools", "make_test_mods.py")
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
SONGS = {"4 channels": "four_long.mod", "32 channels": "thirty2.mod"}


def run_in_tmux(name, line, directory, seconds, keys=()):
    """Runs `line` in an 80x25 tmux pane and times its output for `seconds` after two
    seconds of settling (and after `keys`, sent one a second before that)."""
    socket = f"frame-bytes-{os.getpid()}-{name}"
    stamps = os.path.join(directory, f"{name}.stamps")
    stamper = write_stamper(directory)
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", directory,
                           line + "; sleep 600"], env=TMUX_ENV, check=True)
    subprocess.run(tmux + ["set-option", "-g", "status", "off"], env=TMUX_ENV)
    subprocess.run(tmux + ["pipe-pane", "-o", f"{sys.executable} {stamper} {stamps}"],
                   env=TMUX_ENV, check=True)
    try:
        for key in keys:
            time.sleep(1)
            subprocess.run(tmux + ["send-keys", key], env=TMUX_ENV)
        time.sleep(2)
        start = time.monotonic()
        time.sleep(seconds)
        end = time.monotonic()
        time.sleep(0.2)
        screen = subprocess.run(tmux + ["capture-pane", "-p"], env=TMUX_ENV,
                                capture_output=True, text=True).stdout
    finally:
        subprocess.run(tmux + ["kill-server"], env=TMUX_ENV, capture_output=True)
    frames, total = frames_of(read_stamps(stamps), start, end)
    return frames / seconds, (total / frames if frames else 0.0), screen


def puls_line(build, song, dots, sound):
    return (f"env -u DISPLAY -u WAYLAND_DISPLAY {sound} TERM=xterm-256color LANG=C.UTF-8 "
            f"LC_ALL=C.UTF-8 PC_DISPLAY=colour PC_DOTS={dots} SDL_AUDIODRIVER=pulseaudio "
            f"{os.path.join(build, 'puls')} {song}")


def ocp_figures(directory, song, seconds, sound):
    """ocp-curses on the song with its own full screen: its file browser lists the
    current directory; Down and Enter start the song."""
    folder = os.path.join(directory, f"ocp-{song}")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(directory, song), folder)
    home = os.path.join(directory, f"ocp-home-{song}")  # outside the listed folder
    os.makedirs(home, exist_ok=True)
    line = (f"env -u DISPLAY -u WAYLAND_DISPLAY {sound} HOME={home} TERM=xterm-256color "
            f"LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=pulseaudio ocp-curses -spdevpSDL2")
    return run_in_tmux(f"ocp-{song}", line, folder, seconds, keys=("Down", "Enter"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--before", help="an earlier build to measure in the same run")
    parser.add_argument("--seconds", type=float, default=8)
    args = parser.parse_args()
    directory = tempfile.mkdtemp(prefix="frame-bytes-")
    pulse = Pulse(directory)
    sound = " ".join(f"{k}={v}" for k, v in pulse.env.items())
    try:
        subprocess.run([sys.executable, GENERATOR, directory], check=True,
                       stdout=subprocess.DEVNULL)
        builds = [("this build", os.path.abspath(args.build))]
        if args.before:
            builds.insert(0, ("before", os.path.abspath(args.before)))
        print(f"Bytes a frame in tmux 80x25, every display on, over {args.seconds:.0f} s")
        for label, song in SONGS.items():
            for name, build in builds:
                looks = ("blocks",) if name == "before" else ("blocks", "braille", "sextants")
                for dots in looks:
                    rate, size, _ = run_in_tmux(f"{dots}-{song}-{len(name)}",
                                                puls_line(build, song, dots, sound), directory,
                                                args.seconds)
                    print(f"  {label:11} puls ({name}, {dots:8}) {size:7.0f} bytes a frame "
                          f"at {rate:4.1f} frames a second ({size * rate / 1024:5.1f} KB/s)")
            if shutil.which("ocp-curses"):
                rate, size, screen = ocp_figures(directory, song, args.seconds, sound)
                # Its status line's "time: M.SS" has gone on over the measured seconds.
                shown = re.search(r"time:\s*(\d+)\.(\d+)", screen)
                playing = bool(shown) and int(shown[1]) * 60 + int(shown[2]) >= args.seconds
                print(f"  {label:11} ocp-curses (full screen)  {size:7.0f} bytes a frame "
                      f"at {rate:4.1f} frames a second"
                      + ("" if playing else "  (the song did not start)"))
            else:
                print(f"  {label:11} ocp-curses: not installed")
    finally:
        pulse.stop()
        shutil.rmtree(directory)


if __name__ == "__main__":
    main()
