#!/usr/bin/env python3
"""The player on a desktop, end to end: run under dbus-run-session, with a private Xvfb
and a private PulseAudio whose null sink's monitor records what is heard.

- Started without a terminal, puls opens its own window and plays there; playerctl
  reads its title, file and length, pauses it (the sink falls silent, the screen
  changes), goes on, seeks, sets the volume, follows its state through the change
  signals (dbus-monitor sees Seeked and the volume's and the stop's changes), and stops
  it (exit 0). The window's close and the media keys typed at it end
  or steer the song the same way.
- From a terminal it plays in the terminal, still steered from the bus; "Paused" shows.
- PC_DISPLAY=window without a display: the terminal, with the note on standard error.
- Without a session bus and a display: the terminal as ever, not a word of the bus.

Usage: desktop_player_test.py PULS WINDOW_X11 MAKE_DEMO_SONGS SHOTS_DIR
"""
import array
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PULS, WINDOW_X11, GENERATOR = (os.path.abspath(p) for p in sys.argv[1:4])
SHOTS = os.path.abspath(sys.argv[4])
del sys.argv[1:5]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from pulse_server import MONITOR_RATE, Server  # noqa: E402
from tmux_pane import TmuxPane  # noqa: E402

SONG = "lagoon"  # 46 s in six orders of 7.68 s
SONG_LENGTH_US = 46_080_000


def read(path):
    """A file's text; empty when it is not there (yet)."""
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for(predicate, what, timeout=10.0):
    deadline = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class Pane(TmuxPane):
    """The player in a tmux pane; its exit status lands in `status`."""

    def __init__(self, directory, environment, status, errors):
        super().__init__("puls-desktop")
        command = (f"cd {shlex.quote(directory)} && env {environment} {shlex.quote(PULS)} "
                   f"{SONG} 2>{shlex.quote(errors)}; echo $? >{shlex.quote(status)}; sleep 60")
        self.tmux("new-session", "-d", "-x", "100", "-y", "30", command)


class DesktopPlayer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="puls-desktop-")
        cls.songs = os.path.join(cls.root, "songs")
        os.mkdir(cls.songs)
        subprocess.run([sys.executable, GENERATOR, cls.songs], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(cls.songs, SONG + ".mod"), "rb") as f:
            cls.title = f.read(20).rstrip(b"\0").decode("ascii").strip()
        os.makedirs(SHOTS, exist_ok=True)
        display_file = os.path.join(cls.root, "display")
        with open(display_file, "w+") as fd:
            cls.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-noreset"], pass_fds=(fd.fileno(),),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            number = wait_for(lambda: read(display_file).strip(), "Xvfb", 30)
        cls.display = f":{number}"
        cls.pulse = Server(os.path.join(cls.root))

    @classmethod
    def tearDownClass(cls):
        cls.pulse.stop()
        cls.xvfb.terminate()
        cls.xvfb.wait(timeout=10)
        shutil.rmtree(cls.root)

    def environment(self, display=True, bus=True):
        env = {**self.pulse.env, "SDL_AUDIODRIVER": "pulseaudio"}
        for name in ("PC_DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TMUX", "TMUX_PANE"):
            env.pop(name, None)
        if display:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        if not bus:
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return env

    # --- helpers ----------------------------------------------------------------------
    def playerctl(self, *args):
        result = subprocess.run(["playerctl", "-p", "puls", *args], capture_output=True,
                                text=True, env=self.environment())
        return result.stdout.strip()

    def wait_status(self, status, timeout=10.0):
        wait_for(lambda: self.playerctl("status") == status, f"the status {status}", timeout)

    def loudest(self, seconds=1.0):
        """The loudest sample the sink's monitor hears for `seconds` once it records."""
        path = os.path.join(self.root, "monitor.raw")
        with open(path, "wb") as out:
            parec = subprocess.Popen(
                ["parec", "-d", "songpick.monitor", "--raw", "--format=s16le",
                 f"--rate={MONITOR_RATE}", "--channels=2", "--latency-msec=50"],
                env=self.pulse.env, stdout=out)
            # The recording has begun once the first samples are in.
            wait_for(lambda: os.path.getsize(path) > 0, "the recording")
            begun = os.path.getsize(path)
            time.sleep(seconds)
            parec.send_signal(signal.SIGINT)
            parec.wait(timeout=10)
        with open(path, "rb") as f:
            recording = f.read()[begun:]
        samples = array.array("h")
        samples.frombytes(recording[: len(recording) // 2 * 2])
        return max((abs(v) for v in samples), default=0)

    def start_windowed(self):
        """puls as a desktop starts it: no terminal, a display. Its window id."""
        with open(os.path.join(self.root, "windowed.log"), "wb") as log:
            self.player = subprocess.Popen([PULS, SONG], cwd=self.songs, env=self.environment(),
                                           stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                           start_new_session=True)
        self.addCleanup(self.end_player)
        return wait_for(lambda: self.window("^puls$"), "the player's window")

    def end_player(self):
        if self.player.poll() is None:
            self.player.kill()
        self.player.wait()

    def window(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               capture_output=True, text=True, env=self.environment())
        return found.stdout.split()[0] if found.stdout.split() else None

    def shot(self, wid, name):
        path = os.path.join(SHOTS, name + ".png")
        subprocess.run(["import", "-window", wid, path], env=self.environment(), check=True)
        return path

    def status_word(self, path):
        """The picture of the header's play state (row 4, columns 57-64) as bytes."""
        # The 640x350 screen fills the 640x480 window at 4:3: a text row is 19.2 px.
        return subprocess.run(["convert", path, "-crop", "64x19+456+77", "+repage", "rgb:-"],
                              capture_output=True, check=True).stdout

    def exit_code(self, timeout=5.0):
        try:
            return self.player.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    # --- in its own window ------------------------------------------------------------
    def test_the_desktops_controls_steer_the_song_in_its_window(self):
        wid = self.start_windowed()
        self.wait_status("Playing")
        follow = subprocess.Popen(["playerctl", "-p", "puls", "--follow", "status"],
                                  stdout=subprocess.PIPE, text=True, env=self.environment())
        self.addCleanup(follow.wait)
        self.addCleanup(follow.terminate)
        # Every signal the player sends, to see the ones playerctl does not show.
        monitor = subprocess.Popen(
            ["dbus-monitor", "type='signal',path='/org/mpris/MediaPlayer2'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env=self.environment())
        self.addCleanup(monitor.wait)
        self.addCleanup(monitor.terminate)

        metadata = self.playerctl("metadata", "--format",
                                  "{{xesam:title}}|{{mpris:length}}|{{xesam:url}}")
        self.assertEqual(metadata, f"{self.title}|{SONG_LENGTH_US}|"
                         f"file://{self.songs}/{SONG}.mod")
        self.assertGreater(self.loudest(), 500, "the sink hears nothing while it plays: " +
                           read(os.path.join(self.root, "windowed.log")))
        time.sleep(0.5)
        playing = self.status_word(self.shot(wid, "desktop_player_playing"))

        self.playerctl("play-pause")
        self.wait_status("Paused")
        time.sleep(0.8)  # what was queued before the pause plays out
        self.assertLess(self.loudest(), 64, "the sink still hears the song while paused")
        paused = self.status_word(self.shot(wid, "desktop_player_paused"))
        self.assertNotEqual(paused, playing, "the screen does not show the pause")

        self.playerctl("play-pause")
        self.wait_status("Playing")
        self.assertGreater(self.loudest(), 500, "the song did not go on")

        # The seek lands on the tick: 10 s, and on from there.
        self.playerctl("position", "10")
        position = wait_for(lambda: (p := float(self.playerctl("position") or 0)) > 9.5 and p,
                            "the seek")
        self.assertLess(position, 11.5)
        # Seek: by an offset, here back to the start.
        self.playerctl("position", "9-")
        wait_for(lambda: float(self.playerctl("position") or 99) < 3, "the seek back")

        self.playerctl("volume", "0.5")
        wait_for(lambda: self.playerctl("volume").startswith("0.5"), "the volume")

        self.playerctl("stop")
        self.assertEqual(self.exit_code(), 0, "stop did not end the player with 0")
        follow.terminate()
        states = follow.communicate(timeout=5)[0].split()
        self.assertEqual(states[:3], ["Playing", "Paused", "Playing"], states)
        monitor.terminate()
        signals = monitor.communicate(timeout=5)[0]
        self.assertIn("member=Seeked", signals)
        for changed in ('string "Volume"', 'string "Stopped"'):
            self.assertIn(changed, signals)

    def test_closing_the_window_ends_the_player_with_0(self):
        wid = self.start_windowed()
        self.wait_status("Playing")
        subprocess.run([WINDOW_X11, "close", wid], env=self.environment(), check=True)
        self.assertEqual(self.exit_code(), 0, "the close did not end the player with 0")
        self.assertIsNone(self.window("^puls$"), "the window stayed")

    def test_media_keys_typed_at_the_window(self):
        wid = self.start_windowed()
        self.wait_status("Playing")

        def key(name, check=True):
            subprocess.run(["xdotool", "key", "--window", wid, name], env=self.environment(),
                           check=check)

        key("XF86AudioPlay")
        self.wait_status("Paused")
        key("XF86AudioPlay")
        self.wait_status("Playing")
        # The player is gone with its window on the press. The release goes to the
        # server alone: a key left down there would be reported to the next window
        # as pressed the moment it has the focus.
        subprocess.run(["xdotool", "keydown", "--window", wid, "XF86AudioStop"],
                       env=self.environment(), check=False)
        code = self.exit_code()
        subprocess.run(["xdotool", "keyup", "XF86AudioStop"], env=self.environment(), check=True)
        self.assertEqual(code, 0, "the stop key did not end the player with 0")

    # --- in a terminal ----------------------------------------------------------------
    def pane(self, name, environment):
        status = os.path.join(self.root, name + ".status")
        errors = os.path.join(self.root, name + ".err")
        for path in (status, errors):
            if os.path.exists(path):
                os.remove(path)
        pane = Pane(self.songs, environment, status, errors)
        self.addCleanup(pane.close)
        return pane, status, errors

    @staticmethod
    def assignments(env, unset=()):
        words = [f"-u {name}" for name in unset]
        words += [f"{name}={shlex.quote(value)}" for name, value in sorted(env.items())
                  if name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER",
                              "SDL_AUDIODRIVER", "XDG_RUNTIME_DIR", "PC_DISPLAY", "HOME")]
        return " ".join(words)

    def test_from_a_terminal_it_plays_there_and_the_bus_still_steers_it(self):
        env = self.environment()
        pane, status, _ = self.pane("terminal", self.assignments(env))
        pane.wait_text("Playing")
        self.assertIsNone(self.window("^puls$"), "a window opened for the terminal's player")
        self.playerctl("play-pause")
        pane.wait_text("Paused")
        self.playerctl("stop")
        wait_for(lambda: read(status).strip(), "the end")
        self.assertEqual(read(status).strip(), "0")

    def test_a_window_asked_for_without_a_display_falls_back_with_a_note(self):
        env = {**self.environment(display=False), "PC_DISPLAY": "window"}
        pane, status, errors = self.pane("no_display", self.assignments(env, ["DISPLAY"]))
        pane.wait_text("Playing")
        pane.tmux("send-keys", "q")
        wait_for(lambda: read(status).strip(), "the end")
        self.assertEqual(read(status).strip(), "0")
        note = read(errors)
        self.assertRegex(note, r"^puls: no window \(.+\); using the terminal\n$")

    def test_without_a_bus_or_a_display_it_plays_as_ever(self):
        empty = os.path.join(self.root, "no-bus")
        os.makedirs(empty, exist_ok=True)
        env = {**self.environment(display=False, bus=False), "XDG_RUNTIME_DIR": empty}
        pane, status, errors = self.pane(
            "plain", self.assignments(env, ["DISPLAY", "DBUS_SESSION_BUS_ADDRESS"]))
        screen = pane.wait_text("Playing")
        self.assertIn(self.title, screen)
        listed = subprocess.run(["playerctl", "-l"], capture_output=True, text=True,
                                env=self.environment()).stdout
        self.assertNotIn("puls", listed, "a player without the bus is on the bus")
        pane.tmux("send-keys", "q")
        wait_for(lambda: read(status).strip(), "the end")
        self.assertEqual(read(status).strip(), "0")
        self.assertEqual(read(errors), "", "the player said something of the bus")


if __name__ == "__main__":
    for needed in ("playerctl", "dbus-monitor", "Xvfb", "xdotool", "import", "tmux",
                   "pulseaudio", "parec"):
        if not shutil.which(needed):
            print(f"{needed} is not installed")
            sys.exit(77)
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("no session bus: run under dbus-run-session")
        sys.exit(77)
    unittest.main(verbosity=2)
