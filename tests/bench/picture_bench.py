#!/usr/bin/env python3
"""Figures for pictures in a terminal (a benchmark, not a test), all in one run under a
private Xvfb, in xterm started as a VT340 (sixel) with its 10x20 font at 80x25:

- the song menu's first full frame on the screen: the sixel picture, the colour text
  class in the same xterm, and the window host (from start until its window shows the
  menu, screenshots 20 ms apart)
- key to screen for a highlight move (Down/Up): the sixel picture and the colour text
  class in the same xterm, median and 90th percentile
- the player with every display (30 frames a second) on the same song for a while:
  bytes a second to the terminal, frames, bytes a frame against the first (full)
  picture, and the player's processor time, next to the window host's

Each program runs under picture_relay.py inside the xterm, which times the xterm's
answer to a device attributes question sent after each piece of output.

    python3 tests/bench/picture_bench.py BUILD_DIR [--keys N] [--seconds S]"""
import argparse, json, os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "..", "tools", "make_demo_songs.py")
RELAY = os.path.join(HERE, "picture_relay.py")

parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default="build")
parser.add_argument("--keys", type=int, default=40)
parser.add_argument("--seconds", type=float, default=10)
args = parser.parse_args()
build = os.path.abspath(args.build)
work = tempfile.mkdtemp(prefix="picture-bench-")
songs = os.path.join(work, "songs")
os.makedirs(songs)
subprocess.run([sys.executable, GENERATOR, songs, "--count", "12"], check=True,
               stdout=subprocess.DEVNULL)
song = sorted(n for n in os.listdir(songs) if n.endswith(".MOD"))[2][:-4]

xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp", "-noreset"], stdout=subprocess.PIPE,
                        stderr=subprocess.DEVNULL)
env = dict(os.environ, DISPLAY=":" + xvfb.stdout.readline().decode().strip())
for k in ("WAYLAND_DISPLAY", "COLORTERM", "NO_COLOR", "PC_DISPLAY", "TMUX"):
    env.pop(k, None)


def relay(display, script, argv):
    report = os.path.join(work, "report.json")
    if os.path.exists(report):
        os.remove(report)
    xterm = subprocess.Popen(["xterm", "-ti", "vt340", "-fn", "10x20", "-geometry", "80x25+0+0",
                              "-e", sys.executable, RELAY, report, script, "--", *argv],
                             cwd=songs, env=dict(env, PC_DISPLAY=display))
    xterm.wait(timeout=300)
    with open(report) as f:
        return json.load(f)


def cpu(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def window_first_frame():
    """Start to the window showing the menu: its screenshot with the menu's blue."""
    start = time.monotonic()
    program = subprocess.Popen([os.path.join(build, "songpick")], cwd=songs,
                               env=dict(env, PC_DISPLAY="window"))
    shown = None
    last, seen_at = None, start
    shot = os.path.join(work, "window.png")
    while time.monotonic() < start + 20 and shown is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^songpick$"],
                               env=env, capture_output=True, text=True).stdout.split()
        if found and subprocess.run(["import", "-window", found[0], shot], env=env,
                                    capture_output=True).returncode == 0:
            histogram = subprocess.run(["convert", shot, "-format", "%c", "histogram:info:-"],
                                       capture_output=True, text=True).stdout
            # The menu is shown once it stops changing (the opening animation is over).
            if "(0,0,170)" in histogram and histogram == last:
                shown = seen_at - start
            elif histogram != last:
                last, seen_at = histogram, time.monotonic()
        time.sleep(0.02)
    program.terminate()
    program.wait()
    return shown


def window_player(seconds):
    program = subprocess.Popen([os.path.join(build, "puls"), song], cwd=songs,
                               env=dict(env, PC_DISPLAY="window"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    before = cpu(program.pid)
    time.sleep(seconds)
    used = cpu(program.pid) - before
    program.terminate()
    program.wait()
    return used


def ms(values):
    values = sorted(values)
    return (f"{statistics.median(values) * 1000:6.1f} ms median, "
            f"{values[int(len(values) * 0.9)] * 1000:6.1f} ms 90th ({len(values)} keys)")


try:
    songpick = os.path.join(build, "songpick")
    sixel_menu = relay("vga", f"keys {args.keys} 0.3", [songpick])
    text_menu = relay("colour", f"keys {args.keys} 0.3", [songpick])
    window_menu = window_first_frame()
    print("Song menu, first full frame on the screen:")
    print(f"  sixel xterm   {sixel_menu['first_frame'] * 1000:7.1f} ms")
    print(f"  colour text   {text_menu['first_frame'] * 1000:7.1f} ms")
    print(f"  window        {window_menu * 1000:7.1f} ms (the first of two equal screenshots)" if window_menu
          else "  window        not shown")
    print("Key to screen, highlight move:")
    for label, run in (("sixel xterm", sixel_menu), ("colour text", text_menu)):
        print(f"  {label}   {ms(run['keys'])}, {run['bytes'] / max(len(run['keys']), 1):7.0f} bytes a key")
    ratio = statistics.median(sixel_menu["keys"]) / statistics.median(text_menu["keys"])
    print(f"  sixel / text  {ratio:.2f}x (median)")

    player = relay("vga", f"run {args.seconds}", [os.path.join(build, "puls"), song])
    window_cpu = window_player(args.seconds)
    rate = player["bytes"] / player["seconds"]
    frames = player["bursts"] / player["seconds"]
    print(f"Player, every display, {song}, {args.seconds:.0f} s:")
    print(f"  sixel xterm   {rate / 1e6:6.2f} MB/s to the terminal, {frames:5.1f} frames/s, "
          f"{rate / max(frames, 1) / 1e3:6.1f} kB a frame against {(player['full_bytes'] or 0) / 1e3:6.1f} kB "
          f"for the full picture; CPU {player['cpu'] / player['seconds'] * 100:5.1f}%")
    print(f"  window        CPU {window_cpu / args.seconds * 100:5.1f}%")
finally:
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)
