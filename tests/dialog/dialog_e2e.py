#!/usr/bin/env python3
"""Runs the dialog demo in an 80x25 tmux terminal, drives it with keys and raw SGR
mouse reports, and checks that the terminal shows, row by row, the same screen as the
headless host does after the same steps (dialog_demo_screen): the same characters and,
cell by cell, the same colours (the highlight and the button looks among them)."""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# A tmux server of this run's own: tests in parallel never share one, so none ends while
# another starts a session on it.
os.environ["TMUX_TMPDIR"] = tempfile.mkdtemp(prefix="tmux-")
os.environ.pop("TMUX", None)
atexit.register(shutil.rmtree, os.environ["TMUX_TMPDIR"], True)

DEMO = os.path.abspath(sys.argv[1])
SCREEN = os.path.abspath(sys.argv[2])
failures = []

# tmux key names and the BIOS codes the headless host is given for them.
KEYS = {
    "End": "4f00", "Home": "4700", "Left": "4b00", "Right": "4d00", "Down": "5000",
    "Up": "4800", "PageDown": "5100", "Tab": "9", "BTab": "f00", "Enter": "d",
    "Escape": "1b", "S-Down": "+5000", "S-End": "+4f00", "a": "61",
}

# Each scenario: steps, as a tmux key name or ("click", column, row) on a 0-based cell.
SCENARIOS = {
    "keys on the list": ["End", "Left", "Up", "Enter"],
    "focus moves and keys handed back": ["Tab", "Tab", "BTab", "S-Down", "Escape"],
    "shifted cursor keys do nothing on the list": ["Down", "S-Down", "S-End", "a"],
    "click on an item": [("click", 34, 7)],
    "click on the right arrow, then on a button": [("click", 60, 13), ("click", 29, 16)],
    "page down then click on the track before the thumb": ["PageDown", ("click", 22, 13)],
}


def tmux(*args):
    return subprocess.run(["tmux", *args], check=True, capture_output=True, text=True).stdout


def capture(session):
    return [row.rstrip() for row in tmux("capture-pane", "-p", "-t", session).split("\n")[:25]]


# ANSI colour numbers 0-7 in PC colour order (black, blue, green, cyan, red, ...).
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
SGR = re.compile(r"\x1b\[([0-9;]*)m")
BLANKS = {" ", "\u00a0", ""}


def colours(session):
    """Every cell's (character, foreground, background) as PC colours, from tmux's
    capture with escape sequences (16 colours, as the demo's terminal has them)."""
    rows, fg, bg = [], 7, 0
    # Colours carry on from one line to the next.
    for line in tmux("capture-pane", "-e", "-p", "-t", session).split("\n")[:25]:
        cells, pos = [], 0
        for match in list(SGR.finditer(line)) + [None]:
            end = match.start() if match else len(line)
            cells += [(ch, fg, bg) for ch in line[pos:end]]
            if not match:
                break
            pos = match.end()
            for code in [int(p) if p else 0 for p in match.group(1).split(";")]:
                if code == 0:
                    fg, bg = 7, 0
                elif 30 <= code <= 37:
                    fg = ANSI_TO_PC[code - 30]
                elif 90 <= code <= 97:
                    fg = ANSI_TO_PC[code - 90] + 8
                elif 40 <= code <= 47:
                    bg = ANSI_TO_PC[code - 40]
                elif 100 <= code <= 107:
                    bg = ANSI_TO_PC[code - 100] + 8
                elif code == 39:
                    fg = 7
                elif code == 49:
                    bg = 0
        rows.append(cells + [(" ", fg, bg)] * (80 - len(cells)))
    return rows


def settle(session, timeout=5.0):
    """Waits until the screen has not changed for a moment."""
    last, stable_since, deadline = None, time.time(), time.time() + timeout
    while time.time() < deadline:
        now = capture(session)
        if now != last:
            last, stable_since = now, time.time()
        elif time.time() - stable_since > 0.3:
            break
        time.sleep(0.05)
    return last


def send(session, step):
    if isinstance(step, tuple):
        _, column, row = step
        for final in "Mm":  # press, then release
            report = f"\x1b[<0;{column + 1};{row + 1}{final}".encode()
            tmux("send-keys", "-t", session, "-H", *[f"{b:02x}" for b in report])
            settle(session)
    else:
        tmux("send-keys", "-t", session, step)
        settle(session)


def headless_args(steps):
    out = []
    for step in steps:
        out.append(f"@{step[1]},{step[2]}" if isinstance(step, tuple) else KEYS[step])
    return out


def run(name, steps):
    session = f"dialog-e2e-{os.getpid()}"
    env = f"env PC_DISPLAY=colour TERM=xterm-256color DIALOG_DEMO_ITEMS=40 {DEMO}"
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", env)
    try:
        deadline = time.time() + 10
        while time.time() < deadline and not any("Dialog demo" in r for r in capture(session)):
            time.sleep(0.05)
        settle(session)
        for step in steps:
            send(session, step)
        shown = settle(session)
        cells = colours(session)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    output = subprocess.run([SCREEN, *headless_args(steps)], capture_output=True, text=True,
                            check=True).stdout.split("\n")
    expected = [row.rstrip() for row in output[:25]]
    attributes = [[int(row[i:i + 2], 16) for i in range(0, 160, 2)] for row in output[25:50]]
    for row, (got, want) in enumerate(zip(shown, expected)):
        if got != want:
            failures.append(f"{name}: row {row}\n  terminal: {got!r}\n  headless: {want!r}")
    # The terminal shows the mouse pointer as an inverted cell where it was last.
    clicks = [step for step in steps if isinstance(step, tuple)]
    pointer = (clicks[-1][1], clicks[-1][2]) if clicks else (0, 0)
    for row in range(25):
        for column in range(80):
            if (column, row) == pointer:
                continue
            ch, fg, bg = cells[row][column]
            attribute = attributes[row][column]
            # A blank cell's foreground does not show, so only its background counts.
            if bg != attribute >> 4 or (ch not in BLANKS and fg != attribute & 15):
                failures.append(f"{name}: colours at column {column}, row {row}: terminal "
                                f"{fg} on {bg}, headless attribute {attribute:#04x}")
    print(("FAIL " if any(f.startswith(name + ":") for f in failures) else "ok   ") + name)


for scenario, scenario_steps in SCENARIOS.items():
    run(scenario, scenario_steps)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
