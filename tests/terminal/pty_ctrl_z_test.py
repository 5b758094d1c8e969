#!/usr/bin/env python3
"""Ctrl-Z typed again and again into the installer, the session leader of its
pseudo-terminal (so its process group cannot be stopped), with a small stack: it does
nothing at all, not even hand the terminal back for a moment, and the installer still
answers its keys afterwards. (The menu gets the same in the paste fuzzer.)

Usage: pty_ctrl_z_test.py PULSINST
"""
import os
import random
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_signal_test import Program  # noqa: E402

# What the terminal host writes when it hands the terminal back: auto-wrap on again.
HAND_BACK = b"\x1b[?7h"


def wait_for(program, text, timeout=10.0):
    deadline = time.time() + timeout
    while text not in program.output and time.time() < deadline and not program.ended():
        program.read(0.05)
    return text in program.output


def main():
    path = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="pty-ctrl-z-")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR", "COLORTERM")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8",
               ASAN_OPTIONS="detect_leaks=0:allow_user_segv_handler=0")
    rng = random.Random(5)
    installer = Program(path, env, work, stack_kb=256)
    problem = None
    try:
        if not wait_for(installer, b"Press Escape"):
            problem = "the installer did not come up"
        else:
            before = installer.output.count(HAND_BACK)
            typed = 0
            for pace in [(0.002, 0.008)] * 300 + [(0.01, 0.04)] * 60:
                if installer.ended():
                    break
                os.write(installer.fd, b"\x1a")
                typed += 1
                deadline = time.time() + rng.uniform(*pace)
                while time.time() < deadline:
                    installer.read(max(0.0, deadline - time.time()))
            if installer.ended():
                problem = f"ended after {typed} Ctrl-Z (status {installer.status:#x})"
            elif installer.output.count(HAND_BACK) != before:
                problem = "a Ctrl-Z that cannot stop the installer handed the terminal back"
            else:
                # Escape ends the installation at its first page.
                os.write(installer.fd, b"\x1b")
                deadline = time.time() + 10
                while not installer.ended() and time.time() < deadline:
                    installer.read(0.05)
                if not installer.ended():
                    problem = "the installer no longer answers its keys"
                elif not os.WIFEXITED(installer.status):
                    problem = f"ended by signal {os.WTERMSIG(installer.status)} on Escape"
    finally:
        installer.close()
        shutil.rmtree(work, ignore_errors=True)
    print(f"FAIL: {problem}" if problem else "ok: Ctrl-Z did nothing, the installer answers")
    return 1 if problem else 0


if __name__ == "__main__":
    sys.exit(main())
