#!/usr/bin/env python3
"""The paste fuzzer's judgement of a Quit: Tab Tab Enter while pasting goes on. Once the
menu hands the terminal back, the terminal echoes what is pasted until the exit is seen
(and a Ctrl-U echoes three bytes for each byte it erases), so the notice can come long
before the end of the output. The fuzzer must still count this as the menu's own Quit.

Usage: pty_paste_notice_test.py SONGPICK SONG_GENERATOR
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_paste_fuzz as fuzz  # noqa: E402


def main():
    program, generator = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="paste-notice-") as work:
        subprocess.run([sys.executable, generator, work, "--count", "3"], check=True,
                       capture_output=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR", "COLORTERM")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", PC_DISPLAY="colour")
        menu = fuzz.Menu(program, env, work)
        try:
            if menu.ended() or not any("<TAB> to highlight Buttons" in r
                                       for r in menu.screen.text()):
                print("FAIL: the menu did not come up")
                return 1
            # Pasting goes on until the exit is seen, as in the fuzzer.
            menu.write(b"\t\t\r")
            deadline = time.time() + 30
            while not menu.ended() and time.time() < deadline:
                menu.write(b"x" * 1000 + b"\x15", limit=1)
            while menu.read(0.2):
                pass
            if not menu.ended():
                print("FAIL: the menu did not quit")
                return 1
            status = menu.status
            if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
                print(f"FAIL: status {status}")
                return 1
            if not menu.noticed:
                print("FAIL: the Quit notice was not noted")
                return 1
            kept = fuzz.QUIT_NOTICE in menu.output
            print("ok: exit 0 with the notice noted"
                  + ("" if kept else " (no longer in the output kept)"))
            return 0
        finally:
            menu.close()


if __name__ == "__main__":
    sys.exit(main())
