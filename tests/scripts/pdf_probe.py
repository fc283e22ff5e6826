"""Independent reader of a printed PDF: pdfinfo gives the page count and the
page size, pdftoppm renders one page, and for each named box (in cm from the
sheet's upper left corner) the count of non-white pixels is printed; the
words of the page with their boxes (in points) come from pdftotext -bbox.

usage: pdf_probe.py file.pdf dpi page [name:x0,y0,x1,y1[:rrggbb] ...]
(with a colour, a box counts the pixels near it instead of the non-white ones)
output lines: "pages N", "pagesize W H" (points), "render W H" (pixels),
"box NAME INK TOTAL X0 Y0 X1 Y1" (the ink's bounds in cm, -1 without ink),
"word X0 Y0 X1 Y1 TEXT" (points)."""
import contextlib
import html
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image


def print_info(pdf):
    """The page count and the size of the first page in points, from pdfinfo."""
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            print("pages", line.split()[1])
        if line.startswith("Page size:"):
            parts = line.split()
            print("pagesize", round(float(parts[2])), round(float(parts[4])))


@contextlib.contextmanager
def rendered_page(pdf, dpi, page):
    """Page `page` rendered by pdftoppm at dpi, as an RGB image."""
    with tempfile.TemporaryDirectory() as folder:
        stem = os.path.join(folder, "page")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-png", "-singlefile",
                        pdf, stem], check=True)
        with Image.open(stem + ".png") as im:
            yield im.convert("RGB")


def print_box(rgb, dpi, box):
    name, corners, *colour = box.split(":")
    x0, y0, x1, y1 = (float(v) for v in corners.split(","))
    wanted = tuple(int(colour[0][i:i + 2], 16) for i in (0, 2, 4)) if colour else None
    if wanted is None:
        inked_pixel = lambda p: min(p) < 235
    else:
        inked_pixel = lambda p: sum(abs(a - b) for a, b in zip(p, wanted)) < 90
    px = lambda cm: int(round(cm / 2.54 * dpi))
    left, top = max(px(x0), 0), max(px(y0), 0)
    right, bottom = min(px(x1), rgb.width), min(px(y1), rgb.height)
    ink = total = 0
    inked = [None, None, None, None]  # x0, y0, x1, y1 of the ink, pixels
    if right > left and bottom > top:
        region = rgb.crop((left, top, right, bottom))
        total = region.width * region.height
        pixels = region.load()
        for y in range(region.height):
            for x in range(region.width):
                if inked_pixel(pixels[x, y]):
                    ink += 1
                    inked = [x if inked[0] is None else min(inked[0], x),
                             y if inked[1] is None else min(inked[1], y),
                             x + 1 if inked[2] is None else max(inked[2], x + 1),
                             y + 1 if inked[3] is None else max(inked[3], y + 1)]
    cm = lambda v, origin: -1 if v is None else (v + origin) * 2.54 / dpi
    print("box", name, ink, total, cm(inked[0], left), cm(inked[1], top), cm(inked[2], left), cm(inked[3], top))


def main():
    pdf, dpi, page = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    print_info(pdf)
    with rendered_page(pdf, dpi, page) as rgb:
        print("render", rgb.width, rgb.height)
        for box in sys.argv[4:]:
            print_box(rgb, dpi, box)
    text = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"], check=True,
                          capture_output=True, text=True).stdout
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', text):
        print("word", m.group(1), m.group(2), m.group(3), m.group(4), html.unescape(m.group(5)))


if __name__ == "__main__":
    main()
