#!/usr/bin/env python3
"""The built puls as a user runs it: options, messages and exit codes through pipes, and
in tmux the screen, the keys and the ends (q, the song's end, signals). Includes the
faults of the old shell launcher: file names reaching the terminal raw, A.MOD playing
a.mod, a name ending in a newline lost, a signal waiting for a key.

Usage: puls_command_test.py PULS MAKE_TEST_MODS
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import TmuxPane  # noqa: E402

PULS, GENERATOR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]
# No sound device: the null output, so that nothing depends on the machine's sound.
QUIET = {"SDL_AUDIODRIVER": "none-here", "PC_DISPLAY": "colour", "TERM": "xterm-256color"}


def make_song(path, title, seconds=2, channels=4):
    subprocess.run([sys.executable, GENERATOR, path, "--channels", str(channels),
                    "--seconds", str(seconds), "--title", title], check=True)


class Pane(TmuxPane):
    def __init__(self, directory, argv):
        super().__init__("puls-test")
        self.status = os.path.join(directory, f".status-{time.monotonic_ns()}")
        env = " ".join(f"{k}={v}" for k, v in QUIET.items())
        launcher = (f"import os, sys; os.execv({PULS!r}, [{PULS!r}] + {argv[1:]!r})")
        command = (f"cd {directory} && env -u DISPLAY -u WAYLAND_DISPLAY {env} "
                   f"{sys.executable} -c {shell_quote(launcher)}; echo $? > {self.status}; "
                   "sleep 600")
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", command)

    def exit_status(self, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status):
                with open(self.status) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.03)
        raise AssertionError(f"puls did not end; screen:\n{self.text()}")

    def pid(self):
        out = subprocess.run(["pgrep", "-f", "-P", self.tmux("display", "-p", "#{pane_pid}").strip(),
                              PULS], capture_output=True, text=True).stdout.split()
        return int(out[0]) if out else None

    def flag(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


class PulsCommand(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="puls-command-")
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.dir)

    def run_puls(self, *args):
        return subprocess.run([PULS, *args], cwd=self.dir, capture_output=True,
                              env={**os.environ, **QUIET}, timeout=20)

    def pane(self, *args):
        pane = Pane(self.dir, [PULS, *args])
        self.panes.append(pane)
        return pane

    def test_options_usage_and_failures(self):
        make_song(os.path.join(self.dir, "song.mod"), "A Song")
        with open(os.path.join(self.dir, "text.mod"), "w") as f:
            f.write("not a module at all\n" * 10)
        cases = [  # arguments, exit code, in stdout, in stderr
            (["--help"], 0, "Usage: puls [--separation PERCENT] [--] SONG...", ""),
            (["-h"], 0, "Space           pause", ""),
            (["--version"], 0, "puls 1.1.0", ""),
            (["-V"], 0, "puls ", ""),
            ([], 2, "", "no song given"),
            (["--render", "o.wav", "a", "b"], 2, "", "'--render' writes one song"),
            (["-x"], 2, "", "unknown option '-x'"),
            (["-song.mod"], 2, "", "follows '--'"),
            (["--separation", "120", "song"], 2, "", "'--separation' takes a percentage"),
            (["nosuch", "text"], 1, "", 'puls: "./text.mod": not a module libxmp reads'),
            (["nosuch"], 1, "", 'puls: "nosuch": no such song here'),
            (["--", "-nosuch"], 1, "", 'puls: "-nosuch": no such song here'),
            (["text"], 1, "", 'puls: "./text.mod": not a module libxmp reads (unknown format)'),
            (["\x1b]2;owned\x07\x1b[2J"], 1, "", '"\\x1b]2;owned\\x07\\x1b[2J": no such song'),
        ]
        for args, code, out, err in cases:
            with self.subTest(args=args):
                result = self.run_puls(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(out.encode(), result.stdout)
                self.assertIn(err.encode(), result.stderr)
                self.assertNotIn(b"\x1b", result.stdout + result.stderr)

    def test_plays_to_the_end_silently_without_a_device_and_without_a_key(self):
        make_song(os.path.join(self.dir, "short.mod"), "Short One", seconds=2)
        pane = self.pane("short")
        pane.wait_text("Short One")
        text = pane.wait_text("Silent: no sound device")
        self.assertIn("Protracker M.K., 4 channels", text)
        self.assertEqual(pane.exit_status(timeout=15), 0)
        self.assertEqual(pane.flag("alternate_on"), "0")

    def test_keys_pause_and_q_stops(self):
        make_song(os.path.join(self.dir, "song.mod"), "Long Song", seconds=30)
        pane = self.pane("SONG")
        pane.wait_text("Playing")
        pane.tmux("send-keys", "Space")
        paused = pane.wait_text("Paused")
        time.sleep(1.2)
        self.assertEqual(pane.text().splitlines()[4], paused.splitlines()[4])
        pane.tmux("send-keys", "Space")
        pane.wait_text("Playing")
        pane.tmux("send-keys", "q")
        self.assertEqual(pane.exit_status(), 0)
        self.assertEqual(pane.flag("alternate_on"), "0")

    def test_the_launchers_faults_are_gone(self):
        make_song(os.path.join(self.dir, "A.MOD"), "Upper Case Song", seconds=30)
        make_song(os.path.join(self.dir, "a.mod"), "Lower Case Song", seconds=30)
        make_song(os.path.join(self.dir, "song.mod\n"), "Newline Song", seconds=30)
        make_song(os.path.join(self.dir, "\x1b]2;owned\x07red.mod"), "Escape Song", seconds=30)
        make_song(os.path.join(self.dir, "-dash.mod"), "Dash Song", seconds=30)
        cases = [  # arguments, the title that must show, a text the screen must show
            (["A"], "Upper Case Song", "A.MOD  ↔  A.MOD"),
            (["A~1"], "Lower Case Song", "A~1.MOD  ↔  a.mod"),
            (["a.mod"], "Lower Case Song", "a.mod"),
            (["song.mod\n"], "Newline Song", "SONG~1.MOD  ↔  song.mod◙"),
            (["SONG~1"], "Newline Song", "song.mod◙"),
            (["\x1b]2;owned\x07red.mod"], "Escape Song", "←]2;owned•red.mod"),
            (["--", "-dash"], "Dash Song", "-dash.mod"),
        ]
        for args, title, shown in cases:
            with self.subTest(args=args):
                pane = self.pane(*args)
                text = pane.wait_text(title)
                self.assertIn(shown, text)
                self.assertNotIn("owned", pane.tmux("display", "-p", "#{pane_title}"))
                pane.tmux("send-keys", "q")
                self.assertEqual(pane.exit_status(), 0)
                pane.close()

    def test_a_list_plays_in_turn_and_skips_a_broken_song_with_its_reason(self):
        make_song(os.path.join(self.dir, "first.mod"), "First Song", seconds=2)
        with open(os.path.join(self.dir, "broken.mod"), "w") as f:
            f.write("not a module at all\n" * 10)
        make_song(os.path.join(self.dir, "second.mod"), "Second Song", seconds=2)
        pane = self.pane("first", "broken", "second")
        first = pane.wait_text("First Song")
        self.assertIn("1 of 3", first.splitlines()[0])
        broken = pane.wait_text("Cannot be played")
        self.assertIn("2 of 3", broken.splitlines()[0])
        self.assertIn("broken.mod", broken)
        self.assertIn("not a module libxmp reads (unknown format)", broken)
        second = pane.wait_text("Second Song", timeout=10)
        self.assertIn("3 of 3", second.splitlines()[0])
        self.assertEqual(pane.exit_status(timeout=15), 0)
        self.assertEqual(pane.flag("alternate_on"), "0")

    def test_n_and_p_go_through_the_list_and_none_playable_is_exit_1(self):
        make_song(os.path.join(self.dir, "one.mod"), "Song One", seconds=30)
        make_song(os.path.join(self.dir, "two.mod"), "Song Two", seconds=30)
        pane = self.pane("one", "two")
        pane.wait_text("Song One")
        pane.tmux("send-keys", "n")
        self.assertIn("2 of 2", pane.wait_text("Song Two").splitlines()[0])
        pane.tmux("send-keys", "p")
        pane.wait_text("Song One")
        pane.tmux("send-keys", "n")
        pane.wait_text("Song Two")
        pane.tmux("send-keys", "n")  # past the last: the list is over
        self.assertEqual(pane.exit_status(), 0)
        with open(os.path.join(self.dir, "text.mod"), "w") as f:
            f.write("not a module\n")
        result = self.run_puls("nosuch", "text")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().splitlines(), [
            'puls: "nosuch": no such song here',
            'puls: "./text.mod": not a module libxmp reads (unknown format)'])

    def test_signals_end_it_at_once_with_the_terminal_restored(self):
        make_song(os.path.join(self.dir, "song.mod"), "Long Song", seconds=30)
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                pane = self.pane("song")
                pane.wait_text("Playing")
                pid = pane.pid()
                self.assertIsNotNone(pid)
                os.kill(pid, sig)
                self.assertEqual(pane.exit_status(timeout=2), 128 + sig)
                self.assertEqual(pane.flag("alternate_on"), "0")
                self.assertEqual(pane.flag("cursor_flag"), "1")
                pane.close()


if __name__ == "__main__":
    if not shutil.which("tmux"):
        print("tmux is not installed")
        sys.exit(77)
    unittest.main(verbosity=2)
