#!/usr/bin/env python3
"""Every signal whose default ends a program, sent to the song menu on a pseudo-terminal:
the menu ends on that very signal (as the default would) with the terminal put back as
it was: the alternate screen left, mouse reports off, the line discipline cooked again.
A signal the menu was started with ignored (as nohup does) stays ignored. A program that
overflows its stack ends on SIGSEGV with the terminal put back just the same. Two ending
signals back to back (SIGTERM then SIGHUP, as a closing terminal emulator sends; SIGINT
then SIGTERM) end it on one of them, the terminal put back, many times over; also when
the second comes while the first is still writing the terminal's modes back (the
terminal's output queue is filled first, so that the write waits).

Usage: pty_signal_test.py SONGPICK SONG_GENERATOR STACK_OVERFLOW
"""
import os
import pty
import resource
import shutil
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz"))
from pty_paste_fuzz import Menu  # noqa: E402

SIGNALS = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
           "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGALRM", "SIGTERM", "SIGSTKFLT", "SIGXCPU",
           "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGIO", "SIGPWR", "SIGSYS"]


def signals():
    named = [(name, getattr(signal, name)) for name in SIGNALS if hasattr(signal, name)]
    low, high = signal.SIGRTMIN, signal.SIGRTMAX
    return named + [("SIGRTMIN", low), ("SIGRTMIN+1", low + 1), ("SIGRTMAX", high)]


class Program:
    """A program on a pseudo-terminal, as much of Menu as check() needs."""

    def __init__(self, path, env, cwd=None, stack_kb=None):
        pid, fd = pty.fork()
        if pid == 0:
            if cwd:
                os.chdir(cwd)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if stack_kb:
                resource.setrlimit(resource.RLIMIT_STACK, (stack_kb * 1024, stack_kb * 1024))
            os.execve(path, [path], env)
        self.pid, self.fd, self.status, self.output = pid, fd, None, bytearray()

    def read(self, timeout):
        try:
            data = os.read(self.fd, 65536) if select.select([self.fd], [], [], timeout)[0] else b""
        except OSError:
            data = b""
        self.output += data
        return bool(data)

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return self.status is not None

    def close(self):
        if not self.ended():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)


def check(menu, sig):
    """What is wrong with how the menu ended on `sig` (or any of a tuple), or None."""
    sigs = sig if isinstance(sig, tuple) else (sig,)
    deadline = time.time() + 10
    while not menu.ended() and time.time() < deadline:
        menu.read(0.05)
    while menu.read(0.05):
        pass
    if not menu.ended():
        return "still running"
    status = menu.status
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) not in sigs:
        how = (f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status)
               else f"exit {os.WEXITSTATUS(status)}")
        return f"ended by {how}: " + bytes(menu.output[-300:]).decode("utf-8", "replace")
    # From the menu's entering the screen on (the last 20,000 bytes kept, where filler
    # came after it).
    after = bytes(menu.output[max(menu.output.rfind(b"\x1b[?1049h"), 0):])
    for sequence, what in ((b"\x1b[?1049l", "the alternate screen left"),
                           (b"\x1b[?1000l", "mouse reports off")):
        if sequence not in after:
            return f"not {what}: {after[-200:]!r}"
    lflag = termios.tcgetattr(menu.fd)[3]
    if not lflag & termios.ICANON or not lflag & termios.ECHO:
        return "the terminal left raw"
    return None


PAIRS = [("SIGTERM", "SIGHUP"), ("SIGINT", "SIGTERM")]
PAIR_ROUNDS = 12


def fill_output_queue(menu):
    """Fills the menu's terminal output queue (written from its side, the pseudo-terminal's
    slave) until a write would wait."""
    slave = os.open(os.readlink(f"/proc/{menu.pid}/fd/1"),
                    os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        for chunk in (4096, 256, 16, 1):
            try:
                while True:
                    os.write(slave, b"x" * chunk)
            except BlockingIOError:
                pass
    finally:
        os.close(slave)


def send_pair(program, env, work, first, second, queue_full):
    """What is wrong after `first` and `second` sent back to back, or None."""
    menu = Menu(program, env, work)
    try:
        if not any("<TAB> to highlight Buttons" in r for r in menu.screen.text()):
            return "the menu did not come up"
        if queue_full:
            fill_output_queue(menu)
        os.kill(menu.pid, first)
        if queue_full:
            time.sleep(0.2)  # the first handler now waits in its write
        os.kill(menu.pid, second)
        if queue_full:
            time.sleep(0.2)
        return check(menu, (first, second))
    finally:
        menu.close()


def main():
    program, generator = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="pty-signal-")
    subprocess.run([sys.executable, generator, work, "--count", "3"], check=True,
                   capture_output=True)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR", "COLORTERM")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", PC_DISPLAY="colour",
               ASAN_OPTIONS="detect_leaks=0:allow_user_segv_handler=1")
    failed = 0
    # Python itself ignores SIGXFSZ, and children inherit that.
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    try:
        signal.signal(signal.SIGUSR1, signal.SIG_IGN)
        menu = Menu(program, env, work)
        signal.signal(signal.SIGUSR1, signal.SIG_DFL)
        try:
            os.kill(menu.pid, signal.SIGUSR1)
            time.sleep(0.5)
            problem = "ended" if menu.ended() else None
        finally:
            menu.close()
        print(f"{'FAIL' if problem else 'ok  '} SIGUSR1 ignored from the start: still running")
        failed += problem is not None
        overflow = Program(os.path.abspath(sys.argv[3]), env)
        try:
            problem = check(overflow, signal.SIGSEGV)
        finally:
            overflow.close()
        print(f"{'FAIL' if problem else 'ok  '} stack overflow" + (f": {problem}" if problem else ""))
        failed += problem is not None
        for name, sig in signals():
            menu = Menu(program, env, work)
            try:
                if not any("<TAB> to highlight Buttons" in r for r in menu.screen.text()):
                    problem = "the menu did not come up"
                else:
                    os.kill(menu.pid, sig)
                    problem = check(menu, sig)
            finally:
                menu.close()
            print(f"{'FAIL' if problem else 'ok  '} {name}" + (f": {problem}" if problem else ""))
            failed += problem is not None
        for first, second in PAIRS:
            a, b = getattr(signal, first), getattr(signal, second)
            for queue_full in (False, True):
                problems = [send_pair(program, env, work, a, b, queue_full)
                            for _ in range(PAIR_ROUNDS if not queue_full else 3)]
                bad = [p for p in problems if p]
                how = " while the first writes" if queue_full else ""
                print(f"{'FAIL' if bad else 'ok  '} {first}+{second}{how}, {len(problems)} times"
                      + (f": {len(bad)} failed, {bad[0]}" if bad else ""))
                failed += bool(bad)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
