#!/usr/bin/env python3
"""The probe in a real terminal: tmux runs it, send-keys types, capture-pane reads the
screen back. Checks the card against the headless host's rendering, keys, mouse,
colours, notices, and that the terminal is restored on every way out.

Usage: tmux_probe_test.py PROBE PROBE_SCREEN LINE_ECHO
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROBE, PROBE_SCREEN, LINE_ECHO = sys.argv[1], sys.argv[2], sys.argv[3]
SOCKET = f"probe-e2e-{os.getpid()}"
WORK = tempfile.mkdtemp(prefix="probe-e2e-")
RESULTS = []


TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args],
                          capture_output=True, text=True, check=check, env=TMUX_ENV).stdout


def start(name, command, columns=80, rows=25):
    tmux("new-session", "-d", "-s", name, "-x", str(columns), "-y", str(rows), command)
    tmux("set-option", "-t", name, "remain-on-exit", "on")


def wrapped(env="", extra=""):
    """A pane command that runs the probe, then reports whether the tty settings came
    back and the exit code, and stays open."""
    return ("sh -c 'before=$(stty -g); env -u COLORTERM -u DISPLAY -u WAYLAND_DISPLAY "
            f"PC_DISPLAY=colour {env} {PROBE} {extra}; code=$?; "
            "[ \"$before\" = \"$(stty -g)\" ] && echo TTY=same || echo TTY=changed; "
            "echo EXIT=$code; sleep 600'")


def capture(name, escapes=False):
    args = ["capture-pane", "-p", "-t", name]
    if escapes:
        args.insert(2, "-e")
    return tmux(*args).split("\n")


def wait_for(name, predicate, what, timeout=5.0):
    deadline = time.time() + timeout
    while True:
        rows = capture(name)
        if predicate(rows):
            return rows
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(rows))
        time.sleep(0.02)


def wait_text(name, text, timeout=5.0):
    return wait_for(name, lambda rows: any(text in r for r in rows), repr(text), timeout)


def flags(name):
    out = tmux("display-message", "-p", "-t", name,
               "#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}")
    keys = ["alternate", "cursor", "mouse", "sgr", "wrap"]
    return dict(zip(keys, out.split()))


RESTORED = {"alternate": "0", "cursor": "1", "mouse": "0", "sgr": "0", "wrap": "1"}


def parse_cells(lines):
    """Rows of (char, fg, bg) from capture-pane -e; colours as ('rgb', r, g, b),
    ('idx', n) or None for the default."""
    rows = []
    for line in lines:
        fg = bg = None
        cells = []
        i = 0
        while i < len(line):
            m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
            if m:
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                j = 0
                while j < len(params):
                    p = params[j]
                    if p == 0:
                        fg = bg = None
                    elif p in (38, 48):
                        if params[j + 1] == 2:
                            colour = ("rgb", *params[j + 2:j + 5])
                            j += 4
                        else:
                            colour = ("idx", params[j + 2])
                            j += 2
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                    elif 30 <= p <= 37:
                        fg = ("idx", p - 30)
                    elif 90 <= p <= 97:
                        fg = ("idx", p - 90 + 8)
                    elif 40 <= p <= 47:
                        bg = ("idx", p - 40)
                    elif 100 <= p <= 107:
                        bg = ("idx", p - 100 + 8)
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    j += 1
                i += m.end()
                continue
            cells.append((line[i], fg, bg))
            i += 1
        rows.append(cells)
    return rows


def headless_rows(*keys):
    out = subprocess.run([PROBE_SCREEN, *keys], capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[:25]


def check(name):
    def register(fn):
        RESULTS.append((name, fn))
        return fn
    return register


def probe_pid(session):
    """The probe, a child of the pane's shell."""
    shell = tmux("display-message", "-p", "-t", session, "#{pane_pid}").strip()
    deadline = time.time() + 5
    while time.time() < deadline:
        try:
            with open(f"/proc/{shell}/task/{shell}/children") as f:
                for pid in f.read().split():
                    with open(f"/proc/{pid}/cmdline", "rb") as c:
                        if os.path.basename(PROBE).encode() in c.read():
                            return int(pid)
        except FileNotFoundError:
            pass
        time.sleep(0.02)
    raise AssertionError("probe process not found")


def expect_restored(session, code):
    rows = wait_text(session, "EXIT=")
    text = "\n".join(rows)
    assert f"EXIT={code}" in text, text
    assert "TTY=same" in text, text
    got = flags(session)
    assert got == RESTORED, got


@check("card matches the headless screen")
def _():
    start("card", wrapped())
    rows = wait_text("card", "Probe card")
    want = headless_rows()
    for r in range(25):
        assert rows[r].rstrip() == want[r].rstrip(), f"row {r}:\n{rows[r]!r}\n{want[r]!r}"


KEYS = [
    (["Up"], "4800", "0"), (["Down"], "5000", "0"), (["Left"], "4B00", "0"),
    (["Right"], "4D00", "0"), (["S-Up"], "4800", "1"), (["C-Up"], "8D00", "0"),
    (["M-Up"], "9800", "0"), (["C-Right"], "7400", "0"), (["Home"], "4700", "0"),
    (["End"], "4F00", "0"), (["PPage"], "4900", "0"), (["NPage"], "5100", "0"),
    (["IC"], "5200", "0"), (["DC"], "5300", "0"), (["F1"], "3B00", "0"),
    (["F4"], "3E00", "0"), (["F5"], "3F00", "0"), (["F9"], "4300", "0"),
    (["F11"], "8500", "0"), (["F12"], "8600", "0"), (["S-F1"], "5400", "1"),
    (["C-F2"], "5F00", "0"), (["BTab"], "0F00", "1"), (["M-a"], "1E00", "0"),
    (["M-x"], "2D00", "0"), (["Escape"], "001B", "0"), (["Enter"], "000D", "0"),
    (["BSpace"], "0008", "0"), (["Tab"], "0009", "0"), (["-l", "q"], "0071", "0"),
    (["-l", "é"], "0082", "0"), (["-l", "Ä"], "008E", "0"), (["C-a"], "0001", "0"),
]


@check("keys arrive with their BIOS codes and Shift state")
def _():
    start("keys", wrapped())
    wait_text("keys", "Probe card")
    for count, (keys, code, shift) in enumerate(KEYS, 1):
        tmux("send-keys", "-t", "keys", *keys)
        wait_text("keys", f"Key {code}  shift {shift}  keys {count}")
    tmux("send-keys", "-t", "keys", "C-c")
    wait_text("keys", "Break  breaks 1")


def cell_colours(session, column, row):
    return parse_cells(capture(session, escapes=True))[row][column][1:]


@check("mouse reports move the pointer, an inverted cell")
def _():
    start("mouse", wrapped())
    wait_text("mouse", "Probe card")
    normal = cell_colours("mouse", 10, 5)
    # SGR press at column 11, row 6 (1-based), then release.
    tmux("send-keys", "-t", "mouse", "-H", *"1b 5b 3c 30 3b 31 31 3b 36 4d".split())
    wait_text("mouse", "column 10  row 5  buttons 1")
    fg, bg = cell_colours("mouse", 10, 5)
    assert (fg, bg) == (normal[1], normal[0]), (normal, fg, bg)
    tmux("send-keys", "-t", "mouse", "-H", *"1b 5b 3c 30 3b 31 31 3b 36 6d".split())
    wait_text("mouse", "column 10  row 5  buttons 0")
    # Right button by an X10 report at column 21, row 8.
    tmux("send-keys", "-t", "mouse", "-H", "1b", "5b", "4d", "22", hex(32 + 21)[2:], hex(32 + 8)[2:])
    wait_text("mouse", "column 20  row 7  buttons 2")
    assert cell_colours("mouse", 10, 5) == normal
    tmux("send-keys", "-t", "mouse", "-H", "1b", "5b", "4d", "23", hex(32 + 21)[2:], hex(32 + 8)[2:])
    wait_text("mouse", "column 20  row 7  buttons 0")


@check("true colour shows the exact PC colours")
def _():
    start("rgb", wrapped("COLORTERM=truecolor"))
    wait_text("rgb", "Probe card")
    assert cell_colours("rgb", 5, 0) == (("rgb", 255, 255, 255), ("rgb", 0, 0, 170))
    # Third glyph copy: black on bright white; colour swatches: brown and yellow.
    assert cell_colours("rgb", 3 + 36 + 1, 2) == (("rgb", 0, 0, 0), ("rgb", 255, 255, 255))
    assert cell_colours("rgb", 59 + 6 * 2 + 1, 3)[0] == ("rgb", 170, 85, 0)
    assert cell_colours("rgb", 59 + 6 * 2 + 1, 7)[1] == ("rgb", 255, 255, 85)


@check("sixteen colours with bright backgrounds")
def _():
    start("ansi", wrapped())
    wait_text("ansi", "Probe card")
    assert cell_colours("ansi", 5, 0) == (("idx", 15), ("idx", 4))
    assert cell_colours("ansi", 3 + 36 + 1, 2) == (("idx", 0), ("idx", 15))
    assert cell_colours("ansi", 59 + 6 * 2 + 1, 3)[0] == ("idx", 3)  # brown as ANSI yellow
    assert cell_colours("ansi", 59 + 6 * 2 + 1, 7)[1] == ("idx", 11)


@check("monochrome: mode 7 in grey, bright white and black only")
def _():
    for name, env in (("mono", "PC_DISPLAY=mono"), ("nocolor", "PC_DISPLAY=auto NO_COLOR=1")):
        start(name, wrapped(env))
        wait_text(name, "Mode 7, adapter 1, display 1")
        allowed = {("idx", 0), ("idx", 7), ("idx", 15), None}
        for row in parse_cells(capture(name, escapes=True))[:25]:
            for ch, fg, bg in row:
                assert fg in allowed and bg in allowed, (ch, fg, bg)


@check("centred in a larger terminal")
def _():
    start("big", wrapped(), 100, 30)
    rows = wait_text("big", "Probe card")
    assert rows[2].startswith(" " * 10 + "╔"), rows[2]
    tmux("send-keys", "-t", "big", "-H", *"1b 5b 3c 30 3b 31 31 3b 36 4d".split())
    wait_text("big", "column 0  row 3  buttons 1")


@check("a small terminal shows a notice until it is resized")
def _():
    start("small", wrapped())
    wait_text("small", "Probe card")
    tmux("resize-window", "-t", "small", "-x", "60", "-y", "20")
    wait_text("small", "at least 80 x 25")
    tmux("resize-window", "-t", "small", "-x", "80", "-y", "25")
    rows = wait_text("small", "Probe card")
    want = headless_rows()
    assert rows[24].rstrip() == want[24].rstrip()


@check("F10 ends with the terminal restored and the last screen shown")
def _():
    start("end", wrapped())
    wait_text("end", "Probe card")
    tmux("send-keys", "-t", "end", "F10")
    expect_restored("end", 0)
    cells = parse_cells(capture("end", escapes=True))
    assert "".join(c[0] for c in cells[0]).startswith("Probe ended."), cells[0]
    assert cells[0][0][1] == ("idx", 9), cells[0][0]  # light red


@check("SIGTERM, SIGHUP, SIGINT and SIGQUIT restore the terminal")
def _():
    for sig, name in ((15, "term"), (1, "hup"), (2, "int"), (3, "quit")):
        start(name, wrapped())
        wait_text(name, "Probe card")
        os.kill(probe_pid(name), sig)
        expect_restored(name, 128 + sig)


@check("a crash restores the terminal")
def _():
    for sig, name in ((11, "segv"), (6, "abrt"), (7, "bus"), (8, "fpe")):
        start(name, wrapped())
        wait_text(name, "Probe card")
        os.kill(probe_pid(name), sig)
        expect_restored(name, 128 + sig)


@check("Ctrl-Z suspends cleanly and fg redraws")
def _():
    start("job", "env -u COLORTERM PC_DISPLAY=colour PS1='$ ' bash --norc --noprofile -i")
    wait_text("job", "$")
    tmux("send-keys", "-t", "job", "-l", PROBE)
    tmux("send-keys", "-t", "job", "Enter")
    wait_text("job", "Probe card")
    tmux("send-keys", "-t", "job", "C-z")
    wait_text("job", "Stopped")
    assert flags("job") == RESTORED, flags("job")
    tmux("send-keys", "-t", "job", "-l", "fg")
    tmux("send-keys", "-t", "job", "Enter")
    wait_text("job", "Probe card")
    assert flags("job")["alternate"] == "1"
    tmux("send-keys", "-t", "job", "Up")
    wait_text("job", "Key 4800  shift 0  keys 1")
    tmux("send-keys", "-t", "job", "F10")
    wait_text("job", "Probe ended.")
    time.sleep(0.1)
    assert flags("job") == RESTORED, flags("job")


@check("without a terminal: one error line, non-zero exit")
def _():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["PC_DISPLAY"] = "auto"
    out = subprocess.run([PROBE], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         env=env, timeout=10)
    assert out.returncode != 0
    assert out.stdout == "", out.stdout
    lines = out.stderr.strip().split("\n")
    assert len(lines) == 1 and "needs a terminal" in lines[0], out.stderr


@check("after SIGSTOP and SIGCONT raw mode and the screen come back")
def _():
    start("cont", wrapped())
    wait_text("cont", "Probe card")
    pid = probe_pid("cont")
    tty = tmux("display-message", "-p", "-t", "cont", "#{pane_tty}").strip()
    os.kill(pid, 19)  # SIGSTOP
    subprocess.run(["stty", "-F", tty, "sane"], check=True)
    tmux("send-keys", "-t", "cont", "-l", "stray text")
    os.kill(pid, 18)  # SIGCONT
    rows = wait_text("cont", "Probe card")
    tmux("send-keys", "-t", "cont", "-l", "x")
    wait_text("cont", "Key 0078  shift 0")
    tmux("send-keys", "-t", "cont", "F10")
    expect_restored("cont", 0)


@check("a child program gets the normal terminal and the probe redraws after it")
def _():
    w = WORK
    child = os.path.join(w, "child.sh")
    with open(child, "w") as f:
        f.write(f"#!/bin/sh\nstty -g > {w}/during\ntouch {w}/running\n"
                f"n=0; while [ ! -e {w}/go ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
                "exit 5\n")
    os.chmod(child, 0o755)
    start("child", f"sh -c 'stty -g > {w}/before; env -u COLORTERM -u DISPLAY PC_DISPLAY=colour "
          f"PROBE_CHILD={child} {PROBE}; echo EXIT=$?; sleep 600'")
    wait_text("child", "Probe card")
    tmux("send-keys", "-t", "child", "F2")
    deadline = time.time() + 5
    while not os.path.exists(f"{w}/running"):
        assert time.time() < deadline, "child did not start"
        time.sleep(0.02)
    assert flags("child") == RESTORED, flags("child")
    with open(f"{w}/before") as a, open(f"{w}/during") as b:
        assert a.read() == b.read(), "the child did not get the terminal's own settings"
    open(f"{w}/go", "w").close()
    # A failed child's screen is held with a hint until a key, which the probe never gets.
    wait_text("child", "The command ended with status 5 (failed). Press a key to go on.")
    tmux("send-keys", "-t", "child", "Space")
    rows = wait_text("child", "Child error 0  exit 5")
    assert rows[:25] == headless_rows()[:21] + rows[21:25], "card not redrawn"
    assert flags("child")["alternate"] == "1" and flags("child")["mouse"] == "1"
    tmux("send-keys", "-t", "child", "Up")
    wait_text("child", "Key 4800  shift 0  keys 1")
    tmux("send-keys", "-t", "child", "F10")
    wait_text("child", "EXIT=0")


@check("a line-mode program leaves its last page on the normal screen")
def _():
    start("line", "sh -c 'echo before; env -u DISPLAY PC_DISPLAY=colour "
          f"{LINE_ECHO}; echo EXIT=$?; sleep 600'")
    wait_text("line", "Name?")
    assert flags("line")["alternate"] == "0"
    tmux("send-keys", "-t", "line", "-l", "Bob")
    tmux("send-keys", "-t", "line", "Enter")
    rows = wait_text("line", "EXIT=0")
    assert rows[7].startswith("Name? Bob"), rows
    assert rows[8].startswith("Hello, Bob ü"), rows
    assert rows[9] == "EXIT=0", rows
    assert flags("line") == RESTORED, flags("line")


SCRIPTED = [
    # (input, expected stdout, exit code)
    (b"Ann\n", "Name? Ann\nHello, Ann \u00fc\n", 0),
    (b"Ann\r\n", "Name? Ann\nHello, Ann \u00fc\n", 0),
    (b"", "Name?\nStopped.\n", 3),            # end of input while a key is awaited
    (b"An", "Name? An\nStopped.\n", 3),
    (b"\xc3\xa9\x1b[A!\n", "Name? \u00e9!\nHello, \u00e9! \u00fc\n", 0),
    # More keys than the BIOS buffer holds: none is lost.
    (b"abcdefghij" * 6 + b"\n",
     "Name? " + "abcdefghij" * 6 + "\nHello, " + "abcdefghij" * 6 + " \u00fc\n", 0),
]


@check("a line-mode program without a terminal runs scripted")
def _():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for data, want, code in SCRIPTED:
        out = subprocess.run([LINE_ECHO], input=data, capture_output=True, env=env, timeout=10)
        assert out.returncode == code, (data, out.returncode)
        assert out.stdout.decode() == want, (data, out.stdout)


@check("a full-screen program ends when its terminal goes away without a hang-up")
def _():
    import pty
    master, slave = pty.openpty()
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["PC_DISPLAY"] = "colour"
    # No new session: the pty is not the program's controlling terminal, so closing it
    # sends no SIGHUP; only the input's end tells the program.
    child = subprocess.Popen([PROBE], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                             env=env)
    os.close(slave)
    time.sleep(0.5)
    os.close(master)
    try:
        code = child.wait(timeout=5)
    except subprocess.TimeoutExpired:
        child.kill()
        raise AssertionError("still running after its terminal went away")
    assert code == 129, code


def main():
    if not shutil.which("tmux"):
        print("tmux is not installed")
        return 77
    passed = failed = 0
    try:
        for name, fn in RESULTS:
            try:
                fn()
                passed += 1
                print(f"ok: {name}")
            except Exception as e:  # report every failing check, then fail
                failed += 1
                print(f"FAILED: {name}: {e}")
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(WORK, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
