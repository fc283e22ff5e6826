#!/usr/bin/env python3
"""Puts the sources of each target into batches that compile as one file.

  unity_groups.py SOURCES_TSV BATCH_SIZE OUT_TSV

SOURCES_TSV has one line per source file: "<target>\t<file>". OUT_TSV gets
"<file>\t<group>" for every file that may join a batch; the others compile on
their own.

Batching makes the files of one batch see each other's file-local names, so
two files only share a batch when that cannot change what either means:
- no name with internal linkage (anonymous namespace, static, const) that
  one sees, in itself or in the project headers it includes, is a name the
  other sees declared or defined at namespace scope somewhere else (an
  overload of another file's helper could be chosen silently, or two
  headers' constants meet);
- both have the same file-level using-directives (they would leak onward);
- neither defines a macro at file level;
- neither it nor a project header it includes uses one of Qt's keyword
  macros (slots, emit, ...) as a plain name, which a batch mate's Qt headers
  would expand.
The names come from universal-ctags, which reads the sources as written.
"""
import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
USING = re.compile(r'^using\s+namespace\s+[\w:]+\s*;', re.M)
DEFINE = re.compile(r'^\s*#\s*define\s+(\w+)', re.M)
UNDEF = re.compile(r'^\s*#\s*undef\s+(\w+)', re.M)
ANON = re.compile(r'(^|::)__anon\w*$')
MACRO_CALL = re.compile(r'^(?:TEST|TYPED_TEST|INSTANTIATE_|GTEST_|Q_|QT_|VORLEN_)[A-Z0-9_]*$')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
QT_KEYWORD = re.compile(r'\b(?:slots|signals|foreach|forever|emit)\b')
QT_KEYWORD_USE = re.compile(r'\b(?:public|protected|private)\s+slots\s*:|\bsignals\s*:|\bemit\s+[\w:]')


def ctags(files):
    """{file: [(name, scope, is_file_static)]} for namespace-scope entries."""
    entries = collections.defaultdict(list)
    if not files:
        return entries
    out = subprocess.run(
        ["ctags", "-f", "-", "--languages=C++", "--language-force=C++", "--kinds-C++=+pl-m",
         "--fields=+KsZf", "--extras=-q", "-L", "-"],
        input="\n".join(files), capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if line.startswith("!_"):
            continue
        parts = line.split("\t")
        if len(parts) < 3:
            continue
        name, path = parts[0], parts[1]
        if MACRO_CALL.match(name):
            continue  # TEST_F(...) { } and the like read as functions
        fields = dict(p.split(":", 1) for p in parts[3:] if ":" in p)
        kind = next((p for p in parts[3:] if ":" not in p), fields.get("kind", ""))
        if kind in ("member", "parameter", "local", "enumerator", "macro", "header", "namespace"):
            continue
        scope = fields.get("scope", "")
        # Only what stands at namespace scope can meet another file's names.
        if scope and not scope.startswith("namespace:"):
            continue
        # "file:" marks statics (and, to be safe, prototypes); a const
        # variable at namespace scope is file-local too.
        local = "file" in fields or (kind == "variable" and re.search(r"\bconst(expr)?\b", parts[2]) is not None)
        entries[path].append((name, scope.partition(":")[2], local))
    return entries


def main():
    sources_tsv, batch, out_tsv = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    targets = collections.defaultdict(list)
    with open(sources_tsv, encoding="utf-8") as f:
        for line in f:
            if "\t" in line:
                target, path = line.rstrip("\n").split("\t", 1)
                targets[target].append(path)

    # Project headers each file reaches, found beside the file or through the
    # include roots (the folders above src/ and tests/ entries).
    texts = {}

    def text(path):
        if path not in texts:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    texts[path] = f.read()
            except OSError:
                texts[path] = ""
        return texts[path]

    all_sources = sorted({p for files in targets.values() for p in files})
    # The batched sources need not be the program's, but they include its headers.
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    roots = [os.path.join(top, d) for d in ("src", "tests", "companions")]

    def resolve(name, here):
        for base in [os.path.dirname(here)] + roots:
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    reach = {}

    def headers(path):
        if path in reach:
            return reach[path]
        seen, todo = set(), [path]
        while todo:
            current = todo.pop()
            for name in INCLUDE.findall(text(current)):
                found = resolve(name, current)
                if found and found not in seen:
                    seen.add(found)
                    todo.append(found)
        reach[path] = seen
        return seen

    every_header = sorted({h for p in all_sources for h in headers(p)})
    tags = ctags(all_sources + every_header)

    # Per file, the names it sees as (name, where defined or declared).
    internal, declared, key, alone = {}, {}, {}, set()
    for path in all_sources:
        local, names = set(), set()
        for where in [path, *headers(path)]:
            for n, scope, static in tags.get(where, []):
                names.add((n, where))
                if static or ANON.search(scope):
                    local.add((n, where))
        internal[path] = local
        declared[path] = names
        body = text(path)
        key[path] = tuple(sorted(USING.findall(body)))
        if set(DEFINE.findall(body)) - set(UNDEF.findall(body)):
            alone.add(path)
        if any(QT_KEYWORD.search(QT_KEYWORD_USE.sub(" ", COMMENT.sub(" ", text(f))))
               for f in [path, *headers(path)]):
            alone.add(path)

    def clash(local, names):
        """A file-local name of one side that the other side has from elsewhere."""
        where = collections.defaultdict(set)
        for n, w in names:
            where[n].add(w)
        return any(where.get(n, set()) - {w} for n, w in local)

    with open(out_tsv, "w", encoding="utf-8") as out:
        for target in sorted(targets):
            groups = []  # (key, files, internal names, declared names)
            for path in sorted(set(targets[target])):
                if path in alone:
                    continue
                for g in groups:
                    if (g[0] == key[path] and len(g[1]) < batch and not clash(internal[path], g[3])
                            and not clash(g[2], declared[path])):
                        g[1].append(path)
                        g[2].update(internal[path])
                        g[3].update(declared[path])
                        break
                else:
                    groups.append((key[path], [path], set(internal[path]), set(declared[path])))
            for number, g in enumerate(groups):
                if len(g[1]) < 2:
                    continue
                for path in g[1]:
                    out.write(f"{path}\t{target}_{number}\n")


if __name__ == "__main__":
    main()
