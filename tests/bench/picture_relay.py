#!/usr/bin/env python3
"""Runs inside a terminal (xterm) for picture_bench.py: starts a program on a pty of its
own with the terminal's size, passes bytes both ways, and times what the terminal does
with the program's output. After each piece of output it asks the terminal for its
device attributes; the answer (kept from the program) comes once the terminal has
drawn everything before it, so its time is when the output is on the screen.

    picture_relay.py REPORT SCRIPT -- PROGRAM ARGS...

SCRIPT: "keys N GAP" types Down and Up (eight of each in turn) N times, GAP seconds
apart, once the first frame is still, and times each key to its last output on the
screen, split into the program's part (the key to its first output) and the terminal's
(its last output to the screen); "run SECONDS" watches that long after two seconds
of warming up; "play SECONDS" the same once ENTER twice has played the menu's song (the
processor time is then the player's, found below the menu). REPORT gets one JSON object: first_frame (start to the first still
screen, on the screen), keys (each key to its last output on the screen), key_program
and key_terminal (the parts), bytes,
seconds, bursts (pieces of output 5 ms apart or more), first_bytes (the largest burst:
the full picture), full_bytes (the burst after a redraw asked with SIGWINCH), pid and
the program's processor seconds (cpu) and the terminal's (terminal_cpu).
"""
import fcntl, json, os, pty, re, select, struct, sys, termios, time, tty

report, script = sys.argv[1], sys.argv[2]
argv = sys.argv[sys.argv.index("--") + 1:]
size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
saved = termios.tcgetattr(0)
tty.setraw(0)
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, size)
    os.execvp(argv[0], argv)
fcntl.ioctl(fd, termios.TIOCSWINSZ, size)
start = time.monotonic()
ANSWER = re.compile(rb"\x1b\[\?6[0-9;]*c")
owners = []        # whose device attributes question each coming answer is: ours or not
asked = 0          # questions of our own not yet answered
shown_at = None    # when the terminal last answered one of ours
last_output = start
first_output = None  # when the program's first output after a key came
total = 0
bursts = 0
first_bytes = None
pending = b""      # terminal input that may still be (half) an answer of ours
burst_bytes = 0
ended_bursts = []  # the size of each burst, once the next began


def cpu(p):
    try:
        with open(f"/proc/{p}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        return 0.0


def descendant(root, name):
    """The first process below `root` running `name` (the menu's player)."""
    for _ in range(100):
        parents = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                    with open(f"/proc/{entry}/comm") as f:
                        parents[int(entry)] = (int(fields[1]), f.read().strip())
                except OSError:
                    pass
        for p, (parent, comm) in parents.items():
            q = parent
            while q in parents and q != root:
                q = parents[q][0]
            if q == root and comm == name:
                return p
        time.sleep(0.05)
    return root


def pump(timeout):
    """One round of passing bytes; False when the program has ended."""
    global asked, shown_at, last_output, total, bursts, pending, burst_bytes, first_bytes, owners
    global first_output
    ready, _, _ = select.select([0, fd], [], [], timeout)
    if fd in ready:
        try:
            data = os.read(fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        now = time.monotonic()
        if now - last_output > 0.005:
            bursts += 1
            # The largest burst so far: the first full picture.
            first_bytes = max(first_bytes or 0, burst_bytes)
            ended_bursts.append(burst_bytes)
            burst_bytes = 0
        burst_bytes += len(data)
        last_output = now
        if first_output is None:
            first_output = now
        total += len(data)
        owners.extend([False] * data.count(b"\x1b[c"))
        os.write(1, data + b"\x1b[c")
        owners.append(True)
        asked += 1
    if 0 in ready:
        pending += os.read(0, 4096)
        # Answers come in the order of the questions: ours are taken out, the program's
        # go to it with everything else.
        out = b""
        while True:
            m = ANSWER.search(pending)
            if not m or not owners:
                break
            mine = owners.pop(0)
            out += pending[:m.start()] + (b"" if mine else m.group(0))
            pending = pending[m.end():]
            if mine:
                asked -= 1
                shown_at = time.monotonic()
        if not owners or b"\x1b" not in pending:
            out += pending
            pending = b""
        if out:
            os.write(fd, out)
    return True


def still(quiet):
    """Waits until the program has written nothing for `quiet` seconds and the terminal
    has answered for all of it; gives when it last showed."""
    while True:
        if not pump(0.01):
            return None
        if time.monotonic() - last_output >= quiet and asked == 0:
            return shown_at


result = {"pid": pid}
words = script.split()
if words[0] == "keys":
    first = still(0.5)
    result["first_frame"] = (first - start) if first else None
    total = 0
    count, gap = int(words[1]), float(words[2])
    times, program, terminal = [], [], []
    for i in range(count):
        key = b"\x1b[B" if (i // 8) % 2 == 0 else b"\x1b[A"
        sent = time.monotonic()
        first_output = None
        os.write(fd, key)
        shown = still(gap)
        if shown is None:
            break
        if shown > sent and first_output is not None:
            times.append(shown - sent)
            program.append(first_output - sent)
            terminal.append(shown - last_output)
    result["keys"] = times
    result["key_program"] = program
    result["key_terminal"] = terminal
    measure_from = start
else:
    seconds = float(words[1])
    if words[0] == "play":
        # The menu's highlighted song, played: ENTER opens its info, ENTER plays it.
        still(0.5)
        os.write(fd, b"\r")
        still(0.5)
        os.write(fd, b"\r")
    warm = time.monotonic() + 2  # past the start and the first full picture
    while time.monotonic() < warm and pump(0.01):
        pass
    total, bursts, measure_from = 0, 0, time.monotonic()
    player = descendant(pid, "puls") if words[0] == "play" else pid
    result["player"] = player
    cpu_before = cpu(player)
    terminal_before = cpu(os.getppid())
    end = measure_from + seconds
    while time.monotonic() < end and pump(0.01):
        pass
    result["cpu"] = cpu(player) - cpu_before
    result["terminal_cpu"] = cpu(os.getppid()) - terminal_before
    counted = (total, bursts, time.monotonic() - measure_from)
    # A redraw (SIGWINCH) sends the whole picture: the first burst after it.
    seen = len(ended_bursts)
    os.kill(player, 28)
    end = time.monotonic() + 2
    while time.monotonic() < end and len(ended_bursts) < seen + 2 and pump(0.01):
        pass
    result["full_bytes"] = ended_bursts[seen + 1] if len(ended_bursts) > seen + 1 else None
    total, bursts = counted[0], counted[1]
    measure_from = time.monotonic() - counted[2]
result["bytes"] = total
result["bursts"] = bursts
result["seconds"] = time.monotonic() - measure_from if words[0] == "keys" else counted[2]
result["first_bytes"] = first_bytes
try:
    os.kill(pid, 15)
    os.waitpid(pid, 0)
except OSError:
    pass
termios.tcsetattr(0, termios.TCSADRAIN, saved)
with open(report, "w") as f:
    json.dump(result, f)
