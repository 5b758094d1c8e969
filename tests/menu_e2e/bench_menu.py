#!/usr/bin/env python3
"""Figures for the song menu in an 80x25 pty through the terminal host (not a test).

  bench_menu.py BUILD_DIR

Prints: start-up to the first full frame and how much of it the exploding opening
takes, idle CPU while the menu waits, bytes written and latency per Down key, and peak
memory. Uses 30 generated songs in a temporary directory.
"""

import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
from proc_figures import cpu_seconds, status_kb  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "tools", "make_demo_songs.py")


def read_until_quiet(fd, quiet, limit=10.0):
    """Reads until nothing came for `quiet` seconds; returns (bytes, [(time, chunk)])."""
    chunks = []
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        chunks.append((time.monotonic(), data))
    return b"".join(c for _, c in chunks), chunks


def run(build, exe_name, songs, bin_dir):
    exe = os.path.join(build, exe_name)
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", PC_DISPLAY="colour",
               PATH=bin_dir + ":" + os.environ.get("PATH", ""))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    start = time.monotonic()
    # The pty is the program's controlling terminal, as a real one would be: when this
    # script ends, the hang-up ends the program too.
    proc = subprocess.Popen([exe], cwd=songs, stdin=slave, stdout=slave, stderr=slave,
                            env=env, start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)

    out, chunks = read_until_quiet(master, 0.5)
    first = chunks[0][0] - start if chunks else float("nan")
    full = chunks[-1][0] - start if chunks else float("nan")
    # The title is written once the window has grown to its size.
    seen = b""
    title_at = float("nan")
    for when, data in chunks:
        seen += data
        if b"Songpick" in seen:
            title_at = when - start
            break
    print(f"{exe_name}: start-up to first full frame {full * 1000:.0f} ms "
          f"(first output {first * 1000:.0f} ms; the exploding opening until the title "
          f"{(title_at - first) * 1000:.0f} ms), {len(out)} bytes")

    cpu0 = cpu_seconds(proc.pid)
    time.sleep(5)
    cpu1 = cpu_seconds(proc.pid)
    print(f"  idle CPU while waiting: {(cpu1 - cpu0) / 5 * 100:.2f} %")

    sizes, latencies, settles = [], [], []
    for i in range(20):
        key = b"\x1b[B" if i < 10 else b"\x1b[A"
        sent = time.monotonic()
        os.write(master, key)
        data, chunks = read_until_quiet(master, 0.3)
        if chunks:
            sizes.append(len(data))
            latencies.append(chunks[0][0] - sent)
            settles.append(chunks[-1][0] - sent)
    if sizes:
        print(f"  per Down/Up key: {sum(sizes) / len(sizes):.0f} bytes written "
              f"(min {min(sizes)}, max {max(sizes)}), key to first byte "
              f"{sum(latencies) / len(latencies) * 1000:.1f} ms, to last byte "
              f"{sum(settles) / len(settles) * 1000:.1f} ms")

    # The waits of the info and credits windows poll too; they must not spin either.
    for name, opening, closing in (("info window", b"\r", b"\x1b[A"),
                                   ("credits window", b"\t\r", b"\x1b[A")):
        os.write(master, opening)
        read_until_quiet(master, 0.5)
        cpu0 = cpu_seconds(proc.pid)
        time.sleep(3)
        cpu1 = cpu_seconds(proc.pid)
        print(f"  idle CPU while the {name} waits: {(cpu1 - cpu0) / 3 * 100:.2f} %")
        os.write(master, closing)
        read_until_quiet(master, 0.5)
    # After the credits the Info button has the focus: one more TAB reaches Quit.
    print(f"  peak memory (VmHWM): {status_kb(proc.pid, 'VmHWM') / 1024:.1f} MiB")
    os.write(master, b"\t\r")
    read_until_quiet(master, 0.5)
    try:
        code = proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = proc.wait()
    print(f"  Quit: exit code {code}")
    os.close(master)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    with tempfile.TemporaryDirectory(prefix="menu-bench-") as root:
        songs, bin_dir = os.path.join(root, "songs"), os.path.join(root, "bin")
        os.makedirs(bin_dir)
        subprocess.run([sys.executable, GENERATOR, songs, "--count", "30"], check=True)
        # A player that ends at once: closing the info window runs it.
        player = os.path.join(bin_dir, "PULS")
        with open(player, "w") as out:
            out.write("#!/bin/sh\nexit 0\n")
        os.chmod(player, 0o755)
        for exe in ("songpick", "songpick-plain"):
            run(build, exe, songs, bin_dir)


if __name__ == "__main__":
    main()
