#!/usr/bin/env python3
"""Terminal host benchmarks in an 80x25 pty, with `dialog --menu` measured the same way
in the same run. Prints a table:

- idle CPU: processor time used over 10 s while the program waits for a key
- bytes/key: bytes written to the terminal for one key (Down, moving a highlight;
  for the probe: a key that updates its readout line)
- latency: key written to the pty until the first output byte, median of many
- peak RSS: VmHWM at the end (shared library and program pages included)
- private: the program's own anonymous memory (RssAnon) at the end
- Pss: proportional set size at the end (shared pages divided among their users)

Usage: terminal_bench.py BUILD_DIR [--idle-seconds N] [--keys N]
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "tools", "make_demo_songs.py")

class PtyProgram:
    def __init__(self, argv, env, cwd=None):
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            if cwd:
                os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def drain(self, quiet=0.3, limit=5.0):
        """Reads until the program has been silent for `quiet` seconds."""
        total = 0
        end = time.time() + limit
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                total += len(os.read(self.fd, 65536))
            except OSError:
                break
        return total

    def cpu_seconds(self):
        """Processor time so far, from the scheduler's nanosecond count."""
        with open(f"/proc/{self.pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9

    def status_kb(self, field):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def pss_kb(self):
        with open(f"/proc/{self.pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
        return 0

    def peak_rss_kb(self):
        return self.status_kb("VmHWM")

    def key_latency_and_bytes(self, key):
        """Writes one key; returns (seconds to the first output byte, bytes written)."""
        start = time.perf_counter()
        os.write(self.fd, key)
        ready, _, _ = select.select([self.fd], [], [], 2.0)
        first = time.perf_counter() - start if ready else float("nan")
        count = self.drain(quiet=0.15)
        return first, count

    def stop(self, keys):
        os.write(self.fd, keys)
        self.drain(quiet=0.3)
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def measure(name, argv, keys, quit_keys, idle_seconds, count, env, cwd=None):
    p = PtyProgram(argv, env, cwd)
    p.drain(quiet=0.5)
    # Idle: nothing typed.
    before = p.cpu_seconds()
    t0 = time.time()
    end = t0 + idle_seconds
    while time.time() < end:
        ready, _, _ = select.select([p.fd], [], [], end - time.time())
        if ready:
            os.read(p.fd, 65536)
    idle = (p.cpu_seconds() - before) / (time.time() - t0) * 100
    latencies, sizes = [], []
    for i in range(count):
        first, size = p.key_latency_and_bytes(keys[i % len(keys)])
        latencies.append(first)
        sizes.append(size)
    rss = p.peak_rss_kb()
    private = p.status_kb("RssAnon")
    pss = p.pss_kb()
    p.stop(quit_keys)
    return {
        "name": name,
        "idle": idle,
        "bytes": statistics.median(sizes) if sizes else float("nan"),
        "latency": statistics.median(latencies) * 1000 if latencies else float("nan"),
        "rss": rss / 1024,
        "private": private,
        "pss": pss,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--idle-seconds", type=float, default=10)
    parser.add_argument("--keys", type=int, default=200)
    args = parser.parse_args()
    env = {k: v for k, v in os.environ.items()
           if k not in ("COLORTERM", "DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR")}
    env.update(TERM="xterm-256color", PC_DISPLAY="colour", LANG="C.UTF-8")
    down, up = b"\x1bOB", b"\x1bOA"
    # Down to the end of the list and back up: each key moves the highlight.
    moves = [down] * 11 + [up] * 11
    runs = []
    probe = os.path.join(args.build, "probe")
    lst = os.path.join(args.build, "highlight_list")
    if os.path.exists(lst):
        runs.append(measure("highlight_list (Down/Up)", [lst], moves, b"\x1b",
                            args.idle_seconds, args.keys, env))
        true_colour = dict(env, COLORTERM="truecolor")
        runs.append(measure("highlight_list, true colour", [lst], moves, b"\x1b",
                            args.idle_seconds, args.keys, true_colour))
    if os.path.exists(probe):
        runs.append(measure("probe (key readout)", [probe], [b"a", b"b"], b"\x1b[21~",
                            args.idle_seconds, args.keys, env))
    with tempfile.TemporaryDirectory(prefix="terminal-bench-") as songs:
        # The menus over a directory of seven songs: Down to the last one and back up.
        subprocess.run([sys.executable, GENERATOR, songs, "--count", "7"], check=True,
                       stdout=subprocess.DEVNULL)
        song_moves = [down] * 6 + [up] * 6
        for exe in ("songpick", "songpick-plain"):
            path = os.path.abspath(os.path.join(args.build, exe))
            if os.path.exists(path):
                runs.append(measure(f"{exe} (Down/Up)", [path], song_moves, b"\x1b",
                                    args.idle_seconds, args.keys, env, cwd=songs))
        # The installer's first screen waits for one key that goes on with the
        # installation: only its idle and memory figures are taken, no keys.
        path = os.path.abspath(os.path.join(args.build, "pulsinst"))
        if os.path.exists(path):
            runs.append(measure("pulsinst (no keys)", [path], [], b"\x1b",
                                args.idle_seconds, 0, env, cwd=songs))
    if shutil.which("dialog"):
        items = []
        for i in range(1, 13):
            items += [str(i), f"SONG{i}.MOD"]
        runs.append(measure("dialog --menu (Down/Up)",
                            ["dialog", "--menu", "Pick a song", "20", "50", "12", *items],
                            moves, b"\x1b\x1b", args.idle_seconds, args.keys, env))
    print(f"{'program':28} {'idle CPU %':>10} {'bytes/key':>10} {'latency ms':>11} {'peak RSS MB':>12}"
          f" {'private KB':>11} {'Pss KB':>8}")
    for r in runs:
        print(f"{r['name']:28} {r['idle']:10.3f} {r['bytes']:10.0f} {r['latency']:11.3f} {r['rss']:12.2f}"
              f" {r['private']:11d} {r['pss']:8d}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
