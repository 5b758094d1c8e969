#!/usr/bin/env python3
"""A program that draws full pictures without pause (picture_flood, PC_DISPLAY=vga) on a
pseudo-terminal whose reader first keeps up, then stops reading altogether, then reads
slowly. While the terminal reads nothing, a key still takes effect: the program sees it
and says so on a pipe. What the host holds back for the terminal stays within one
frame, and the frames drawn meanwhile are dropped, not queued: the host sends no new
frame while the one before is unwritten. A slow reader still gets frames, and the key
takes effect just the same. Every check is on what the program reports, never on how
long something took.

Usage: pty_slow_reader_test.py PICTURE_FLOOD
"""
import fcntl
import os
import re
import select
import signal
import struct
import sys
import termios
import time

flood = sys.argv[1]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def start():
    """The program on a new pseudo-terminal of 80 x 25 cells of 10 x 20 pixels, its
    reports on a pipe (its descriptor 3)."""
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 500, 800))
    reports, report_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.dup2(report_end, 3)
        env = dict(os.environ, PC_DISPLAY="vga", TERM="xterm-256color", LANG="C.UTF-8")
        for name in ("TMUX", "STY", "NO_COLOR", "COLORTERM"):
            env.pop(name, None)
        os.execve(flood, [flood], env)
    os.close(slave)
    os.close(report_end)
    return pid, master, reports


pid, master, reports = start()
received = bytearray()  # the terminal's side, as far as it has read
pending_reports = b""


def read_terminal(limit=65536, timeout=0.0):
    if not select.select([master], [], [], timeout)[0]:
        return 0
    try:
        data = os.read(master, limit)
    except OSError:
        return 0
    received.extend(data)
    del received[:-4000000]  # the last few frames are enough
    return len(data)


def key(code, reader):
    """Types `code` and waits for the program's report of it, the terminal meanwhile
    read by `reader` (called between waits). The report as a dict; None if none came."""
    global pending_reports
    os.write(master, code)
    end = time.monotonic() + 60  # only a program that never takes the key waits this long
    while time.monotonic() < end:
        if select.select([reports], [], [], 0.02)[0]:
            pending_reports += os.read(reports, 4096)
        m = re.search(rb"key (\d+) drawn (\d+) sent (\d+) pending (\d+)\n", pending_reports)
        if m:
            pending_reports = pending_reports[m.end():]
            return dict(zip(("key", "drawn", "sent", "pending"), map(int, m.groups())))
        reader()
    return None


def largest_picture(data):
    """The largest sixel string in the bytes: a full frame, as every frame changes
    every row."""
    data, largest, at = bytes(data), 0, 0
    while (start := data.find(b"\x1bPq", at)) >= 0 and (end := data.find(b"\x1b\\", start)) >= 0:
        largest, at = max(largest, end + 2 - start), end + 2
    return largest


try:
    # A reader that keeps up: full pictures go out one after the other.
    end = time.monotonic() + 3
    while time.monotonic() < end:
        read_terminal(timeout=0.05)
    fast = key(b"k", lambda: read_terminal())
    check(fast is not None, "a key taken while the terminal reads")
    frame = largest_picture(received)
    check(frame > 10000, f"full pictures go out ({frame} bytes the largest)")

    # The reader stops. The program draws on; the terminal takes nothing more once its
    # buffer is full.
    time.sleep(2)
    stalled = key(b"k", lambda: None)
    check(stalled is not None, "a key takes effect while the terminal reads nothing")
    if stalled and fast:
        check(stalled["pending"] <= frame,
              f"held back for the terminal: {stalled['pending']} bytes, at most a frame ({frame})")
        time.sleep(2.5)  # the program draws on (woken now and then)
        again = key(b"k", lambda: None)
        check(again is not None, "a second key takes effect while the terminal reads nothing")
        if again:
            drew = again["drawn"] - stalled["drawn"]
            sent = again["sent"] - stalled["sent"]
            check(drew > 0 and sent <= 1,
                  f"frames drawn meanwhile are dropped: {drew} drawn, {sent} sent")
            check(again["pending"] <= frame,
                  f"still at most a frame held back ({again['pending']} bytes)")

    # A slow reader: a little at a time. Frames still go out, keys still take effect.
    before = stalled or fast or {"sent": 0}
    slow_reader = lambda: (read_terminal(limit=2048, timeout=0.01), time.sleep(0.01))
    end = time.monotonic() + 3
    while time.monotonic() < end:
        slow_reader()
    slow = key(b"k", slow_reader)
    check(slow is not None, "a key takes effect while the terminal reads slowly")
    if slow:
        check(slow["sent"] > before["sent"], f"a slow terminal still gets frames ({slow['sent']} sent)")
        check(slow["pending"] <= frame, f"at most a frame held back ({slow['pending']} bytes)")

    # Quit: the program ends once the terminal has read what it was sent.
    os.write(master, b"q")
    status = None
    end = time.monotonic() + 60
    while time.monotonic() < end and status is None:
        read_terminal(timeout=0.05)
        done, status_word = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(status_word)
    check(status == 0, f"ends with 0 on q (got {status})")
finally:
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except OSError:
        pass

if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
print("slow terminal: all passed")
