#!/usr/bin/env python3
"""Start-up to the first full frame of the song menu over big directories of long names,
next to `ls -f | grep -ci '\\.mod$'` on the same directory in the same run (not a test).

  long_names_bench.py BUILD_DIR [--sizes 1000,100000,1000000] [--runs 5]

Each directory holds mostly long names (one prefix, so their aliases share a stem and
the numbers run high), every 50th a long-named song, every 500th an 8.3 song. Figures:
  first_frame  the menu on the headless host, start to the fully drawn menu (the whole
               process; its clock is virtual, so the window's opening costs nothing)
  terminal     songpick in an 80x25 pty through the terminal host, start to the last
               byte of the first full frame (includes the opening animation, about the
               same at every size)
Medians of the runs; the ratios are first_frame over the ls pipeline.
"""

import argparse
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import time

import fcntl
import termios


def make_directory(path, count):
    os.makedirs(path)
    for i in range(count):
        if i % 500 == 0:
            name = f"S{i // 500:07d}.MOD"
        elif i % 50 == 0:
            name = f"long song number {i:07d} (final mix).mod"
        else:
            name = f"track {i:07d} of the big collection.txt"
        fd = os.open(os.path.join(path, name), os.O_CREAT | os.O_WRONLY, 0o644)
        if i % 50 == 0:
            os.write(fd, b"Bench song %07d\0\0\0" % i)
        os.close(fd)


def timed(command, cwd):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.stdout.decode().strip()


def terminal_first_frame(exe, cwd):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", PC_DISPLAY="colour")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    start = time.perf_counter()
    proc = subprocess.Popen([exe], cwd=cwd, stdin=slave, stdout=slave, stderr=slave, env=env,
                            start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    last = None
    seen = b""
    deadline = start + 60
    while time.perf_counter() < deadline:
        # The frame is complete once the help line is out and nothing more comes.
        ready, _, _ = select.select([master], [], [], 0.4 if b"Plays song" in seen else 30)
        if not ready:
            break
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        seen += data
        last = time.perf_counter()
    proc.kill()
    proc.wait()
    os.close(master)
    return (last - start) if last else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="1000,100000,1000000")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    first_frame = os.path.join(build, "first_frame")
    songpick = os.path.join(build, "songpick")
    ls_pipeline = ["sh", "-c", "ls -f | grep -ci '\\.mod$'"]

    with tempfile.TemporaryDirectory(prefix="long-names-bench-") as root:
        empty = os.path.join(root, "empty")
        os.makedirs(empty)
        base = statistics.median(timed([first_frame], empty)[0] for _ in range(args.runs))
        print(f"empty directory: first_frame {base * 1000:.1f} ms")
        print(f"{'entries':>9} {'ls|grep':>9} {'first_frame':>12} {'ratio':>6} "
              f"{'minus empty':>12} {'terminal':>9}  songs listed / .mod entries")
        for count in (int(n) for n in args.sizes.split(",")):
            path = os.path.join(root, str(count))
            make_directory(path, count)
            timed(ls_pipeline, path)  # warm the directory cache
            timed([first_frame], path)
            ls_times, menu_times = [], []
            for _ in range(args.runs):
                t, mods = timed(ls_pipeline, path)
                ls_times.append(t)
                t, songs = timed([first_frame], path)
                menu_times.append(t)
            ls_median = statistics.median(ls_times)
            menu_median = statistics.median(menu_times)
            terminal = statistics.median(terminal_first_frame(songpick, path) for _ in range(3))
            print(f"{count:>9} {ls_median * 1000:>7.1f}ms {menu_median * 1000:>10.1f}ms "
                  f"{menu_median / ls_median:>6.2f} {(menu_median - base) * 1000:>10.1f}ms "
                  f"{terminal * 1000:>7.0f}ms  {songs} / {mods}")
            sys.stdout.flush()
            subprocess.run(["rm", "-rf", path])


if __name__ == "__main__":
    main()
