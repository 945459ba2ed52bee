#!/usr/bin/env python3
"""The benchmarks: the real `tebra` in a pseudo-terminal beside vim and nano,
on no link and behind a modelled slow one (linkbench.py), the headless
runner's throughput and tebra-shot beside ansilove. Writes a Markdown report to standard
output. Run through bench/run.sh, which installs the peers and builds first.

    bench/bench.py BUILD_DIR [--events N]
"""
import argparse
import fcntl
import os
import platform
import re
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLS, ROWS = 80, 25
IDLE_SECONDS = 10
LINE_RUNS = 20000
SHOT_PICTURES = 100
SHEET_WIDTH, SHEET_LINES = 78, 51

# Replies a terminal gives to the queries editors send at start-up: the cursor
# position (a narrow terminal: the probe glyph took one column, and a
# full-width ＝ after it two more; a half-width ｱ repeated twice three more, and
# then a ＝ repeated twice six more), the primary and secondary device
# attributes, and the background colour.
REPLIES = [
    (re.compile(rb"(\xef\xbc\x9d)?(?<!\x1b\[2b)\x1b\[6n"), lambda m: b"\x1b[1;4R" if m.group(1) else b"\x1b[1;2R"),
    (re.compile(rb"\xef\xbd\xb1\x1b\[2b\x1b\[6n"), b"\x1b[1;7R"),
    (re.compile(rb"\xef\xbc\x9d\x1b\[2b\x1b\[6n"), b"\x1b[1;13R"),
    (re.compile(rb"\x1b\[c|\x1b\[0c"), b"\x1b[?62;22c"),
    (re.compile(rb"\x1b\[>c|\x1b\[>0c"), b"\x1b[>41;380;0c"),
    (re.compile(rb"\x1b\]11;\?(\x07|\x1b\\)"), b"\x1b]11;rgb:0000/0000/0000\x1b\\"),
]


class Editor:
    """A program on a pseudo-terminal (80 x 25 unless `size` says), read as a terminal reads it."""

    def __init__(self, argv, cwd, env=None, size=(COLS, ROWS)):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        full_env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        full_env.update(env or {})
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, cwd=cwd, env=full_env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        os.set_blocking(master, False)

    def read(self, timeout):
        """Bytes that arrive within `timeout` seconds (answering queries), and the time of the last."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b"", None
        try:
            data = os.read(self.fd, 1 << 20)
        except (BlockingIOError, OSError):
            return b"", None
        now = time.perf_counter()
        for pattern, reply in REPLIES:
            for match in pattern.finditer(data):
                os.write(self.fd, reply(match) if callable(reply) else reply)
        return data, now

    def until_quiet(self, quiet, limit=10.0):
        """Reads until nothing came for `quiet` seconds: the bytes and the time the last one came."""
        out, last, start = b"", None, time.perf_counter()
        while time.perf_counter() - start < limit:
            data, when = self.read(quiet)
            if not data:
                break
            out, last = out + data, when
        return out, last

    def send(self, data):
        os.write(self.fd, data)
        return time.perf_counter()

    def proc_field(self, name):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
        return 0

    def cpu_ns(self):
        with open(f"/proc/{self.proc.pid}/schedstat") as f:
            return int(f.read().split()[0])

    def wakeups(self):
        return self.proc_field("voluntary_ctxt_switches") + self.proc_field("nonvoluntary_ctxt_switches")

    def peak_rss_kb(self):
        return self.proc_field("VmHWM")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.fd)


def sgr_click(col, row, button=0):
    at = f"{button};{col + 1};{row + 1}".encode()
    return b"\x1b[<" + at + b"M\x1b[<" + at + b"m"


class Peer:
    """One editor and what it does for each figure."""

    name = ""
    quiet = 0.03

    def start(self, folder):
        raise NotImplementedError

    def cursor(self, i):
        return b"\x1b[C" if i % 2 == 0 else b"\x1b[D"


class Tebra(Peer):
    name = "tebra"

    def __init__(self, build):
        self.binary = os.path.abspath(os.path.join(build, "tebra"))

    def start(self, folder):
        return Editor([self.binary, "drawing.txt"], folder, {"TEBRA_WAIT_MS": "0"})

    def place(self, i):
        return sgr_click(i % 70 + 4, i // 70 % 20 + 1)

    def scroll(self, i):
        return b"\x1b[6~" if i % 50 < 25 else b"\x1b[5~"

    def double_byte(self, i):
        return sgr_click(i % 35 * 2 + 4, i // 35 % 20 + 1)

    def before_double_byte(self, ed):
        ed.send(b"NN0")   # the palette's third page, cell 10: a wide "＝"
        ed.until_quiet(0.1)


class Vim(Peer):
    name = "vim"

    def start(self, folder):
        return Editor(["vim", "-u", "NONE", "-i", "NONE", "-N", "--noplugin", "drawing.txt"], folder)

    def place(self, i):
        return (b"r#" if i % 2 == 0 else b"r+") + (b"l" if i % 4 < 2 else b"h")

    def scroll(self, i):
        return b"\x05" if i % 50 < 25 else b"\x19"   # Ctrl-E, Ctrl-Y: one line

    def double_byte(self, i):
        return "r＝".encode() if i % 2 == 0 else "r＼".encode()

    def before_double_byte(self, ed):
        ed.send(b"ggO" + "＝" .encode() * 30 + b"\x1b0")
        ed.until_quiet(0.2)


class Nano(Peer):
    name = "nano"

    def start(self, folder):
        return Editor(["nano", "--ignorercfiles", "drawing.txt"], folder)

    def place(self, i):
        return b"#" if i % 2 == 0 else b"\x7f"   # type a character, take it back

    def scroll(self, i):
        return b"\x1b[1;3B" if i % 50 < 25 else b"\x1b[1;3A"   # Alt+Down, Alt+Up: one line

    def double_byte(self, i):
        return "＝".encode() if i % 2 == 0 else b"\x7f"

    def before_double_byte(self, ed):
        pass


class Echo(Peer):
    """`cat` echoing the keys on a raw pseudo-terminal: no editor work at all, so its latency is what the harness
    and the machine add to every latency figure."""

    name = "floor"

    def start(self, folder):
        return Editor(["sh", "-c", "stty raw -echo; exec cat"], folder)

    def place(self, i):
        return self.cursor(i)

    def scroll(self, i):
        return self.cursor(i)


FIGURES = ("cursor", "place", "scroll")
LATENCY_ROUNDS, LATENCY_EVENTS = 5, 100


def key_latencies(peers, events, rounds, started=None, log=None):
    """Key-to-frame latencies (ms) of each figure, for the peers and the floor side by side. All run at once and
    each event goes to every one of them in turn, the order turned by one at each event, so that a change in the
    machine's load, or in how quickly it wakes a sleeping process, hits them all alike. A round is `events`
    events of each figure; its load average is noted as it begins. Gives, by figure and name, every event's
    latency, and the rounds as (load, {figure: {name: latencies}}). `started` is given the programs' processes
    by name once they run; `log` gets each event as (name, figure, time before the key was written, time it
    was, time the frame's last byte came or None)."""
    programs = list(peers) + [Echo()]
    every = {fig: {p.name: [] for p in programs} for fig in FIGURES}
    by_round = []
    with tempfile.TemporaryDirectory() as top:
        eds = []
        for program in programs:
            folder = os.path.join(top, program.name)
            os.mkdir(folder)
            write_drawing(folder)
            ed = program.start(folder)
            ed.until_quiet(0.3)
            eds.append(ed)
        if started:
            started({program.name: ed.proc.pid for program, ed in zip(programs, eds)})
        for r in range(rounds):
            load = os.getloadavg()[0]
            this = {fig: {p.name: [] for p in programs} for fig in FIGURES}
            for fig in FIGURES:
                for e in range(events):
                    i = r * events + e   # a place is a new cell in every round too
                    for turn in range(len(programs)):
                        k = (e + turn) % len(programs)
                        ed = eds[k]
                        before = time.perf_counter()
                        sent = ed.send(getattr(programs[k], fig)(i))
                        _, last = ed.until_quiet(Peer.quiet)
                        if log is not None:
                            log.append((programs[k].name, fig, before, sent, last))
                        if last is not None:
                            this[fig][programs[k].name].append((last - sent) * 1000)
                for program, ed in zip(programs, eds):
                    expect_running(ed, f"the {fig} latencies")
                    every[fig][program.name] += this[fig][program.name]
            by_round.append((load, this))
        for ed in eds:
            ed.close()
    return every, by_round


def write_drawing(folder):
    with open(os.path.join(folder, "drawing.txt"), "w") as f:
        for line in range(SHEET_LINES):
            cells = [" "] * SHEET_WIDTH
            cells[line * 3 % SHEET_WIDTH] = "*"
            f.write("".join(cells) + "\n")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def expect_running(ed, doing):
    if ed.proc.poll() is not None:
        raise SystemExit(f"{ed.proc.args[0]} ended during {doing}")


def run_events(ed, make, events, quiet):
    """Bytes and CPU (µs) per event for `events` events. The latencies are measured apart, all editors side by
    side (key_latencies)."""
    expect_running(ed, "the events before")
    sizes = []
    cpu_before = ed.cpu_ns()
    for i in range(events):
        ed.send(make(i))
        out, _ = ed.until_quiet(quiet)
        sizes.append(len(out))
    cpu = (ed.cpu_ns() - cpu_before) / 1000 / events
    expect_running(ed, "the events")
    return sizes, cpu


def measure(peer, events, build_folder):
    result = {}
    with tempfile.TemporaryDirectory() as folder:
        write_drawing(folder)
        ed = peer.start(folder)
        first, last = ed.until_quiet(0.3)
        result["first_bytes"] = len(first)
        result["startup_ms"] = (last - ed.started) * 1000 if last else float("nan")
        for figure in FIGURES:
            sizes, cpu = run_events(ed, getattr(peer, figure), events, peer.quiet)
            result[figure] = (statistics.median(sizes), cpu)
        peer.before_double_byte(ed)
        sizes, _ = run_events(ed, peer.double_byte, min(events, 200), peer.quiet)
        result["double_byte"] = statistics.median(sizes)
        idle = {}
        result["rss_kb"] = ed.peak_rss_kb()
        for phase, enter, leave in peer_phases(peer):
            ed.send(enter)
            ed.until_quiet(0.3)
            cpu, wake = ed.cpu_ns(), ed.wakeups()
            time.sleep(IDLE_SECONDS)
            idle[phase] = ((ed.cpu_ns() - cpu) / 1e9, ed.wakeups() - wake)
            expect_running(ed, phase)
            ed.send(leave)
            ed.until_quiet(0.3)
        result["idle"] = idle
        result["rss_kb"] = max(result["rss_kb"], ed.peak_rss_kb())
        ed.close()
    return result


HISTORY_DOTS = 10000


def history_memory(build):
    """Peak RSS (kB) of tebra after HISTORY_DOTS dot placements that each change a cell, so that each is a step of
    the undo history, beside the same number of clicks that change nothing after the first (one step)."""
    def peak(changing):
        with tempfile.TemporaryDirectory() as folder:
            ed = Editor([os.path.abspath(os.path.join(build, "tebra"))], folder, {"TEBRA_WAIT_MS": "0"})
            ed.until_quiet(0.3)
            batch = b""
            for i in range(HISTORY_DOTS):
                cell = i % (78 * 22)
                if changing and cell == 0:
                    batch += b"1" if i // (78 * 22) % 2 == 0 else b"3"
                batch += sgr_click(cell % 78, cell // 78 + 1) if changing else sgr_click(10, 10)
                if i % 100 == 99:
                    ed.send(batch)
                    ed.until_quiet(0.05)
                    batch = b""
            expect_running(ed, "the placements")
            rss = ed.peak_rss_kb()
            ed.close()
            return rss
    return peak(True), peak(False)


def peer_phases(peer):
    if isinstance(peer, Tebra):
        return [("dot mode", b"", b""),
                ("the menu", b"\x1b", b"\x1b"),
                ("a question", b"\x1bQ", b"N\x1b"),
                ("line mode's end point", b"S" + sgr_click(30, 10), sgr_click(30, 10, 2) + b"S"),
                ("a Block waiting to be placed", b"D", b"\x1b")]
    return [("waiting for a key", b"", b"")]


def runner_throughput(build, folder):
    """Events per second of tebra-script, by number of events and by line-run length."""
    script_bin = os.path.abspath(os.path.join(build, "tebra-script"))

    def timed(lines):
        """Seconds and peak RSS (kB) of one run. The RSS is counted by GNU time, a small process of its own:
        a child forked from this Python would be charged with Python's pages from before its exec."""
        path = os.path.join(folder, "bench.txt")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        rss_file = os.path.join(folder, "rss.txt")
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_file, script_bin, path], cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        with open(rss_file) as f:
            return seconds, int(f.read().split()[-1])

    by_events = []
    for n in (10000, 100000, 1000000):
        lines = [f"click {i % 70 + 4} {i // 70 % 20 + 1}" if i % 2 else ("key Right" if i % 4 == 0 else "key Left")
                 for i in range(n)]
        by_events.append((n, sum(len(line) + 1 for line in lines), timed(lines)))
    by_run = []
    for length in (2, 10, 20, 40, 70):
        lines = ["key S"]
        for i in range(LINE_RUNS):
            row = i % 20 + 1
            lines += [f"click 2 {row}", f"move {2 + length} {row}", f"click {2 + length} {row}"]
        by_run.append((length, timed(lines)))
    return by_events, by_run


def shot_speed(build, folder, pictures=SHOT_PICTURES):
    """Per picture, median and total over `pictures` runs: tebra-shot and Debian's ansilove, each a process
    making one PNG of the drawing file."""
    write_drawing(folder)
    runs = {"tebra-shot": [os.path.abspath(os.path.join(build, "tebra-shot")), "drawing.txt", "out.png"],
            "ansilove": ["ansilove", "drawing.txt", "-o", "out.png"]}
    times = {name: [] for name in runs}
    for _ in range(pictures):
        for name, argv in runs.items():   # interleaved, so a change in the machine's load hits both alike
            start = time.perf_counter()
            done = subprocess.run(argv, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)
            if done.returncode != 0:
                raise SystemExit(f"{name} failed with status {done.returncode}")
    return {name: (statistics.median(t) * 1000, sum(t)) for name, t in times.items()}


def ratio(mine, peers, lower_is_better=True):
    best = min(peers) if lower_is_better else max(peers)
    return f"{mine / best:.2f}" if best else "—"


def median_p99(latencies):
    if not latencies:
        return float("nan"), float("nan")
    return statistics.median(latencies), percentile(latencies, 99)


def latency_rows(every):
    """The table's rows of key-to-frame latency, each over the events of every round."""
    rows = []
    for fig in FIGURES:
        for index, label in enumerate(("median", "p99")):
            a, b, c = (median_p99(every[fig][name])[index] for name in ("tebra", "vim", "nano"))
            rows.append(f"| key-to-frame latency, {fig}, {label} | {a:.2f} ms | {b:.2f} ms | {c:.2f} ms | "
                        f"{ratio(a, [b, c])} |")
    return rows


def latency_rounds(every, by_round, events):
    """The floor over all rounds, and each round's figures beside its floor and its load."""
    floor = median_p99(every["scroll"]["floor"] + every["cursor"]["floor"] + every["place"]["floor"])
    lines = [f"The latencies are measured apart from the other figures: tebra, vim, nano and the harness's own floor "
             f"(`cat` echoing the keys on a raw pseudo-terminal, no editor work at all) run at once, and each event "
             f"goes to all four in turn, the order turned by one at each event, so that a change in the machine's "
             f"load, or in how quickly it wakes a sleeping process, hits them all alike; {len(by_round)} rounds of "
             f"{events} events of each figure. The floor over all of them: median {floor[0]:.2f} ms, p99 "
             f"{floor[1]:.2f} ms. By round (median / p99, ms; the load average as the round began):", "",
             "| round | load | figure | floor | tebra | vim | nano | tebra / best peer, median |",
             "|---|---|---|---|---|---|---|---|"]
    for number, (load, rounds) in enumerate(by_round, 1):
        for fig in FIGURES:
            cells = {name: median_p99(lat) for name, lat in rounds[fig].items()}
            shown = " | ".join(f"{cells[name][0]:.2f} / {cells[name][1]:.2f}" for name in ("floor", "tebra", "vim", "nano"))
            lines.append(f"| {number} | {load:.1f} | {fig} | {shown} | "
                         f"{ratio(cells['tebra'][0], [cells['vim'][0], cells['nano'][0]])} |")
    return lines


def latency_report(latencies, load):
    """The latencies alone (`--latency-only`)."""
    every, by_round, round_events = latencies
    lines = [f"Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, load average {load:.1f} as the run began.",
             "", "| figure | tebra | vim | nano | tebra / best peer |", "|---|---|---|---|---|",
             *latency_rows(every), "", *latency_rounds(every, by_round, round_events)]
    return "\n".join(lines) + "\n"


def report(results, latencies, throughput, shots, history, events, command, load):
    t, v, n = results["tebra"], results["vim"], results["nano"]
    lines = []
    add = lines.append
    add(f"Machine: {platform.node()}, {platform.processor() or platform.machine()}, {os.cpu_count()} CPUs, "
        f"Linux {platform.release()}; vim and nano from Debian; load average {load:.1f} when the run began "
        "(other work on the machine makes the latencies noisier).")
    add(f"Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}. Command: `{command}`.")
    every, by_round, round_events = latencies
    add(f"Bytes and CPU of each key figure over {events} events in one run, the latencies over every round "
        "measured side by side (below); 80 x 25, the terminal's replies given as xterm gives them; a frame is "
        "complete when 30 ms pass with no byte.")
    add("")
    add("| figure | tebra | vim | nano | tebra / best peer |")
    add("|---|---|---|---|---|")

    def row(name, key, index, fmt, unit=""):
        a, b, c = t[key][index], v[key][index], n[key][index]
        add(f"| {name} | {fmt.format(a)}{unit} | {fmt.format(b)}{unit} | {fmt.format(c)}{unit} | {ratio(a, [b, c])} |")

    lines.extend(latency_rows(every))
    for fig in FIGURES:
        row(f"bytes per event, {fig}, median", fig, 0, "{:.0f}")
    for fig in FIGURES:
        row(f"CPU per event, {fig}", fig, 1, "{:.0f}", " µs")

    def single(name, key, fmt, unit=""):
        a, b, c = t[key], v[key], n[key]
        add(f"| {name} | {fmt.format(a)}{unit} | {fmt.format(b)}{unit} | {fmt.format(c)}{unit} | {ratio(a, [b, c])} |")

    single("bytes from start to the complete first screen", "first_bytes", "{}")
    single("start-up to the complete first screen", "startup_ms", "{:.1f}", " ms")
    single("bytes for one changed double-byte glyph, median", "double_byte", "{:.0f}")
    single("peak RSS", "rss_kb", "{:.0f}", " kB")
    peer_idle = [list(r["idle"].values())[0] for r in (v, n)]
    for phase, (cpu, wake) in t["idle"].items():
        add(f"| idle over {IDLE_SECONDS} s, {phase}: CPU, wake-ups | {cpu:.2f} s, {wake} | "
            f"{peer_idle[0][0]:.2f} s, {peer_idle[0][1]} | {peer_idle[1][0]:.2f} s, {peer_idle[1][1]} | — |")
    add("")
    add("Peers' equivalents: cursor = Right/Left arrows for all three; place = a click on a new cell (tebra), "
        "`r#l` / `r+h` (vim), typing `#` then Backspace (nano); scroll = Page Down/Up one line per step (tebra), "
        "Ctrl-E / Ctrl-Y (vim), Alt+Down / Alt+Up (nano); double-byte glyph = a click placing ＝ (tebra), "
        "`r＝` / `r＼` (vim), typing ＝ (nano). The idle figures of vim and nano are for an editor waiting for a key.")
    add("")
    lines.extend(latency_rounds(every, by_round, round_events))
    add("")
    add("The headless runner (`tebra-script`, dumps off), by number of events (clicks and arrow keys alternating); "
        "the script is read line by line, once to check it and once to play it, so its length costs no memory:")
    add("")
    add("| events | script bytes | seconds | events per second | peak RSS |")
    add("|---|---|---|---|---|")
    by_events, by_run = throughput
    for count, size, (secs, rss) in by_events:
        add(f"| {count} | {size} | {secs:.3f} | {count / secs:.0f} | {rss} kB |")
    add("")
    add(f"By the length of line runs (line mode, {LINE_RUNS} runs: first click, pointer move, second click):")
    add("")
    add("| cells per run | seconds | runs per second |")
    add("|---|---|---|")
    for length, (secs, _) in by_run:
        add(f"| {length} | {secs:.3f} | {LINE_RUNS / secs:.0f} |")
    add("")
    add(f"The undo history: peak RSS of tebra after {HISTORY_DOTS} dot placements that each change a cell (each a "
        f"step of the history, all of them held): {history[0]} kB; after as many clicks on one cell, which change "
        f"nothing after the first: {history[1]} kB. `build/tebra_history_bench` gives the bytes the steps take and "
        "the time of Ctrl+Z and Ctrl+Y beside a scroll step.")
    add("")
    add(f"A Sheet file as a picture, one process per picture, {SHOT_PICTURES} pictures of the drawing file "
        "(`tebra-shot drawing.txt out.png` against `ansilove drawing.txt -o out.png`, run in turn):")
    add("")
    add("| program | per picture, median | all pictures | / ansilove |")
    add("|---|---|---|---|")
    for name, (median, total) in shots.items():
        add(f"| {name} | {median:.2f} ms | {total:.2f} s | {median / shots['ansilove'][0]:.2f} |")
    return "\n".join(lines) + "\n"


def main():
    global IDLE_SECONDS
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--events", type=int, default=300)
    parser.add_argument("--idle", type=int, default=IDLE_SECONDS, help="seconds of each idle figure")
    parser.add_argument("--rounds", type=int, default=LATENCY_ROUNDS, help="rounds of the latencies")
    parser.add_argument("--round-events", type=int, default=LATENCY_EVENTS, help="events of each figure in a round")
    parser.add_argument("--latency-only", action="store_true", help="the latencies alone, with the load as they began")
    args = parser.parse_args()
    command = "bench/run.sh" + (f" --events {args.events}" if args.events != 300 else "") + (
        f" --idle {args.idle}" if args.idle != IDLE_SECONDS else "") + (
        f" --rounds {args.rounds}" if args.rounds != LATENCY_ROUNDS else "") + (
        f" --round-events {args.round_events}" if args.round_events != LATENCY_EVENTS else "")
    IDLE_SECONDS = args.idle
    load = os.getloadavg()[0]
    print("measuring the latencies", file=sys.stderr)
    latencies = (*key_latencies((Tebra(args.build), Vim(), Nano()), args.round_events, args.rounds), args.round_events)
    if args.latency_only:
        sys.stdout.write(latency_report(latencies, load))
        return
    results = {}
    for peer in (Tebra(args.build), Vim(), Nano()):
        print(f"measuring {peer.name}", file=sys.stderr)
        results[peer.name] = measure(peer, args.events, args.build)
    with tempfile.TemporaryDirectory() as folder:
        throughput = runner_throughput(args.build, folder)
    print("measuring tebra-shot and ansilove", file=sys.stderr)
    with tempfile.TemporaryDirectory() as folder:
        shots = shot_speed(args.build, folder)
    print("measuring the undo history", file=sys.stderr)
    history = history_memory(args.build)
    # The benchmarks of their own build on this module's editors and peers: run as a script, it is `bench` to them
    # too, so that a peer made here is one of their peers.
    sys.modules.setdefault("bench", sys.modules[__name__])
    import linkbench
    links = linkbench.measure((Tebra(args.build), Vim(), Nano()))
    silent = linkbench.measure_silent((Tebra(args.build), Vim(), Nano()))
    print("measuring scroll steps by window and drawing", file=sys.stderr)
    import scrollbench
    scrolls = scrollbench.measure((Tebra(args.build), Vim(), Nano()))
    sys.stdout.write(report(results, latencies, throughput, shots, history, args.events, command, load) +
                     scrollbench.report(scrolls) + "\n" + linkbench.report(*links) + linkbench.report_silent(silent))


if __name__ == "__main__":
    main()
