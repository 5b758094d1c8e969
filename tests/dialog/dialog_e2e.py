#!/usr/bin/env python3
"""Runs the dialog demo in an 80x25 tmux terminal, drives it with keys and raw SGR
mouse reports, and checks that the terminal shows, row by row, the same screen as the
headless host does after the same steps (dialog_demo_screen)."""

import os
import subprocess
import sys
import time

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
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    expected = subprocess.run([SCREEN, *headless_args(steps)], capture_output=True,
                              text=True, check=True).stdout.split("\n")[:25]
    expected = [row.rstrip() for row in expected]
    for row, (got, want) in enumerate(zip(shown, expected)):
        if got != want:
            failures.append(f"{name}: row {row}\n  terminal: {got!r}\n  headless: {want!r}")
    print(("FAIL " if any(f.startswith(name + ":") for f in failures) else "ok   ") + name)


for scenario, scenario_steps in SCENARIOS.items():
    run(scenario, scenario_steps)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
