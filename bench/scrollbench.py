"""Bytes of one scroll step for tebra, vim and nano, in a window of 80 x 25 and in a wide one, with the sparse
drawing of bench.py and the dense one in bench/dense.txt (every line full of letters and full-width
characters, UTF-8, the same picture for all three: tebra reads it with --utf8). Beside tebra's figure stands
the floor of the same change: each of tebra's steps is played into libvterm (through ctypes), and the screens
before and after it give what any sender must make of it, counted by the rules in `floor_bytes`. tebra's
figure stands with and without the cursor-position queries of its output pacing, which are not the picture's
bytes."""
import ctypes
import functools
import heapq
import itertools
import os
import re
import statistics
import tempfile

import bench

STEPS = 100
WINDOWS = ((80, 25), (120, 40))
# tebra's output pacing asks where the cursor is (DSR) once enough bytes went out without an answer: the
# renderer's own bytes are the step's without it.
PACE_QUERY = b"\x1b[6n"
DENSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dense.txt")


class Cell(ctypes.Structure):
    _fields_ = [("chars", ctypes.c_uint32 * 6), ("width", ctypes.c_char), ("attrs", ctypes.c_uint32),
                ("fg", ctypes.c_uint8 * 4), ("bg", ctypes.c_uint8 * 4)]


class Pos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class Model:
    """libvterm's screen: what a terminal shows after the bytes fed to it."""

    lib = None

    def __init__(self, cols, rows):
        if Model.lib is None:
            Model.lib = ctypes.CDLL("libvterm.so.0")
            Model.lib.vterm_new.restype = ctypes.c_void_p
            Model.lib.vterm_obtain_screen.restype = ctypes.c_void_p
            Model.lib.vterm_obtain_state.restype = ctypes.c_void_p
            Model.lib.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
            for name in ("vterm_obtain_screen", "vterm_obtain_state", "vterm_free"):
                getattr(Model.lib, name).argtypes = [ctypes.c_void_p]
            Model.lib.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
            Model.lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
            Model.lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
            Model.lib.vterm_screen_get_cell.argtypes = [ctypes.c_void_p, Pos, ctypes.POINTER(Cell)]
            Model.lib.vterm_state_get_cursorpos.argtypes = [ctypes.c_void_p, ctypes.POINTER(Pos)]
            Model.lib.vterm_state_get_penattr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
        self.vt = Model.lib.vterm_new(rows, cols)
        self.screen = Model.lib.vterm_obtain_screen(self.vt)
        Model.lib.vterm_screen_reset(self.screen, 1)
        Model.lib.vterm_set_utf8(self.vt, 1)
        self.cols, self.rows = cols, rows

    def feed(self, data):
        Model.lib.vterm_input_write(self.vt, data, len(data))

    def cells(self):
        """Rows of (text, width, fg, bg); colours as palette indices, -1 for the terminal's own."""
        out = []
        cell = Cell()
        for r in range(self.rows):
            row = []
            for c in range(self.cols):
                Model.lib.vterm_screen_get_cell(self.screen, Pos(r, c), ctypes.byref(cell))
                text = "".join(chr(ch) for ch in cell.chars if ch and ch != 0xFFFFFFFF)
                colour = [col[1] if col[0] & 1 else -1 for col in (cell.fg, cell.bg)]
                if cell.attrs & (1 << 5):   # reverse video
                    colour.reverse()
                row.append((text or " ", ord(cell.width), colour[0], colour[1]))
            out.append(row)
        return out

    def pen(self):
        """The pen as (background, foreground) palette indices, -1 for the terminal's own."""
        state = Model.lib.vterm_obtain_state(self.vt)
        values = []
        for attr in (9, 8):   # VTERM_ATTR_BACKGROUND, VTERM_ATTR_FOREGROUND
            value = (ctypes.c_uint8 * 16)()
            Model.lib.vterm_state_get_penattr(state, attr, value)
            values.append(value[1] if value[0] & 1 else -1)
        reverse = (ctypes.c_int * 4)()
        Model.lib.vterm_state_get_penattr(state, 5, reverse)   # VTERM_ATTR_REVERSE
        return (values[1], values[0]) if reverse[0] else tuple(values)

    def cursor(self):
        pos = Pos()
        Model.lib.vterm_state_get_cursorpos(Model.lib.vterm_obtain_state(self.vt), ctypes.byref(pos))
        return pos.col, pos.row

    def close(self):
        Model.lib.vterm_free(self.vt)


def number(n):
    return len(str(n))


def param(n):
    """The bytes of a control sequence's numeric parameter: none where it is 1, the default."""
    return 0 if n == 1 else number(n)


def move_bytes(frm, to, region=None, passing=None):
    """The fewest bytes from cell `frm` to cell `to` by standard moves (line feed, carriage return, backspace,
    relative and absolute moves, the row or the column by its number, each parameter of 1 left out); cells on
    the way (from the cursor's column or from the row's start) may be sent again where that is less, each for
    the bytes `passing(row, first, end)` gives (one a cell where it gives none). Across a margin of the scroll
    `region` (top, bottom) only the row by its number goes: a line feed on its foot would scroll it, and moves
    up or down stop at its margins."""
    (c0, r0), (c1, r1) = frm, to
    if (c0, r0) == (c1, r1):
        return 0
    crosses = region is not None and ((r1 > r0 and r0 <= region[1] < r1) or (r1 < r0 and r1 < region[0] <= r0))
    relative = min(r1 - r0, 3 + param(r1 - r0)) if r1 > r0 else 3 + param(r0 - r1)
    vertical = 0 if r0 == r1 else min(3 + param(r1 + 1), 10 ** 6 if crosses else relative)
    if c1 == c0:
        horizontal = 0
    elif c1 == 0:
        horizontal = 1
    else:
        again = c0 - c1 if c1 < c0 else (passing(r1, c0, c1) if passing else c1 - c0)
        from_start = 1 + (passing(r1, 0, c1) if passing else c1)   # a carriage return, then the cells again
        horizontal = min(again, from_start, 3 + param(abs(c1 - c0)), 3 + param(c1 + 1))
    absolute = 3 + (number(r1 + 1) if r1 else 0) + (1 + number(c1 + 1) if c1 else 0)
    return min(vertical + horizontal, absolute)


def pen_bytes(pens, start_pen):
    """The least the pens of the changed cells cost: each that the pen at the start cannot paint takes one SGR
    from the pen nearest to it, five bytes for one parameter, eight for two. A blank takes any foreground but
    its background (the renderer keeps a cursor over a blank visible: the cell's foreground is the cursor's
    colour on many terminals)."""
    def cost(have, want):
        if want[1] is None:   # one parameter, or a reset with it (`CSI ; 40 m`)
            return 5 if have[0] == want[0] or have[1] != want[0] else 6
        return 5 if have[0] == want[0] or have[1] == want[1] else 8

    total = 0
    for pen in pens:
        if start_pen and fits(start_pen, pen):
            continue
        if pen[1] is None and any(fits(p, pen) for p in pens if p[1] is not None):
            continue   # painted in that pen
        others = [p for p in pens if p != pen and not (p[1] is None and pen[1] is not None)] + (
            [start_pen] if start_pen else [])
        total += min([cost(o, pen) for o in others] + [8])
    return total


def glyph_bytes(cells):
    """The bytes of the glyphs of a run of cells: each glyph, but a glyph that the cells after it repeat (same
    glyph in the same pen: a blank's foreground is any) may be repeated by a count (REP, `CSI n b`: three bytes
    and the count's digits)."""
    total, i = 0, 0
    while i < len(cells):
        k = i
        while k + 1 < len(cells) and cells[k + 1][:2] == cells[i][:2] and cell_pen(cells[k + 1]) == cell_pen(cells[i]):
            k += 1
        glyph, more = len(cells[i][0].encode()), k - i
        total += glyph + min(more * glyph, 3 + number(more))
        i = k + 1
    return total


# Up to this many runs of changed cells the moves between them are the least over every order; beyond, each run
# is charged the cheapest way into it from anywhere, which no order can beat either.
EXACT_RUNS = 9


def order_moves(runs, at, end, band, scroll_cost, region, reset_before=0, passing=None, columns=80):
    """The fewest move bytes (and the scroll's own) over every order of `runs` ((start, end, in_band) cells):
    from `at`, with the scroll somewhere before the first run inside the band, and the cursor to `end` at last
    (four bytes at most: save and restore; the restore may also bring the cursor back to `at` on the way, two
    bytes). `scroll_cost(column)` gives the bytes of the scroll made with the cursor on the margin in that
    column, and the column it leaves the cursor in (None: the one it was made from); the scroll may be made
    from any of the window's first `columns`. `reset_before` is what the scroll costs more after cells were
    painted (in a wider window their background must give way to the terminal's own before it). `passing`
    prices cells sent again on the way (see `move_bytes`)."""
    margin = band[1] if band[2] > 0 else band[0]
    scrolls = [(column, *scroll_cost(column)) for column in range(columns)]

    @functools.lru_cache(maxsize=None)
    def move(frm, to):
        direct = move_bytes(frm, to, region, passing)
        return min(direct, 2 + move_bytes(at, to, region, passing)) if frm != at else direct

    @functools.lru_cache(maxsize=None)
    def scroll_then(pos, to):
        """The least way from `pos` through a scroll to `to`."""
        return min(move(pos, (column, margin)) + cost + move((column if after is None else after, margin), to)
                   for column, cost, after in scrolls)

    def finish(pos):
        return min(4, move(pos, end))

    if len(runs) > EXACT_RUNS:
        ends = [r[1] for r in runs] + [at]
        total = min(scroll_then(p, first) + (reset_before if p != at else 0)
                    for p in ends if p == at or any(not r[2] and r[1] == p for r in runs)
                    for first, _, _ in runs)
        for i, (first, _, _) in enumerate(runs):
            total += min(move(p, first) for j, p in enumerate(ends) if j != i)
        return total + min(finish(p) for p in ends)

    memo = {}

    def rest(pos, left, scrolled):
        key = (pos, left, scrolled)
        if key in memo:
            return memo[key]
        if not left and scrolled:
            best = finish(pos)
        else:
            best = 10 ** 6
            for i in range(len(runs)):
                if not left >> i & 1:
                    continue
                if scrolled or not runs[i][2]:
                    best = min(best, move(pos, runs[i][0]) + rest(runs[i][1], left & ~(1 << i), scrolled))
                if not scrolled:
                    reset = reset_before if left != (1 << len(runs)) - 1 else 0
                    best = min(best, scroll_then(pos, runs[i][0]) + reset + rest(runs[i][1], left & ~(1 << i), True))
        memo[key] = best
        return best

    return rest(at, (1 << len(runs)) - 1, False)


def cell_pen(cell):
    """The pen a cell takes: (background, foreground), the foreground None for a blank."""
    return cell[3], None if cell[0] == " " else cell[2]


def fits(have, want):
    """Pen `have` paints cells of pen `want`: a blank takes any foreground but its background."""
    return have[0] == want[0] and (have[1] == want[1] if want[1] is not None else have[1] != want[0])


def changed_runs(after, shifted, top, bottom, cols):
    """The runs of cells of `after` that differ from `shifted`, each [first cell, cell after it, in the band,
    its cells]."""
    runs = []
    for r in range(len(after)):
        c = 0
        run = None
        while c < min(80, len(after[r])):
            want = after[r][c]
            have = shifted[r][c]
            same = want[0] == have[0] and want[3] == have[3] and (
                want[2] == have[2] if want[0] != " " else (want[2] != want[3]) == (have[2] != have[3]))
            if same or want[1] == 0:
                run = None
                c += 1
                continue
            if run is None:
                run = [(c, r), None, top <= r <= bottom, []]
                runs.append(run)
            run[3].append(want)
            c += max(1, want[1])
            run[1] = (min(c, cols - 1), r)   # the last column of the window keeps the cursor
    return runs


# Up to this many pieces `ordered_bytes` searches every order, and `split_bound` every way of sending them.
ORDERED_PIECES = 8
SPLIT_PIECES = 6


def pieces_of(runs, cols):
    """The runs of changed cells cut where the pen must change: each piece's row, first column, the column
    after it, its pen (`cell_pen`'s, the foreground None where every cell is a blank), whether it lies in the
    band, its cells, their glyphs' bytes and where the cursor is after them."""
    pieces = []
    for first, _, in_band, cells in runs:
        c, r = first
        for cell in cells:
            pen = cell_pen(cell)
            last = pieces[-1]["pen"] if pieces and pieces[-1]["row"] == r and pieces[-1]["end"] == c else None
            if last is not None and last[0] == pen[0] and (None in (last[1], pen[1]) or last[1] == pen[1]):
                piece = pieces[-1]
                piece["pen"] = (pen[0], last[1] if last[1] is not None else pen[1])
            else:
                piece = {"row": r, "start": c, "end": c, "pen": pen, "band": in_band, "cells": []}
                pieces.append(piece)
            piece["cells"].append(cell)
            c += max(1, cell[1])
            piece["end"] = c
    for piece in pieces:
        piece["glyphs"] = glyph_bytes(piece["cells"])
        piece["last"] = (min(piece["end"], cols - 1), piece["row"])
    return pieces


def pen_changes(have, want, foregrounds=()):
    """The ways from pen `have` to one that paints cells of pen `want`, each (bytes of the SGR, pen after it):
    two bytes for the introducer, two a parameter with its separator or end. A blank may take any of the
    `foregrounds` along (a later piece's), or keep the pen's where it can."""
    if want[1] is not None:
        choices = [want[1]]
    else:
        choices = [f for f in set(foregrounds) | {have[1], (want[0] + 1) % 8} if f is not None and f != want[0]]
    ways = []
    for foreground in choices:
        changes = int(have[0] != want[0]) + int(have[1] != foreground)
        ways.append((0 if changes == 0 else 2 + 3 * changes, (want[0], foreground)))
        # Or reset in the same SGR (`CSI ; 40 m`): one byte for the reset, the rest from the terminal's own.
        ways.append((3 + 3 * (int(want[0] != -1) + int(foreground != -1)), (want[0], foreground)))
    return ways


def ordered_bytes(runs, after, start, end, band, cols, start_pen, erased_in):
    """The least bytes over every order of the change's pieces (`pieces_of`), each piece sent in one go, with
    the pen carried from piece to piece, as `least_bytes` prices them; cells sent again on the way go in the
    pen as it stands, as they show at the end. This is a way any sender could take, so no floor stands above
    it. None where the change has more than ORDERED_PIECES pieces."""
    def passing(row, first, stop, pen):
        total = 0
        for c in range(first, stop):
            cell = after[row][c]
            if cell[1] and not fits(pen, cell_pen(cell)):
                return 10 ** 6
            total += len(cell[0].encode()) if cell[1] else 0
        return total

    return least_bytes(runs, start, end, band, cols, start_pen, erased_in, passing, False, ORDERED_PIECES)


def split_bound(runs, start, end, band, cols, start_pen, erased_in, passing):
    """A floor that weighs the pens' order: `least_bytes` where a piece may also go in several visits, each
    painting a stretch of it in a pen that paints it: a first one from its first cell, which pays every glyph
    of the piece, leaving the cursor anywhere on it; later ones reaching it anywhere, the last one leaving the
    cursor after it; cells sent again on the way cost what `passing(row, first, end)` gives, whatever the pen.
    Every way of sending the pieces (each cell painted only with what it shows at the end) is one of these at
    its price or more, so none sends less. None where the change has more than SPLIT_PIECES pieces."""
    return least_bytes(runs, start, end, band, cols, start_pen, erased_in,
                       lambda row, first, stop, pen: passing(row, first, stop), True, SPLIT_PIECES)


def least_bytes(runs, start, end, band, cols, start_pen, erased_in, passing, splits, most):
    """The least bytes of sending the change's pieces (`pieces_of`; None where there are more than `most`),
    found by Dijkstra's search: each SGR costs what it changes (`pen_changes`); a reset (SGR 0, three bytes)
    or a restore of the pen and the cursor saved at the start (ESC 8, two bytes) may go anywhere; the moves
    are `move_bytes`', cells sent again on the way priced by `passing(row, first, end, pen)`; the scroll is
    made from any column of its margin, in a wider window with the terminal's own background in the pen; the
    new line is erased (where `erased_in`, the commonest blank's background, is given) any time after it and
    before the cells of that line, in the pen's background; the cursor goes back by save and restore (four
    bytes) or the fewest move bytes. With `splits` a piece may go in several visits (see `split_bound`)."""
    top, bottom, lines = band
    margin = came_in = bottom if lines > 0 else top
    feed = 1 if lines > 0 else 2
    pieces = pieces_of(runs, cols)
    if len(pieces) > most:
        return None
    widest = min(cols, 81)

    def cells_of(pos):
        if pos[0] == "at":
            return [pos[1:]]
        piece = pieces[pos[1]]
        return [(c, piece["row"]) for c in range(piece["start"], min(piece["end"], cols - 1) + 1)]

    @functools.lru_cache(maxsize=None)
    def move(a, b, pen):
        def again(row, first, stop):
            return passing(row, first, stop, pen)
        return min(move_bytes(x, y, (top, bottom), again) for x in cells_of(a) for y in cells_of(b))

    # After the scroll the cursor stands on the margin in the column it was made from: "via" positions keep
    # where the cursor was before it (and the pen then), and the way to the margin is paid with the next
    # move, so that the column is the best for both. An erase of the new line as wide as the screen costs 3
    # bytes from its first column, 4 from another, and leaves the cursor where it is.
    def erase_cost(column, erased):
        return (3 if column == 0 else 4) if erased else 0

    @functools.lru_cache(maxsize=None)
    def reach(pos, to, pen):
        if pos[0] != "via":
            return move(pos, to, pen)
        _, origin, erased, pen_then = pos
        return min(move(origin, ("at", c, margin), pen_then) + erase_cost(c, erased) +
                   move(("at", c, margin), to, pen) for c in range(widest))

    @functools.lru_cache(maxsize=None)
    def pending(pos):
        """What a "via" position still owes: the way to the margin (and the erase)."""
        if pos[0] != "via":
            return 0
        _, origin, erased, pen_then = pos
        return min(move(origin, ("at", c, margin), pen_then) + erase_cost(c, erased) for c in range(widest))

    foregrounds = {p["pen"][1] for p in pieces if p["pen"][1] is not None}
    start_pen = tuple(start_pen) if start_pen else (-1, -1)
    home, back = ("at", *start), ("at", *end)
    # Phases: before the scroll, after it with the new line still to erase, ready for every piece.
    first = ((0,) * len(pieces), home, start_pen, 0, False)
    costs = {first: 0}
    queue = [(0, 0, first)]
    order = itertools.count(1)
    best = None
    while queue:
        cost, _, state = heapq.heappop(queue)
        if cost > costs[state] or (best is not None and cost >= best):
            continue
        status, pos, pen, phase, restored = state

        def step(extra, next_state):
            if cost + extra < costs.get(next_state, 10 ** 6):
                costs[next_state] = cost + extra
                heapq.heappush(queue, (cost + extra, next(order), next_state))

        if phase == 2 and all(s == 2 for s in status):
            finish = 2 + pending(pos) if restored else min(4 + pending(pos), reach(pos, back, pen))
            best = finish + cost if best is None else min(best, finish + cost)
            continue
        # The pen reset, or the pen and the cursor restored (the first time with the save at the start).
        if pen != (-1, -1):
            step(3, (status, pos, (-1, -1), phase, restored))
        if pos != home or pen != start_pen:
            step((2 if restored else 4) + pending(pos), (status, home, start_pen, phase, True))
        if phase == 0 and (cols == 80 or pen[0] == -1):
            step(feed, (status, ("via", pos, False, pen), pen, 2 if erased_in is None else 1, restored))
        if phase == 1:
            for change, erase_pen in pen_changes(pen, (erased_in, None), foregrounds):
                if cols > 80:   # ECH over the screen from the line's first column
                    step(reach(pos, ("at", 0, came_in), pen) + change + 5,
                         (status, ("at", 0, came_in), erase_pen, 2, restored))
                else:   # the way to the line and the erase are paid with the next move
                    via = pos[:2] + (True, pos[3]) if pos[0] == "via" else ("via", pos, True, pen)
                    step(change, (status, via, erase_pen, 2, restored))
        for i, piece in enumerate(pieces):
            if status[i] == 2 or (piece["band"] and phase == 0) or (piece["row"] == came_in and phase < 2):
                continue
            for change, after_pen in pen_changes(pen, piece["pen"], foregrounds):
                def to(state_of_piece, where):
                    return status[:i] + (state_of_piece,) + status[i + 1:], where, after_pen, phase, restored
                if status[i] == 0:
                    # The move goes before the pen's change or after it, whichever sends less.
                    there = ("at", piece["start"], piece["row"])
                    way = min(reach(pos, there, pen), reach(pos, there, after_pen)) + change + piece["glyphs"]
                    step(way, to(2, ("at", *piece["last"])))
                    if splits and piece["end"] - piece["start"] > 1:
                        step(way, to(1, ("in", i)))
                else:
                    way = min(reach(pos, ("in", i), pen), reach(pos, ("in", i), after_pen)) + change
                    step(way, to(2, ("at", *piece["last"])))
                    step(way, to(1, ("in", i)))
    return best


def floor_bytes(before, after, start, end, band, cols, start_pen=None, ordered=False):
    """What a sender must send at least to bring a terminal showing `before` (cursor at `start`) to `after`
    (cursor at `end`) when rows band[0]..band[1] moved one line (up for a positive band[2]), the scroll region
    kept from the step before: one line feed on its foot, or one reverse index on its head (ESC M, two bytes:
    the one-byte C1 form cannot go in a UTF-8 stream), made from any column of that margin; the new line erased
    with one erase (EL from its first column, `CSI 2 K` from another, where the window is as wide as the
    screen; ECH over 80 columns from the first column in a wider one) or painted whole, whichever is less; then
    every cell that still differs, its glyph's bytes, each run of them in one go, the moves between runs the
    fewest over every order (cells beside the band may go before the scroll, and a restore of the cursor saved
    at the start, two bytes, may bring it back there on the way); five bytes (one SGR parameter) for each pen
    the changed cells use beyond the first, and the cursor back by save and restore (four bytes) or the fewest
    move bytes. In a window wider than the screen the scroll is made in the terminal's own background: a pen
    reset before it where cells went out first. Each cell is painted only with what it shows at the end, and
    the moves are those `move_bytes` knows (no tabs, whose stops the terminal may have moved).
    Where the change has few pieces, the floor is also no less than `split_bound`, which weighs the order the
    pens go in.
    Until 2027-01-02 the moves were counted in reading order with the scroll first and a reverse index as one
    byte, and later still the scroll was made only from the column the cursor kept or the first one and a
    cell sent again on the way cost one byte: each time a way was found that sent less than that "floor" for
    the same change, so it was no lower bound.
    With `ordered`, the least over every order of the pieces instead: see `ordered_bytes`; None where the
    change has more pieces than that search takes."""
    top, bottom, lines = band[:3]
    if len(band) == 3:
        figures = [floor_bytes(before, after, start, end, (top, foot, lines, True), cols, start_pen, ordered)
                   for foot in range(max(top + 1, bottom - 1), min(len(after) - 1, bottom + 2) + 1)]
        figures = [figure for figure in figures if figure is not None]
        return min(figures) if figures else None
    shifted = [row[:] for row in before]
    if lines > 0:
        shifted[top:bottom] = before[top + 1:bottom + 1]
        came_in = bottom
    else:
        shifted[top + 1:bottom + 1] = before[top:bottom]
        came_in = top
    # A cell sent again on the way costs at least its glyph's bytes, as it stands before or after the step
    # (the right half of a double-byte glyph goes with its left one).
    def glyph_at(screen, r, c):
        text, width = screen[r][c][:2]
        return len(text.encode()) if width else 0
    again = [[0] + [min(glyph_at(screen, r, c) for screen in (before, shifted, after)) for c in range(len(after[r]))]
             for r in range(len(after))]
    for sums in again:
        for c in range(1, len(sums)):
            sums[c] += sums[c - 1]

    def passing(row, first, end):
        return again[row][end] - again[row][first]

    new_line = after[came_in][:80]
    blanks = [cell for cell in new_line if cell[0] == " "]
    commonest = max(set(c[3] for c in blanks), key=[c[3] for c in blanks].count) if blanks else None
    feed = 1 if lines > 0 else 2
    best = None
    for erase in (True, False):
        if erase and commonest is None:
            continue
        shifted[came_in] = [(" ", 1, -2, commonest if erase else -3)] * 80 + before[came_in][80:]

        def scroll_cost(column):
            if not erase:
                return feed, None
            if cols == 80:
                return feed + (3 if column == 0 else 4), None
            return feed + 5 + (column != 0), 0

        runs = changed_runs(after, shifted, top, bottom, cols)
        if ordered:
            figure = ordered_bytes(runs, after, start, end, (top, bottom, lines), cols, start_pen,
                                   commonest if erase else None)
            if figure is None:
                return None
            best = figure if best is None else min(best, figure)
            continue
        total = 0
        # In a wider window the line a scroll brings in must keep the terminal's own colours right of the
        # screen: the pen's background is the terminal's at the scroll (SGR 0 at least, three bytes, where it
        # is not; every cell of the screen has a colour of its own, so also after painting any of them before
        # the scroll), or that part is erased again after.
        if cols > 80 and (start_pen is None or start_pen[0] != -1):
            total += 3
        # Painting before the scroll then takes SGR 0, or the restore of a pen saved with it (two bytes).
        reset_before = (2 if start_pen is not None and start_pen[0] == -1 else 3) if cols > 80 else 0
        # An erase fills in the pen's background (the terminal erases in colour): the pen holds the commonest
        # blank's background at it.
        pens = {cell_pen(cell) for run in runs for cell in run[3]} | ({(commonest, None)} if erase else set())
        total += sum(glyph_bytes(run[3]) for run in runs)
        total += pen_bytes(pens, start_pen) + order_moves([tuple(r[:3]) for r in runs], start, end,
                                                          (top, bottom, lines), scroll_cost, (top, bottom),
                                                          reset_before, passing, min(cols, 81))
        split = split_bound(runs, start, end, (top, bottom, lines), cols, start_pen, commonest if erase else None,
                            passing)
        total = max(total, split if split is not None else 0)
        best = total if best is None else min(best, total)
    return best


def write_sparse(folder):
    bench.write_drawing(folder)
    return "drawing.txt"


def write_dense(folder):
    with open(DENSE, encoding="utf-8") as f, open(os.path.join(folder, "dense.txt"), "w", encoding="utf-8") as out:
        out.write(f.read())
    return "dense.txt"


def start(peer, folder, name, size):
    # By name: bench.py run as a program makes its peers of the module __main__, not of `bench`.
    if peer.name == "tebra":
        args = [peer.binary] + (["--utf8"] if name == "dense.txt" else []) + [name]
        return bench.Editor(args, folder, {"TEBRA_WAIT_MS": "0"}, size=size)
    if peer.name == "vim":
        return bench.Editor(["vim", "-u", "NONE", "-i", "NONE", "-N", "--noplugin", name], folder, size=size)
    return bench.Editor(["nano", "--ignorercfiles", name], folder, size=size)


def steps(peer, drawing, size, model=False):
    """The median bytes of STEPS scroll steps (half forward, half back), the median floor (with `model`), the
    median bytes without the output pacing's queries, how many steps carry one, the median least bytes over
    every order of each step's pieces (`ordered_bytes`; nan unless every step has it) and how many steps
    have it."""
    sizes, unpaced, changes = [], [], []
    with tempfile.TemporaryDirectory() as folder:
        name = drawing(folder)
        ed = start(peer, folder, name, size)
        first, _ = ed.until_quiet(0.3)
        screen = Model(*size) if model else None
        if screen:
            screen.feed(first)
        band = None
        for i in range(STEPS):
            key = peer.scroll(i)
            before = screen.cells() if screen else None
            start_at = screen.cursor() if screen else None
            start_pen = screen.pen() if screen else None
            ed.send(key)
            out, _ = ed.until_quiet(peer.quiet)
            sizes.append(len(out))
            unpaced.append(len(out) - len(PACE_QUERY) * out.count(PACE_QUERY))
            if not screen:
                continue
            screen.feed(out)
            region = re.findall(rb"\x1b\[(\d+);(\d+)r", out)
            if region:
                band = (int(region[-1][0]) - 1, int(region[-1][1]) - 1)
            if band:
                lines = 1 if key == b"\x1b[6~" else -1
                changes.append((before, screen.cells(), start_at, screen.cursor(), (*band, lines), size[0], start_pen))
        if screen:
            screen.close()
        ed.close()
    # Worked out once the editor is gone: a step waiting for them would let the output pacing's clock run on.
    floors = [floor_bytes(*change) for change in changes]
    orders = [floor_bytes(*change, ordered=True) for change in changes]
    known = [figure for figure in orders if figure is not None]
    return (statistics.median(sizes), (statistics.median(floors) if floors else float("nan")),
            statistics.median(unpaced), sum(a != b for a, b in zip(sizes, unpaced)),
            statistics.median(known) if known and len(known) == len(orders) else float("nan"), len(known))


def measure(peers):
    """{(drawing, size): {peer name: `steps`' figures}}"""
    results = {}
    for drawing_name, drawing in (("sparse", write_sparse), ("dense", write_dense)):
        for size in WINDOWS:
            results[(drawing_name, size)] = {
                peer.name: steps(peer, drawing, size, model=peer.name == "tebra") for peer in peers}
    return results


def report(results):
    lines = ["", f"Bytes of one scroll step by window and drawing (median of {STEPS} steps, half each way; the "
             "dense drawing is bench/dense.txt). The floor is that of tebra's own change of the screen (its ruler "
             "and frame rows move with the view, which vim's and nano's screens lack), worked out from libvterm's "
             "screens before and after each step by the rules of `floor_bytes` in bench/scrollbench.py (where a "
             "step has at most " + str(SPLIT_PIECES) + " pieces, also weighing the order the pens go in, "
             "`split_bound`); the best order is the least over every order of the step's pieces, each sent in one "
             "go, with the pen carried from one to the next (`ordered_bytes`, where a step has at most " +
             str(ORDERED_PIECES) + " pieces), a way any sender could take:", "",
             "| drawing, window | tebra | steps with the pace query | tebra without the query | "
             "floor of tebra's change | tebra / floor | without the query / floor | best order (steps that have "
             "it) | tebra / best order | vim | nano |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for (drawing, (cols, rows)), figures in results.items():
        t, floor, own, paced, ordered, known = figures["tebra"]
        best = "—" if ordered != ordered else f"{ordered:g}"
        ratio = "—" if ordered != ordered else f"{t / ordered:.3f}"
        lines.append(f"| {drawing}, {cols} x {rows} | {t:g} | {paced} | {own:g} | {floor:g} | {t / floor:.3f} | "
                     f"{own / floor:.3f} | {best} ({known}) | {ratio} | {figures['vim'][0]:g} | "
                     f"{figures['nano'][0]:g} |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    import sys
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    sys.stdout.write(report(measure((bench.Tebra(build), bench.Vim(), bench.Nano()))))
