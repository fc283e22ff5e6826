"""Independent reader and writer of print header files (".hea"): one packed
59,404-byte box set per page, little-endian.

usage: header_boxes.py read file.hea       prints the sets as JSON
       header_boxes.py write file.hea JSON writes the sets given as JSON
A set is {"count": n, "boxes": [box, ...]}; a box holds x, y, width, height,
pen, frame, fill, angle, transparent, picture and lines, a list of up to six
{text, x, y, font, size, style, color}. Raw length bytes may be forced with
"text_len" / "font_len" to write slots that overflow."""
import json
import struct
import sys

SET_BYTES = 59404
TEXT_BYTES = 1936
BOXES = 30


def read_string(raw, off, slot):
    n = min(raw[off], slot)
    return raw[off + 1:off + 1 + n].decode("cp1252")


def unpack(raw):
    count = struct.unpack_from("<i", raw, 0)[0]
    shown = max(0, min(count, BOXES))
    boxes = []
    for k in range(shown):
        f = lambda base: struct.unpack_from("<f", raw, base + 4 * k)[0]
        i = lambda base: struct.unpack_from("<i", raw, base + 4 * k)[0]
        t = 1324 + TEXT_BYTES * k
        lines = []
        for n in range(6):
            lines.append({
                "text": read_string(raw, t + 4 + 256 * n, 255),
                "x": struct.unpack_from("<f", raw, t + 1540 + 4 * n)[0],
                "y": struct.unpack_from("<f", raw, t + 1564 + 4 * n)[0],
                "font": read_string(raw, t + 1636 + 41 * n, 40),
                "size": struct.unpack_from("<i", raw, t + 1882 + 4 * n)[0],
                "style": raw[t + 1906 + n],
                "color": struct.unpack_from("<I", raw, t + 1912 + 4 * n)[0],
            })
        boxes.append({"x": f(4), "y": f(124), "width": f(244), "height": f(364), "pen": i(724),
                      "frame": struct.unpack_from("<I", raw, 844 + 4 * k)[0],
                      "fill": struct.unpack_from("<I", raw, 964 + 4 * k)[0], "angle": i(1084),
                      "transparent": raw[1204 + k], "picture": raw[1234 + k], "lines": lines})
    return {"count": count, "boxes": boxes}


def put_string(buf, off, text, slot, forced=None):
    data = text.encode("cp1252")[:slot]
    buf[off] = len(data) if forced is None else forced
    buf[off + 1:off + 1 + len(data)] = data


def pack(s):
    buf = bytearray(SET_BYTES)
    struct.pack_into("<i", buf, 0, s["count"])
    for k, b in enumerate(s.get("boxes", [])):
        struct.pack_into("<f", buf, 4 + 4 * k, b.get("x", 0))
        struct.pack_into("<f", buf, 124 + 4 * k, b.get("y", 0))
        struct.pack_into("<f", buf, 244 + 4 * k, b.get("width", 0))
        struct.pack_into("<f", buf, 364 + 4 * k, b.get("height", 0))
        struct.pack_into("<i", buf, 724 + 4 * k, b.get("pen", 1))
        struct.pack_into("<I", buf, 844 + 4 * k, b.get("frame", 0))
        struct.pack_into("<I", buf, 964 + 4 * k, b.get("fill", 0xFFFFFF))
        struct.pack_into("<i", buf, 1084 + 4 * k, b.get("angle", 0))
        buf[1204 + k] = b.get("transparent", 0)
        buf[1234 + k] = b.get("picture", 0)
        t = 1324 + TEXT_BYTES * k
        for n, line in enumerate(b.get("lines", [])):
            put_string(buf, t + 4 + 256 * n, line.get("text", ""), 255, line.get("text_len"))
            struct.pack_into("<f", buf, t + 1540 + 4 * n, line.get("x", 0))
            struct.pack_into("<f", buf, t + 1564 + 4 * n, line.get("y", 0))
            put_string(buf, t + 1636 + 41 * n, line.get("font", "Arial"), 40, line.get("font_len"))
            struct.pack_into("<i", buf, t + 1882 + 4 * n, line.get("size", 10))
            buf[t + 1906 + n] = line.get("style", 0)
            struct.pack_into("<I", buf, t + 1912 + 4 * n, line.get("color", 0))
    return bytes(buf)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "read":
        with open(path, "rb") as f:
            raw = f.read()
        sets = [unpack(raw[p:p + SET_BYTES]) for p in range(0, len(raw) - SET_BYTES + 1, SET_BYTES)]
        print(json.dumps({"bytes": len(raw), "sets": sets}))
    else:
        with open(path, "wb") as f:
            for s in json.loads(sys.argv[3]):
                f.write(pack(s))


if __name__ == "__main__":
    main()
