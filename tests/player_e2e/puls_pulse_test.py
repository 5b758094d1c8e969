#!/usr/bin/env python3
"""puls through a real sound server: a private PulseAudio with a null sink, started and
stopped here. The sink's monitor records what puls plays: a non-silent stream of the
song's length, and the stream puls opens has the installed variant's rate (44,100 Hz
without a variant, 22,050 Hz for the normal rate). The server holds a large buffer, and
a pause corks the stream. A server that goes away mid-song is said on the screen, and
Space brings the sound back once the server is there again; a sound device that cannot
write (the disk driver on a full disk) is said the same way.

Usage: puls_pulse_test.py PULS MAKE_TEST_MODS
"""
import array
import os
import signal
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
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from pulse_server import MONITOR_RATE, Server  # noqa: E402
from tmux_pane import TmuxPane  # noqa: E402


def variant(number):
    """A player variant file of the package's own format (header, name, padding)."""
    header = b"PULSVAR\x1a" + bytes([1, number, 0, 0])
    return header + b"variant %d\n" % number + bytes(11040 - len(header) - 10)


class RestartableServer(Server):
    """The private server, which a test can take away at once and start again."""

    def kill(self):
        """Gone at once, as a crashed server is."""
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=10)

    def start(self):
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        Server.__init__(self, self.root)

    def sink_inputs(self):
        return subprocess.run(["pactl", "list", "sink-inputs"], env=self.env,
                              capture_output=True, text=True).stdout

    def wait_sink_inputs(self, text, seconds=5):
        """The server's stream list once it holds `text` (or after `seconds`)."""
        deadline = time.time() + seconds
        while text not in self.sink_inputs() and time.time() < deadline:
            time.sleep(0.05)
        return self.sink_inputs()


class Pane(TmuxPane):
    """puls in a pane of its own tmux server."""

    def __init__(self, directory, env, song="song"):
        super().__init__("puls-pulse")
        settings = " ".join(f"{k}={v}" for k, v in env.items())
        self.tmux("new-session", "-d", "-x", "80", "-y", "25",
                  f"cd {directory} && env -u DISPLAY {settings} TERM=xterm-256color "
                  f"PC_DISPLAY=colour {PULS} {song}; sleep 60")

    def key(self, name):
        self.tmux("send-keys", name)


class PulsThroughPulseAudio(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="puls-pulse-")
        self.server = RestartableServer(self.root)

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

    def song_directory(self, seconds):
        directory = tempfile.mkdtemp(dir=self.root)
        subprocess.run([sys.executable, GENERATOR, os.path.join(directory, "song.mod"),
                        "--channels", "4", "--seconds", str(seconds)], check=True)
        return directory

    def test_a_large_buffer_a_corked_pause_and_a_lost_server_said_and_reopened(self):
        directory = self.song_directory(30)
        env = {"PULSE_SERVER": self.server.env["PULSE_SERVER"]}
        pane = Pane(directory, env)
        try:
            pane.wait_text("Sound: pulseaudio")
            pane.wait(lambda t: "0:01 /" in t, "a second played")
            inputs = self.server.sink_inputs()
            latency = [int(line.split()[2]) for line in inputs.splitlines()
                       if "Buffer Latency:" in line]
            self.assertTrue(latency and latency[0] >= 100000, inputs)
            pane.key("Space")
            pane.wait_text("Paused")
            self.assertIn("Corked: yes", self.server.wait_sink_inputs("Corked: yes"))
            pane.key("Space")
            pane.wait_text("Playing")

            # The server goes: said, and the song goes on at its pace.
            self.server.kill()
            pane.wait_text("Silent: sound device lost")
            at = pane.text()
            pane.wait(lambda t: t.splitlines()[4] != at.splitlines()[4], "the time going on")
            # Space (pause) and Space (resume) while it is still gone: still lost.
            pane.key("Space")
            pane.wait_text("Paused")
            pane.key("Space")
            pane.wait_text("Playing")
            self.assertIn("Silent: sound device lost", pane.text())
            # Back: the next resume opens it again, and the sink has a stream once more.
            self.server.start()
            pane.key("Space")
            pane.wait_text("Paused")
            pane.key("Space")
            pane.wait_text("Sound: pulseaudio")
            self.assertIn("Sink Input #", self.server.wait_sink_inputs("Sink Input #"))
            pane.key("q")
            pane.wait(lambda t: "PULS" not in t.splitlines()[0], "puls to end")
        finally:
            pane.close()

    def test_a_device_that_cannot_write_is_said_lost(self):
        directory = self.song_directory(10)
        env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/full"}
        pane = Pane(directory, env)
        try:
            pane.wait_text("Silent: sound device lost")
            at = pane.text()
            pane.wait(lambda t: t.splitlines()[4] != at.splitlines()[4], "the time going on")
            pane.key("q")
        finally:
            pane.close()


if __name__ == "__main__":
    for needed in ("pulseaudio", "parec", "pactl", "tmux"):
        if not shutil.which(needed):
            print(f"{needed} is not installed")
            sys.exit(77)
    unittest.main(verbosity=2)
