"""Independent PCX writer: Pillow converts a picture to one of its PCX kinds
("1" one bit, "L" grey, "P" 256-colour palette, "RGB" three planes), saves it
as PCX and saves the converted picture as PNG, the picture a PCX reader must
give back.

usage: pcx_write.py source.png mode out.pcx expected.png"""
import sys

from PIL import Image


def main():
    source, mode, pcx, expected = sys.argv[1:5]
    with Image.open(source) as im:
        rgb = im.convert("RGB")
        if mode == "P":
            kind = rgb.convert("P", palette=Image.Palette.ADAPTIVE, colors=256)
        else:
            kind = rgb.convert(mode, dither=Image.Dither.NONE)
        kind.save(pcx, format="PCX")
        kind.convert("RGB").save(expected, format="PNG")


if __name__ == "__main__":
    main()
