#!/usr/bin/env python3
"""The song menu over big directories of long names, next to `ls` on the same directory in
the same run (not a test).

  long_names_bench.py BUILD_DIR [--before OLD_BUILD_DIR] [--sizes 100000,1000000]
                      [--mixes single-stem,mostly-other] [--runs 3] [--no-actions]

Mixes:
  single-stem   every entry a long-named song, all sharing one stem (the worst case for
                aliases: one group, numbers up to seven digits)
  mostly-other  mostly long names of other files (one prefix), every 50th a long-named
                song, every 500th an 8.3 song

Figures (medians of the runs; BUILD_DIR's programs, and OLD_BUILD_DIR's next to them):
  ls -f | grep      `ls -f | grep -ci '\\.mod$'`, the directory read unsorted
  ls | grep         the same sorted
  first frame       the menu on the headless host (first_frame), start to the fully drawn
                    menu, the whole process: time, peak memory (maximum resident set, from
                    /usr/bin/time), bytes an entry
  enter             songpick in an 80x25 pty: ENTER on the first song until the info
                    window is drawn, less the same in a directory of one song (the window's
                    opening animation); peak memory of the menu after it
  choose            a key on the info window until the player (a PULS script) starts, less
                    the same in the one-song directory
  player lookup     the player's own lookup: `dosname` run by that PULS on the DOS name
A growth line per mix compares 100,000 with 1,000,000 entries against n log n.
"""

import argparse
import math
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

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from proc_figures import status_kb  # noqa: E402


def make_directory(path, count, mix):
    os.makedirs(path)
    for i in range(count):
        song = True
        if mix == "single-stem":
            name = f"long song number {i:07d} (final mix).mod"
        elif i % 500 == 0:
            name = f"S{i // 500:07d}.MOD"
        elif i % 50 == 0:
            name = f"long song number {i:07d} (final mix).mod"
        else:
            name = f"track {i:07d} of the big collection.txt"
            song = False
        fd = os.open(os.path.join(path, name), os.O_CREAT | os.O_WRONLY, 0o644)
        if song:
            os.write(fd, b"Bench song %07d\0\0\0" % i)
        os.close(fd)


def timed(command, cwd):
    """Wall time and peak memory (KiB, from /usr/bin/time: the rusage of a child forked
    from this process would count this process's pages from before the exec)."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        return elapsed, int(report.read().split()[-1])


class Menu:
    """songpick in an 80x25 pty through the terminal host."""

    def __init__(self, exe, cwd, bin_dir):
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor",
                   PC_DISPLAY="colour", PATH=bin_dir + ":" + os.environ["PATH"])
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("COMSPEC", None)
        self.proc = subprocess.Popen([exe], cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
                                     env=env, start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        self.seen = b""

    def until(self, marker, limit=120):
        """Time of the last byte of the output that holds `marker` and then goes quiet."""
        last = None
        deadline = time.perf_counter() + limit
        while time.perf_counter() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.3 if marker in self.seen else limit)
            if not ready:
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            self.seen += data
            last = time.perf_counter()
        self.seen = b""
        return last

    def key(self, data):
        os.write(self.fd, data)
        return time.perf_counter()

    def close(self):
        self.proc.kill()
        self.proc.wait()
        os.close(self.fd)


def actions(build, cwd, scratch):
    """ENTER to the info window, a key to the player's start, the player's lookup, and the
    menu's peak memory after ENTER."""
    bin_dir = os.path.join(scratch, "bin-" + os.path.basename(os.path.dirname(build + "/")))
    os.makedirs(bin_dir, exist_ok=True)
    log = os.path.join(scratch, "player.log")
    with open(os.path.join(bin_dir, "PULS"), "w") as f:
        f.write("#!/bin/sh\n"
                f"date +%s.%N > '{log}'\n"
                f"'{build}/dosname' \"$1.MOD\" > /dev/null\n"
                f"date +%s.%N >> '{log}'\n")
    os.chmod(os.path.join(bin_dir, "PULS"), 0o755)
    if os.path.exists(log):
        os.remove(log)
    menu = Menu(os.path.join(build, "songpick"), cwd, bin_dir)
    try:
        menu.until(b"Plays song")
        sent = menu.key(b"\r")
        drawn = menu.until(b"Bytes")
        peak = status_kb(menu.proc.pid, "VmHWM")
        chosen = time.time()
        menu.key(b"x")
        deadline = time.time() + 120
        while time.time() < deadline:
            if os.path.exists(log) and len(open(log).read().split()) == 2:
                break
            time.sleep(0.01)
        started, looked_up = (float(x) for x in open(log).read().split())
    finally:
        menu.close()
    return drawn - sent, started - chosen, looked_up - started, peak


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--before", help="an older build directory to measure alongside")
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--mixes", default="single-stem,mostly-other")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-actions", action="store_true")
    args = parser.parse_args()
    builds = [("ours", os.path.abspath(args.build))]
    if args.before:
        builds.append(("before", os.path.abspath(args.before)))
    ls_unsorted = ["sh", "-c", "ls -f | grep -ci '\\.mod$'"]
    ls_sorted = ["sh", "-c", "ls | grep -ci '\\.mod$'"]

    with tempfile.TemporaryDirectory(prefix="long-names-bench-") as root:
        one = os.path.join(root, "one")
        os.makedirs(one)
        with open(os.path.join(one, "long song number 0 (final mix).mod"), "wb") as f:
            f.write(b"Bench song 0000000\0\0")
        base = {}
        if not args.no_actions:
            for label, build in builds:
                runs = [actions(build, one, root) for _ in range(args.runs)]
                base[label] = [median(r[i] for r in runs) for i in range(3)]
                print(f"one-song directory ({label}): enter {base[label][0] * 1000:.0f} ms, "
                      f"choose {base[label][1] * 1000:.0f} ms, "
                      f"player lookup {base[label][2] * 1000:.1f} ms")

        for mix in args.mixes.split(","):
            first_frames = {}
            for count in (int(n) for n in args.sizes.split(",")):
                path = os.path.join(root, f"{mix}-{count}")
                make_directory(path, count, mix)
                time.sleep(1)  # the directory settles, as a collection on disk has
                timed(ls_unsorted, path)  # warm the directory cache
                print(f"\n{mix}, {count} entries")
                rows = {"ls -f | grep": [], "ls | grep": []}
                for label, _ in builds:
                    rows[f"first frame {label}"] = []
                for _ in range(args.runs):
                    rows["ls -f | grep"].append(timed(ls_unsorted, path))
                    rows["ls | grep"].append(timed(ls_sorted, path))
                    for label, build in builds:
                        rows[f"first frame {label}"].append(
                            timed([os.path.join(build, "first_frame")], path))
                unsorted = median(t for t, _ in rows["ls -f | grep"])
                for name, runs in rows.items():
                    t = median(t for t, _ in runs)
                    peak = median(m for _, m in runs)
                    line = f"  {name:<22} {t * 1000:>8.1f} ms {peak / 1024:>7.1f} MB"
                    if name.startswith("first frame"):
                        line += (f" {peak * 1024 / count:>6.1f} B/entry"
                                 f"  {t / unsorted:.2f} x ls -f")
                        first_frames.setdefault(name, {})[count] = t
                    print(line)
                sys.stdout.flush()
                if not args.no_actions:
                    for label, build in builds:
                        runs = [actions(build, path, root) for _ in range(args.runs)]
                        enter, choose, lookup = (median(r[i] for r in runs) for i in range(3))
                        peak = median(r[3] for r in runs)
                        print(f"  actions {label:<14} enter {(enter - base[label][0]) * 1000:>7.0f} ms"
                              f"  choose {(choose - base[label][1]) * 1000:>6.0f} ms"
                              f"  player lookup {lookup * 1000:>6.0f} ms"
                              f"  peak after enter {peak / 1024:.1f} MB")
                        sys.stdout.flush()
                subprocess.run(["rm", "-rf", path])
            for name, times in first_frames.items():
                if 100000 in times and 1000000 in times:
                    nlogn = 10 * math.log(1e6) / math.log(1e5)
                    print(f"  growth 100k -> 1M, {name}: {times[1000000] / times[100000]:.1f}x "
                          f"(n log n: {nlogn:.1f}x)")


if __name__ == "__main__":
    main()
