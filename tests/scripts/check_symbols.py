#!/usr/bin/env python3
"""Fails when two of the program's libraries define the same external symbol.

  check_symbols.py LIB.a [LIB.a ...]

The program is procedural: routines are global functions, and two folders can
pick the same name. Static archives hide such a clash until both objects are
linked into one executable, and then the linker may take either; this check
finds it at once. Weak symbols (inline functions, templates) are allowed.
"""
import subprocess
import sys


def strong_symbols(archive):
    out = subprocess.run(["nm", "-g", "--defined-only", archive], capture_output=True, text=True, check=True).stdout
    member = archive
    for line in out.splitlines():
        if line.endswith(":"):
            member = line[:-1]
            continue
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TDBR":
            yield parts[2], f"{archive.rsplit('/', 1)[-1]}({member})"


def main(archives):
    seen = {}
    for archive in archives:
        for symbol, where in strong_symbols(archive):
            seen.setdefault(symbol, []).append(where)
    clashes = {s: w for s, w in seen.items() if len(w) > 1}
    if not clashes:
        return 0
    names = subprocess.run(["c++filt"], input="\n".join(clashes), capture_output=True, text=True).stdout.splitlines()
    for name, where in zip(names, clashes.values()):
        print(f"{name}: defined in {', '.join(where)}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
