#!/usr/bin/env python3
"""Figures for a song playing inside the window (a benchmark, not a test): processor time
and memory of the song menu itself (its window host, the player not counted) while a
stand-in player runs on the window's terminal: one that shows its progress ten times a
second, as a player does, and one that stays silent; the menu waiting for a key without
a song, for comparison. Runs under its own Xvfb.
    python3 tests/window/window_song_bench.py <build directory>"""
import os, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build')
source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
work = tempfile.mkdtemp()
rfd, wfd = os.pipe()
xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1280x1024x24',
                         '-nolisten', 'tcp'], pass_fds=[wfd], stderr=subprocess.DEVNULL)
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
    fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def memory(pid):
    status = dict(l.split(':', 1) for l in open('/proc/%d/status' % pid))
    status = {k: v.split()[0] for k, v in status.items() if v.split()}
    return int(status['VmRSS']) / 1024, int(status['VmHWM']) / 1024


def keys(wid, *names):
    subprocess.run(['xdotool', 'windowfocus', '--sync', wid, 'key', '--delay', '50'] + list(names),
                   env=env, check=True)


def run(player, seconds=10):
    if player:
        with open(os.path.join(bin_dir, 'PULS'), 'w') as out:
            out.write(PLAYERS[player])
        os.chmod(os.path.join(bin_dir, 'PULS'), 0o755)
    menu = subprocess.Popen([os.path.join(build, 'songpick')], cwd=songs, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                                   '^SONGPICK$'], env=env).split()[0]
    time.sleep(1.5)
    if player:
        keys(wid, 'Return')
        time.sleep(1.0)
        keys(wid, 'space')
    time.sleep(1.5)
    before = cpu_seconds(menu.pid)
    start = time.monotonic()
    time.sleep(seconds)
    used = (cpu_seconds(menu.pid) - before) / (time.monotonic() - start) * 100
    rss, peak = memory(menu.pid)
    menu.terminate()
    menu.wait()
    subprocess.run(['pkill', '-P', str(menu.pid)], stderr=subprocess.DEVNULL)
    label = 'song, %s player' % player if player else 'menu, no song'
    print('%-24s window host %.2f %% of a core over %d s; memory %.1f MB, peak %.1f MB'
          % (label, used, seconds, rss, peak))


try:
    run(None)
    run('silent')
    run('progress')
finally:
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)
