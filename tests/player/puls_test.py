#!/usr/bin/env python3
"""The player command puls: which file it plays for a DOS name, what it tells the
player and the user, with and without a sound output and a player.

The players and dosname are stand-ins on a PATH that holds nothing else of the system's
players: each writes its arguments one a line into a log.

Usage: puls_test.py PULS
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PULS = os.path.abspath(sys.argv.pop(1))

# What puls itself needs from the system, linked into the stand-ins' PATH.
TOOLS = ["sed", "find", "head", "id", "dd", "stty", "tr"]

STAND_IN = """#!/bin/sh
printf '%s\\n' "$@" > "$PLAYER_LOG.{name}"
echo "{name} stand-in playing"
exit "${{PLAYER_STATUS:-0}}"
"""

# dosname NAME: the host name from the table "DOS NAME<TAB>host name" in DOSNAME_TABLE,
# the DOS name in any case.
DOSNAME = """#!/bin/sh
[ $# -eq 1 ] || exit 2
wanted=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
while IFS='	' read -r dos host; do
  [ "$dos" = "$wanted" ] && { printf '%s\\n' "$host"; exit 0; }
done < "$DOSNAME_TABLE"
exit 1
"""


def sound_device_present():
    snd = "/dev/snd"
    if os.path.isdir(snd) and any(n.startswith("pcm") and n.endswith("p") for n in os.listdir(snd)):
        return True
    return os.path.exists("/dev/dsp")


class Puls(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="puls-test-")
        self.songs = os.path.join(self.root, "songs")
        self.bin = os.path.join(self.root, "bin")
        self.tools = os.path.join(self.root, "tools")
        self.runtime = os.path.join(self.root, "runtime")
        for d in (self.songs, self.bin, self.tools, self.runtime):
            os.mkdir(d)
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.tools, tool))
        self.log = os.path.join(self.root, "log")

    def tearDown(self):
        shutil.rmtree(self.root)

    def stand_in(self, name, text=None):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(text if text is not None else STAND_IN.format(name=name))
        os.chmod(path, 0o755)

    def files(self, names):
        for name in names:
            if name.endswith("/"):
                os.mkdir(os.path.join(self.songs, name))
            else:
                with open(os.path.join(self.songs, name), "w") as f:
                    f.write("M.K.")

    def run_puls(self, *args, sound=True, status=0, table=()):
        with open(os.path.join(self.root, "table"), "w") as f:
            f.writelines(f"{dos}\t{host}\n" for dos, host in table)
        env = {
            "PATH": f"{self.bin}:{self.tools}",
            "PLAYER_LOG": self.log,
            "PLAYER_STATUS": str(status),
            "DOSNAME_TABLE": os.path.join(self.root, "table"),
            "XDG_RUNTIME_DIR": self.runtime,
        }
        if sound:
            env["PULSE_SERVER"] = "unix:" + os.path.join(self.runtime, "no-server")
        return subprocess.run([PULS, *args], cwd=self.songs, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=30)

    def played(self, player="xmp"):
        path = f"{self.log}.{player}"
        if not os.path.exists(path):
            return None
        with open(path) as f:
            arguments = f.read().splitlines()
        os.remove(path)
        return arguments

    def test_finding_the_song(self):
        # (what, files, DOS name table, argument, file passed to xmp or None)
        cases = [
            ("exact", ["copper.mod", "harbour.mod"], (), "copper", "./copper.mod"),
            ("exact before any case", ["SONG.MOD", "song.mod"], (), "song", "./song.mod"),
            ("any case of the name", ["COPPER.MOD"], (), "copper", "./COPPER.MOD"),
            ("any case of the extension", ["Copper.Mod"], (), "COPPER", "./Copper.Mod"),
            ("the extension given", ["copper.MOD"], (), "COPPER.MOD", "./copper.MOD"),
            ("an alias", ["Long song name.mod"], [("LONGSO~1.MOD", "Long song name.mod")],
             "LONGSO~1", "./Long song name.mod"),
            ("an alias in small letters", ["Ein Lied.MOD"], [("EINLIE~1.MOD", "Ein Lied.MOD")],
             "einlie~1", "./Ein Lied.MOD"),
            ("a name starting with -", ["-x.mod"], (), "-x", "./-x.mod"),
            ("a name starting with - in any case", ["-TOP.MOD"], (), "-top", "./-TOP.MOD"),
            ("a name like an option", ["--help.mod"], (), "--help", "./--help.mod"),
            ("pattern characters are only characters", ["ab.mod", "a*.mod"], (), "A*", "./a*.mod"),
            ("a pattern never matches another name", ["ab.mod"], (), "a*", None),
            ("a question mark", ["ab.mod"], (), "a?", None),
            ("brackets", ["ab.mod"], (), "[ab]b", None),
            ("missing", ["copper.mod"], (), "harbour", None),
            ("a directory is no song", ["dir.mod/"], (), "dir", None),
            ("an alias dosname does not know", ["Long song name.mod"], [], "LONGSO~1", None),
            ("dosname names a file that is not there", [], [("GONE~1.MOD", "gone.mod")],
             "GONE~1", None),
        ]
        self.stand_in("xmp")
        self.stand_in("dosname", DOSNAME)
        for what, files, table, argument, expected in cases:
            with self.subTest(what):
                shutil.rmtree(self.songs)
                os.mkdir(self.songs)
                self.files(files)
                result = self.run_puls(argument, table=table)
                arguments = self.played()
                if expected is None:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIsNone(arguments)
                    self.assertIn("puls: no song", result.stderr)
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(arguments, ["--driver", "pulseaudio", "--", expected])
                    name = expected[2:]
                    self.assertIn(f'puls: playing "{name}" with xmp; q stops it.', result.stdout)

    def test_control_characters_of_a_name_never_reach_the_terminal(self):
        self.stand_in("xmp")
        self.files(["a\x1b]2;x\x07b.mod"])
        result = self.run_puls("a\x1b]2;x\x07b")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('puls: playing "a?]2;x?b.mod" with xmp', result.stdout)
        self.assertEqual(self.played(), ["--driver", "pulseaudio", "--", "./a\x1b]2;x\x07b.mod"])
        result = self.run_puls("\x1b[2Jgone")
        self.assertEqual(result.returncode, 1)
        self.assertIn('puls: no song "?[2Jgone.mod" here', result.stderr)
        self.assertNotIn("\x1b", result.stderr)

    def test_without_dosname_only_the_name_itself(self):
        self.stand_in("xmp")
        self.files(["Long song name.mod"])
        result = self.run_puls("LONGSO~1")
        self.assertEqual(result.returncode, 1)
        self.assertIn('no song "LONGSO~1.mod" here', result.stderr)

    def test_usage(self):
        self.stand_in("xmp")
        for args in ([], ["a", "b"], [""]):
            with self.subTest(args):
                result = self.run_puls(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage: puls SONG", result.stderr)
                self.assertIsNone(self.played())

    def test_the_players_status_is_the_commands(self):
        self.stand_in("xmp")
        self.files(["copper.mod"])
        result = self.run_puls("COPPER", status=3)
        self.assertEqual(result.returncode, 3)
        self.assertIn("xmp stand-in playing", result.stdout)

    def test_players_and_sound(self):
        # (players installed, sound, expected player and arguments, exit code, message)
        cases = [
            (["xmp", "openmpt123"], True, ("xmp", ["--driver", "pulseaudio", "--", "./copper.mod"]),
             0, 'puls: playing "copper.mod" with xmp; q stops it.'),
            (["openmpt123"], True, ("openmpt123", ["--progress", "--", "./copper.mod"]),
             0, 'puls: playing "copper.mod" with openmpt123; q stops it.'),
            (["xmp", "openmpt123"], False, ("xmp", ["--driver", "null", "--", "./copper.mod"]),
             0, 'puls: no sound output here, so "copper.mod" is shown with xmp but not heard.'),
            (["openmpt123"], False, ("openmpt123", ["--info", "--", "./copper.mod"]),
             0, 'puls: no sound output here, so "copper.mod" is shown with openmpt123 but not '
                'heard.'),
            ([], True, None, 127,
             'puls: no module player to play "copper.mod": install the package xmp'),
            ([], False, None, 127,
             'puls: no module player to play "copper.mod": install the package xmp'),
        ]
        self.files(["copper.mod"])
        for players, sound, expected, code, message in cases:
            with self.subTest(players=players, sound=sound):
                if not sound and sound_device_present():
                    self.skipTest("this machine has a sound device")
                for name in ("xmp", "openmpt123"):
                    if os.path.exists(os.path.join(self.bin, name)):
                        os.remove(os.path.join(self.bin, name))
                for name in players:
                    self.stand_in(name)
                result = self.run_puls("copper", sound=sound)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(message, result.stdout + result.stderr)
                # One line says it; the player's own output follows.
                lines = (result.stdout + result.stderr).splitlines()
                said = [line for line in lines if line.startswith("puls:")]
                self.assertEqual(len(said), 1, said)
                ran = {name: self.played(name) for name in ("xmp", "openmpt123")}
                if expected is None:
                    self.assertEqual(ran, {"xmp": None, "openmpt123": None})
                else:
                    self.assertEqual(ran[expected[0]], expected[1])
                    self.assertEqual([n for n, a in ran.items() if a is not None], [expected[0]])


if __name__ == "__main__":
    unittest.main(verbosity=2)
