#!/usr/bin/env python3
"""Checks that the folders of src/ use each other only as the layers allow.

  check_layers.py --src SRC --declared LAYERS_TXT

LAYERS_TXT is written by CMake: one line per src folder, "<folder>: <dep> ...",
naming the folders it uses directly. The check fails (exit 1, one line per
fault) when a declared use goes against the floors, when floor-5 folders
declare each other in a cycle, when an include reaches a folder that is not
declared (directly or through other folders), when an include path holds "..",
or when the folders include each other in a cycle.
"""
import argparse
import os
import re
import sys

# Mirrors the Layers table of ARCHITECTURE.md. Higher floors may use lower
# ones; floor-5 folders may use each other only as declared, without cycles.
FLOORS = {
    "app": 8,
    "shell": 7,
    "analysis2d": 6,
    "import": 5, "processing": 5, "picking": 5, "geometry": 5, "output": 5,
    "velocity": 5, "traveltime": 5, "modelling": 5, "volume3d": 5,
    "display": 4,
    "core": 3,
    "state": 2,
    "platform": 1,
}
PEER_FLOOR = 5

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]*)"|<([^>]*)>)')


def floor_allows(user, used):
    """Whether the floor table lets `user` use `used` at all, declared or not."""
    if user not in FLOORS or used not in FLOORS or user == used:
        return False
    if FLOORS[user] == FLOORS[used] == PEER_FLOOR:
        return True
    return FLOORS[used] < FLOORS[user]


def read_declared(path, faults):
    """Returns {folder: (line number, [deps])}; malformed lines become faults."""
    declared = {}
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        faults.append(f"{path}: cannot read: {e.strerror}")
        return None
    for number, line in enumerate(lines, 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        folder, colon, rest = text.partition(":")
        folder = folder.strip()
        if not colon or not folder or " " in folder:
            faults.append(f'{path}:{number}: cannot read "{text}": expected "<folder>: <dep> ..."')
            continue
        if folder in declared:
            faults.append(f"{path}:{number}: {folder} is declared twice (first on line {declared[folder][0]})")
            continue
        declared[folder] = (number, rest.split())
    return declared


def check_declared(path, declared, src_folders, faults):
    for folder, (number, deps) in declared.items():
        if folder not in FLOORS:
            faults.append(f'{path}:{number}: unknown folder "{folder}": it is on no floor of the layers table')
            continue
        for dep in deps:
            if dep not in FLOORS:
                faults.append(f'{path}:{number}: {folder} declares unknown folder "{dep}"')
            elif not floor_allows(folder, dep):
                faults.append(f"{path}:{number}: {folder} may not declare {dep}")
    for folder in sorted(src_folders - declared.keys()):
        faults.append(f"{path}: src folder {folder} has no line")


def find_cycles(graph):
    """One shortest cycle per strongly connected component, as (node list
    that starts and ends on the same node, all nodes of the component)."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []

    def connect(node):
        # Recursion depth is bounded by the number of folders.
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for succ in sorted(graph.get(node, ())):
            if succ not in index:
                connect(succ)
                low[node] = min(low[node], low[succ])
            elif succ in on_stack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            component = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.add(member)
                if member == node:
                    break
            components.append(component)

    for node in sorted(graph):
        if node not in index:
            connect(node)

    cycles = []
    for component in components:
        start = min(component)
        if len(component) == 1 and start not in graph.get(start, ()):
            continue
        # Breadth-first from start back to itself, inside the component.
        previous = {}
        frontier = [start]
        found = False
        while frontier and not found:
            following = []
            for node in frontier:
                for succ in sorted(graph.get(node, ())):
                    if succ not in component:
                        continue
                    if succ == start:
                        previous[start] = node
                        found = True
                        break
                    if succ not in previous:
                        previous[succ] = node
                        following.append(succ)
                if found:
                    break
            frontier = following
        path = [start]
        node = previous[start]
        while node != start:
            path.append(node)
            node = previous[node]
        path.append(start)
        path.reverse()
        cycles.append((path, sorted(component)))
    return sorted(cycles)


def reachable(declared):
    """Transitive closure of the declared uses, limited to what the floors
    allow, so that layers.txt can narrow a folder's reach but never widen it."""
    closure = {}
    for folder in declared:
        seen, todo = set(), [folder]
        while todo:
            for dep in declared.get(todo.pop(), (0, ()))[1]:
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        closure[folder] = {dep for dep in seen if floor_allows(folder, dep)}
    return closure


def source_files(src):
    for root, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if "include" in line:
                match = INCLUDE.match(line)
                if match:
                    yield number, match.group(1) if match.group(1) is not None else match.group(2)


def check_includes(src, src_folders, allowed, faults):
    """Checks every include of a src folder; returns the folder-level graph
    as {user: {used: first (file, line)}}."""
    base = os.path.dirname(os.path.abspath(src))
    graph = {}
    for path in source_files(src):
        shown = os.path.relpath(os.path.abspath(path), base).replace(os.sep, "/")
        parts = os.path.relpath(path, src).split(os.sep)
        if len(parts) < 2:
            continue  # a file directly in src belongs to no folder
        folder = parts[0]
        for number, written in includes(path):
            components = written.replace("\\", "/").split("/")
            if ".." in components:
                faults.append(f'{shown}:{number}: includes "{written}": an include path may not hold ".."')
                continue
            target = components[0]
            if len(components) < 2 or target not in src_folders or target == folder:
                continue
            graph.setdefault(folder, {}).setdefault(target, f"{shown}:{number}")
            if target in allowed.get(folder, ()):
                continue
            if not floor_allows(folder, target):
                why = f"{folder} may not include {target}"
            else:
                why = f"{folder} may not include {target}: not among its declared uses"
            faults.append(f'{shown}:{number}: includes "{written}": {why}')
    return graph


def others(cycle, members):
    # One cycle is named per tangle; the rest of the tangle is listed so that
    # breaking the named cycle alone is not mistaken for the whole fix.
    if len(members) + 1 == len(cycle):
        return ""
    return f"; {' '.join(members)} all reach each other"


def check(src, declared_path):
    faults = []
    src_folders = {d for d in os.listdir(src)
                   if os.path.isdir(os.path.join(src, d)) and not d.startswith(".")}

    declared = read_declared(declared_path, faults)
    if declared is None:
        return faults
    check_declared(declared_path, declared, src_folders, faults)

    peers = {folder: {dep for dep in deps if FLOORS.get(dep) == PEER_FLOOR}
             for folder, (_, deps) in declared.items() if FLOORS.get(folder) == PEER_FLOOR}
    for cycle, members in find_cycles(peers):
        faults.append(f"{declared_path}: declared uses form a cycle: {' -> '.join(cycle)}{others(cycle, members)}")

    graph = check_includes(src, src_folders, reachable(declared), faults)
    for cycle, members in find_cycles({user: set(used) for user, used in graph.items()}):
        sites = ", ".join(graph[a][b] for a, b in zip(cycle, cycle[1:]))
        faults.append(f"include cycle: {' -> '.join(cycle)} (through {sites}){others(cycle, members)}")
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks the layers of src/.")
    parser.add_argument("--src", required=True, help="the src folder")
    parser.add_argument("--declared", required=True, help="layers.txt written by CMake")
    args = parser.parse_args()
    if not os.path.isdir(args.src):
        print(f"{args.src}: not a folder")
        return 1
    faults = check(args.src, args.declared)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
