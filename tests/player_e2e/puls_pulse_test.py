#!/usr/bin/env python3
"""puls through a real sound server: a private PulseAudio with a null sink, started and
stopped here. The sink's monitor records what puls plays: a non-silent stream of the
song's length, and the stream puls opens has the installed variant's rate (44,100 Hz
without a variant, 22,050 Hz for the normal rate).

Usage: puls_pulse_test.py PULS MAKE_TEST_MODS
"""
import array
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PULS, GENERATOR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]
SONG_SECONDS = 64 * 3 * 0.02  # one pattern of 64 rows at speed 3, tempo 125
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pulse_server import MONITOR_RATE, Server  # noqa: E402


def variant(number):
    """A player variant file of the package's own format (header, name, padding)."""
    header = b"PULSVAR\x1a" + bytes([1, number, 0, 0])
    return header + b"variant %d\n" % number + bytes(11040 - len(header) - 10)


class PulsThroughPulseAudio(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="puls-pulse-")
        self.server = Server(self.root)

    def tearDown(self):
        self.server.stop()
        shutil.rmtree(self.root)

    def play(self, directory):
        """puls on a pseudo-terminal until it ends; the stream rates seen meanwhile."""
        env = {**self.server.env, "SDL_AUDIODRIVER": "pulseaudio", "TERM": "xterm-256color",
               "PC_DISPLAY": "colour"}
        env.pop("DISPLAY", None)
        pid, fd = os.forkpty()
        if pid == 0:
            os.chdir(directory)
            os.execve(PULS, [PULS, "song"], env)
        rates = set()
        output = b""
        deadline = time.time() + 30
        while time.time() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                output += chunk
            # One line a stream, its format last: "... s16le 2ch 44100Hz".
            inputs = subprocess.run(["pactl", "list", "short", "sink-inputs"],
                                    env=self.server.env, capture_output=True, text=True).stdout
            for line in inputs.splitlines():
                if line.split() and line.split()[-1].endswith("Hz"):
                    rates.add(line.split()[-1])
        _, status = os.waitpid(pid, 0)
        os.close(fd)
        return os.waitstatus_to_exitcode(status), rates, output[-2000:]

    def test_the_sink_hears_the_song_at_the_variants_rate(self):
        for number, rate in ((None, 44100), (0, 22050), (1, 44100)):
            with self.subTest(variant=number):
                directory = os.path.join(self.root, f"songs{number}")
                os.mkdir(directory)
                subprocess.run([sys.executable, GENERATOR, os.path.join(directory, "song.mod"),
                                "--channels", "4", "--seconds", "2"], check=True)
                if number is not None:
                    with open(os.path.join(directory, "puls.exe"), "wb") as f:
                        f.write(variant(number))
                recording = os.path.join(self.root, f"monitor{number}.raw")
                with open(recording, "wb") as out:
                    parec = subprocess.Popen(
                        ["parec", "-d", "songpick.monitor", "--raw", "--format=s16le",
                         f"--rate={MONITOR_RATE}", "--channels=2"],
                        env=self.server.env, stdout=out)
                    time.sleep(0.5)
                    code, rates, output = self.play(directory)
                    time.sleep(0.5)
                    parec.terminate()
                    parec.wait(timeout=10)
                self.assertEqual(code, 0, output.decode(errors="replace"))
                self.assertIn(f"{rate}Hz", rates)
                samples = array.array("h")
                with open(recording, "rb") as f:
                    samples.frombytes(f.read())
                loud = [i for i, v in enumerate(samples) if abs(v) > 64]
                self.assertTrue(loud, "the sink heard nothing")
                seconds = (loud[-1] - loud[0]) / 2 / MONITOR_RATE
                self.assertGreater(seconds, SONG_SECONDS - 0.6)
                self.assertLess(seconds, SONG_SECONDS + 0.3)


if __name__ == "__main__":
    for needed in ("pulseaudio", "parec", "pactl"):
        if not shutil.which(needed):
            print(f"{needed} is not installed")
            sys.exit(77)
    unittest.main(verbosity=2)
