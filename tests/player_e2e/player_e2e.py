#!/usr/bin/env python3
"""The song menu plays for real in tmux: a generated MOD through our puls (its null output,
so that nothing depends on the machine's sound), a song puls cannot play, children that
leave the terminal's modes changed or take its foreground process group, and the hold
after a failed play command. After every child the menu must be back cell-exact.

Usage: player_e2e.py SONGPICK PULS SONG_GENERATOR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import TmuxPane  # noqa: E402

SONGPICK, PULS, GENERATOR = (os.path.abspath(p) for p in sys.argv[1:4])
TEST_MODS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                         "make_test_mods.py")
del sys.argv[1:4]
# No sound device: puls plays through its null output.
QUIET = "SDL_AUDIODRIVER=none-here"
HINT_127 = "The command ended with status 127 (not found). Press a key to go on."

# The pane's modes as tmux keeps them.
FLAGS = ("alternate_on insert_flag origin_flag scroll_region_upper scroll_region_lower wrap_flag "
         "keypad_flag keypad_cursor_flag mouse_standard_flag mouse_button_flag mouse_any_flag "
         "mouse_sgr_flag mouse_utf8_flag cursor_flag").split()


class Pane(TmuxPane):
    """One tmux server with one 80x25 pane running the menu in `songs`."""

    def __init__(self, songs, path, extra_env="", job=False):
        """`job`: typed into an interactive shell, which runs the menu as a job of its
        own (its own process group) instead of in the shell's group."""
        super().__init__("player-e2e")
        command = (f"cd {songs} && env -u DISPLAY -u WAYLAND_DISPLAY PATH={path}:$PATH "
                   f"COLORTERM=truecolor TERM=xterm-256color PC_DISPLAY=colour {extra_env} "
                   f"{SONGPICK}; echo EXIT=$?")
        if job:
            self.tmux("new-session", "-d", "-x", "80", "-y", "25",
                      "env PS1='$ ' bash --norc --noprofile -i")
            self.keys("clear; " + command, "Enter")
        else:
            self.tmux("new-session", "-d", "-x", "80", "-y", "25", command + "; sleep 600")

    def keys(self, *names):
        self.tmux("send-keys", *names)

    def capture(self):
        """The pane with its colours and attributes, exactly as tmux holds it."""
        return self.tmux("capture-pane", "-e", "-p")

    def flags(self):
        values = self.tmux("display-message", "-p", " ".join("#{%s}" % f for f in FLAGS)).split()
        return dict(zip(FLAGS, values))

    def settled(self, what="the menu", timeout=10.0):
        """The screen once it has not changed for 300 ms."""
        deadline = time.time() + timeout
        last, since = None, time.time()
        while time.time() < deadline:
            now = self.capture()
            if now != last:
                last, since = now, time.time()
            elif time.time() - since >= 0.3:
                return now
            time.sleep(0.03)
        raise AssertionError(f"{what} never settled:\n{self.text()}")

    def menu(self):
        self.wait(lambda t: "<TAB> to highlight Buttons" in t and "EXIT=" not in t, "the menu")
        return self.settled()


class PlayerE2e(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="player-e2e-")
        self.songs = os.path.join(self.root, "songs")
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        subprocess.run([sys.executable, GENERATOR, self.songs], check=True)
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.root)

    def pane(self, extra_env="", job=False):
        pane = Pane(self.songs, self.bin, extra_env, job)
        self.panes.append(pane)
        return pane

    def script(self, name, text):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def play_first(self, pane):
        """ENTER on the highlighted song, then a key to close its info window."""
        pane.keys("Enter")
        pane.wait_text("MOD File Info")
        pane.keys("Space")

    def assert_menu_back(self, pane, menu, flags):
        after = pane.menu()
        self.assertEqual(after, menu, "the menu is not back as it was")
        self.assertEqual(pane.flags(), flags)
        # Later drawing lands where it should too: down and up again.
        pane.keys("Down")
        moved = pane.settled()
        self.assertNotEqual(moved, menu, "Down did not move the highlight")
        pane.keys("Up")
        self.assertEqual(pane.settled(), menu, "the menu differs after Down and Up")

    def test_a_generated_song_plays_through_puls(self):
        shutil.copy(PULS, os.path.join(self.bin, "puls"))  # lower case, as installed
        pane = self.pane(QUIET)
        menu = pane.menu()
        flags = pane.flags()
        first = next(l for l in pane.text().splitlines() if ".mod" in l).split("║")[2].split()[0]
        self.play_first(pane)
        shown = pane.wait_text(" PULS  ")
        self.assertIn(f"File     {first}  ↔  {first}", shown)
        self.assertIn("Protracker M.K., 4 channels", shown)
        # The channel view moves as the song plays.
        views = set()
        deadline = time.time() + 5
        while len(views) < 5 and time.time() < deadline:
            views.add("\n".join(pane.text().splitlines()[7:12]))
            time.sleep(0.1)
        self.assertGreaterEqual(len(views), 5, "the channel view did not move")
        # Drawn in Braille dots, the default in a UTF-8 terminal.
        self.assertTrue(any(0x2801 <= ord(c) <= 0x28FF for v in views for c in v))
        pane.keys("q")
        self.assert_menu_back(pane, menu, flags)  # status 0: no hold

    def test_the_views_come_with_their_keys(self):
        """No variant installed: every display, and a view above them at a key."""
        shutil.copy(PULS, os.path.join(self.bin, "puls"))
        for name in os.listdir(self.songs):  # a minute-long song of known samples alone
            if name.lower().endswith(".mod"):
                os.remove(os.path.join(self.songs, name))
        subprocess.run([sys.executable, TEST_MODS, os.path.join(self.songs, "views.mod"),
                        "--channels", "4", "--seconds", "60"], check=True)
        pane = self.pane(QUIET)
        pane.menu()
        self.play_first(pane)
        pane.wait_text(" PULS  ")
        pane.keys("t")
        shown = pane.wait_text("Channel 4")
        rows = shown.splitlines()
        self.assertIn("Channel 1", rows[7])
        # Row numbers at both sides of the pattern rows, the displays below them.
        pattern = [r for r in rows[8:17] if r.count("│") == 5]  # four channels
        self.assertGreaterEqual(len(pattern), 5, shown)  # rows before the start are blank
        self.assertEqual(rows[12].count("│"), 5, shown)  # the playing row
        self.assertTrue(all(r.strip()[:2] == r.strip()[-2:] for r in pattern), shown)
        below = "".join(rows[17:25])  # Braille dots or blocks
        self.assertTrue(any(c in "▀▄█" or 0x2801 <= ord(c) <= 0x28FF for c in below), shown)
        pane.keys("i")
        shown = pane.wait_text("Length")
        self.assertIn("sine wave", shown)
        pane.keys("?")
        pane.wait_text("these keys")
        pane.keys("c")
        pane.wait(lambda t: t.splitlines()[7].startswith(" 1 "), "the channel view")
        pane.keys("Enter")
        shown = pane.wait(lambda t: "muted" in t.splitlines()[7], "channel 1 muted")
        self.assertNotIn("muted", shown.splitlines()[8])
        pane.keys("c")  # the key of the view shown again: the displays alone
        pane.wait(lambda t: "muted" not in "".join(t.splitlines()[7:]) and
                  not t.splitlines()[7].startswith(" 1 "), "the displays alone")
        pane.keys("q")
        pane.menu()

    def test_pc_dots_blocks_draws_the_displays_in_half_blocks(self):
        shutil.copy(PULS, os.path.join(self.bin, "puls"))
        pane = self.pane(QUIET + " PC_DOTS=blocks")
        menu = pane.menu()
        flags = pane.flags()
        self.play_first(pane)
        pane.wait_text(" PULS  ")
        time.sleep(0.5)
        body = "\n".join(pane.text().splitlines()[7:25])
        self.assertTrue(any(c in body for c in "█▀▄"), body)
        self.assertFalse(any(0x2800 <= ord(c) <= 0x28FF for c in body), body)
        pane.keys("q")
        self.assert_menu_back(pane, menu, flags)

    def test_a_song_that_is_no_module_holds_the_screen(self):
        songs = os.path.join(self.root, "broken")
        os.mkdir(songs)
        with open(os.path.join(songs, "broken.mod"), "wb") as f:
            f.write(b"This is no module, only text.\n" * 40)
        shutil.copy(PULS, os.path.join(self.bin, "puls"))
        pane = Pane(songs, self.bin, QUIET)
        self.panes.append(pane)
        menu = pane.menu()
        flags = pane.flags()
        self.play_first(pane)
        hint = "The command ended with status 1 (failed). Press a key to go on."
        rows = pane.wait_text(hint).splitlines()
        at = next(i for i, r in enumerate(rows) if hint in r)
        self.assertEqual(rows[at - 1],
                         'puls: "./broken.mod": not a module libxmp reads (unknown format)')
        time.sleep(0.5)
        self.assertIn(hint, pane.text())  # still held
        pane.keys("x")
        self.assertEqual(pane.menu(), menu, "the menu is not back as it was")
        self.assertEqual(pane.flags(), flags)

    def test_children_that_leave_modes_behind(self):
        # (what the child leaves, the bytes that leave it)
        cases = [
            ("insert mode", b"\033[4h"),
            ("origin mode and a scroll region", b"\033[5;12r\033[?6h"),
            ("a scroll region", b"\033[3;20r"),
            ("auto-wrap on", b"\033[?7h"),
            ("DEC graphics in G0", b"\033(0"),
            ("DEC graphics in G1, shifted out", b"\033)0\016"),
            ("application keypad and cursor keys", b"\033=\033[?1h"),
            ("mouse modes of its own", b"\033[?1000l\033[?9h\033[?1003h\033[?1005h\033[?1015h"),
            ("focus and bracketed paste", b"\033[?1004h\033[?2004h"),
            ("attributes and colours", b"\033[1;4;5;7;31;42m"),
            ("a palette and reverse video", b"\033]4;1;rgb:12/34/56\007\033[?5h"),
            ("a hidden cursor and the alternate screen", b"\033[?25l\033[?1049h"),
            ("everything at once", b"\033[4h\033[5;12r\033[?6h\033(0\033)0\016\033=\033[?1h"
                                   b"\033[?1003h\033[?2004h\033[1;7;33;44m"),
        ]
        # A menu of its own for each case: the child writes what the file holds.
        left = os.path.join(self.root, "left")
        self.script("PULS", f"#!/bin/sh\necho 'leaving modes behind'\ncat {left}\n")
        for what, sequence in cases:
            with self.subTest(what):
                with open(left, "wb") as f:
                    f.write(sequence)
                pane = self.pane()
                menu = pane.menu()
                flags = pane.flags()
                self.play_first(pane)
                self.assert_menu_back(pane, menu, flags)
                pane.close()

    def test_a_child_that_takes_the_foreground_process_group(self):
        self.script("PULS", """#!/usr/bin/env python3
import os, signal
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
os.setpgid(0, 0)
os.tcsetpgrp(0, os.getpgrp())
print("took the terminal")
""")
        # In the shell's process group (which has no parent in the session: the terminal
        # answers a background read with an error) and as a job of an interactive shell
        # (a background read or mode change would stop the menu).
        for job in (False, True):
            with self.subTest(job=job):
                pane = self.pane(job=job)
                menu = pane.menu()
                flags = pane.flags()
                self.play_first(pane)
                self.assert_menu_back(pane, menu, flags)
                self.assertNotIn("EXIT=", pane.text())
                pane.keys("Tab", "Tab", "Enter")
                pane.wait_text("EXIT=0")
                pane.close()

    def test_a_missing_player_holds_the_screen_until_a_key(self):
        pane = self.pane()  # nothing called PULS on the PATH
        menu = pane.menu()
        flags = pane.flags()
        self.play_first(pane)
        text = pane.wait_text(HINT_127)
        rows = text.splitlines()
        at = next(i for i, r in enumerate(rows) if HINT_127 in r)
        self.assertTrue(rows[at - 1].endswith("PULS: not found"), rows[at - 1])
        self.assertEqual(rows[at], HINT_127)
        time.sleep(0.5)
        self.assertIn(HINT_127, pane.text())  # still held
        pane.keys("Down")  # the key goes on and reaches nothing else
        self.assert_menu_back(pane, menu, flags)

    def test_a_failure_after_a_partial_line_and_keys_typed_ahead(self):
        marker = os.path.join(self.root, "typed")
        self.script("PULS", f"#!/bin/sh\nprintf 'player says no'\n"
                            f"while [ ! -e {marker} ]; do sleep 0.05; done\nexit 3\n")
        pane = self.pane()
        menu = pane.menu()
        flags = pane.flags()
        self.play_first(pane)
        pane.wait_text("player says no")
        pane.keys("x", "y")  # typed while the child runs; it reads none of them
        time.sleep(0.2)
        open(marker, "w").close()
        hint = "The command ended with status 3 (failed). Press a key to go on."
        rows = pane.wait_text(hint).splitlines()
        at = next(i for i, r in enumerate(rows) if hint in r)
        self.assertTrue(rows[at - 1].startswith("player says no"), rows[at - 1])  # with the echo
        self.assertEqual(rows[at], hint)
        time.sleep(0.5)
        self.assertIn(hint, pane.text())  # the keys typed ahead did not end the hold
        pane.keys("Enter")
        self.assert_menu_back(pane, menu, flags)

    def test_a_normal_return_goes_straight_back(self):
        # The child leaves origin mode and a scroll region too: the cursor still stays
        # under its output, where the quit notice follows it.
        self.script("PULS", "#!/bin/sh\nprintf '\\033[3;20r\\033[?6h'\n"
                            "echo 'played it'\necho 'and left'\n")
        pane = self.pane()
        menu = pane.menu()
        flags = pane.flags()
        self.play_first(pane)
        self.assert_menu_back(pane, menu, flags)  # no key pressed after the child
        self.assertNotIn("Press a key", pane.text())
        pane.keys("Tab", "Tab", "Enter")
        rows = pane.wait_text("EXIT=0").splitlines()
        at = rows.index("and left")
        self.assertEqual(rows[at - 1], "played it")
        self.assertTrue(rows[at + 1].startswith("Songpick song menu - Copyright"), rows)
        self.assertEqual(rows[at + 2], "EXIT=0")


if __name__ == "__main__":
    if not shutil.which("tmux"):
        print("tmux is not installed")
        sys.exit(77)
    unittest.main(verbosity=2)
