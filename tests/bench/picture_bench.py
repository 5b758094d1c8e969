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
# The menu's PULS is the real player.
bin_dir = os.path.join(work, "bin")
os.makedirs(bin_dir)
with open(os.path.join(bin_dir, "PULS"), "w") as f:
    f.write(f'#!/bin/sh\nexec "{os.path.join(build, "puls")}" "$1"\n')
os.chmod(os.path.join(bin_dir, "PULS"), 0o755)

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
                             cwd=songs, env=dict(env, PC_DISPLAY=display,
                                                 PATH=f"{bin_dir}:{env['PATH']}"))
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
    """The menu's song played in the window (the player attached to it): the player's
    processor time and the window's (the menu's process draws the shared screen)."""
    menu = subprocess.Popen([os.path.join(build, "songpick")], cwd=songs,
                            env=dict(env, PC_DISPLAY="window", PATH=f"{bin_dir}:{env['PATH']}"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^songpick$"],
                           env=env, capture_output=True, text=True, timeout=20).stdout.split()
    time.sleep(1)
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=env, capture_output=True)
    subprocess.run(["xdotool", "key", "Return"], env=env)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "Return"], env=env)
    player = None
    for _ in range(100):
        player = player_below(menu.pid)
        if player:
            break
        time.sleep(0.05)
    time.sleep(2)
    before, window_before = cpu(player), cpu(menu.pid)
    time.sleep(seconds)
    used, window_used = cpu(player) - before, cpu(menu.pid) - window_before
    menu.terminate()
    menu.wait()
    return used, window_used


def player_below(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{entry}/comm") as f:
                    if f.read().strip() != "puls":
                        continue
            except OSError:
                continue
            q = parents[int(entry)]
            while q in parents and q != root:
                q = parents[q]
            if q == root:
                return int(entry)
    return None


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
        print(f"    the program (key to its first output)  {ms(run['key_program'])}")
        print(f"    the terminal (last output to screen)   {ms(run['key_terminal'])}")
    ratio = statistics.median(sixel_menu["keys"]) / statistics.median(text_menu["keys"])
    print(f"  sixel / text  {ratio:.2f}x (median)")

    player = relay("vga", f"play {args.seconds}", [songpick])
    window_cpu, window_draw = window_player(args.seconds)
    rate = player["bytes"] / player["seconds"]
    frames = player["bursts"] / player["seconds"]
    per = lambda used: f"{used / args.seconds * 100:5.1f}%"
    print(f"Player, every display, the menu's first song, {args.seconds:.0f} s:")
    print(f"  sixel xterm   {rate / 1e6:6.2f} MB/s to the terminal, {frames:5.1f} frames/s, "
          f"{rate / max(frames, 1) / 1e3:6.1f} kB a frame against {(player['full_bytes'] or 0) / 1e3:6.1f} kB "
          f"for the full picture")
    print(f"                player CPU {player['cpu'] / player['seconds'] * 100:5.1f}%, "
          f"xterm CPU {player['terminal_cpu'] / player['seconds'] * 100:5.1f}%")
    print(f"  window        player CPU {per(window_cpu)}, window (the menu's process) CPU {per(window_draw)}")
finally:
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)
