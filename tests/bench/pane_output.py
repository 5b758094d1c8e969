"""A tmux pane's output timed as tmux hands it on: a stamper that pipe-pane runs writes
the time and the byte count of every read, and a frame is a burst of output (reads more
than 8 ms apart start a new one)."""
import os

# Reads the pane's output and writes one line a read: the time and the byte count.
STAMPER = """import os, sys, time
out = open(sys.argv[1], "w", buffering=1)
while True:
    data = os.read(0, 1 << 16)
    if not data:
        break
    out.write(f"{time.monotonic():.6f} {len(data)}\\n")
"""


def write_stamper(directory):
    """The stamper's script in `directory`; its path."""
    path = os.path.join(directory, "stamper.py")
    with open(path, "w") as f:
        f.write(STAMPER)
    return path


def frames_of(stamps, start, end, gap=0.008):
    """Frames and bytes between `start` and `end` (monotonic seconds)."""
    frames, total, last = 0, 0, -1.0
    for t, n in stamps:
        if t < start or t > end:
            continue
        if t - last > gap:
            frames += 1
        total += n
        last = t
    return frames, total


def read_stamps(path):
    stamps = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                t, n = line.split()
                stamps.append((float(t), int(n)))
    return stamps
