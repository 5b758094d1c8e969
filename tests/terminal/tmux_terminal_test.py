#!/usr/bin/env python3
"""The song menu and the installer in a real terminal (tmux) on terminals and locales of
every kind: monochrome readable, NO_COLOR without colour codes, LANG=C with nothing but
its own characters (and the terminal's line-drawing set, also under tmux's own entry and
under screen), TERM=vt100 and TERM=dumb, the window title, a click without hold, the
wheel, pasted Ctrl-Z with Ctrl-C and Ctrl-\\ after it, Ctrl-Z while a song plays, closed
standard input, and players that leave a string open or stop.

Usage: tmux_terminal_test.py SONGPICK PULSINST SONG_GENERATOR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SONGPICK, PULSINST, GENERATOR = sys.argv[1], sys.argv[2], sys.argv[3]
SOCKET = f"terminal-e2e-{os.getpid()}"
WORK = tempfile.mkdtemp(prefix="terminal-e2e-")
SONGS = os.path.join(WORK, "songs")
BIN = os.path.join(WORK, "bin")
LOG = os.path.join(WORK, "player.log")
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
RESULTS = []


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args],
                          capture_output=True, text=True, check=check, env=TMUX_ENV).stdout


def menu_command(env, program=SONGPICK, tail="; echo EXIT=$?; sleep 600", bin_dir=BIN):
    return ("cd " + SONGS + " && env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM -u NO_COLOR "
            f"-u PC_DISPLAY PATH={bin_dir}:$PATH {env} {program}{tail}")


def player(name, body):
    """A PULS of its own for one check: it notes each run in its log ($log), then runs
    `body` (shell). Its folder and its log."""
    folder = os.path.join(WORK, name + "-bin")
    os.makedirs(folder)
    log = os.path.join(folder, "runs.log")
    with open(os.path.join(folder, "PULS"), "w") as f:
        f.write(f"#!/bin/sh\nlog='{log}'\necho run >> \"$log\"\n{body}\n")
    os.chmod(os.path.join(folder, "PULS"), 0o755)
    return folder, log


def start(name, command, record=None):
    if record:
        # The program starts once the recording of what it writes has.
        command = f"sleep 0.5; {command}"
    tmux("new-session", "-d", "-s", name, "-x", "80", "-y", "25", command)
    tmux("set-option", "-t", name, "remain-on-exit", "on")
    if record:
        tmux("pipe-pane", "-o", "-t", name, f"cat >> {record}")


def stop(name):
    tmux("kill-session", "-t", name, check=False)


def capture(name, escapes=False):
    args = ["capture-pane", "-p", "-N", "-t", name]
    if escapes:
        args.insert(2, "-e")
    return tmux(*args).split("\n")


def wait_for(name, predicate, what, timeout=10.0, escapes=False):
    deadline = time.time() + timeout
    while True:
        rows = capture(name, escapes)
        if predicate(rows):
            return rows
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(capture(name)))
        time.sleep(0.05)


def wait_text(name, text, timeout=10.0):
    return wait_for(name, lambda rows: any(text in r for r in rows), repr(text), timeout)


def send_bytes(name, data):
    tmux("send-keys", "-t", name, "-H", *[f"{b:02x}" for b in data])


def keys(name, *names):
    tmux("send-keys", "-t", name, *names)


class Cell:
    def __init__(self, ch, pen):
        self.ch = ch
        self.fg, self.bg = pen["fg"], pen["bg"]
        self.bold, self.blink = pen["bold"], pen["blink"]
        self.reverse, self.underline = pen["reverse"], pen["underline"]

    def shown(self):
        """Foreground and background as they show (defaults: 'fg' and 'bg')."""
        fg = self.fg if self.fg is not None else "fg"
        bg = self.bg if self.bg is not None else "bg"
        return (bg, fg) if self.reverse else (fg, bg)


def plain_pen():
    """The terminal's default rendition."""
    return dict(fg=None, bg=None, bold=False, blink=False, reverse=False, underline=False)


# The SGR codes that set one part of the pen to a fixed value.
SGR_SETS = {1: ("bold", True), 4: ("underline", True), 5: ("blink", True),
            7: ("reverse", True), 22: ("bold", False), 24: ("underline", False),
            25: ("blink", False), 27: ("reverse", False), 39: ("fg", None), 49: ("bg", None)}


def parse(lines):
    """Rows of Cells and every SGR parameter list seen, from capture-pane -e."""
    rows, sgr = [], []
    for line in lines:
        pen = plain_pen()
        cells, i = [], 0
        while i < len(line):
            m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))]
                sgr.append(params)
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        pen = plain_pen()
                    elif p in (38, 48):
                        n = 4 if params[j + 1] == 2 else 2
                        pen["fg" if p == 38 else "bg"] = tuple(params[j + 1:j + 1 + n])
                        j += n
                    elif 30 <= p <= 37 or 90 <= p <= 97:
                        pen["fg"] = p
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        pen["bg"] = p
                    elif p in SGR_SETS:
                        key, value = SGR_SETS[p]
                        pen[key] = value
                    j += 1
                i += m.end()
                continue
            if line[i] == "\x1b":  # another sequence (charset, ...): skipped
                m = re.match(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][0-9A-Z]|.)", line[i:])
                i += m.end() if m else 1
                continue
            cells.append(Cell(line[i], pen))
            i += 1
        while len(cells) < 80:
            cells.append(Cell(" ", plain_pen()))
        rows.append(cells)
    return rows, sgr


def is_colour(params):
    """A colour code (the defaults 39 and 49 are none)."""
    return any(30 <= p <= 38 or 40 <= p <= 48 or 90 <= p <= 107 for p in params)


def menu_shown(rows):
    return any("<TAB> to highlight Buttons" in r for r in rows) and any("Quit" in r for r in rows)


def check(name):
    def register(fn):
        RESULTS.append((name, fn))
        return fn
    return register


def expect_readable(rows, column, row, length, what):
    for c in range(column, column + length):
        cell = rows[row][c]
        assert not cell.blink, f"{what}: column {c} blinks"
        if cell.ch in " \u00a0":
            continue
        fg, bg = cell.shown()
        assert fg != bg and not (fg == 30 and bg in (40, "bg")), \
            f"{what}: column {c} {cell.ch!r} shows {fg} on {bg}"


def play_and_wait_for_menu(name, log=LOG, while_playing=None):
    """Closes the info window and waits until the song was played and the menu is back.
    The menu shows again under the closed window before the player runs, so keys sent on
    sight of it could reach the player instead. `while_playing` acts once it runs."""
    runs = len(player_runs(log))
    keys(name, "Enter")
    deadline = time.time() + 10
    while len(player_runs(log)) == runs:
        assert time.time() < deadline, "the player did not run"
        time.sleep(0.05)
    if while_playing:
        while_playing()
    wait_for(name, menu_shown, "the menu again")
    time.sleep(0.3)  # keys typed while the host takes the terminal back are not the menu's


def quit_menu(name):
    keys(name, "Tab", "Tab", "Enter")
    wait_text(name, "EXIT=0")


@check("mono: title, help lines and info values readable; nothing blinks")
def mono():
    name = "mono"
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=mono"))
    rows, _ = parse(wait_for(name, menu_shown, "the menu", escapes=True))
    title_row = next(r for r in range(25) if "Songpick" in "".join(c.ch for c in rows[r]))
    expect_readable(rows, 13, title_row, 54, "title")
    expect_readable(rows, 14, 19, 52, "first help line")
    expect_readable(rows, 14, 20, 19, "second help line")
    for r in range(25):
        expect_readable(rows, 0, r, 80, f"row {r}")
    keys(name, "Enter")
    wait_text(name, "MOD File Info")
    rows, _ = parse(capture(name, True))
    for r in (7, 9, 12, 13):
        expect_readable(rows, 15, r, 49, f"info row {r}")
    value = "".join(c.ch for c in rows[7][32:44]).strip()
    assert value.endswith(".MOD"), value
    play_and_wait_for_menu(name)
    quit_menu(name)
    stop(name)


@check("NO_COLOR: no colour codes at all, the highlight in inverse")
def no_color():
    name = "nocolor"
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 NO_COLOR=1"))
    wait_for(name, menu_shown, "the menu")
    time.sleep(0.3)
    rows, sgr = parse(capture(name, True))
    colours = [p for p in sgr if is_colour(p)]
    assert not colours, colours[:5]
    assert rows[5][19].reverse and rows[5][25].ch != " ", "highlight not inverse"
    assert not rows[6][19].reverse
    keys(name, "Enter")
    wait_text(name, "MOD File Info")
    _, sgr = parse(capture(name, True))
    assert not [p for p in sgr if is_colour(p)]
    play_and_wait_for_menu(name)
    quit_menu(name)
    stop(name)


@check("LANG=C: nothing but ASCII written, frames in the line-drawing set; the title")
def ascii_locale():
    name = "ascii"
    record = os.path.join(WORK, "ascii.out")
    start(name, menu_command("TERM=xterm-256color LANG=C LC_ALL=C"), record)
    wait_for(name, menu_shown, "the menu")
    keys(name, "Enter")
    wait_text(name, "MOD File Info")
    play_and_wait_for_menu(name)
    quit_menu(name)
    stop(name)
    data = open(record, "rb").read()
    start_at = data.find(b"\x1b[?1049h")
    assert start_at >= 0, data[:200]
    written = data[start_at:data.rfind(b"EXIT=0")]
    high = [b for b in written if b >= 0x80]
    assert not high, f"{len(high)} bytes above 0x7F"
    assert b"\x1b(0lq" in written, "no frame in the line-drawing set"
    assert b"\x1b]2;songpick\x07" in data, "no window title"
    assert data.count(b"\x1b[22;0t") >= 1 and data.count(b"\x1b[23;0t") >= 1


@check("vt100: no colours, no alternate screen, no mouse; dumb: the one error line")
def old_terminals():
    name = "vt100"
    record = os.path.join(WORK, "vt100.out")
    start(name, menu_command("TERM=vt100 LANG=C.UTF-8"), record)
    wait_for(name, menu_shown, "the menu")
    time.sleep(0.3)
    _, sgr = parse(capture(name, True))
    assert not [p for p in sgr if is_colour(p)]
    quit_menu(name)
    stop(name)
    data = open(record, "rb").read()
    for sequence in (b"\x1b[?1049h", b"\x1b[?1000h", b"\x1b]2;"):
        assert sequence not in data, sequence
    name = "dumb"
    start(name, menu_command("TERM=dumb LANG=C.UTF-8"))
    rows = wait_text(name, "EXIT=")
    lines = [r for r in rows if r.strip()]
    assert lines[-1] == "EXIT=1", lines
    # One line (wrapped at the pane's width).
    assert "".join(lines[:-1]).count("needs a terminal") == 1, lines
    stop(name)


@check("a click without hold plays the song, 5 times in 5")
def quick_click():
    name = "click"
    if os.path.exists(LOG):
        os.remove(LOG)
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour"))
    for n in range(5):
        wait_for(name, menu_shown, "the menu")
        time.sleep(0.2)
        # Press and release in one write: the terminal's report of a click too quick to
        # be seen held.
        send_bytes(name, b"\x1b[<0;37;7M\x1b[<0;37;7m")
        wait_text(name, "MOD File Info")
        keys(name, "Enter")
        deadline = time.time() + 10
        while len(player_runs()) < n + 1 and time.time() < deadline:
            time.sleep(0.05)
        assert len(player_runs()) == n + 1, player_runs()
    wait_for(name, menu_shown, "the menu")
    time.sleep(0.3)  # keys typed while the host takes the terminal back are not the menu's
    quit_menu(name)
    stop(name)


@check("the wheel moves the highlight")
def wheel():
    name = "wheel"
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour COLORTERM=truecolor"))
    rows, _ = parse(wait_for(name, menu_shown, "the menu", escapes=True))
    time.sleep(0.2)
    highlight = parse(capture(name, True))[0][5][19].bg
    send_bytes(name, b"\x1b[<65;40;10M")
    wait_for(name, lambda r: parse(r)[0][6][19].bg == highlight, "the highlight one down",
             escapes=True)
    send_bytes(name, b"\x1b[<65;40;10M\x1b[<65;40;10M\x1b[<64;40;10M")
    wait_for(name, lambda r: parse(r)[0][7][19].bg == highlight, "the highlight two down",
             escapes=True)
    assert parse(capture(name, True))[0][6][19].bg != highlight
    quit_menu(name)
    stop(name)


PASTE = b"ab\x1a\x03\x1c\x03cd\x1a\x1c\x03x\x1a" + bytes(range(0x20, 0x7f)) + b"\x03\x1c"


@check("a pasted Ctrl-Z with Ctrl-C and Ctrl-\\ after it ends nothing")
def pasted_ctrl_z():
    # Without job control (the stop is not possible): the program goes on at once.
    name = "paste"
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour"))
    wait_for(name, menu_shown, "the menu")
    for _ in range(3):
        send_bytes(name, PASTE)
        time.sleep(0.5)
    rows = wait_for(name, menu_shown, "the menu after the paste")
    assert not any("EXIT=" in r for r in rows), rows
    keys(name, "Escape")
    time.sleep(0.3)
    quit_menu(name)
    stop(name)
    # In an interactive shell: the program stops, the rest of the paste is discarded,
    # and fg brings it back whole.
    name = "jobs"
    start(name, "env -u TMUX PS1='$ ' bash --norc --noprofile -i")
    time.sleep(0.5)
    keys(name, "-l", menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour", tail=""))
    keys(name, "Enter")
    wait_for(name, menu_shown, "the menu")
    send_bytes(name, PASTE)
    rows = wait_text(name, "Stopped")
    time.sleep(0.3)
    keys(name, "-l", "fg")
    keys(name, "Enter")
    wait_for(name, menu_shown, "the menu after fg")
    time.sleep(0.3)
    keys(name, "Tab", "Tab", "Enter")
    wait_text(name, "Copyright")
    keys(name, "-l", "echo EXIT=$?")
    keys(name, "Enter")
    wait_text(name, "EXIT=0")
    stop(name)


def frames_in_line_drawing(name, what):
    """The title's frame row is drawn in the line-drawing set (tmux marks such cells with
    SO in its capture), not as the letters that stand for it."""
    rows = wait_for(name, menu_shown, what, escapes=True)
    row = next(r for r in rows if "Songpick" in r)
    assert "\x0elqqq" in row, f"{what}: frame not in the line-drawing set: {row!r}"


@check("LANG=C under tmux's own entry and under screen: frames in the line-drawing set")
def line_drawing_enabled():
    name = "tmuxacs"
    start(name, menu_command("TERM=tmux-256color LANG=C LC_ALL=C PC_DISPLAY=colour"))
    frames_in_line_drawing(name, "the menu")
    keys(name, "Enter")
    wait_text(name, "MOD File Info")
    play_and_wait_for_menu(name)  # the player's reset leaves no line-drawing set
    frames_in_line_drawing(name, "the menu after a song")
    quit_menu(name)
    stop(name)
    if not shutil.which("screen"):
        print("     (screen missing: its part skipped)")
        return
    name = "screenacs"
    start(name, "cd " + SONGS + " && env -u DISPLAY -u WAYLAND_DISPLAY LANG=C LC_ALL=C "
          f"PC_DISPLAY=colour screen -q {SONGPICK}; sleep 600")
    frames_in_line_drawing(name, "the menu under screen")
    keys(name, "Tab", "Tab", "Enter")
    wait_for(name, lambda rows: not menu_shown(rows), "the end under screen")
    stop(name)


@check("a player that leaves a string open: the menu comes back, and the hint shows")
def open_strings():
    name = "strings"
    # A DCS left open, of each kind, the first three times; then one with a failure.
    cases = [r"bye\033Pz", r"\033Pq", r"\033Ptmux;"]
    body = 'case $(wc -l < "$log") in\n' + "".join(
        f"  {i + 1}) printf '{c}' ;;\n" for i, c in enumerate(cases)) + \
        "  *) printf 'bye\\033Pq'; exit 1 ;;\nesac"
    folder, log = player(name, body)
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour", bin_dir=folder))
    wait_for(name, menu_shown, "the menu")
    for case in cases:
        keys(name, "Enter")
        wait_text(name, "MOD File Info")
        play_and_wait_for_menu(name, log)
    # A failing one: its hint under the open string, then the menu.
    keys(name, "Enter")
    wait_text(name, "MOD File Info")
    keys(name, "Enter")
    wait_text(name, "Press a key to go on")
    keys(name, "Space")
    wait_for(name, menu_shown, "the menu after the hint")
    time.sleep(0.3)
    quit_menu(name)
    stop(name)


# A player that moves into a process group of its own and reads the terminal.
OWN_GROUP_READER = ("python3 -c \"import os, sys\nos.setpgid(0, 0)\nprint('READY', flush=True)\n"
                    "sys.exit(0 if os.read(0, 16).startswith(b'ok') else 3)\"")


def answer_reader(name):
    wait_text(name, "READY")
    keys(name, "-l", "ok")
    keys(name, "Enter")


@check("a player that stops: for the terminal from a group of its own, or by SIGSTOP")
def stopping_players():
    for name, body, while_playing in [
            ("ttin", OWN_GROUP_READER, answer_reader),
            ("sigstop", "kill -STOP $$", None)]:
        folder, log = player(name, body)
        start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour",
                                 bin_dir=folder))
        wait_for(name, menu_shown, "the menu")
        keys(name, "Enter")
        wait_text(name, "MOD File Info")
        play_and_wait_for_menu(name, log, while_playing and (lambda: while_playing(name)))
        assert not any("Press a key" in r for r in capture(name)), f"{name}: the player failed"
        quit_menu(name)
        stop(name)


@check("Ctrl-Z while a song plays, in an interactive shell: both stop, fg goes on")
def ctrl_z_while_playing():
    # A player in the menu's own process group, and one in a group of its own that has
    # been given the terminal.
    for name, body, answer in [("playstop", "sleep 1.5", None),
                               ("readstop", OWN_GROUP_READER, answer_reader)]:
        folder, log = player(name, body)
        start(name, "env -u TMUX PS1='$ ' bash --norc --noprofile -i")
        time.sleep(0.5)
        keys(name, "-l", menu_command("TERM=xterm-256color LANG=C.UTF-8 PC_DISPLAY=colour",
                                      tail="", bin_dir=folder))
        keys(name, "Enter")
        wait_for(name, menu_shown, "the menu")
        keys(name, "Enter")
        wait_text(name, "MOD File Info")

        def suspend():
            if answer:
                wait_text(name, "READY")
            keys(name, "C-z")
            wait_text(name, "Stopped")
            time.sleep(0.3)
            keys(name, "-l", "fg")
            keys(name, "Enter")
            if answer:
                time.sleep(0.5)
                keys(name, "-l", "ok")
                keys(name, "Enter")
        play_and_wait_for_menu(name, log, suspend)
        assert not any("Press a key" in r for r in capture(name)), f"{name}: the player failed"
        keys(name, "Tab", "Tab", "Enter")
        wait_text(name, "Copyright")
        keys(name, "-l", "echo EXIT=$?")
        keys(name, "Enter")
        wait_text(name, "EXIT=0")
        stop(name)


@check("closed standard input: the installer ends within a second, the menu says why")
def closed_input():
    name = "closed"
    start(name, "sh -c 'cd " + WORK + " && a=$(date +%s%N); " + PULSINST +
          " <&- >/dev/null 2>&1; c=$?; echo EXIT=$c MS=$(( ($(date +%s%N) - a) / 1000000 )); sleep 600'")
    rows = wait_text(name, "EXIT=", timeout=5)
    line = next(r for r in rows if "EXIT=" in r)
    ms = int(line.split("MS=")[1])
    assert ms < 1000, line
    stop(name)
    name = "closedmenu"
    start(name, menu_command("TERM=xterm-256color LANG=C.UTF-8", tail=" <&-; echo EXIT=$?; sleep 600"))
    rows = wait_text(name, "EXIT=", timeout=5)
    assert any("EXIT=1" in r for r in rows) and any("needs a terminal" in r for r in rows), rows
    stop(name)


def player_runs(log=LOG):
    try:
        return open(log).read().splitlines()
    except FileNotFoundError:
        return []


def main():
    if not shutil.which("tmux"):
        print("tmux missing: skipped")
        return 77
    os.makedirs(SONGS)
    os.makedirs(BIN)
    subprocess.run([sys.executable, GENERATOR, SONGS, "--count", "12"], check=True,
                   capture_output=True)
    with open(os.path.join(BIN, "PULS"), "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '{LOG}'\n")
    os.chmod(os.path.join(BIN, "PULS"), 0o755)
    failed = 0
    # One idle session for the whole run: the server would end with the last session
    # killed, and a check starting the next one at that moment would fail.
    tmux("new-session", "-d", "-s", "keeper", "sleep 3600")
    try:
        for name, fn in RESULTS:
            try:
                fn()
                print(f"ok   {name}")
            except Exception as e:  # noqa: BLE001 - report and go on
                failed += 1
                print(f"FAIL {name}: {e}")
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(WORK, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
