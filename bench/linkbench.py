"""The three editors behind a slow link: a model of a serial line or a slow
connection between the editor's pseudo-terminal and the terminal. What the
editor writes is read at once (as sshd reads it) and reaches the terminal at the
link's rate after its delay; the terminal's answers to queries and the user's
keys and mouse reports go back to the editor the same way. Each run starts a
fresh editor on the dense drawing (bench/dense.txt), waits for its first screen, plays one held
input (keys, a drag or scroll steps 30 ms apart) and measures the bytes sent and
the time from the last input leaving the terminal to the last byte arriving
there (the screen settled).

Used by bench.py; `python3 bench/linkbench.py BUILD_DIR` prints the table alone.
"""
import collections
import os
import select
import sys
import tempfile
import time

import bench
import scrollbench

LINKS = [(9600, 0), (9600, 100), (64000, 0), (64000, 100), (1000000, 0), (1000000, 100)]   # bit/s, ms each way
STEP_SECONDS = 0.03
QUIET_SECONDS = 1.0    # with nothing on its way either way: the screen has settled
DRAWING = "dense.txt"   # as scrollbench.write_dense names it
LIMIT_SECONDS = 90.0
# A terminal that answers no cursor position request (tebra then never paces by answers), on the slow links.
SILENT_LINKS = [(9600, 0), (64000, 0)]
SILENT_REPLIES = [(pattern, reply) for pattern, reply in bench.REPLIES if b"6n" not in pattern.pattern]

def motion(col, row):
    return f"\x1b[<32;{col + 1};{row + 1}M".encode()


# What each editor is given for a held key, a drag and held scroll steps.
def held_key(peer):
    return [b"\x1b[C"] * 29


def drag(peer):
    row = 5
    press = f"\x1b[<0;6;{row + 1}M".encode()
    release = f"\x1b[<0;66;{row + 1}m".encode()
    return [press] + [motion(col, row) for col in range(6, 65)] + [release]


def scroll(peer):
    return [peer.scroll(i) for i in range(25)]   # forward: within the drawing's lines for all three


WORKLOADS = [("held Right arrow, 29 steps", held_key), ("drag over 60 cells", drag),
             ("scroll, 25 steps", scroll)]


def start(peer, folder, name=DRAWING):
    """The peer's editor with the mouse on, reading the dense drawing."""
    if peer.name == "tebra":
        return bench.Editor([peer.binary, "--utf8", name], folder, {"TEBRA_WAIT_MS": "0"})
    if peer.name == "vim":
        return bench.Editor(["vim", "-u", "NONE", "-i", "NONE", "-N", "--noplugin", "-c", "set mouse=a ttymouse=sgr",
                             name], folder)
    return bench.Editor(["nano", "--ignorercfiles", "--mouse", name], folder)


class Link:
    """Both directions of the modelled link and the terminal at its far end."""

    def __init__(self, ed, bits_per_second, delay_ms, replies=bench.REPLIES):
        self.ed, self.rate, self.delay = ed, bits_per_second / 8.0, delay_ms / 1000.0
        self.replies = replies
        self.to_terminal, self.to_editor = collections.deque(), collections.deque()
        self.out_free = self.in_free = 0.0
        self.scanned = b""
        self.last_arrival = None
        self.bytes_out = 0

    def carry(self, queue, data, now, outward):
        free = self.out_free if outward else self.in_free
        done = max(now, free) + len(data) / self.rate
        if outward:
            self.out_free = done
        else:
            self.in_free = done
        queue.append((done + self.delay, data))

    def arrive_at_terminal(self, data, when):
        """The terminal answers the queries in what arrived (a query split between arrivals too)."""
        self.last_arrival = when
        text = self.scanned + data
        for pattern, reply in self.replies:
            for match in pattern.finditer(text):
                if match.end() > len(self.scanned):
                    self.carry(self.to_editor, reply(match) if callable(reply) else reply, when, False)
        self.scanned = text[-64:]

    def play(self, inputs):
        """Sends `inputs` from the terminal STEP_SECONDS apart (none: only waits for the screen) and runs until
        all is quiet. The seconds from the last input leaving the terminal to the last byte arriving there, and
        the bytes the editor wrote meanwhile."""
        began = time.perf_counter()
        pending = collections.deque((began + i * STEP_SECONDS, data) for i, data in enumerate(inputs))
        last_input = began
        self.bytes_out, self.last_arrival = 0, None
        quiet_since = began
        while True:
            now = time.perf_counter()
            while pending and pending[0][0] <= now:
                last_input, data = pending.popleft()
                self.carry(self.to_editor, data, last_input, False)
            while self.to_terminal and self.to_terminal[0][0] <= now:
                when, data = self.to_terminal.popleft()
                self.arrive_at_terminal(data, when)
            while self.to_editor and self.to_editor[0][0] <= now:
                _, data = self.to_editor.popleft()
                os.write(self.ed.fd, data)
            busy = pending or self.to_terminal or self.to_editor
            if busy:
                quiet_since = now
            elif now - quiet_since >= QUIET_SECONDS or now - began > LIMIT_SECONDS:
                break
            next_event = min([q[0][0] for q in (pending, self.to_terminal, self.to_editor) if q] +
                             [quiet_since + QUIET_SECONDS])
            ready, _, _ = select.select([self.ed.fd], [], [], max(0.0, min(next_event - now, 0.005)))
            if ready:
                try:
                    data = os.read(self.ed.fd, 1 << 16)
                except (BlockingIOError, OSError):
                    data = b""
                if data:
                    now = time.perf_counter()
                    self.bytes_out += len(data)
                    self.carry(self.to_terminal, data, now, True)
                    quiet_since = now
        bench.expect_running(self.ed, "the link run")
        settle = (self.last_arrival - last_input) if self.last_arrival and inputs else float("nan")
        return settle, self.bytes_out


def burst_bytes(peer, inputs, folder):
    """The bytes the editor sends when the whole input arrives at once, on no link: one change from the first
    screen to the last, the floor of what any pacing can send."""
    ed = start(peer, folder)
    ed.until_quiet(0.5)
    ed.send(b"".join(inputs))
    out, _ = ed.until_quiet(0.5)
    ed.close()
    return len(out)


def step_bytes(peer, inputs, folder):
    """The median bytes of one step of `inputs`, each on its own, on no link."""
    ed = start(peer, folder)
    ed.until_quiet(0.5)
    sizes = []
    for data in inputs:
        ed.send(data)
        out, _ = ed.until_quiet(0.05)
        sizes.append(len(out))
    ed.close()
    return sorted(sizes)[len(sizes) // 2]


def measure(peers, links=LINKS):
    """{(workload, link): {peer name: (settle seconds, bytes)}}, and the floors {(workload, peer name): (bytes
    all at once, bytes of one step)}."""
    results, floors = {}, {}
    with tempfile.TemporaryDirectory() as folder:
        scrollbench.write_dense(folder)
        for name, make in WORKLOADS:
            for peer in peers:
                inputs = make(peer)
                floors[(name, peer.name)] = (burst_bytes(peer, inputs, folder), step_bytes(peer, inputs, folder))
                for bits, delay in links:
                    print(f"link: {peer.name}, {name}, {bits} bit/s, {delay} ms", file=sys.stderr)
                    ed = start(peer, folder)
                    link = Link(ed, bits, delay)
                    link.play([])
                    results.setdefault((name, (bits, delay)), {})[peer.name] = link.play(inputs)
                    ed.close()
    return results, floors


def measure_silent(peers, links=SILENT_LINKS):
    """{link: {peer name: (settle seconds, bytes)}} for the held scroll steps, the terminal answering no cursor
    position request."""
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        scrollbench.write_dense(folder)
        for peer in peers:
            for bits, delay in links:
                print(f"link, no answers: {peer.name}, {bits} bit/s, {delay} ms", file=sys.stderr)
                ed = start(peer, folder)
                link = Link(ed, bits, delay, SILENT_REPLIES)
                link.play([])
                results.setdefault((bits, delay), {})[peer.name] = link.play(scroll(peer))
                ed.close()
    return results


def report_silent(results):
    lines = ["", "The same held scroll steps behind a terminal that answers no cursor position request (tebra's pace then "
             "has no answers to go by; the harness reads the pseudo-terminal at once, as sshd does, so no write of any "
             "editor would block):", "", "| link | tebra: settle, bytes | vim: settle, bytes | nano: settle, bytes |",
             "|---|---|---|---|"]
    for (bits, delay), by_peer in results.items():
        cells = [f"{by_peer[peer][0] * 1000:.0f} ms, {by_peer[peer][1]}" for peer in ("tebra", "vim", "nano")]
        lines.append(f"| {speed(bits)}, {delay} ms | " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


def speed(bits):
    return f"{bits // 1000} kbit/s" if bits % 1000 == 0 and bits < 1000000 else (
        f"{bits // 1000000} Mbit/s" if bits % 1000000 == 0 else f"{bits:,} bit/s")


def report(results, floors):
    lines = []
    add = lines.append
    add("Behind a slow link (a model of the link between the pseudo-terminal and the terminal; each way its rate at "
        "8 bits a byte and its delay), on the dense drawing (bench/dense.txt: every line full of letters and "
        "full-width characters, the same UTF-8 file for all three, tebra with `--utf8`), the input 30 ms a step, the mouse on for all three (vim "
        "`set mouse=a`, nano `--mouse`). Settle: from the last input leaving the terminal to the last byte "
        "arriving there; its floor is both delays and one step's bytes over the rate (the editor's own median "
        "bytes for one step, on no link). Bytes: all the editor wrote after its first screen; its floor is what "
        "the editor writes when the whole input comes at once (one change from the first screen to the last). The "
        "harness keeps the link's time in Python, to within a millisecond or two on a busy machine: ratios of "
        "settle times of a few milliseconds are that noise.")
    add("")
    add("| input | link | tebra: settle, bytes | vim: settle, bytes | nano: settle, bytes | "
        "tebra settle / best peer | floors (tebra, vim, nano): settle, bytes |")
    add("|---|---|---|---|---|---|---|")
    for (name, (bits, delay)), by_peer in results.items():
        cells = []
        for peer in ("tebra", "vim", "nano"):
            settle, sent = by_peer[peer]
            cells.append(f"{settle * 1000:.0f} ms, {sent}")
        settles = {peer: by_peer[peer][0] for peer in by_peer}
        best = min(settles["vim"], settles["nano"])
        ratio = f"{settles['tebra'] / best:.2f}" if best > 0 else "—"
        floor_cells = []
        for peer in ("tebra", "vim", "nano"):
            burst, step = floors[(name, peer)]
            floor_cells.append(f"{(2 * delay / 1000 + step * 8 / bits) * 1000:.0f} ms, {burst}")
        add(f"| {name} | {speed(bits)}, {delay} ms | " + " | ".join(cells) + f" | {ratio} | " +
            "; ".join(floor_cells) + " |")
    return "\n".join(lines) + "\n"


def main():
    build = sys.argv[1]
    peers = (bench.Tebra(build), bench.Vim(), bench.Nano())
    sys.stdout.write(report(*measure(peers)) + report_silent(measure_silent(peers)))


if __name__ == "__main__":
    main()
