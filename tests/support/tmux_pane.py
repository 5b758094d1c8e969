"""One private tmux server with one pane, for the tests that drive a program as a user at a
terminal does: the pane's text, keys typed and waits for the screen."""
import os
import subprocess
import time

# tmux started from inside another tmux would join it: the pane's own server only.
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


class TmuxPane:
    def __init__(self, prefix):
        """A server named after `prefix`, unique to this process and moment; the pane is
        opened by the subclass with new-session."""
        self.socket = f"{prefix}-{os.getpid()}-{time.monotonic_ns()}"

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, env=TMUX_ENV).stdout

    def close(self):
        self.tmux("kill-server")

    def text(self):
        return self.tmux("capture-pane", "-p")

    def wait(self, predicate, what, timeout=10.0):
        """The screen once `predicate` holds for it; AssertionError after `timeout` s."""
        deadline = time.time() + timeout
        while True:
            text = self.text()
            if predicate(text):
                return text
            if time.time() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n{text}")
            time.sleep(0.03)

    def wait_text(self, needle, timeout=10.0):
        return self.wait(lambda t: needle in t, repr(needle), timeout)
