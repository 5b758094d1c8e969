#!/usr/bin/env python3
"""Pastes random bytes (all 256 values, with Ctrl-Z, Ctrl-C, Ctrl-\\, escape sequences
and mouse reports mixed in) into the song menu on a pseudo-terminal for a while, and
checks that nothing but the menu's own Quit ends it: no signal, no sanitizer report, no
stall. At the end the menu must still answer and redraw its whole screen.

The menu is the pseudo-terminal's session leader, so its process group cannot be
stopped: runs of Ctrl-Z typed one at a time (every 2-8 or 10-40 ms) must do nothing at
all, not even hand the terminal back for a moment. The first thing sent is such a run;
--stack-kb starts the menu with a small stack, so that anything that grows the stack
with each Ctrl-Z shows within seconds.

Usage: pty_paste_fuzz.py SONGPICK SONG_GENERATOR [--seconds N] [--seed N] [--stack-kb N]
Run it on the sanitizer build for minutes; the test suite runs a few seconds of it.
"""
import argparse
import fcntl
import os
import pty
import random
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
LEAVE_SCREEN = b"\x1b[?1049l"
QUIT_NOTICE = b"Copyright"


class Screen:
    """Just enough of a terminal for what the host writes: cursor moves (absolute and
    relative, line feeds), clears, SGR (ignored), charset switches, UTF-8 text, no
    auto-wrap."""

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                end = self.sequence_end(data, i)
                if end is None:
                    self.pending = data[i:]
                    return
                self.escape(data[i:end])
                i = end
                continue
            if b < 0x20:
                if b == 0x0D:
                    self.column = 0
                elif b == 0x0A:
                    self.row = min(self.row + 1, ROWS - 1)
                i += 1
                continue
            length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            if i + length > len(data):
                self.pending = data[i:]
                return
            ch = data[i:i + length].decode("utf-8", "replace")
            self.cells[self.row][self.column] = ch
            self.column = min(self.column + 1, COLUMNS - 1)
            i += length

    @staticmethod
    def sequence_end(data, i):
        if i + 1 >= len(data):
            return None
        kind = data[i + 1]
        if kind == ord("["):
            j = i + 2
            while j < len(data) and not 0x40 <= data[j] <= 0x7E:
                j += 1
            return j + 1 if j < len(data) else None
        if kind == ord("]"):
            j = data.find(b"\x07", i)
            return j + 1 if j >= 0 else None
        if kind in b"()":
            return i + 3 if i + 2 < len(data) else None
        return i + 2

    def escape(self, seq):
        if seq[1:2] != b"[":
            return
        final, params = chr(seq[-1]), seq[2:-1].decode("ascii", "replace")
        if params.startswith("?"):
            return
        values = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else []
        if final == "H":
            self.row = max(1, values[0] if values else 1) - 1
            self.column = max(1, values[1] if len(values) > 1 else 1) - 1
            self.row, self.column = min(self.row, ROWS - 1), min(self.column, COLUMNS - 1)
        elif final in "ABCD":
            by = values[0] if values and values[0] > 0 else 1
            if final in "AB":
                self.row = max(0, min(ROWS - 1, self.row + (by if final == "B" else -by)))
            else:
                self.column = max(0, min(COLUMNS - 1, self.column + (by if final == "C" else -by)))
        elif final == "J":
            self.cells = [[" "] * COLUMNS for _ in range(ROWS)]

    def text(self):
        return ["".join(r) for r in self.cells]


class Menu:
    def __init__(self, program, env, cwd, stack_kb=None):
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(cwd)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # a crash is told by its status
            if stack_kb:
                size = stack_kb * 1024
                resource.setrlimit(resource.RLIMIT_STACK, (size, size))
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.execve(program, [program], env)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
        self.pid, self.fd = pid, fd
        self.screen = Screen()
        self.output = bytearray()
        self.leaves = 0  # times the alternate screen was left
        self.noticed = False  # the Quit notice was read
        self.status = None
        # Pastes go to the menu once it is up: before, the terminal is still the shell's.
        deadline = time.time() + 20
        while time.time() < deadline and not self.ended():
            self.read(0.05)
            if any("<TAB> to highlight Buttons" in r for r in self.screen.text()):
                break

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except (BlockingIOError, OSError):
            return False
        self.screen.feed(data)
        self.leaves += (bytes(self.output[-len(LEAVE_SCREEN) + 1:]) + data).count(LEAVE_SCREEN)
        # Noted as it comes: after Quit the terminal echoes what is still pasted (a kill
        # of a long line echoes three bytes for each byte erased) until the menu's exit is
        # seen, which can push the notice out of the output kept here.
        self.noticed = self.noticed or QUIT_NOTICE in bytes(self.output[-len(QUIT_NOTICE) + 1:]) + data
        self.output += data
        del self.output[:-20000]
        return bool(data)

    def write(self, data, limit=10.0):
        """Writes all of `data`, reading meanwhile; False when the menu stops reading."""
        deadline = time.time() + limit
        while data:
            if self.ended():
                return True
            try:
                n = os.write(self.fd, data)
                data = data[n:]
                deadline = time.time() + limit
            except BlockingIOError:
                if time.time() > deadline:
                    return False
            self.read(0.002)
        return True

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return self.status is not None

    def close(self):
        if not self.ended():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)


def paste(rng):
    """One paste: random bytes of every value, now and then with the keys and sequences
    that reach the menu's corners."""
    parts = []
    for _ in range(rng.randint(1, 6)):
        kind = rng.random()
        if kind < 0.45:
            parts.append(bytes(rng.randrange(256) for _ in range(rng.randint(1, 64))))
        elif kind < 0.6:
            parts.append(bytes(rng.choice(b"\x1a\x03\x1c\x1b\x00\x7f\r\n\t") for _ in range(rng.randint(1, 6))))
        elif kind < 0.75:
            x, y = rng.randint(1, 90), rng.randint(1, 30)
            button = rng.choice([0, 1, 2, 32, 35, 64, 65, 66, 128])
            parts.append(f"\x1b[<{button};{x};{y}{rng.choice('Mm')}".encode())
        elif kind < 0.85:
            parts.append(rng.choice([b"\x1b[A", b"\x1b[B", b"\x1bOC", b"\x1b[1;5D", b"\x1b[5~",
                                     b"\x1b[", b"\x1bO", b"\x1b[M", b"\x1b[<", b"\xc3", b"\xe2\x95"]))
        else:
            parts.append(rng.choice([b"\t", b"\r", b" ", b"\x1b", b"\x1a"]))
    return b"".join(parts)


def play_count(log):
    try:
        with open(log) as f:
            return len(f.read().splitlines())
    except FileNotFoundError:
        return 0


def settle(menu, quiet=0.7, limit=5.0):
    """Reads until the menu has written nothing for `quiet` seconds."""
    deadline = time.time() + limit
    last = time.time()
    while time.time() < deadline and time.time() - last < quiet:
        if menu.read(0.05):
            last = time.time()


def ctrl_z_run(menu, rng):
    """Ctrl-Z typed alone, one every 2-8 ms or every 10-40 ms. The number of bytes sent,
    None when the menu stopped reading."""
    count = rng.randint(20, 200)
    low, high = rng.choice([(0.002, 0.008), (0.01, 0.04)])
    for n in range(count):
        if menu.ended():
            return n
        if not menu.write(b"\x1a"):
            return None
        deadline = time.time() + rng.uniform(low, high)
        while time.time() < deadline:
            menu.read(max(0.0, deadline - time.time()))
    return count


def problem(menu):
    tail = bytes(menu.output[-4000:])
    for marker in (b"AddressSanitizer", b"runtime error:", b"LeakSanitizer", b"internal error"):
        if marker in tail:
            return f"{marker.decode()} in the output:\n" + tail.decode("utf-8", "replace")[-2000:]
    return None


def judge_end(menu):
    """None when an ended menu ended through its own Quit (exit 0, the notice, no
    sanitizer report); what went wrong otherwise."""
    # The last output can reach the pseudo-terminal after the exit status.
    while menu.read(0.2):
        pass
    status = menu.status
    if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 and menu.noticed and \
            problem(menu) is None:
        return None
    how = (f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status)
           else f"exit {os.WEXITSTATUS(status)}")
    if not menu.noticed:
        how += ", without the Quit notice"
    return f"the menu ended ({how}):\n" + bytes(menu.output[-3000:]).decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("songpick")
    parser.add_argument("generator")
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--stack-kb", type=int, default=None,
                        help="the menu's stack limit (as ulimit -s)")
    args = parser.parse_args()
    args.songpick = os.path.abspath(args.songpick)
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="paste-fuzz-")
    songs, bin_dir = os.path.join(work, "songs"), os.path.join(work, "bin")
    os.makedirs(songs)
    os.makedirs(bin_dir)
    subprocess.run([sys.executable, args.generator, songs, "--count", "12"], check=True,
                   capture_output=True)
    plays = os.path.join(work, "plays")
    with open(os.path.join(bin_dir, "PULS"), "w") as f:
        f.write(f"#!/bin/sh\necho >> '{plays}'\nexit 0\n")
    os.chmod(os.path.join(bin_dir, "PULS"), 0o755)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR", "COLORTERM")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", PC_DISPLAY="colour",
               PATH=bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allow_user_segv_handler=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")

    pastes = quits = runs = sent = typed = 0
    end = time.time() + args.seconds
    failure = None
    def start():
        return Menu(args.songpick, env, songs, args.stack_kb)

    menu = start()
    try:
        while time.time() < end and failure is None:
            if menu.ended():
                failure = judge_end(menu)
                if failure:
                    break
                quits += 1  # the menu's own Quit: start it again
                menu.close()
                menu = start()
                continue
            if runs == 0 or rng.random() < 0.1:
                # Once what came before has been answered (a song played, say), nothing
                # in the run may hand the terminal back.
                settle(menu)
                leaves, played = menu.leaves, play_count(plays)
                count = ctrl_z_run(menu, rng)
                if count is None:
                    failure = "the menu stopped reading its input in a run of Ctrl-Z"
                    break
                runs += 1
                sent += count
                typed += count
                failure = problem(menu)
                if failure is None and menu.leaves != leaves and not menu.ended():
                    # A song that input from before the run played hands it back rightly.
                    settle(menu)
                    if play_count(plays) == played:
                        failure = "a Ctrl-Z that cannot stop the menu handed the terminal back"
                continue
            data = paste(rng)
            if not menu.write(data):
                failure = "the menu stopped reading its input"
                break
            pastes += 1
            sent += len(data)
            menu.read(rng.choice([0, 0.001, 0.01, 0.05]))
            failure = problem(menu)
        if failure is None and menu.ended():
            # Quit at the very end: the check below is made on a new menu.
            failure = judge_end(menu)
            if failure is None:
                quits += 1
                menu.close()
                menu = start()
        if failure is None:
            # Alive: quiet now, and a resize brings the whole screen back.
            time.sleep(0.5)
            while menu.read(0.3):
                pass
            menu.screen = Screen()
            os.kill(menu.pid, signal.SIGWINCH)
            deadline = time.time() + 5
            while time.time() < deadline:
                menu.read(0.2)
                text = menu.screen.text()
                if any("<TAB> to highlight Buttons" in r for r in text) and \
                        any("Songpick" in r for r in text[:4]):
                    break
            else:
                failure = "the screen did not come back whole:\n" + "\n".join(menu.screen.text())
            if menu.ended():
                failure = failure or "the menu ended at the last moment"
            failure = failure or problem(menu)
    finally:
        menu.close()
        shutil.rmtree(work, ignore_errors=True)
    print(f"seed {seed}: {sent} bytes in {pastes} pastes and {runs} runs of Ctrl-Z "
          f"({typed} typed one at a time), {quits} quits through the menu's own Quit")
    if failure:
        print(time.strftime("%H:%M:%S") + " FAIL: " + failure)
        return 1
    print("ok: alive and whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
