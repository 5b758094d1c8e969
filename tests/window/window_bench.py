#!/usr/bin/env python3
"""Figures for the window host next to the terminal host, in one run (a benchmark, not a
test). Runs under its own Xvfb; prints a table:

- key to screen: in the window from the key event (XTEST) to the window's damage (the
  program's new picture reaching the X server), in the terminal from the key written to
  the pty to the first byte of output; median and 90th percentile over many keys
- idle CPU: processor time while the song menu waits for a key, and while the installer
  waits at its blinking cursor
- peak memory (VmHWM) of each program
The same programs' terminal editions also run in xterm, keys sent to xterm's window and
timed to its damage: the window's key to screen is meant to be within 1.5x of that.
The window opens at 640x480 on the 1280x1024 screen; the song menu runs once more in a
1280x960 window.
- key to screen for a key meant for our player attached to the menu's window (volume
  down and up, all displays shown meanwhile): from the key event to the damage of the
  volume figure, against the player of the terminal edition started from the menu in
  xterm, timed the same way; meant to be within 1.5x of xterm's.

    python3 tests/window/window_bench.py <build directory> [--keys N] [--idle-seconds S]
        [--attached-only]"""
import argparse, ctypes, fcntl, os, pty, select, statistics, struct, subprocess, sys
import tempfile, termios, time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, '..', '..', 'tools', 'make_demo_songs.py')

parser = argparse.ArgumentParser()
parser.add_argument('build', nargs='?', default='build')
parser.add_argument('--keys', type=int, default=100)
parser.add_argument('--idle-seconds', type=float, default=10)
parser.add_argument('--attached-only', action='store_true',
                    help='only the keys for the attached player and for xterm\'s')
args = parser.parse_args()
build = os.path.abspath(args.build)


def cpu_seconds(pid):
    """Processor time so far, from the scheduler's nanosecond count."""
    with open('/proc/%d/schedstat' % pid) as f:
        return int(f.read().split()[0]) / 1e9


def peak_mb(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmHWM:'):
                return int(line.split()[1]) / 1024
    return float('nan')


def idle_percent(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / seconds * 100


def percentile(values, share):
    if not values:
        return float('nan')
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


# --- X: the display, XTEST keys and XDamage ------------------------------------------
class X:
    def __init__(self, display):
        self.x11 = ctypes.CDLL('libX11.so.6')
        self.xtst = ctypes.CDLL('libXtst.so.6')
        self.damage = ctypes.CDLL('libXdamage.so.1')
        x11, xtst, dmg = self.x11, self.xtst, self.damage
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        dmg.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int)]
        dmg.XDamageCreate.restype = ctypes.c_ulong
        dmg.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        dmg.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong]
        dmg.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.dpy = x11.XOpenDisplay(display.encode())
        base, error = ctypes.c_int(), ctypes.c_int()
        if not dmg.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            sys.exit('no XDamage on the display')
        self.damage_notify = base.value  # XDamageNotify is event 0 of the extension
        self.fd = x11.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)  # sizeof(XEvent)

    def keycode(self, keysym):
        return self.x11.XKeysymToKeycode(self.dpy, keysym)

    def watch(self, *windows, rectangles=False):
        # Report level "non-empty": one event each time the damage becomes non-empty;
        # with `rectangles` one for each damaged rectangle.
        return [self.damage.XDamageCreate(self.dpy, w, 0 if rectangles else 3) for w in windows]

    def unwatch(self, handles):
        for handle in handles:
            self.damage.XDamageDestroy(self.dpy, handle)
        self.x11.XSync(self.dpy, 0)

    def clear(self, handles):
        """Forgets damage so far, so that the next change reports again."""
        for handle in handles:
            self.damage.XDamageSubtract(self.dpy, handle, 0, 0)
        self.x11.XSync(self.dpy, 0)
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, self.event)

    def wait_damage(self, timeout, region=None):
        """True when damage was reported within `timeout` seconds (with `region`, an
        (x0, y0, x1, y1) of the drawable, damage that meets it)."""
        end = time.perf_counter() + timeout
        while True:
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, self.event)
                if ctypes.c_int.from_buffer(self.event).value != self.damage_notify:
                    continue
                if region is None:
                    return True
                # XDamageNotifyEvent's area: four shorts after the timestamp.
                x, y, w, h = struct.unpack_from('hhHH', self.event, 64)
                if x < region[2] and x + w > region[0] and y < region[3] and y + h > region[1]:
                    return True
            left = end - time.perf_counter()
            if left <= 0:
                return False
            select.select([self.fd], [], [], left)

    def key(self, code):
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)


def find_window(env, name):
    return find_windows(env, '--name', name)[0]


def find_windows(env, how, what):
    out = subprocess.check_output(['xdotool', 'search', '--sync', '--onlyvisible', how, what],
                                  env=env, timeout=30)
    return [int(w) for w in out.split()]


def time_keys(x, windows, keys, row, region=None):
    """Median and 90th percentile from an XTEST key to the damage of `windows` (that
    meets `region`, when given)."""
    handles = x.watch(*windows, rectangles=region is not None)
    latencies, missed = [], 0
    for i in range(args.keys):
        x.clear(handles)
        start = time.perf_counter()
        x.key(keys[i % len(keys)])
        if x.wait_damage(1.0, region):
            latencies.append((time.perf_counter() - start) * 1000)
        else:
            missed += 1
        time.sleep(0.05)  # back to waiting
    x.unwatch(handles)
    row['median'] = statistics.median(latencies) if latencies else float('nan')
    row['p90'] = percentile(latencies, 0.9)
    row['missed'] = missed


def window_run(x, env, label, argv, cwd, keys, title, idle_label=None, size=None):
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    row = {'name': label + ', window'}
    try:
        wid = find_window(env, title)
        if size:
            subprocess.run(['xdotool', 'windowsize', '--sync', str(wid), str(size[0]),
                            str(size[1])], env=env, check=True)
            row['name'] = '%s, %dx%d' % (label, size[0], size[1])
        subprocess.run(['xdotool', 'windowfocus', '--sync', str(wid)], env=env, check=True)
        time.sleep(1.5)  # start-up drawing over
        if idle_label:
            row[idle_label] = idle_percent(proc.pid, args.idle_seconds)
        if keys:
            time_keys(x, [wid], keys, row)
        row['peak'] = peak_mb(proc.pid)
    finally:
        proc.kill()
        proc.wait()
    return row


# --- xterm: the terminal edition in a terminal window, keys through X ----------------
def xterm_run(x, env, label, argv, cwd, keys):
    proc = subprocess.Popen(['xterm', '-geometry', '80x25', '-e'] + argv, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    row = {'name': label + ', xterm'}
    try:
        windows = find_windows(env, '--class', 'xterm')
        subprocess.run(['xdotool', 'windowfocus', '--sync', str(windows[0])], env=env,
                       check=True)
        time.sleep(1.5)  # start-up drawing over
        time_keys(x, windows, keys, row)
    finally:
        proc.kill()
        proc.wait()
    return row


# --- Our player started from the menu: attached to the window, and in xterm ---------
# The volume figure: text row 5, columns 9 to 12, in both editions.
VOLUME_ROW, VOLUME_COLUMNS = 5, (9, 13)


def start_player(env, wid):
    """ENTER on the highlighted song, a key to close its info window: the player plays."""
    for key in ('Return', 'space'):
        subprocess.run(['xdotool', 'windowfocus', '--sync', str(wid), 'key', key], env=env,
                       check=True)
        time.sleep(1.0)
    time.sleep(2.0)  # the player has started and shows all its displays


def geometry(env, wid):
    out = subprocess.check_output(['xdotool', 'getwindowgeometry', '--shell', str(wid)],
                                  env=env).decode()
    values = dict(line.split('=', 1) for line in out.split())
    return int(values['WIDTH']), int(values['HEIGHT'])


def attached_run(x, env, argv, cwd, keys):
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    row = {'name': 'attached player, window'}
    try:
        wid = find_window(env, '^songpick')
        start_player(env, wid)
        # The window's 640x350 screen at 4:3, letterboxed: the figure's cells in it.
        width, height = geometry(env, wid)
        scale = min(width / 640, height / 480)
        left, top = (width - 640 * scale) / 2, (height - 480 * scale) / 2
        cell_w, cell_h = 8 * scale, 14 * 480 / 350 * scale
        region = (int(left + VOLUME_COLUMNS[0] * cell_w), int(top + VOLUME_ROW * cell_h) + 2,
                  int(left + VOLUME_COLUMNS[1] * cell_w), int(top + (VOLUME_ROW + 1) * cell_h) - 2)
        time_keys(x, [wid], keys, row, region)
    finally:
        subprocess.run(['pkill', '-KILL', '-P', str(proc.pid)], stderr=subprocess.DEVNULL)
        proc.kill()
        proc.wait()
    return row


def xterm_player_run(x, env, argv, cwd, keys):
    proc = subprocess.Popen(['xterm', '-geometry', '80x25', '-e'] + argv, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    row = {'name': 'player, xterm'}
    try:
        windows = find_windows(env, '--class', 'xterm')
        start_player(env, windows[0])
        # The text area's window: the largest; its cells inside xterm's 2-pixel border.
        sizes = {w: geometry(env, w) for w in windows}
        vt = max(windows, key=lambda w: sizes[w][0] * sizes[w][1])
        width, height = sizes[vt]
        cell_w, cell_h = (width - 4) / 80, (height - 4) / 25
        region = (int(2 + VOLUME_COLUMNS[0] * cell_w), int(2 + VOLUME_ROW * cell_h) + 1,
                  int(2 + VOLUME_COLUMNS[1] * cell_w), int(2 + (VOLUME_ROW + 1) * cell_h) - 1)
        time_keys(x, [vt], keys, row, region)
    finally:
        proc.kill()
        proc.wait()
    return row


# --- Terminal: the same programs in a pty ----------------------------------------------
def terminal_run(env, label, argv, cwd, keys, idle_label=None):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))

    def drain(quiet, limit=5.0):
        end = time.time() + limit
        while time.time() < end:
            if not select.select([fd], [], [], quiet)[0]:
                return
            try:
                os.read(fd, 65536)
            except OSError:
                return

    row = {'name': label + ', terminal'}
    try:
        drain(1.0)
        if idle_label:
            before = cpu_seconds(pid)
            end = time.time() + args.idle_seconds
            while time.time() < end:
                if select.select([fd], [], [], end - time.time())[0]:
                    os.read(fd, 65536)
            row[idle_label] = (cpu_seconds(pid) - before) / args.idle_seconds * 100
        if keys:
            latencies = []
            for i in range(args.keys):
                start = time.perf_counter()
                os.write(fd, keys[i % len(keys)])
                if select.select([fd], [], [], 1.0)[0]:
                    latencies.append((time.perf_counter() - start) * 1000)
                drain(0.05)
            row['median'] = statistics.median(latencies) if latencies else float('nan')
            row['p90'] = percentile(latencies, 0.9)
            row['missed'] = args.keys - len(latencies)
        row['peak'] = peak_mb(pid)
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(fd)
    return row


def main():
    work = tempfile.mkdtemp(prefix='window-bench-')
    songs = os.path.join(work, 'songs')
    subprocess.run([sys.executable, GENERATOR, songs, '--count', '12'], check=True,
                   stdout=subprocess.DEVNULL)
    install = os.path.join(work, 'install')
    os.makedirs(install)

    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1280x1024x24',
                             '-nolisten', 'tcp', '-noreset'], pass_fds=[wfd], stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = ':' + os.read(rfd, 16).decode().strip()
    base = {k: v for k, v in os.environ.items()
            if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SDL_VIDEODRIVER', 'COLORTERM',
                         'NO_COLOR')}
    base.update(LANG='C.UTF-8', SDL_AUDIODRIVER='dummy')
    window_env = dict(base, DISPLAY=display, PC_DISPLAY='window')
    terminal_env = dict(base, TERM='xterm-256color', PC_DISPLAY='colour')
    rows = []
    try:
        x = X(display)
        down, up = x.keycode(0xff54), x.keycode(0xff52)
        # Down through the list and back up: every key moves the highlight.
        moves = [down] * 11 + [up] * 11
        term_moves = [b'\x1bOB'] * 11 + [b'\x1bOA'] * 11
        menu = os.path.join(build, 'songpick')
        lst = os.path.join(build, 'highlight_list')
        inst = os.path.join(build, 'pulsinst')
        xterm_env = dict(terminal_env, DISPLAY=display)
        xterm_env.pop('TERM')  # xterm says what it is
        # Volume down and up again: every key changes the figure.
        volume = [x.keycode(0x2d), x.keycode(0x3d)]
        player_dir = os.path.join(work, 'player')
        subprocess.run([sys.executable, GENERATOR, player_dir, '--count', '1'], check=True,
                       stdout=subprocess.DEVNULL)
        # The player found first in PATH is ours, from the build.
        bin_dir = os.path.join(work, 'bin')
        os.makedirs(bin_dir)
        os.symlink(os.path.join(build, 'puls'), os.path.join(bin_dir, 'puls'))
        path = bin_dir + ':' + base.get('PATH', '')
        rows.append(attached_run(x, dict(window_env, PATH=path), [menu], player_dir, volume))
        rows.append(xterm_player_run(x, dict(xterm_env, PATH=path), [menu], player_dir, volume))
        if args.attached_only:
            return report(rows)
        rows.append(window_run(x, window_env, 'song menu', [menu], songs, moves, '^songpick',
                               'idle'))
        rows.append(window_run(x, window_env, 'song menu', [menu], songs, moves, '^songpick',
                               size=(1280, 960)))
        rows.append(terminal_run(terminal_env, 'song menu', [menu], songs, term_moves, 'idle'))
        rows.append(xterm_run(x, xterm_env, 'song menu', [menu], songs, moves))
        rows.append(window_run(x, window_env, 'text list', [lst], work, moves,
                               '^highlight_list'))
        rows.append(terminal_run(terminal_env, 'text list', [lst], work, term_moves))
        rows.append(xterm_run(x, xterm_env, 'text list', [lst], work, moves))
        rows.append(window_run(x, window_env, 'installer', [inst], install, None, '^pulsinst',
                               'blink'))
        rows.append(terminal_run(terminal_env, 'installer', [inst], install, None, 'blink'))
    finally:
        xvfb.kill()
        xvfb.wait()
    report(rows)


def report(rows):
    print('%-22s %8s %8s %7s %10s %12s %8s' % ('program', 'key ms', 'p90 ms', 'missed',
                                             'idle CPU %', 'blink CPU %', 'peak MB'))
    for r in rows:
        def f(key, form):
            return form % r[key] if key in r else '-'
        print('%-22s %8s %8s %7s %10s %12s %8s' % (
            r['name'], f('median', '%.2f'), f('p90', '%.2f'), f('missed', '%d'),
            f('idle', '%.3f'), f('blink', '%.3f'), f('peak', '%.1f')))
    print('(key: window and xterm from XTEST key to XDamage, terminal from pty write to '
          'first byte)')
    by_name = {r['name']: r for r in rows}
    for label in ('song menu', 'text list'):
        window, xterm = by_name.get(label + ', window'), by_name.get(label + ', xterm')
        if window and xterm and 'median' in window and 'median' in xterm:
            print('%s: key to screen in the window %.2fx xterm with the terminal edition '
                  '(goal: 1.5x at most)' % (label, window['median'] / xterm['median']))
    window, xterm = by_name.get('attached player, window'), by_name.get('player, xterm')
    if window and xterm and 'median' in window and 'median' in xterm:
        print('attached player: key to its screen in the window %.2fx xterm with the terminal '
              'edition (goal: 1.5x at most)' % (window['median'] / xterm['median']))


main()
