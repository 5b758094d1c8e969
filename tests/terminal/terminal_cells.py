#!/usr/bin/env python3
"""Run inside a terminal: writes "COLUMNS ROWS CELL_W CELL_H" to the file named, as the
terminal host reads them (a cell size the terminal tells, else the pixels of its window
size divided by its cells)."""
import fcntl, os, re, select, struct, sys, termios, time, tty

fd = sys.stdin.fileno()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
rows, cols, xpixel, ypixel = struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))
os.write(1, b"\x1b[16t\x1b[c")
got = b""
end = time.time() + 2
while time.time() < end and not re.search(rb"\x1b\[\?[0-9;]*c", got):
    if select.select([fd], [], [], 0.1)[0]:
        got += os.read(fd, 1024)
termios.tcsetattr(fd, termios.TCSADRAIN, saved)
cell = re.search(rb"\x1b\[6;(\d+);(\d+)t", got)
if cell:
    height, width = int(cell.group(1)), int(cell.group(2))
else:
    width, height = xpixel // cols, ypixel // rows
with open(sys.argv[1], "w") as out:
    out.write(f"{cols} {rows} {width} {height}\n")
