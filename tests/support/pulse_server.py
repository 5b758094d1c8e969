"""A private PulseAudio with a null sink named "songpick" for the tests, started and
stopped by them: its monitor records what a program plays."""
import os
import subprocess
import time

MONITOR_RATE = 44100


class Server:
    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "native")
        env = {**os.environ, "XDG_RUNTIME_DIR": root, "HOME": root}
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "-L", f"module-null-sink sink_name=songpick rate={MONITOR_RATE}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = {**os.environ, "PULSE_SERVER": f"unix:{self.socket}", "HOME": root,
                    "XDG_RUNTIME_DIR": root}
        deadline = time.time() + 10
        while time.time() < deadline:
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise AssertionError("the private PulseAudio did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
