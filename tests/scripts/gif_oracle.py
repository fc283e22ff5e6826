"""Decodes a GIF with Pillow and writes its pixels as 8-bit RGB rows beside
it (name + ".rgb").

usage: gif_oracle.py image.gif
prints the name of the written file."""
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    with Image.open(path) as im:
        im.load()
        rgb = im.convert("RGB")
    out = path + ".rgb"
    with open(out, "wb") as f:
        f.write(rgb.tobytes())
    print(out)


if __name__ == "__main__":
    main()
