"""Renders page 1 of a PDF with pdftoppm and prints the longest horizontal run
of dark pixels and the longest vertical one, each with its length in pixels.

usage: longest_dark_runs.py file.pdf dpi"""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def longest(lines):
    best = 0
    for line in lines:
        run = 0
        for dark in line:
            run = run + 1 if dark else 0
            best = max(best, run)
    return best


def main():
    pdf, dpi = sys.argv[1], int(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        stem = os.path.join(folder, "page")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", pdf, stem],
                       check=True)
        with Image.open(stem + ".png") as im:
            grey = im.convert("L")
            w, h = grey.size
            px = grey.load()
            rows = [[px[x, y] < 128 for x in range(w)] for y in range(h)]
            columns = [[rows[y][x] for y in range(h)] for x in range(w)]
            print("horizontal", longest(rows))
            print("vertical", longest(columns))


if __name__ == "__main__":
    main()
