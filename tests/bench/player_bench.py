#!/usr/bin/env python3
"""The player's figures, next to xmp and Open Cubic Player on the same files in the same
run: CPU (% of one core) while playing a 4- and a 32-channel module in a terminal (tmux,
80x25) and in the window, ours with its channel view, its pattern view and its displays
and Open Cubic Player with its own and with its pattern view (the song menu's window under Xvfb, the player on its terminal
screen); bytes a second our player writes to the terminal; its peak memory (VmHWM); and
key to audible effect (pause and stop) measured on SDL's disk driver's clock. Sound goes
to a private PulseAudio null sink for every player. Prints figures; it is not a test.

Usage: player_bench.py BUILD_DIR [--seconds S]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from proc_figures import cpu_seconds, status_kb  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(ROOT, "tools", "make_test_mods.py")
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


def find_pid(program, timeout=10):
    """The newest process running `program` itself (not a shell that starts it)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        out = subprocess.run(["pgrep", "-n", "-x", os.path.basename(program)[:15]],
                             capture_output=True, text=True).stdout
        if out.strip():
            return int(out.split()[0])
        time.sleep(0.05)
    return None


def measure(pid, seconds):
    """CPU % of a core over `seconds`, after a second of settling; None when the process
    ended meanwhile."""
    try:
        time.sleep(1)
        c0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(pid), time.monotonic()
    except FileNotFoundError:
        return None
    return 100 * (c1 - c0) / (t1 - t0)


class Pulse:
    def __init__(self, root):
        self.socket = os.path.join(root, "native")
        env = {**os.environ, "XDG_RUNTIME_DIR": root, "HOME": root}
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "-L", "module-null-sink sink_name=bench rate=44100"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = {"PULSE_SERVER": f"unix:{self.socket}"}
        for _ in range(100):
            if os.path.exists(self.socket):
                break
            time.sleep(0.1)
        time.sleep(0.5)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def players(build):
    """name -> (command for a song file, keys pressed once it plays, folder): our player
    with the channel view (variant 1 installed), with the pattern view (t) and with every
    display (no variant installed); Open Cubic Player, whose first screen at 80x25 holds
    its pattern view, once the song is picked in its file selector (the name typed, then
    Enter: "{song}")."""
    puls = [os.path.join(build, "puls")]
    table = {"puls": (puls, (), "channel-view"),
             "puls+pattern": (puls, ("t",), "channel-view"), "puls+displays": (puls, (), "")}
    if shutil.which("xmp"):
        table["xmp"] = (["xmp", "-d", "pulseaudio"], (), "")
    if shutil.which("ocp-curses"):
        # ocp-curses is a script; the process measured is ocp itself.
        table["ocp-curses"] = (["ocp", "-dcurses", "-spdevpSDL2"], ("{song}", "Enter"), "")
    return table


def typed(keys, song):
    """The keys as key names, "{song}" standing for the song's name's first letters."""
    names = []
    for key in keys:
        names += list(song[:6]) if key == "{song}" else [key]
    return names


def tmux_run(name, command, song, env, seconds, directory, keys=()):
    socket = f"player-bench-{os.getpid()}-{name.replace('+', '-')}"
    log = os.path.join(directory, f"{name}-{song}.bytes")
    environment = " ".join(f"{k}={v}" for k, v in env.items())
    line = (f"cd {directory} && env -u DISPLAY -u WAYLAND_DISPLAY {environment} TERM=xterm-256color "
            f"PC_DISPLAY=colour SDL_AUDIODRIVER=pulseaudio {' '.join(command)} {song}; sleep 60")
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", line], env=TMUX_ENV)
    subprocess.run(tmux + ["pipe-pane", "-o", f"cat >> {log}"], env=TMUX_ENV)
    pid = find_pid(command[0])
    result = {}
    if pid and keys:
        time.sleep(1)
        for key in typed(keys, song):
            subprocess.run(tmux + ["send-keys", key], env=TMUX_ENV)
            time.sleep(0.1)
    if pid:
        size0 = os.path.getsize(log) if os.path.exists(log) else 0
        t0 = time.monotonic()
        result["cpu"] = measure(pid, seconds)
        result["bytes"] = ((os.path.getsize(log) if os.path.exists(log) else 0) - size0) / (
            time.monotonic() - t0)
        result["hwm"] = status_kb(pid, "VmHWM")
    subprocess.run(tmux + ["kill-server"], env=TMUX_ENV)
    return result


def window_run(build, name, command, song, env, seconds, directory, keys=()):
    """The song menu in a window under Xvfb; PULS runs the player on the song."""
    songs = os.path.join(directory, f"window-{name}-{song}")
    bin_dir = os.path.join(directory, f"bin-{name}-{song}")
    os.makedirs(songs, exist_ok=True)
    os.makedirs(bin_dir, exist_ok=True)
    shutil.copy(os.path.join(directory, song), songs)
    if os.path.exists(os.path.join(directory, "puls.exe")):
        shutil.copy(os.path.join(directory, "puls.exe"), songs)
    with open(os.path.join(bin_dir, "PULS"), "w") as f:
        f.write(f"#!/bin/sh\nexec {' '.join(command)} ./{song}\n")
    os.chmod(os.path.join(bin_dir, "PULS"), 0o755)
    display = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    number = display.stdout.readline().decode().strip()
    xenv = {**os.environ, **env, "DISPLAY": f":{number}", "PC_DISPLAY": "window",
            "SDL_AUDIODRIVER": "pulseaudio", "PATH": f"{bin_dir}:{os.environ['PATH']}"}
    menu = subprocess.Popen([os.path.join(build, "songpick")], cwd=songs, env=xenv,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {}
    try:
        time.sleep(2)
        wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=xenv,
                             capture_output=True, text=True).stdout.split()
        if wid:
            x_names = {"Enter": "Return", "_": "underscore"}
            for key in ("Return", "space", *[x_names.get(k, k) for k in typed(keys, song)]):
                subprocess.run(["xdotool", "windowfocus", "--sync", wid[0], "key", key], env=xenv)
                time.sleep(0.7)
            pid = find_pid(command[0])
            if pid:
                menu_cpu0 = cpu_seconds(menu.pid)
                t0 = time.monotonic()
                result["cpu"] = measure(pid, seconds)
                result["window"] = 100 * (cpu_seconds(menu.pid) - menu_cpu0) / (time.monotonic() - t0)
    finally:
        menu.kill()
        menu.wait()
        display.kill()
        display.wait()
        subprocess.run(["pkill", "-f", f"{songs}"], capture_output=True)
    return result


def latency(build, directory, song):
    """Key to audible effect with the disk driver: Space (pause) and q (stop)."""
    import pty
    raw = os.path.join(directory, "latency.raw")
    env = {**os.environ, "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw,
           "TERM": "xterm-256color", "PC_DISPLAY": "colour"}
    env.pop("DISPLAY", None)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.execve(os.path.join(build, "puls"), ["puls", song], env)
    import select
    def drain(t):
        end = time.monotonic() + t
        while time.monotonic() < end:
            r, _, _ = select.select([fd], [], [], 0.01)
            if r:
                try:
                    os.read(fd, 65536)
                except OSError:
                    return
    drain(2.0)
    at_key = os.path.getsize(raw) // 4
    os.write(fd, b" ")
    drain(1.0)
    os.write(fd, b"q")
    t_q = time.monotonic()
    os.waitpid(pid, 0)
    stop_ms = 1000 * (time.monotonic() - t_q)
    with open(raw, "rb") as f:
        data = f.read()
    frames = len(data) // 4
    silent_from = None
    run = 0
    for i in range(at_key, frames):
        if data[i * 4:i * 4 + 4] == b"\0\0\0\0":
            run += 1
            if run >= 2048:
                silent_from = i - run + 1
                break
        else:
            run = 0
    buffer_ms = 1024 / 44.1
    pause_ms = None if silent_from is None else 1000 * (silent_from - at_key) / 44100 + buffer_ms
    return pause_ms, stop_ms


def frame_rate(build, directory, song, seconds=5.0):
    """Frames a second our player presents on a terminal (pseudo-terminal, null output):
    bursts of output more than 8 ms apart count as frames."""
    import pty
    import select
    env = {**os.environ, "SDL_AUDIODRIVER": "none-here", "TERM": "xterm-256color",
           "PC_DISPLAY": "colour"}
    env.pop("DISPLAY", None)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.execve(os.path.join(build, "puls"), ["puls", song], env)
    frames, last, start = 0, 0.0, time.monotonic() + 1
    while time.monotonic() < start + seconds:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            os.read(fd, 65536)
            now = time.monotonic()
            if now >= start and now - last > 0.008:
                frames += 1
            last = now
    os.write(fd, b"q")
    os.waitpid(pid, 0)
    return frames / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--frames-only", action="store_true", help="only the frame rate")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    directory = tempfile.mkdtemp(prefix="player-bench-")
    songs = {"4 channels": "four_long.mod", "32 channels": "thirty2.mod"}
    subprocess.run([sys.executable, GENERATOR, directory], check=True)
    # The variant without displays at the high rate, for the channel view.
    view = os.path.join(directory, "channel-view")
    os.mkdir(view)
    for song in songs.values():
        shutil.copy(os.path.join(directory, song), view)
    header = b"PULSVAR\x1a" + bytes([1, 1, 0, 0])
    with open(os.path.join(view, "puls.exe"), "wb") as f:
        f.write(header + b"variant 1\n" + bytes(11040 - len(header) - 10))
    pulse = Pulse(directory)
    try:
        if args.frames_only:
            for label, song in songs.items():
                view = frame_rate(build, os.path.join(directory, "channel-view"), song)
                every = frame_rate(build, directory, song)
                print(f"Frames a second on the terminal, {label}: {view:.1f} with the channel "
                      f"view, {every:.1f} with every display")
            return
        table = players(build)
        print(f"CPU in % of one core over {args.seconds:.0f} s of playing, sound to a PulseAudio "
              "null sink")
        for place in ("terminal", "window"):
            for label, song in songs.items():
                for name, (command, keys, folder) in table.items():
                    where = os.path.join(directory, folder)
                    if place == "terminal":
                        r = tmux_run(name, command, song, pulse.env, args.seconds, where, keys)
                        extra = ""
                        if name.startswith("puls") and r:
                            extra = (f"  {r['bytes']:.0f} bytes/s to the terminal, "
                                     f"VmHWM {r['hwm'] / 1024:.1f} MB")
                    else:
                        if not shutil.which("Xvfb"):
                            continue
                        r = window_run(build, name, command, song, pulse.env, args.seconds,
                                       where, keys)
                        extra = f"  (the window: {r['window']:.2f} %)" if r.get("window") is not None else ""
                    if r.get("cpu") is None:
                        cpu = "   n/a  "
                    elif r["cpu"] < 0.05:
                        cpu = "   n/a   (never got to playing)"
                    else:
                        cpu = f"{r['cpu']:6.2f} %"
                    print(f"  {place:8} {label:11} {name:13} {cpu}{extra}")
        for label, song in songs.items():
            view = frame_rate(build, os.path.join(directory, "channel-view"), song)
            every = frame_rate(build, directory, song)
            print(f"Frames a second on the terminal, {label}: {view:.1f} with the channel view, "
                  f"{every:.1f} with every display")
        pause_ms, stop_ms = latency(build, directory, "four_long.mod")
        shown = "n/a" if pause_ms is None else f"{pause_ms:.0f} ms"
        print(f"Key to audible effect (disk driver, 1,024-frame buffer at 44,100 Hz): "
              f"pause {shown}, stop (process gone) {stop_ms:.0f} ms")
    finally:
        pulse.stop()
        shutil.rmtree(directory)


if __name__ == "__main__":
    main()
