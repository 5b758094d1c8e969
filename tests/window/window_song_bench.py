#!/usr/bin/env python3
"""Figures for a song playing inside the window (a benchmark, not a test): processor time
and memory of the song menu itself (its window host, the player not counted) while a
stand-in player runs on the window's terminal: one that shows its progress ten times a
second, as a player does, and one that stays silent; the menu waiting for a key without
a song, for comparison. The progress player also runs straight in xterm, in the same run:
the window host is meant to stay within 3x xterm's processor time for the same output.
Then the graphics screen with its lower 250 pixel rows drawn anew 30 times a second (the
stand-in for a player's scopes) in the window: meant to stay under 5 % of a core. Runs
under its own Xvfb.
    python3 tests/window/window_song_bench.py <build directory> [NAME=value ...]"""
import os, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build')
source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
work = tempfile.mkdtemp()
rfd, wfd = os.pipe()
xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1280x1024x24',
                         '-nolisten', 'tcp', '-noreset'], pass_fds=[wfd], stderr=subprocess.DEVNULL)
os.close(wfd)
display = ':' + os.read(rfd, 16).decode().strip()
env = dict(os.environ, DISPLAY=display, PC_DISPLAY='window', SDL_AUDIODRIVER='dummy')
env.update(dict(a.split('=', 1) for a in sys.argv[2:]))
env.pop('WAYLAND_DISPLAY', None)
env.pop('SDL_VIDEODRIVER', None)

songs = os.path.join(work, 'songs')
bin_dir = os.path.join(work, 'bin')
os.makedirs(songs)
os.makedirs(bin_dir)
subprocess.run([sys.executable, os.path.join(source, 'tools', 'make_demo_songs.py'), songs],
               check=True, stdout=subprocess.DEVNULL)
PLAYERS = {
    # A line every 0.1 s: position and time, overwritten in place.
    'progress': r'''#!/bin/sh
echo "Playing $1"
i=0
while [ $i -lt 100000 ]; do
  printf '\rPos[%02d] Row[%02d]  0:00:%02d.%d' $((i / 640)) $((i / 10 % 64)) $((i / 10 % 60)) $((i % 10))
  sleep 0.1
  i=$((i + 1))
done
''',
    'silent': '#!/bin/sh\necho "Playing $1"\nexec sleep 100000\n',
}
env['PATH'] = bin_dir + ':' + env['PATH']


def cpu_seconds(pid):
    """Processor time so far, from the scheduler's nanosecond count."""
    with open('/proc/%d/schedstat' % pid) as f:
        return int(f.read().split()[0]) / 1e9


def cpu_percent(pid, seconds):
    before = cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start) * 100


def write_player(player):
    path = os.path.join(bin_dir, 'PULS')
    with open(path, 'w') as out:
        out.write(PLAYERS[player])
    os.chmod(path, 0o755)
    return path


def memory(pid):
    status = dict(l.split(':', 1) for l in open('/proc/%d/status' % pid))
    status = {k: v.split()[0] for k, v in status.items() if v.split()}
    return int(status['VmRSS']) / 1024, int(status['VmHWM']) / 1024


def keys(wid, *names):
    subprocess.run(['xdotool', 'windowfocus', '--sync', wid, 'key', '--delay', '50'] + list(names),
                   env=env, check=True)


def run(player, seconds=10):
    if player:
        write_player(player)
    menu = subprocess.Popen([os.path.join(build, 'songpick')], cwd=songs, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                                   '^songpick$'], env=env).split()[0]
    time.sleep(1.5)
    if player:
        keys(wid, 'Return')
        time.sleep(1.0)
        keys(wid, 'space')
    time.sleep(1.5)
    used = cpu_percent(menu.pid, seconds)
    rss, peak = memory(menu.pid)
    menu.terminate()
    menu.wait()
    subprocess.run(['pkill', '-P', str(menu.pid)], stderr=subprocess.DEVNULL)
    label = 'song, %s player' % player if player else 'menu, no song'
    print('%-24s window host %.3f %% of a core over %d s; memory %.1f MB, peak %.1f MB'
          % (label, used, seconds, rss, peak))
    return used


def run_xterm(player, seconds=10):
    """The player straight in xterm: xterm's own processor time for its output."""
    path = write_player(player)
    term = subprocess.Popen(['xterm', '-geometry', '80x25', '-e', path, 'song.mod'], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', '--class',
                             'xterm'], env=env)
    time.sleep(1.5)
    used = cpu_percent(term.pid, seconds)
    term.kill()
    term.wait()
    print('%-24s xterm %.3f %% of a core over %d s' % ('%s player, xterm' % player, used,
                                                       seconds))
    return used


def run_frames(seconds=10):
    program = os.path.join(build, 'graphics_frames')
    if not os.path.exists(program):
        print('graphics at 30 frames    (no graphics_frames in this build)')
        return
    frames = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                             '^graphics_frames$'], env=env)
    time.sleep(1.5)
    used = cpu_percent(frames.pid, seconds)
    frames.kill()
    frames.wait()
    print('%-24s %.2f %% of a core over %d s, drawing and window host (goal: under 5 %%)'
          % ('graphics at 30 frames', used, seconds))


try:
    run(None)
    run('silent')
    window = run('progress')
    xterm = run_xterm('progress')
    if xterm > 0:
        print('progress line: the window host %.1fx xterm (goal: 3x at most)' % (window / xterm))
    run_frames()
finally:
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)
