#!/usr/bin/env python3
"""The include rules of the tree, checked on every test run.

1. No include cycle between the editor's units (a unit is a header with its
   source file: core/state.h and core/state.cpp are the unit core/state).
2. The editor's folders stand in one order (EDITOR_FOLDERS, from the bottom
   up): a folder's units include only their own folder and the folders below
   it, with no exception.
3. platform/ includes nothing of the editor or the hosts.
4. The hosts include only the machine (platform/), the editor's entry header
   (program/main.h) and their own files.

Usage: check-includes.py [ROOT]   (ROOT: the source tree, by default the
folder above this script). Exit status 1 and one line per breach when a rule
is broken. check-includes.py --self-test plays the rules on a small tree that
breaks each of them once, and fails unless every breach is found.
"""
import re
import sys
import tempfile
from pathlib import Path

# The editor's folders from the bottom up: the state, bytes, key codes and
# ends; the screen's cells and frame; the pointer and the hot zones; the
# Sheet; the widgets that prompts and regions share (the line editor, the
# menu bar, the red reports); the regions, the paste and text entry, which
# place Blocks; the command menu; the modes, which open it; and the top
# (start-up, the mode loop, what the hosts see).
EDITOR_FOLDERS = ["core", "screen", "input", "sheet", "widgets", "region", "menu", "modes", "program"]

HOST_ALLOWED = {"program/main.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def unit(name):
    return name.rsplit(".", 1)[0]


def folder(name):
    return name.split("/", 1)[0]


def sources(root, top):
    for path in sorted((root / top).rglob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path.relative_to(root).as_posix(), path


def cycles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index, low, onstack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        onstack.add(node)
        for succ in sorted(graph.get(node, ())):
            if succ not in index:
                visit(succ)
                low[node] = min(low[node], low[succ])
            elif succ in onstack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                onstack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(root):
    breaches = []
    graph = {}
    files = 0
    for top in EDITOR_FOLDERS:
        if not (root / top).is_dir():
            continue
        for name, path in sources(root, top):
            files += 1
            me = unit(name)
            graph.setdefault(me, set())
            for included in includes(path):
                other = unit(included)
                there = folder(included)
                if there not in EDITOR_FOLDERS or other == me:
                    continue
                graph[me].add(other)
                if EDITOR_FOLDERS.index(there) > EDITOR_FOLDERS.index(top):
                    breaches.append(f"{name}: includes {included}, but {there}/ is not below {top}/")
    for component in cycles(graph):
        breaches.append("include cycle between " + ", ".join(component))

    for name, path in sources(root, "platform"):
        files += 1
        for included in includes(path):
            if folder(included) != "platform":
                breaches.append(f"{name}: includes {included}; the machine uses nothing above it")

    if (root / "hosts").is_dir():
        for name, path in sources(root, "hosts"):
            # The hosts' own tests may reach into the editor to set up a screen.
            if "/tests/" in name:
                continue
            files += 1
            for included in includes(path):
                if folder(included) in ("platform", "hosts") or included in HOST_ALLOWED:
                    continue
                breaches.append(f"{name}: includes {included}; a host sees only the machine and program/main.h")
    return files, breaches


# A tree that breaks each rule once, and the lines the check must give for it.
BROKEN_TREE = {
    "core/state.h": '#include "core/ends.h"\n',
    "core/ends.h": "",
    "core/ends.cpp": '#include "core/state.h"\n',
    "core/options.cpp": '#include "modes/dotmode.h"\n',
    "program/editor.cpp": '#include "modes/dotmode.h"\n',
    "modes/dotmode.h": '#include "core/state.h"\n',
    "screen/frame.cpp": '#include "program/editor.h"\n',
    "platform/pc98.cpp": '#include "platform/machine.h"\n#include "core/state.h"\n',
    "hosts/script/main.cpp": '#include "program/main.h"\n#include "platform/pc98.h"\n#include "sheet/sheet.h"\n',
    "hosts/terminal/tests/render_test.cpp": '#include "sheet/sheet.h"\n',
}
BROKEN_FINDINGS = [
    "core/options.cpp: includes modes/dotmode.h, but modes/ is not below core/",
    "screen/frame.cpp: includes program/editor.h, but program/ is not below screen/",
    "include cycle between core/ends, core/state",
    "platform/pc98.cpp: includes core/state.h; the machine uses nothing above it",
    "hosts/script/main.cpp: includes sheet/sheet.h; a host sees only the machine and program/main.h",
]


def selftest():
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in BROKEN_TREE.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        _, breaches = check(root)
    if sorted(breaches) == sorted(BROKEN_FINDINGS):
        print("include rules self-test: every breach found, nothing else")
        return 0
    print("include rules self-test failed; found:")
    for breach in breaches:
        print("  " + breach)
    return 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return selftest()
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    files, breaches = check(root)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"include rules: {len(breaches)} broken in {files} files")
        return 1
    print(f"include rules: kept in {files} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
