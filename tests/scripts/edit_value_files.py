#!/usr/bin/python3
"""Independent check of the edit-value text files.

  edit_value_files.py parse CASES RESULTS
      Each case line is "KIND PATH" (KIND: position, trace or marker) naming a
      file the program wrote. Every line must end in CR LF and match the row
      pattern of its kind: reals in the 23-character scientific form
      (sign place, one digit, ".", 14 digits, "E", exponent sign, 4 digits),
      trace numbers as plain integers, one blank between the two numbers, and
      for markers an optional comment after two blanks (KIND batch: the marker
      files of "batch save", the comment after one blank). The result line is
      "ok N a1 b1 a2 b2 ... | comment1 | comment2 ..." (N rows; numbers as
      Python reprs of the parsed values) or "bad LINE TEXT".

  edit_value_files.py write CASES RESULTS
      Each case line is "PATH STYLE KIND a1 b1 a2 b2 ...": Python writes the
      rows (a, b) in its own number texts for the program to read, with the
      noise of STYLE:
        plain   "%r %r" lines ended by CR LF
        spaced  blanks and TABs around the numbers, LF endings, "%e" values
        noisy   plain rows between empty lines, lines of text and lines of
                one number (written as "a" alone: a row of value 0)
      The result line is "written".
"""
import re
import sys

REAL = r"[ -]\d\.\d{14}E[+-]\d{4}"
PATTERNS = {
    "position": re.compile(r"^(%s) (%s)$" % (REAL, REAL)),
    "trace": re.compile(r"^(-?\d+) (%s)$" % REAL),
    "marker": re.compile(r"^(-?\d+) (%s)(?:  (.*))?$" % REAL),
    "batch": re.compile(r"^(-?\d+) (%s)(?: (\S.*))?$" % REAL),
}


def parse(kind, path):
    data = open(path, "rb").read()
    if data and not data.endswith(b"\r\n"):
        return "bad end-of-file"
    text = data.decode("cp1252")
    lines = text.split("\r\n")[:-1] if text else []
    numbers, comments = [], []
    for i, line in enumerate(lines, 1):
        if "\n" in line or "\r" in line:
            return "bad %d line-ending" % i
        m = PATTERNS[kind].match(line)
        if not m:
            return "bad %d %s" % (i, line)
        a = int(m.group(1)) if kind != "position" else float(m.group(1))
        numbers += [repr(a), repr(float(m.group(2)))]
        if kind in ("marker", "batch"):
            comments.append(m.group(3) or "")
    out = "ok %d %s" % (len(lines), " ".join(numbers))
    if kind in ("marker", "batch"):
        out += " | " + " | ".join(comments)
    return out


def write(path, style, kind, values):
    rows = list(zip(values[0::2], values[1::2]))
    first = (lambda a: str(int(float(a)))) if kind != "position" else (lambda a: repr(float(a)))
    out = []
    if style == "plain":
        for a, b in rows:
            out.append("%s %r\r\n" % (first(a), float(b)))
    elif style == "spaced":
        for a, b in rows:
            out.append(" \t%s \t  %e \n" % (first(a), float(b)))
    elif style == "noisy":
        out.append("\r\n")
        out.append("no numbers here\r\n")
        for a, b in rows:
            out.append("%s %r\r\n" % (first(a), float(b)))
            out.append("\r\n")
        out.append("%s\r\n" % first(rows[0][0]) if rows else "")
    else:
        raise SystemExit("unknown style " + style)
    with open(path, "wb") as f:
        f.write("".join(out).encode("cp1252"))
    return "written"


def main():
    mode, cases, results = sys.argv[1:4]
    out = []
    for line in open(cases, encoding="utf-8"):
        parts = line.split()
        if not parts:
            continue
        if mode == "parse":
            out.append(parse(parts[0], " ".join(parts[1:])))
        elif mode == "write":
            out.append(write(parts[0], parts[1], parts[2], parts[3:]))
        else:
            raise SystemExit("unknown mode " + mode)
    with open(results, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
