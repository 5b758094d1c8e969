#!/usr/bin/env python3
"""The player's figures next to xmp, openmpt123 and Open Cubic Player (ocp-curses) on the
same files in the same run, with sound to a private PulseAudio null sink for every player:

- in a terminal (tmux, 80x25, a server of its own), a 4- and a 32-channel module, ours
  with its channel view, its pattern view (key t) and every display: the player's CPU
  (% of one core), the sound server's for that stream, tmux's, the stream's buffer
  latency as the server reports it, the player main thread's wake-ups a second, Pss, the
  pages it alone maps and VmHWM, bytes a second to the terminal, frames a second and
  bytes a frame (ocp-curses with its full screen, the song started from its file
  browser with Down and Enter);
- key to sound on the null sink's monitor: pause to silence, resume to sound, stop to
  silence and to the process gone;
- in the window (the song menu under Xvfb, the player on its screen): the player's CPU
  and the window's;
- frames a second our player presents on a terminal.

Every process measured is one the benchmark started: the player is the process of a pane
of its own tmux server, or its own child (or the song menu's), and is ended by its pid.
With --before BUILD a second build of ours (an older commit) is measured in the same
rounds. Prints figures; it is not a test.

Usage: player_bench.py BUILD_DIR [--before OLD_BUILD_DIR] [--seconds S]
"""
import argparse
import array
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from pane_output import frames_of, read_stamps, write_stamper  # noqa: E402
from proc_figures import cpu_seconds, status_kb  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATOR = os.path.join(ROOT, "tools", "make_test_mods.py")
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
RATE = 44100


def memory_kb(pid):
    """Pss (its shares of pages other processes map too, which moves with what else runs
    on the machine) and the pages it alone maps (private, clean and dirty)."""
    pss = private = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                private += int(line.split()[1])
    return pss, private


def switches(pid):
    """Context switches of the main thread so far: each is a wake-up after a sleep or a
    preemption."""
    total = 0
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def children(pid):
    """The processes whose parent is `pid`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                    found.append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    return found


def descendant_named(pid, name, timeout=10):
    """A process called `name` among the descendants of `pid`, waiting for it to come."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        todo = [pid]
        while todo:
            p = todo.pop()
            for child in children(p):
                try:
                    with open(f"/proc/{child}/comm") as f:
                        if f.read().strip() == name[:15]:
                            return child
                except OSError:
                    continue
                todo.append(child)
        time.sleep(0.05)
    return None


def end(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


class Pulse:
    """A private PulseAudio with a null sink, its monitor to record from."""

    def __init__(self, root):
        self.socket = os.path.join(root, "native")
        env = {**os.environ, "XDG_RUNTIME_DIR": root, "HOME": root}
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
             "-L", f"module-null-sink sink_name=bench rate={RATE}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = {"PULSE_SERVER": f"unix:{self.socket}"}
        self.tool_env = {**os.environ, **self.env, "HOME": root, "XDG_RUNTIME_DIR": root}
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.tool_env,
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.1)

    def buffer_latency_ms(self):
        out = subprocess.run(["pactl", "list", "sink-inputs"], env=self.tool_env,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if "Buffer Latency:" in line:
                return int(line.split()[2]) / 1000
        return None

    def stop(self):
        self.process.terminate()
        self.process.wait()


def tmux_run(name, player, song, pulse, seconds, directory):
    """The player in a pane of a tmux server of its own; its figures while playing."""
    socket = f"player-bench-{os.getpid()}-" + "".join(c if c.isalnum() else "-" for c in name)
    stamps = os.path.join(directory, f"{socket}-{song}.stamps")
    stamper = write_stamper(directory)
    environment = " ".join(f"{k}={v}" for k, v in {**pulse.env, **player.env}.items())
    line = (f"cd {directory} && exec env -u DISPLAY -u WAYLAND_DISPLAY {environment} "
            f"TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PC_DISPLAY=colour "
            f"{' '.join(player.command)} {song if player.takes_song else ''}")
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    pane = subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-P", "-F",
                                  "#{pane_pid}", line], env=TMUX_ENV, capture_output=True,
                          text=True).stdout.strip()
    server = subprocess.run(tmux + ["display", "-p", "#{pid}"], env=TMUX_ENV,
                            capture_output=True, text=True).stdout.strip()
    subprocess.run(tmux + ["set-option", "-g", "status", "off"], env=TMUX_ENV)
    subprocess.run(tmux + ["pipe-pane", "-o", f"{sys.executable} {stamper} {stamps}"],
                   env=TMUX_ENV)
    result = {}
    try:
        pid, tmux_pid = int(pane), int(server)
        for key in player.keys:
            time.sleep(1)
            subprocess.run(tmux + ["send-keys", key], env=TMUX_ENV)
        time.sleep(1.5)
        c0 = (cpu_seconds(pid), cpu_seconds(pulse.process.pid), cpu_seconds(tmux_pid))
        s0, t0 = switches(pid), time.monotonic()
        time.sleep(seconds)
        c1 = (cpu_seconds(pid), cpu_seconds(pulse.process.pid), cpu_seconds(tmux_pid))
        s1, t1 = switches(pid), time.monotonic()
        span = t1 - t0
        result["cpu"], result["server"], result["tmux"] = (
            100 * (b - a) / span for a, b in zip(c0, c1))
        result["wakeups"] = (s1 - s0) / span
        frames, total = frames_of(read_stamps(stamps), t0, t1)
        result["bytes"], result["fps"] = total / span, frames / span
        result["frame"] = total / frames if frames else None
        result["latency"] = pulse.buffer_latency_ms()
        result["pss"], result["private"] = memory_kb(pid)
        result["hwm"] = status_kb(pid, "VmHWM")
        end(pid)
    except (ValueError, OSError):
        pass
    subprocess.run(tmux + ["kill-server"], env=TMUX_ENV, capture_output=True)
    return result


class Monitor:
    """Records the null sink's monitor with a small latency; each chunk is stamped with
    the time it came, so that a frame's time is known to within the recording's latency."""

    def __init__(self, pulse):
        self.chunks = []
        self.process = subprocess.Popen(
            ["parec", "-d", "bench.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=5"], env=pulse.tool_env, stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            data = os.read(self.process.stdout.fileno(), 4096)
            if not data:
                return
            self.chunks.append((time.monotonic(), data))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join(timeout=2)

    def frames(self):
        """(time, loud) for each recorded frame. The monitor runs at the sink's steady
        pace while chunks come in bursts: frame k is at start + k / RATE, the start taken
        from the chunk that came soonest after its last frame."""
        out, rest, count, start = [], b"", 0, None
        for at, data in self.chunks:
            data = rest + data
            whole = len(data) - len(data) % 4
            rest = data[whole:]
            samples = array.array("h")
            samples.frombytes(data[:whole])
            for i in range(len(samples) // 2):
                out.append(samples[2 * i] != 0 or samples[2 * i + 1] != 0)
            count += len(samples) // 2
            start = min(start, at - count / RATE) if start is not None else at - count / RATE
        return [(start + k / RATE, loud) for k, loud in enumerate(out)]


def first_after(frames, after, loud, run_ms=30):
    """The time of the first frame after `after` that starts a run of `run_ms` of
    silence (loud False) or that sounds (loud True)."""
    run_frames = RATE * run_ms // 1000
    start, count = None, 0
    for at, sounds in frames:
        if at < after:
            continue
        if loud:
            if sounds:
                return at
            continue
        if not sounds:
            if start is None:
                start = at
            count += 1
            if count >= run_frames:
                return start
        else:
            start, count = None, 0
    return None


def key_latency(command, song, directory, pulse):
    """Space (pause), Space (resume), q (stop): each key to its effect on the monitor."""
    monitor = Monitor(pulse)
    env = {**os.environ, **pulse.env, "TERM": "xterm-256color", "PC_DISPLAY": "colour"}
    env.pop("DISPLAY", None)
    env.pop("SDL_AUDIODRIVER", None)
    time.sleep(0.5)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.execvpe(command[0], command + [song], env)

    def drain(seconds):
        stop = time.monotonic() + seconds
        while time.monotonic() < stop:
            ready, _, _ = select.select([fd], [], [], 0.01)
            if ready:
                try:
                    os.read(fd, 65536)
                except OSError:
                    return

    drain(3.0)
    t_pause = time.monotonic()
    os.write(fd, b" ")
    drain(1.0)
    t_resume = time.monotonic()
    os.write(fd, b" ")
    drain(1.0)
    t_stop = time.monotonic()
    os.write(fd, b"q")
    while True:
        ready, _, _ = select.select([fd], [], [], 0.01)
        if ready:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    if not done:
        os.waitpid(pid, 0)
    t_gone = time.monotonic()
    os.close(fd)
    time.sleep(0.3)
    monitor.stop()
    frames = monitor.frames()

    def since(at, key_time):
        return None if at is None else 1000 * (at - key_time)

    return {"pause": since(first_after(frames, t_pause, False), t_pause),
            "resume": since(first_after(frames, t_resume, True), t_resume),
            "stop": since(first_after(frames, t_stop, False), t_stop),
            "gone": 1000 * (t_gone - t_stop)}


def window_run(build, name, command, song, env, seconds, directory, keys=()):
    """The song menu in a window under Xvfb; PULS runs the player on the song."""
    songs = os.path.join(directory, f"window-{name.replace(' ', '')}-{song}")
    bin_dir = os.path.join(directory, f"bin-{name.replace(' ', '')}-{song}")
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
            "PATH": f"{bin_dir}:{os.environ['PATH']}"}
    xenv.pop("SDL_AUDIODRIVER", None)
    menu = subprocess.Popen([os.path.join(build, "songpick")], cwd=songs, env=xenv,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {}
    player = None
    try:
        time.sleep(2)
        wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=xenv,
                             capture_output=True, text=True).stdout.split()
        if wid:
            for key in ("Return", "space", *keys):
                subprocess.run(["xdotool", "windowfocus", "--sync", wid[0], "key", key], env=xenv)
                time.sleep(0.7)
            player = descendant_named(menu.pid, os.path.basename(command[0]))
            if player:
                time.sleep(1)
                c0, m0, t0 = cpu_seconds(player), cpu_seconds(menu.pid), time.monotonic()
                time.sleep(seconds)
                span = time.monotonic() - t0
                result["cpu"] = 100 * (cpu_seconds(player) - c0) / span
                result["window"] = 100 * (cpu_seconds(menu.pid) - m0) / span
    finally:
        if player:
            end(player)
        menu.kill()
        menu.wait()
        display.kill()
        display.wait()
    return result


def frame_rate(build, directory, song, seconds=5.0):
    """Frames a second our player presents on a terminal (pseudo-terminal, null output):
    bursts of output more than 8 ms apart count as frames."""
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


class Player:
    """How a player is run: its command (the song's name follows it unless it picks the
    song itself), the folder it runs in, the keys typed once it has started, a second
    apart, and what its environment adds."""

    def __init__(self, command, folder="", keys=(), env=None, takes_song=True):
        self.command, self.folder, self.keys = command, folder, keys
        self.env, self.takes_song = env or {}, takes_song


def players(build, before, directory):
    """name -> Player: ours with the channel view (variant 1 installed), with the pattern
    view (t) and with every display (no variant installed), before and after; the peers.
    ocp-curses (Open Cubic Player in the terminal) runs with a home of its own in a folder
    holding only the song, which its file browser lists: Down and Enter start it."""
    table = {}
    for label, where in (("before", before), ("", build)):
        if not where:
            continue
        puls = [os.path.join(where, "puls")]
        suffix = f" ({label})" if label else ""
        table["puls" + suffix] = Player(puls, "channel-view")
        table["puls+pattern" + suffix] = Player(puls, "channel-view", ("t",))
        table["puls+displays" + suffix] = Player(puls)
    for peer in ("xmp", "openmpt123"):
        if shutil.which(peer):
            table[peer] = Player([peer])
    if shutil.which("ocp-curses"):
        home = os.path.join(directory, "ocp-home")
        os.makedirs(home, exist_ok=True)
        table["ocp-curses"] = Player(["ocp-curses", "-spdevpSDL2"], "ocp-{song}",
                                     ("Down", "Enter"),
                                     {"HOME": home, "SDL_AUDIODRIVER": "pulseaudio"}, False)
    return table


def ocp_folders(directory, songs):
    """A folder for each song holding only it, for ocp-curses's file browser."""
    for song in songs:
        folder = os.path.join(directory, f"ocp-{song}")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(directory, song), folder)


def figure(value, unit="", digits=2):
    return "n/a" if value is None else f"{value:.{digits}f}{unit}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--before", help="an older build of ours, measured alongside")
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--rounds", type=int, default=2, help="interleaved rounds")
    parser.add_argument("--frames-only", action="store_true", help="only the frame rate")
    parser.add_argument("--no-window", action="store_true", help="skip the window rows")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    before = os.path.abspath(args.before) if args.before else None
    directory = tempfile.mkdtemp(prefix="player-bench-")
    songs = {"4 ch": "four_long.mod", "32 ch": "thirty2.mod"}
    subprocess.run([sys.executable, GENERATOR, directory], check=True, capture_output=True)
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
                print(f"Frames a second on the terminal, {label}: "
                      f"{frame_rate(build, view, song):.1f} with the channel view, "
                      f"{frame_rate(build, directory, song):.1f} with every display")
            return
        table = players(build, before, directory)
        ocp_folders(directory, songs.values())
        print(f"In a terminal (tmux), {args.seconds:.0f} s a round, {args.rounds} interleaved "
              "rounds; CPU in % of one core, sound to a PulseAudio null sink")
        print(f"  {'player':24} {'song':5} {'player':>7} {'server':>7} {'tmux':>6} {'sum':>6} "
              f"{'buffer':>7} {'wakeups/s':>9} {'Pss MB':>7} {'own MB':>6} {'VmHWM MB':>8} {'KB/s out':>8} "
              f"{'fps':>5} {'B/frame':>7}")
        for _ in range(args.rounds):
            for label, song in songs.items():
                for name, player in table.items():
                    r = tmux_run(name, player, song, pulse, args.seconds,
                                 os.path.join(directory, player.folder.format(song=song)))
                    if "cpu" not in r:
                        print(f"  {name:24} {label:5} n/a")
                        continue
                    total = r["cpu"] + r["server"] + r["tmux"]
                    print(f"  {name:24} {label:5} {r['cpu']:6.2f}% {r['server']:6.2f}% "
                          f"{r['tmux']:5.2f}% {total:5.2f}% {figure(r['latency'], ' ms', 0):>7} "
                          f"{r['wakeups']:9.1f} {r['pss'] / 1024:7.1f} {r['private'] / 1024:6.1f} "
                          f"{r['hwm'] / 1024:8.1f} "
                          f"{r['bytes'] / 1024:8.1f} {r['fps']:5.1f} "
                          f"{figure(r['frame'], '', 0):>7}")
        print("Key to sound on the null sink's monitor (ms; the monitor records with ~5 ms of "
              "its own latency):")
        print(f"  {'player':24} {'pause':>6} {'resume':>7} {'stop':>6} {'gone':>6}")
        for _ in range(args.rounds):
            for name, player in table.items():
                if "+" in name or not player.takes_song:
                    continue
                r = key_latency(player.command, "four_long.mod",
                                os.path.join(directory, player.folder), pulse)
                print(f"  {name:24} {figure(r['pause'], '', 0):>6} {figure(r['resume'], '', 0):>7} "
                      f"{figure(r['stop'], '', 0):>6} {figure(r['gone'], '', 0):>6}")
        if shutil.which("Xvfb") and not args.no_window:
            print("In the window (the song menu under Xvfb showing the player):")
            for label, song in songs.items():
                for name, player in table.items():
                    if not name.startswith("puls"):
                        continue
                    where = before if "(before)" in name else build
                    r = window_run(where, name, player.command, song, pulse.env, args.seconds,
                                   os.path.join(directory, player.folder), player.keys)
                    print(f"  {name:24} {label:5} player {figure(r.get('cpu'), ' %')}, "
                          f"window {figure(r.get('window'), ' %')}")
        for label, song in songs.items():
            print(f"Frames a second on the terminal, {label}: "
                  f"{frame_rate(build, view, song):.1f} with the channel view, "
                  f"{frame_rate(build, directory, song):.1f} with every display")
    finally:
        pulse.stop()
        shutil.rmtree(directory)


if __name__ == "__main__":
    main()
