#!/usr/bin/env python3
"""Figures for the window host (a benchmark, not a test): idle processor time while the
test card waits for a key, the time from a key event (XTEST) to the program having it,
and peak memory; then idle processor time of the installer waiting for a key in a window
(a text screen with the blinking cursor). Runs under its own Xvfb.
    python3 tests/window/window_bench.py <build directory>"""
import ctypes, os, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build')
work = tempfile.mkdtemp()
rfd, wfd = os.pipe()
xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(wfd), '-screen', '0', '1280x1024x24',
                         '-nolisten', 'tcp'], pass_fds=[wfd], stderr=subprocess.DEVNULL)
os.close(wfd)
display = ':' + os.read(rfd, 16).decode().strip()
env = dict(os.environ, DISPLAY=display)
env.pop('WAYLAND_DISPLAY', None)
env.pop('SDL_VIDEODRIVER', None)

x11 = ctypes.CDLL('libX11.so.6')
xtst = ctypes.CDLL('libXtst.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(display.encode())
keycode = x11.XKeysymToKeycode(dpy, ord('b'))


def cpu_seconds(pid):
    fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def press():
    xtst.XTestFakeKeyEvent(dpy, keycode, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, keycode, 0, 0)
    x11.XFlush(dpy)


def run(mode):
    card = subprocess.Popen([os.path.join(build, 'window_card'), mode,
                             os.path.join(work, mode + '.png')], env=env,
                            stdout=subprocess.PIPE, text=True, bufsize=1)
    assert card.stdout.readline().startswith('ready')
    wid = subprocess.check_output(['xdotool', 'search', '--sync', '--name', '^window card$'],
                                  env=env).split()[0]
    subprocess.run(['xdotool', 'windowfocus', '--sync', wid], env=env, check=True)
    time.sleep(1.0)
    seconds = 10
    before = cpu_seconds(card.pid)
    time.sleep(seconds)
    idle = (cpu_seconds(card.pid) - before) / seconds * 100
    latencies = []
    for _ in range(50):
        t0 = time.perf_counter()
        press()
        card.stdout.readline()
        latencies.append((time.perf_counter() - t0) * 1000)
        time.sleep(0.2)  # back to waiting
    peak = [l for l in open('/proc/%d/status' % card.pid) if l.startswith('VmHWM')][0].split()[1]
    card.kill()
    card.wait()
    print('%-8s idle %.3f %% of a core over %d s; key to program: median %.2f ms, max %.2f ms;'
          ' peak memory %.1f MB' % (mode, idle, seconds, statistics.median(latencies),
                                    max(latencies), int(peak) / 1024))


def installer():
    program = os.path.join(build, 'pulsinst')
    if not os.path.exists(program):
        return
    run_dir = tempfile.mkdtemp()
    child = subprocess.Popen([program], cwd=run_dir, env=dict(env, PC_DISPLAY='window'),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.0)
    seconds = 10
    before = cpu_seconds(child.pid)
    time.sleep(seconds)
    idle = (cpu_seconds(child.pid) - before) / seconds * 100
    child.kill()
    child.wait()
    print('installer idle %.3f %% of a core over %d s (blinking cursor)' % (idle, seconds))


try:
    for mode in ('graphics', 'text'):
        run(mode)
    installer()
finally:
    xvfb.kill()
