"""Figures of a running process as the kernel keeps them under /proc, for the benchmarks."""
import os


def cpu_seconds(pid):
    """The time its threads have run so far, in seconds: the scheduler's nanoseconds of
    each thread now alive (/proc/PID/task/*/schedstat), plus the threads that have ended
    as /proc/PID/stat counts them in clock ticks; the clock ticks alone where there is no
    schedstat."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    running = 0.0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return ticks
    tick_running = 0.0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                running += int(f.read().split()[0]) / 1e9
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                t = f.read().rsplit(")", 1)[1].split()
            tick_running += (int(t[11]) + int(t[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return ticks
    # Ended threads: what the process's ticks hold beyond its live threads' ticks.
    return running + max(0.0, ticks - tick_running)


def status_kb(pid, field):
    """A kB figure of /proc/PID/status ("VmHWM", "RssAnon"...); 0 where it is missing."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
