#!/usr/bin/env python3
"""Terminals that draw no pictures keep the colour text class with no stray bytes: the
menu in tmux asked about pictures (tmux answers, without sixel), inside tmux (not asked),
with TERM=linux, and with the questions going unanswered (a terminal that stays silent:
the program waits its short time and goes on) each shows the same screen, byte for byte
in tmux's capture with its colours, as with PC_DISPLAY=colour. The libraries that make
pictures (libsixel, zlib) are never mapped in such a terminal.

Usage: tmux_pictures_test.py SONGPICK SONG_GENERATOR
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

SONGPICK, GENERATOR = sys.argv[1], sys.argv[2]
SOCKET = f"pictures-e2e-{os.getpid()}"
WORK = tempfile.mkdtemp(prefix="pictures-e2e-")
SONGS = os.path.join(WORK, "songs")
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args],
                          capture_output=True, text=True, check=check, env=TMUX_ENV).stdout


def capture(name):
    return tmux("capture-pane", "-p", "-e", "-N", "-t", name)


def settled(name, timeout=10.0):
    """The pane's capture once it has stopped changing and shows the menu."""
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        time.sleep(0.3)
        now = capture(name)
        if now == last and "Quit" in now:
            return now
        last = now
    raise AssertionError(f"{name}: no still menu; screen:\n{last}")


PICTURE_LIBRARIES = ("libsixel.so", "libz.so")
# The picture libraries each run's menu had mapped, by the run's name.
mapped = {}


def picture_libraries_of(shell):
    """The picture libraries the menu (the child of the pane's shell) maps."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                if int(f.read().rsplit(")", 1)[1].split()[1]) != shell:
                    continue
            with open(f"/proc/{entry}/maps") as f:
                maps = f.read()
        except (OSError, ValueError, IndexError):
            continue
        return sorted({lib for lib in PICTURE_LIBRARIES if lib in maps})
    raise AssertionError("the menu's process was not found")


def run(name, env):
    command = (f"cd {SONGS} && env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM -u NO_COLOR "
               f"-u PC_DISPLAY {env} {SONGPICK}; sleep 600")
    tmux("new-session", "-d", "-s", name, "-x", "80", "-y", "25", command)
    try:
        screen = settled(name)
        mapped[name] = picture_libraries_of(int(tmux("display", "-p", "-t", name,
                                                     "#{pane_pid}").strip()))
        return screen
    finally:
        tmux("kill-session", "-t", name, check=False)


def silent_terminal():
    """The menu on a pseudo-terminal that answers nothing: what it writes after the
    questions (and the wait) is fed to a tmux pane, where it must show the text class."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(SONGS)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "NO_COLOR", "PC_DISPLAY",
                            "TMUX", "TMUX_PANE", "STY")}
        env["TERM"] = "xterm-256color"
        os.execve(SONGPICK, [SONGPICK], env)
    import fcntl, struct, termios
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    got = b""
    start = time.time()
    while time.time() < start + 3:
        if select.select([master], [], [], 0.1)[0]:
            try:
                got += os.read(master, 65536)
            except OSError:
                break
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    return got


def main():
    if not shutil.which("tmux"):
        print("tmux missing: skipped")
        return 77
    os.makedirs(SONGS)
    subprocess.run([sys.executable, GENERATOR, SONGS, "--count", "5"], check=True,
                   stdout=subprocess.DEVNULL)
    failures = 0
    try:
        reference = run("colour", "TERM=xterm-256color PC_DISPLAY=colour")
        cases = {
            "asked, tmux answers without sixel": "-u TMUX TERM=xterm-256color",
            "inside tmux, not asked": "TERM=xterm-256color",
            "TERM=linux, not asked": "-u TMUX TERM=linux",
        }
        for what, env in cases.items():
            screen = run(what.split(",")[0].replace(" ", "-"), env)
            if what.startswith("TERM=linux"):
                # The console's own colours differ; the characters must not.
                same = strip(screen) == strip(run("colour-linux", "-u TMUX TERM=linux PC_DISPLAY=colour"))
            else:
                same = screen == reference
            print(f"{what}: {'same screen' if same else 'DIFFERENT'}")
            if not same:
                failures += 1
                print(screen)
        for name, libraries in mapped.items():
            print(f"{name}: picture libraries mapped: {', '.join(libraries) or 'none'}")
            failures += bool(libraries)
        # The silent terminal: the questions, then the text class once the wait is over.
        written = silent_terminal()
        questions = b"\x1b7\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
        after = written.split(b"\x1b8\x1b[K", 1)
        ok = written.startswith(questions) and len(after) == 2
        print(f"silent terminal: {'asked, then went on' if ok else 'NOT as expected'}")
        if ok:
            # What followed the questions, shown in a pane of its own: the text menu.
            path = os.path.join(WORK, "after.bin")
            with open(path, "wb") as f:
                f.write(after[1])
            tmux("new-session", "-d", "-s", "replay", "-x", "80", "-y", "25",
                 f"stty -opost; cat {path}; sleep 600")
            screen = settled("replay")
            tmux("kill-session", "-t", "replay", check=False)
            shown = strip(screen).split("\n")
            expected = strip(reference).split("\n")
            same = shown[:len(expected)] == expected
            print(f"silent terminal's screen: {'the text class' if same else 'DIFFERENT'}")
            failures += not same
        else:
            failures += 1
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(WORK, ignore_errors=True)
    print("all passed" if failures == 0 else f"{failures} failed")
    return 1 if failures else 0


def strip(screen):
    """The capture without its colour codes."""
    import re
    return re.sub(r"\x1b\[[0-9;]*m", "", screen)


if __name__ == "__main__":
    sys.exit(main())
