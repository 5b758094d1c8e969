#!/usr/bin/env python3
"""Figures for our player attached to the song menu's window (a benchmark, not a test):
the processor time of the menu's process (its window host showing the player's screen)
and of the player itself, in the same run, while the player shows all its displays
(no variant installed: the fallback shows them all) at its frame rate. The menu is meant
to stay under 1.5 % of a core and at most half the player's own time. Runs under its
own Xvfb, with SDL's dummy sound driver.
    python3 tests/window/attached_player_bench.py <build directory> [seconds]"""
import os, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build')
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
work = tempfile.mkdtemp()
rfd, wfd = os.pipe()
xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1280x1024x24',
                         '-nolisten', 'tcp', '-noreset'], pass_fds=[wfd], stderr=subprocess.DEVNULL)
os.close(wfd)
display = ':' + os.read(rfd, 16).decode().strip()
env = dict(os.environ, DISPLAY=display, PC_DISPLAY='window', SDL_AUDIODRIVER='dummy')
env.pop('WAYLAND_DISPLAY', None)
env.pop('SDL_VIDEODRIVER', None)
songs = os.path.join(work, 'songs')
bin_dir = os.path.join(work, 'bin')
os.makedirs(songs)
os.makedirs(bin_dir)
subprocess.run([sys.executable, os.path.join(source, 'tools', 'make_demo_songs.py'), songs,
                '--count', '1'], check=True, stdout=subprocess.DEVNULL)
# A link, so the player still runs from the directory of the menu: only our programs
# there may attach to the window.
os.symlink(os.path.join(build, 'puls'), os.path.join(bin_dir, 'puls'))
env['PATH'] = bin_dir + ':' + env.get('PATH', '')


def cpu_seconds(pid):
    """Processor time so far, from the scheduler's nanosecond count."""
    with open('/proc/%d/schedstat' % pid) as f:
        return int(f.read().split()[0]) / 1e9


def player_pid():
    """The process running our player (whatever the command interpreter called it)."""
    real = os.path.realpath(os.path.join(build, 'puls'))
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                if os.readlink('/proc/%s/exe' % entry) == real:
                    return int(entry)
            except OSError:
                pass
    return None


def keys(wid, *names):
    subprocess.run(['xdotool', 'windowfocus', '--sync', wid, 'key', '--delay', '50'] + list(names),
                   env=env, check=True)


menu = subprocess.Popen([os.path.join(build, 'songpick')], cwd=songs, env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    wid = subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                                   '^songpick$'], env=env).split()[0]
    time.sleep(1.5)
    keys(wid, 'Return')
    time.sleep(1.0)
    keys(wid, 'space')
    player = None
    for _ in range(50):
        player = player_pid()
        if player:
            break
        time.sleep(0.1)
    if player is None:
        sys.exit('the player did not start')
    time.sleep(2.0)
    menu_before, player_before, start = cpu_seconds(menu.pid), cpu_seconds(player), time.time()
    if os.environ.get('BENCH_PERF'):
        subprocess.run(['perf', 'record', '-q', '-o', os.environ['BENCH_PERF'], '-p',
                        str(menu.pid), '--', 'sleep', str(seconds)], stderr=subprocess.DEVNULL)
    else:
        time.sleep(seconds)
    elapsed = time.time() - start
    menu_used = 100 * (cpu_seconds(menu.pid) - menu_before) / elapsed
    player_used = 100 * (cpu_seconds(player) - player_before) / elapsed
    print('attached player, all displays: menu %.2f %% of a core, player %.2f %%, over %.0f s'
          % (menu_used, player_used, elapsed))
    if player_used > 0:
        print('menu / player: %.2f (goals: menu under 1.5 %%, at most 0.5 of the player)'
              % (menu_used / player_used))
    shot = os.path.join(work, 'shot.png')
    subprocess.run(['import', '-window', 'root', shot], env=env, stderr=subprocess.DEVNULL)
    if len(sys.argv) > 3:
        shutil.copy(shot, sys.argv[3])
finally:
    menu.terminate()
    menu.wait()
    subprocess.run(['pkill', '-P', str(menu.pid)], stderr=subprocess.DEVNULL)
    xvfb.terminate()
    shutil.rmtree(work, ignore_errors=True)
