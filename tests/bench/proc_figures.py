"""Figures of a running process as the kernel keeps them under /proc, for the benchmarks."""
import os


def cpu_seconds(pid):
    """User plus system time so far, in seconds (clock ticks from /proc/PID/stat)."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_kb(pid, field):
    """A kB figure of /proc/PID/status ("VmHWM", "RssAnon"...); 0 where it is missing."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
