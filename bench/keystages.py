#!/usr/bin/env python3
"""Where the key-to-frame latency of bench.py goes, for tebra, vim, nano and the floor (`cat`), measured side by
side as bench.py measures them: perf records each program's reads and writes on its terminal (the kernel's
syscall tracepoints, on the clock the harness reads), and each event splits into
  - the key's way in: from the harness writing it to the program's first read of it returning,
  - the program's own work: from there to its last write of the frame returning,
  - the frame's way out: from there to the harness reading the frame's last byte,
and the number of writes the frame took. The tracing adds a little to every system call, so the totals stand a
little above bench.py's. Needs perf (Debian's linux-perf) and the right to trace other processes; not part of
bench/run.sh.

    bench/keystages.py BUILD_DIR [--rounds N] [--round-events N] [--figures scroll,cursor]
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import bench

READ, WRITE = 0, 1   # x86-64 system call numbers
CALL = re.compile(r"\s*(\d+)\s+([\d.]+):\s+raw_syscalls:sys_(enter|exit):\s+NR (\d+) (.*)")


def terminal_fds(pid):
    """The program's descriptors open on a terminal."""
    fds = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("/dev/pts/") or target == "/dev/tty":
            fds.add(int(fd))
    return fds


def calls(script):
    """By process: its reads and writes as (entered, returned, number, result, descriptor)."""
    entered, done = {}, {}
    for line in script.splitlines():
        match = CALL.match(line)
        if not match or int(match[4]) not in (READ, WRITE):
            continue
        pid, when, kind, number, rest = int(match[1]), float(match[2]), match[3], int(match[4]), match[5]
        if kind == "enter":
            entered[pid] = (when, number, int(rest.split("(")[1].split(",")[0], 16))
        elif pid in entered and entered[pid][1] == number:
            start, _, fd = entered.pop(pid)
            done.setdefault(pid, []).append((start, when, number, int(rest.split("=")[-1]), fd))
    return done


def stages(log, pids, fds, done):
    """By figure and name: each event's (way in, own work, way out, total) in ms and its writes."""
    by_name = {}
    for entry in log:
        by_name.setdefault(entry[0], []).append(entry)
    out = {}
    for name, entries in by_name.items():
        mine = done.get(pids[name], [])
        for index, (_, fig, before, sent, last) in enumerate(entries):
            end = entries[index + 1][2] if index + 1 < len(entries) else float("inf")
            reads = [c for c in mine if c[2] == READ and c[3] > 0 and c[4] in fds[name] and before <= c[1] < end]
            writes = [c for c in mine if c[2] == WRITE and c[3] > 0 and c[4] in fds[name] and before <= c[0] < end]
            if last is None or not reads or not writes:
                continue
            got, gone = reads[0][1], writes[-1][1]
            out.setdefault(fig, {}).setdefault(name, []).append(
                ((got - sent) * 1000, (gone - got) * 1000, (last - gone) * 1000, (last - sent) * 1000, len(writes)))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--round-events", type=int, default=100)
    parser.add_argument("--figures", default="scroll,cursor")
    args = parser.parse_args()
    bench.FIGURES = tuple(args.figures.split(","))
    load = os.getloadavg()[0]
    log, fds, pids, recorder = [], {}, {}, []
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "perf.data")

        def started(by_name):
            pids.update(by_name)
            fds.update({name: terminal_fds(pid) for name, pid in by_name.items()})
            recorder.append(subprocess.Popen(
                ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-e", "raw_syscalls:sys_enter,raw_syscalls:sys_exit",
                 "-p", ",".join(str(pid) for pid in by_name.values()), "-o", data],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            time.sleep(1.5)   # perf attaches

        bench.key_latencies((bench.Tebra(args.build), bench.Vim(), bench.Nano()), args.round_events, args.rounds,
                            started, log)
        recorder[0].send_signal(signal.SIGINT)
        recorder[0].wait()
        script = subprocess.run(["perf", "script", "-i", data, "-F", "pid,time,event,trace"], capture_output=True,
                                text=True, check=True).stdout
    split = stages(log, pids, fds, calls(script))
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, load average {load:.1f}; {args.rounds} rounds of "
          f"{args.round_events} events; median / p99, ms\n")
    print("| figure | program | key's way in | own work | frame's way out | total | writes a frame |")
    print("|---|---|---|---|---|---|---|")
    for fig, names in split.items():
        for name in ("tebra", "vim", "nano", "floor"):
            rows = names.get(name)
            if not rows:
                continue
            cols = list(zip(*rows))
            shown = " | ".join(f"{statistics.median(c):.3f} / {bench.percentile(c, 99):.3f}" for c in cols[:4])
            print(f"| {fig} | {name} | {shown} | {statistics.median(cols[4]):.0f} |")


if __name__ == "__main__":
    sys.exit(main())
