#!/usr/bin/env python3
"""Independent reader of the sequence report and of batch files.

report FILE OUT: every line of FILE ends in CR LF; a line of up to 80
characters is padded with blanks to exactly 80. OUT gets the lines without
their padding, then for each "-calc.:" marker line the two positions as
floats after checking their ten-character form.
seq FILE OUT: a batch file: folder, flow, label (an integer), names.
"""
import re
import sys

SCI = re.compile(r'^[ -]\d\.\dE[+-]\d{4}$')


def fail(msg):
    print(msg)
    sys.exit(1)


def crlf_lines(data):
    if data and not data.endswith(b'\r\n'):
        fail('file does not end with CR LF')
    parts = data.split(b'\r\n')[:-1]
    for p in parts:
        if b'\n' in p or b'\r' in p:
            fail('stray line break in %r' % p)
    return [p.decode('cp1252') for p in parts]


def report(path, out):
    lines = crlf_lines(open(path, 'rb').read())
    result = []
    for line in lines:
        if len(line) < 80:
            fail('short line %r' % line)
        if len(line) > 80 and line.endswith(' '):
            fail('long line padded %r' % line)
        text = line.rstrip(' ')
        result.append(text)
        if text.startswith('-calc.:'):
            m = re.match(r'^-calc\.:(-?\d+)-from:(.{10})-to:(.{10})$', text)
            if not m or not SCI.match(m.group(2)) or not SCI.match(m.group(3)):
                fail('marker line %r' % text)
            result.append('positions %d %g %g' % (int(m.group(1)), float(m.group(2)), float(m.group(3))))
    with open(out, 'w') as f:
        f.write('\n'.join(result) + '\n')


def seq(path, out):
    lines = crlf_lines(open(path, 'rb').read())
    if len(lines) < 3:
        fail('batch file of %d lines' % len(lines))
    label = int(lines[2])
    with open(out, 'w') as f:
        f.write('folder %s\nflow %s\nlabel %d\n' % (lines[0], lines[1], label))
        for name in lines[3:]:
            f.write('name %s\n' % name)


if __name__ == '__main__':
    {'report': report, 'seq': seq}[sys.argv[1]](sys.argv[2], sys.argv[3])
