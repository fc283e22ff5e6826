"""Independent reader of a PDF print: pdfinfo gives the page count and page
size, pdftoppm renders one page at a given resolution, and the colours down
one pixel column and along one pixel row are printed from the rendering.

usage: pdf_pages.py file.pdf dpi page column y0 y1 row x0 x1"""
import sys

from pdf_probe import print_info, rendered_page


def main():
    pdf, dpi, page = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    column, y0, y1, row, x0, x1 = (int(v) for v in sys.argv[4:10])
    print_info(pdf)
    with rendered_page(pdf, dpi, page) as rgb:
        print("render", rgb.width, rgb.height)
        for y in range(y0, y1 + 1):
            print("col", y, "%02x%02x%02x" % rgb.getpixel((column, y)))
        for x in range(x0, x1 + 1):
            print("row", x, "%02x%02x%02x" % rgb.getpixel((x, row)))


if __name__ == "__main__":
    main()
