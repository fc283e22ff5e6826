"""Independent reader of a PDF print: pdfinfo gives the page count and page
size, pdftoppm renders one page at a given resolution, and the colours down
one pixel column and along one pixel row are printed from the rendering.

usage: pdf_pages.py file.pdf dpi page column y0 y1 row x0 x1"""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def main():
    pdf, dpi, page = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    column, y0, y1, row, x0, x1 = (int(v) for v in sys.argv[4:10])
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            print("pages", line.split()[1])
        if line.startswith("Page size:"):
            parts = line.split()
            print("pagesize", round(float(parts[2])), round(float(parts[4])))
    with tempfile.TemporaryDirectory() as folder:
        stem = os.path.join(folder, "page")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-png", "-singlefile",
                        pdf, stem], check=True)
        with Image.open(stem + ".png") as im:
            rgb = im.convert("RGB")
            print("render", rgb.width, rgb.height)
            for y in range(y0, y1 + 1):
                print("col", y, "%02x%02x%02x" % rgb.getpixel((column, y)))
            for x in range(x0, x1 + 1):
                print("row", x, "%02x%02x%02x" % rgb.getpixel((x, row)))


if __name__ == "__main__":
    main()
