#!/usr/bin/env python3
"""The installer's answers take effect in the player: for each of the sixteen variants,
pulsinst with scripted answers in a copy of the package folder, then puls there in tmux
on the package's own song, through SDL's disk driver. The header names that variant and
its displays and no others, at its rate, the body is the displays' (or the channel view
without any), and the disk driver takes samples at that rate.

Usage: installed_variants_test.py PULSINST PULS PACKAGE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PULSINST, PULS, PACKAGE = (os.path.abspath(p) for p in sys.argv[1:4])
del sys.argv[1:4]
FILES = ["puls.dat", "pulsinst.exe", "readme", "liesmich", "neuerung.txt", "demo.bat",
         "unveiled.mod"]
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


def answers(number):
    """The keys that answer the four questions for variant `number`."""
    yes = lambda bit: "j" if number & bit else "n"
    return yes(8) + yes(4) + yes(2) + ("h" if number & 1 else "n")


def description(number):
    shown = [name for bit, name in ((8, "scope"), (4, "channel scopes"), (2, "analyser"))
             if number & bit]
    rate = "high rate" if number & 1 else "normal rate"
    return f"Variant {number}: " + (", ".join(shown) if shown else "no displays") + ", " + rate


class InstalledVariants(unittest.TestCase):
    def test_each_variant_decides_the_rate_and_the_displays(self):
        for number in range(16):
            with self.subTest(variant=number):
                self.check(number)

    def check(self, number):
        folder = tempfile.mkdtemp(prefix=f"puls-variant{number}-")
        socket = f"puls-variant-{os.getpid()}-{number}"
        tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
        try:
            for name in FILES:
                shutil.copy(os.path.join(PACKAGE, name), folder)
            done = subprocess.run([PULSINST], cwd=folder, input=(" " + answers(number)).encode(),
                                  capture_output=True, timeout=30)
            self.assertEqual(done.returncode, 0, done.stdout.decode(errors="replace"))
            self.assertTrue(os.path.exists(os.path.join(folder, "puls.exe")))

            sound = os.path.join(folder, "sound.raw")
            line = (f"cd {folder} && env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color "
                    f"PC_DISPLAY=colour SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE={sound} "
                    f"{PULS} unveiled; sleep 60")
            subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", line], env=TMUX_ENV)
            deadline = time.time() + 10
            text = ""
            while time.time() < deadline and "Playing" not in text:
                time.sleep(0.05)
                text = subprocess.run(tmux + ["capture-pane", "-p"], env=TMUX_ENV,
                                      capture_output=True, text=True).stdout
            self.assertIn("Playing", text)
            rate = 44100 if number & 1 else 22050
            rows = text.splitlines()
            self.assertIn(f"Rate     {rate // 1000},{rate % 1000:03d} Hz", rows[5])
            self.assertIn(f" {description(number)} ", rows[6])
            # Without a display the body is the channel view; with one, it is the displays'.
            self.assertEqual(rows[7].startswith(" 1 "), number in (0, 1), "\n".join(rows[7:]))
            size0, t0 = os.path.getsize(sound), time.monotonic()
            time.sleep(2)
            size1, t1 = os.path.getsize(sound), time.monotonic()
            measured = (size1 - size0) / 4 / (t1 - t0)
            self.assertAlmostEqual(measured / rate, 1.0, delta=0.25)
            subprocess.run(tmux + ["send-keys", "q"], env=TMUX_ENV)
        finally:
            subprocess.run(tmux + ["kill-server"], env=TMUX_ENV, capture_output=True)
            shutil.rmtree(folder)


if __name__ == "__main__":
    if not shutil.which("tmux"):
        print("tmux is not installed")
        sys.exit(77)
    if not os.path.exists(os.path.join(PACKAGE, "puls.dat")):
        print("no package folder")
        sys.exit(77)
    unittest.main(verbosity=2)
