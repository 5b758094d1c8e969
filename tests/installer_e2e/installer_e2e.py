#!/usr/bin/env python3
"""Runs the built installer as a user would: in an 80x25 tmux terminal (a full install
checked row by row, Escape, a run-time error stop) and scripted through a pipe; with the
built package folder (second argument), in a copy of it for each of the 16 variants.

  installer_e2e.py PULSINST [PACKAGE_DIR]"""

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

PULSINST = os.path.abspath(sys.argv[1])
PACKAGE_DIR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
ARCHIVE_LENGTH = 254512
UMASK = os.umask(0)  # the umask the installer inherits, read and put back
os.umask(UMASK)
PACKAGE = ["pulsinst.exe", "readme", "liesmich", "neuerung.txt", "demo.bat", "unveiled.mod"]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def archive(length):
    return bytes(((i * 2654435761) >> 13 ^ i) & 0xFF for i in range(length))


def write_package(directory, archive_length=ARCHIVE_LENGTH):
    with open(os.path.join(directory, "puls.dat"), "wb") as out:
        out.write(archive(archive_length))
    for name in PACKAGE:
        with open(os.path.join(directory, name), "w") as out:
            out.write(name)


def line(german, english, length):
    return (german.ljust(42) + english).ljust(length)


RULE = "-" * 74
BANNER = [
    RULE,
    "Pulsewinder 2.0: Tilman Weyrauch <tw@kessel.example> 6/94 :2.0 Pulsewinder",
    RULE,
    "",
    line("Installation von PULSEWIND 2.0", "Installation of PULSEWIND 2.0", 77),
    "-" * 38 + "    " + "-" * 35,
    "",
]
INSTRUCTION = [
    line("Um Pulsewind zu installieren, müssen", "To install Pulsewind all Files must", 79),
    line("alle Files im aktuellen Verzeichnis", "be copied to the current directory.", 79),
    line("vorhanden sein.", "If your computer is a standard 286", 79),
    line("Falls Sie einen 286 mit 6 Mhz besitzen,", "with 6 Mhz answer all questions", 79),
    line("geben Sie alle Fragen bezüglich Grafik", 'about graphics with "no" and choose', 79),
    line('mit "Nein" an und wählen die normale', "normal samplingrate. If it is a 486", 79),
    line("Samplerate. Besitzen Sie einen 486 mit", "with VGA answer all questions with", 79),
    line('VGA, geben Sie überall "Ja" an und wählen', '"yes" and choose high samplingrate.', 79),
    line("die hohe Samplerate. Liegt Ihr Rechner", "If the speed of your computer lies", 79),
    line("zwischen diesen beiden Modellen, lesen", "between the above please first read", 79),
    line('Sie bitte den Menüpunkt "Installation"', 'the section "Installation" in the', 79),
    line('im File "LIESMICH.TXT.', 'File "README.DOC".', 79),
    line("Drücken Sie Escape um die Installation", "Press Escape to abort the", 79),
    line("abzubrechen oder eine andere Taste um", "installation or any other key to", 79),
    line("Pulsewind zu installieren.", "install Pulsewind.", 79),
]
PROMPT = " " * 34 + "----> "
QUESTION_4 = [
    line("Bitte geben Sie nun ein, ob Pulsewind", "Please answer if Pulsewind should", 77),
    line("mit normaler oder mit hoher Sampling-", "use normal or high samplingrate", 77),
    line("rate arbeiten soll (n/h)", "(n/h)", 77),
    "",
]
CLOSING = line("Installation fertig.", "Installation done.", 60)


class Terminal:
    """One installer run in a detached 80x25 tmux session."""

    def __init__(self, directory, command=None):
        self.name = "pulsinst-e2e-%d" % os.getpid()
        self.directory = directory
        run = command or shlex_quote(PULSINST)
        script = "cd %s && %s; echo $? > rc; exec sleep 600" % (shlex_quote(directory), run)
        subprocess.run(["tmux", "kill-session", "-t", self.name], stderr=subprocess.DEVNULL)
        subprocess.run(["tmux", "new-session", "-d", "-s", self.name, "-x", "80", "-y", "25",
                        "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "LANG=C.UTF-8",
                        "sh", "-c", script], check=True)

    def rows(self):
        out = subprocess.run(["tmux", "capture-pane", "-p", "-t", self.name],
                             capture_output=True, text=True, check=True).stdout
        rows = out.split("\n")[:25]
        return [r.rstrip() for r in rows] + [""] * (25 - len(rows))

    def styled(self):
        return subprocess.run(["tmux", "capture-pane", "-p", "-e", "-t", self.name],
                              capture_output=True, text=True, check=True).stdout

    def cursor(self):
        out = subprocess.run(["tmux", "display", "-p", "-t", self.name,
                              "#{cursor_x},#{cursor_y}"],
                             capture_output=True, text=True, check=True).stdout
        x, y = out.strip().split(",")
        return int(x), int(y)

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["tmux", "send-keys", "-t", self.name, key], check=True)
            time.sleep(0.15)

    def wait(self, predicate, what, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return True
            time.sleep(0.05)
        check(False, what + "\n" + "\n".join(self.rows()))
        return False

    def exit_code(self, timeout=10):
        path = os.path.join(self.directory, "rc")
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path):
                with open(path) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        return None

    def close(self):
        subprocess.run(["tmux", "kill-session", "-t", self.name], stderr=subprocess.DEVNULL)


def shlex_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def expect_rows(terminal, expected, what):
    rows = terminal.rows()
    for number, want in enumerate(expected, start=1):
        check(rows[number - 1] == want.rstrip(),
              "%s: row %d is %r, expected %r" % (what, number, rows[number - 1], want.rstrip()))


def cell_styles(styled_text, rows):
    """The (foreground, background) of every character on the first `rows` rows."""
    styles = set()
    fg = bg = "default"
    for text in styled_text.split("\n")[:rows]:
        for part in re.split(r"(\x1b\[[0-9;]*m)", text):
            if part.startswith("\x1b["):
                params = part[2:-1].split(";") if part[2:-1] else ["0"]
                i = 0
                while i < len(params):
                    p = int(params[i] or 0)
                    if p == 0:
                        fg = bg = "default"
                    elif p in (38, 48):
                        span = 3 if params[i + 1] == "5" else 5
                        value = ";".join(params[i:i + span])
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                        i += span - 1
                    elif 30 <= p <= 37 or 90 <= p <= 97:
                        fg = str(p)
                    elif p == 39:
                        fg = "default"
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        bg = str(p)
                    elif p == 49:
                        bg = "default"
                    i += 1
            elif part:
                styles.add((fg, bg))
    return styles


def full_install(directory):
    write_package(directory)
    with open(os.path.join(directory, "puls.exe"), "wb") as out:
        out.write(b"o" * 30000)
    terminal = Terminal(directory)
    try:
        terminal.wait(lambda: terminal.rows()[21].startswith("Pulsewind zu installieren."),
                      "instruction page shown")
        expect_rows(terminal, BANNER + INSTRUCTION + [""] * 3, "instruction page")
        check(terminal.cursor() == (0, 23), "cursor at window line 17: %s" % (terminal.cursor(),))
        terminal.keys("x")
        terminal.wait(lambda: terminal.cursor() == (40, 11), "question 1 waits at column 41")
        terminal.keys("J", "n", "Y")
        terminal.wait(lambda: terminal.rows()[8].startswith("mit normaler"), "question 4 shown")
        terminal.keys("H")
        code = terminal.exit_code()
        check(code == 0, "full install exit code %r" % code)
        expect_rows(terminal, BANNER + QUESTION_4 + [PROMPT, CLOSING] + [""] * 11, "after install")
        check(terminal.cursor() == (0, 13), "cursor at window line 7: %s" % (terminal.cursor(),))
        styles = cell_styles(terminal.styled(), 13)
        check(len(styles) == 1, "one attribute for every cell: %s" % styles)
        with open(os.path.join(directory, "puls.exe"), "rb") as f:
            player = f.read()
        first, last = 162240, 174223  # variant 11: yes, no, yes, high
        check(player == archive(ARCHIVE_LENGTH)[first:last + 1], "puls.exe is variant 11")
        mode = os.stat(os.path.join(directory, "puls.exe")).st_mode & 0o777
        check(mode == 0o666 & ~UMASK, "puls.exe has the mode of a data file: %o" % mode)
    finally:
        terminal.close()


def escape_leaves_the_page(directory):
    write_package(directory)
    before = sorted(os.listdir(directory))
    terminal = Terminal(directory)
    try:
        terminal.wait(lambda: terminal.cursor() == (0, 23), "instruction page waits")
        terminal.keys("Escape")
        code = terminal.exit_code()
        check(code == 0, "Escape exit code %r" % code)
        expect_rows(terminal, BANNER + INSTRUCTION, "instruction page after Escape")
        after = sorted(n for n in os.listdir(directory) if n != "rc")
        check(after == before, "Escape created or removed files: %s" % after)
    finally:
        terminal.close()


def short_archive_stops(directory):
    write_package(directory, 1000)
    terminal = Terminal(directory)
    try:
        terminal.wait(lambda: terminal.cursor() == (0, 23), "instruction page waits")
        terminal.keys("x", "n", "n", "n", "n")
        code = terminal.exit_code()
        check(code == 100, "short archive exit code %r" % code)
        row = terminal.rows()[11]
        check(re.fullmatch(r" {34}----> Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.", row)
              is not None, "run-time error message at the cursor: %r" % row)
        check(not os.path.exists(os.path.join(directory, "puls.exe")), "no puls.exe made")
    finally:
        terminal.close()


def ctrl_c_at_a_question(directory):
    write_package(directory)
    with open(os.path.join(directory, "puls.exe"), "wb") as out:
        out.write(b"o" * 30000)
    terminal = Terminal(directory)
    try:
        terminal.wait(lambda: terminal.cursor() == (0, 23), "instruction page waits")
        terminal.keys("x", "y")
        terminal.wait(lambda: terminal.rows()[8].startswith("im Grafikmodus f"), "question 2 shown")
        terminal.keys("C-c")
        code = terminal.exit_code()
        check(code == 255, "Ctrl-C exit code %r" % code)
        check(terminal.rows()[11] == PROMPT + "^C", "^C after the prompt: %r" % terminal.rows()[11])
        check(terminal.cursor() == (0, 12), "cursor after ^C: %s" % (terminal.cursor(),))
        with open(os.path.join(directory, "puls.exe"), "rb") as f:
            check(f.read() == b"o" * 30000, "puls.exe untouched by Ctrl-C")
    finally:
        terminal.close()


def scripted(directory):
    write_package(directory)
    result = subprocess.run(["sh", "-c", "printf 'xyNyh' | %s" % shlex_quote(PULSINST)],
                            cwd=directory, capture_output=True, timeout=30)
    check(result.returncode == 0, "scripted install exit code %d" % result.returncode)
    with open(os.path.join(directory, "puls.exe"), "rb") as f:
        check(f.read() == archive(ARCHIVE_LENGTH)[162240:174224], "scripted puls.exe is variant 11")
    out = result.stdout.decode("utf-8")
    check(out.startswith(RULE + "\n" + BANNER[1] + "\n"), "banner on standard output")
    check("Um Pulsewind zu installieren, müssen" in out, "umlauts as UTF-8")
    check(out.rstrip("\n").endswith("Installation fertig.                      Installation done."),
          "closing line last: %r" % out[-120:])

    # End of input while a key is awaited acts as Ctrl-Break.
    os.remove(os.path.join(directory, "puls.exe"))
    start = time.time()
    result = subprocess.run(["sh", "-c", "printf 'xy' | %s" % shlex_quote(PULSINST)],
                            cwd=directory, capture_output=True, timeout=30)
    check(result.returncode == 255, "end of input exit code %d" % result.returncode)
    check(result.stdout.decode("utf-8").rstrip("\n").endswith("^C"), "^C at end of input")
    check(time.time() - start < 10, "end of input ends promptly")
    check(not os.path.exists(os.path.join(directory, "puls.exe")), "no puls.exe at end of input")

    # Piped keys with the pages on the terminal.
    write_package(directory)
    terminal = Terminal(directory, "printf 'xnnnn' | %s" % shlex_quote(PULSINST))
    try:
        code = terminal.exit_code()
        check(code == 0, "piped keys in a terminal exit code %r" % code)
        check(terminal.rows()[12] == CLOSING.rstrip(), "closing line: %r" % terminal.rows()[12])
        with open(os.path.join(directory, "puls.exe"), "rb") as f:
            check(f.read() == archive(ARCHIVE_LENGTH)[0:11040], "piped puls.exe is variant 0")
    finally:
        terminal.close()


# The sizes of the 16 variants, in variant order, and the header each variant starts with.
VARIANT_SIZES = [11040, 11040, 11968, 11968, 20336, 19744, 20352, 20352,
                 11984, 11472, 11984, 11984, 19776, 19776, 20368, 20368]
VARIANT_MAGIC = b"PULSVAR\x1a"


def answers_of(variant):
    """The keys that answer the four questions for a variant: j/n three times, h/n."""
    return "".join("j" if variant & bit else "n" for bit in (8, 4, 2)) + \
        ("h" if variant & 1 else "n")


def parse_variant(data):
    """(oscilloscope, channel oscilloscopes, analyser, high rate) of a variant's header."""
    if len(data) < 12 or data[:8] != VARIANT_MAGIC or data[8] != 1 or data[10:12] != b"\0\0":
        return None
    n = data[9]
    return (bool(n & 8), bool(n & 4), bool(n & 2), bool(n & 1))


def package_copy(directory):
    """The kit's files, as a user copies the folder (an older build may have left a
    subfolder there)."""
    for name in os.listdir(PACKAGE_DIR):
        path = os.path.join(PACKAGE_DIR, name)
        if os.path.isfile(path):
            shutil.copy2(path, directory)


def kit_environment():
    env = dict(os.environ)
    env["PATH"] = os.path.dirname(PULSINST) + os.pathsep + env.get("PATH", "")
    return env


def package_folder_variants(directory):
    """./pulsinst.exe in a copy of the package folder, once for each variant: puls.exe is
    that variant, with its own four answers, each run replacing the one before."""
    package_copy(directory)
    with open(os.path.join(directory, "puls.dat"), "rb") as f:
        archive_bytes = f.read()
    check(len(archive_bytes) == sum(VARIANT_SIZES), "puls.dat is %d bytes" % len(archive_bytes))
    for variant in range(16):
        keys = " " + answers_of(variant)
        result = subprocess.run(["sh", "-c", "printf '%s' | ./pulsinst.exe" % keys],
                                cwd=directory, env=kit_environment(), capture_output=True,
                                timeout=30)
        out = result.stdout.decode("utf-8", "replace")
        check(result.returncode == 0, "variant %d: exit code %d" % (variant, result.returncode))
        check("Fehler bei der" not in out, "variant %d: the package test failed" % variant)
        with open(os.path.join(directory, "puls.exe"), "rb") as f:
            player = f.read()
        expected = tuple(bool(variant & bit) for bit in (8, 4, 2, 1))
        check(parse_variant(player) == expected,
              "variant %d: puls.exe reads as %s" % (variant, parse_variant(player)))
        start = sum(VARIANT_SIZES[:variant])
        check(player == archive_bytes[start:start + VARIANT_SIZES[variant]],
              "variant %d: puls.exe is not its %d bytes of puls.dat" % (variant,
                                                                      VARIANT_SIZES[variant]))


def package_folder_in_a_terminal(directory):
    """A fresh copy passes the package test: ./pulsinst.exe goes on to question 1."""
    package_copy(directory)
    terminal = Terminal(directory, "PATH=%s:$PATH ./pulsinst.exe" %
                        shlex_quote(os.path.dirname(PULSINST)))
    try:
        terminal.wait(lambda: terminal.cursor() == (0, 23), "instruction page waits")
        terminal.keys("Enter")
        terminal.wait(lambda: terminal.cursor() == (40, 11), "question 1 waits at column 41")
        check(terminal.rows()[7].startswith("Bitte geben Sie nun ein, ob Pulsewind"),
              "question 1 after the package test: %r" % terminal.rows()[7])
        terminal.keys("y", "y", "y", "h")
        check(terminal.exit_code() == 0, "installed from the package folder")
        with open(os.path.join(directory, "puls.exe"), "rb") as f:
            check(parse_variant(f.read()) == (True, True, True, True), "puls.exe is variant 15")
    finally:
        terminal.close()


def main():
    scenarios = [full_install, escape_leaves_the_page, short_archive_stops,
                 ctrl_c_at_a_question, scripted]
    if PACKAGE_DIR:
        scenarios += [package_folder_variants, package_folder_in_a_terminal]
    for scenario in scenarios:
        directory = tempfile.mkdtemp(prefix="pulsinst-e2e-")
        try:
            print("--", scenario.__name__)
            scenario(directory)
        finally:
            shutil.rmtree(directory, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all installer end-to-end checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
