"""Independent reader of an 8-bit bitmap file: prints its size, mode and the
red, green and blue of every pixel, row by row from the top."""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        im.load()
        print("size", im.width, im.height, im.mode, im.format)
        rgb = im.convert("RGB")
        for y in range(im.height):
            for x in range(im.width):
                r, g, b = rgb.getpixel((x, y))
                print(x, y, r, g, b)


if __name__ == "__main__":
    main()
