#!/usr/bin/env python3
"""Independent reader and writer of the core, adaptation and marker-table
files: builds fixtures with struct and checks written files field by field.
Prints one line per record; the C++ test compares them with its own values."""
import re
import struct
import sys

HEAD, OBJ = 40, 56
SCI23 = re.compile(r'^[ -]\d\.\d{14}E[+-]\d{4}$')
SCI15 = re.compile(r'^[ -]\d\.\d{6}E[+-]\d{4}$')


def g(v):
    return '%.9g' % v


def hyp_make(path, objects, stop_at):
    out = bytearray(HEAD + objects * OBJ)
    struct.pack_into('<ff', out, 0, 2.5, 1.0)
    for i in range(1, objects + 1):
        kind = 2 if i % 7 == 0 else i % 2
        vel = 0.0 if kind == 2 else 0.1 + 0.001 * i
        if i == stop_at:
            kind, vel = 0, 0.0
        struct.pack_into('<iii16x7f', out, HEAD + (i - 1) * OBJ, kind, 1 + i % 2, 10 + i,
                         vel, float(i), 2.0 * i, 0.5 * i, 0.25 * i, 0.1 * i, 30.0)
    open(path, 'wb').write(out)


def hyp_dump(path):
    b = open(path, 'rb').read()
    print('size', len(b))
    xw, rm = struct.unpack_from('<ff', b, 0)
    print('head', g(xw), g(rm), 'reserved', 'zero' if b[8:40] == bytes(32) else 'set')
    n = (len(b) - HEAD) // OBJ
    for i in range(1, n + 1):
        o = HEAD + (i - 1) * OBJ
        kind, slot, width = struct.unpack_from('<iii', b, o)
        vals = struct.unpack_from('<7f', b, o + 28)
        if b[o + 12:o + 28] != bytes(16):
            print('object', i, 'reserved set')
        if kind == 0 and slot == 1 and width == 50 and vals == (0, 0, 0, 0, 0, 0, 90):
            continue
        print('object', i, kind, slot, width, ' '.join(g(v) for v in vals))


def columns(path, width, pattern):
    data = open(path, 'rb').read().decode('cp1252')
    assert data.endswith('\r\n') or data == '', 'lines end with CR LF'
    for line in data.split('\r\n')[:-1]:
        assert len(line) % width == 0, 'field width: %r' % line
        fields = [line[k:k + width] for k in range(0, len(line), width)]
        for f in fields:
            assert pattern.match(f), 'scientific field: %r' % f
        print(' '.join(g(float(f)) for f in fields))


def fixed(text, width, decimals):
    """A right-aligned fixed field: returns the value, checks the layout."""
    assert len(text) == width, 'width %d: %r' % (width, text)
    assert re.match(r'^ *-?\d+' + (r'\.\d{%d}$' % decimals if decimals else '$'), text), repr(text)
    return float(text)


def core_parse(path):
    lines = open(path, 'rb').read().decode('cp1252').split('\r\n')
    assert lines[-1] == ''
    k = 0
    while k < len(lines) - 1:
        name = lines[k]
        assert name.startswith('CORE'), name
        x, y, z = lines[k + 1].split(' ')[-1:], None, None
        p = lines[k + 1]
        x, y, z = fixed(p[0:14], 14, 4), fixed(p[15:29], 14, 4), fixed(p[30:44], 14, 4)
        assert p[14] == ' ' and p[29] == ' ' and len(p) == 44
        print('core', name, g(x), g(y), g(z))
        k += 2
        while k < len(lines) - 1 and not lines[k].startswith('CORE'):
            l = lines[k]
            assert len(l) == 2 + 1 + 10 + 1 + 2 + 1 + 10 + 1 + 10, repr(l)
            print('layer', int(fixed(l[0:2], 2, 0)), g(fixed(l[3:13], 10, 6)), int(fixed(l[14:16], 2, 0)),
                  g(fixed(l[17:27], 10, 3)), g(fixed(l[28:38], 10, 3)))
            k += 1


def vla_parse(path):
    lines = open(path, 'rb').read().decode('cp1252').split('\r\n')
    assert lines[0] == 'velocity file generated from core data' and lines[1] == ' ' and lines[-1] == ''
    for l in lines[2:-1]:
        assert len(l) == 10 * 101, len(l)
        x = fixed(l[0:10], 10, 2)
        vals = [fixed(l[10 + 10 * j:20 + 10 * j], 10, 3) for j in range(100)]
        print('row', g(x), ' '.join('%d:%s' % (j + 1, g(v)) for j, v in enumerate(vals) if v != 0))


def vel_parse(path):
    lines = open(path, 'rb').read().decode('cp1252').split('\r\n')
    assert lines[0] == 'velocity file generated from core data' and lines[1] == ' ' and lines[-1] == ''
    assert lines[2].endswith(' 0.0') and len(lines[2]) == 14
    print('position', g(fixed(lines[2][0:10], 10, 2)))
    for l in lines[3:-1]:
        assert len(l) == 21 and l[10] == ' ', repr(l)
        print('point', g(fixed(l[0:10], 10, 6)), g(fixed(l[11:21], 10, 3)))


def list_parse(path):
    lines = open(path, 'rb').read().decode('cp1252').split('\r\n')
    assert len(lines[0]) == 4 and lines[-1] == ''
    print('count', int(lines[0]))
    for l in lines[1:-1]:
        print('model', l)


def tab_parse(path):
    lines = open(path, 'rb').read().decode('cp1252').split('\r\n')
    assert lines[-1] == ''
    h = lines[0]
    assert h[0:15].strip() == 'trace no' and len(h[0:15]) == 15 and h[15] == ' '
    print('heading', h[0:15].strip(), h[16:31].strip(), h[32:47].strip(), h[48:])
    for l in lines[1:-1]:
        trace = l[0:15]
        assert re.match(r'^ *\d+$', trace) and l[15] == ' ', repr(l)
        d, inc = l[16:31], l[32:47]
        if SCI15.match(d):
            assert SCI15.match(inc) and l[31] == ' ' and l[47] == ' ', repr(l)
            print('comment', int(trace), g(float(d)), g(float(inc)), repr(l[48:]))
        else:
            print('distance', int(trace), d.strip(), inc.strip(), repr(l[48:]))


def tab_make(path, rows):
    """rows: trace:distance:increment:comment;... as a comment-marker table."""
    out = '%15s %15s %15s %s\r\n' % ('trace no', 'distance', 'increment', 'comment')
    for r in rows.split(';'):
        t, d, inc, c = r.split(':')
        out += '%15d %15s %15s %s\r\n' % (int(t), sci15(float(d)), sci15(float(inc)), c)
    open(path, 'wb').write(out.encode('cp1252'))


def sci15(v):
    if v == 0:
        return ' 0.000000E+0000'
    m, e = ('%.6E' % v).split('E')
    return '%s%sE%s%04d' % ('' if v < 0 else ' ', m, '-' if int(e) < 0 else '+', abs(int(e)))


def fit(unit, f, v, t0, offsets):
    """Synthetic picks on t^2 = t0^2 + (f x / v)^2 and the grid search of the
    velocity fit, vectorised over the grid in float32."""
    import numpy as np
    f32 = np.float32
    x = np.array([float(o) for o in offsets.split(',')], dtype=f32)
    t = np.sqrt(f32(t0) ** 2 + (f32(f) * x / f32(v)) ** 2).astype(f32)
    order = np.argsort(np.abs(x), kind='stable')
    x, t = x[order], t[order]
    step, n = (f32(0.001), 300) if unit in ('ns', 'ps') else (f32(10), 1000)
    grid = (step * np.arange(1, n + 1, dtype=f32)).astype(f32)
    h = (f32(0.5) * t[None, :]) ** 2 - (f32(0.5) * f32(f) * x[None, :] / grid[:, None]) ** 2
    F = np.sign(h) * np.sqrt(np.abs(h))
    misfit = np.abs(F[:, 1:] - F[:, :1]).sum(axis=1)
    w = int(np.argmin(misfit))  # first of equal misfits: the smaller velocity
    vel, zt = float(grid[w]), 2 * float(F[w, 0])
    print(g(vel), g(zt), g(vel * zt / 2 / float(f)))
    print('times', ' '.join(g(v) for v in t))


def curve(kind, v, t0, dist, radius, angle, width, inc, sr, S, flip, rot, red, shot, mv, geo):
    """Pixel vertices of an adaptation curve: t(dx) for dx = j * inc, reduced,
    mapped to the picture (f = 1), kept inside the picture."""
    import numpy as np
    ox, oy, ey, ux, uy, ml, mt, w, h = [float(g_) for g_ in geo.split(',')]
    kind, width = int(kind), int(width)
    # The program keeps these as singles.
    v, t0, dist, radius, angle, inc, S, shot, mv = (float(np.float32(a_)) for a_ in (v, t0, dist, radius, angle, inc,
                                                                                     S, shot, mv))
    ux, uy = float(np.float32(ux)), float(np.float32(uy))
    dx = np.arange(-width, width + 1) * inc
    if kind == 2:
        t = t0 + dx / v if v != 0 else np.full(dx.shape, t0)
    else:
        hh = t0 / 2 + radius / v
        a = 0.25 if kind == 1 else (np.sin(np.radians(angle)) ** 2 if abs(angle) < 89.99 else 1.0)
        if kind == 0 and sr == '1':
            t = np.sqrt(hh ** 2 + a * (dx - S / 2) ** 2 / v ** 2) + np.sqrt(hh ** 2 + a * (dx + S / 2) ** 2 / v ** 2)
        else:
            t = 2 * np.sqrt(hh ** 2 + a * dx ** 2 / v ** 2)
        if kind == 0:
            t = t - 2 * radius / v
    x = dist + dx
    if red == '1':
        t = t - np.abs(x - shot) / mv
    along = np.rint((x - ox) / ux)
    down = np.rint(((ey - t) if flip == '1' else (t - oy)) / uy)
    if rot == '1':
        col, row = down + ml, along + mt
    else:
        col, row = along + ml, down + mt
    keep = (col >= ml) & (col <= w) & (row >= mt) & (row <= h)
    print(' '.join('%d,%d' % (c, r) for c, r in zip(col[keep], row[keep])))


def markers(before, after, fmt, samples):
    """The marker code of every trace of `after`; every other byte must be
    that of `before`."""
    import numpy as np
    fmt, samples = int(fmt), int(samples)
    head = {0: 62, 1: 64, 2: 156, 3: 158}[fmt]
    size = head + (4 if fmt in (1, 3) else 2) * samples
    at = 14 if fmt in (0, 1) else 28
    a = np.fromfile(before, dtype=np.uint8)
    b = np.fromfile(after, dtype=np.uint8)
    assert a.size == b.size, 'file size changed'
    n = a.size // size
    ra, rb = a[:n * size].reshape(n, size).copy(), b[:n * size].reshape(n, size).copy()
    codes = rb[:, at:at + 2].copy().view('<i2').ravel()
    ra[:, at:at + 2] = 0
    rb[:, at:at + 2] = 0
    assert (ra == rb).all(), 'bytes other than the marker field changed'
    assert (a[n * size:] == b[n * size:]).all(), 'tail changed'
    print(' '.join(str(c) for c in codes))


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == 'hyp-make':
        hyp_make(args[0], int(args[1]), int(args[2]))
    elif cmd == 'hyp-dump':
        hyp_dump(args[0])
    elif cmd == 'asc':
        columns(args[0], 23, SCI23)
    elif cmd == 'core':
        core_parse(args[0])
    elif cmd == 'vla':
        vla_parse(args[0])
    elif cmd == 'vel':
        vel_parse(args[0])
    elif cmd == '2dm':
        list_parse(args[0])
    elif cmd == 'tab':
        tab_parse(args[0])
    elif cmd == 'tab-make':
        tab_make(args[0], args[1])
    elif cmd == 'fit':
        fit(args[0], args[1], args[2], args[3], args[4])
    elif cmd == 'curve':
        curve(*args)
    elif cmd == 'markers':
        markers(*args)
    elif cmd == 'sci15':
        print(sci15(float(args[0])))


if __name__ == '__main__':
    main()
