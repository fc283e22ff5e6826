"""Independent reader of an exported bitmap: Pillow opens the image and gives
its format, size and the colours of its four corner pixels; when a world file
lies beside it and GDAL reads the format, gdalinfo gives the geotransform and
gdallocationinfo -geoloc the colour at a point in profile coordinates.

usage: bitmap_check.py image [x y]
prints one JSON object."""
import json
import subprocess
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    out = {}
    with Image.open(path) as im:
        out["format"] = im.format
        out["size"] = [im.width, im.height]
        rgb = im.convert("RGB")
        w, h = rgb.width, rgb.height
        out["corners"] = {name: list(rgb.getpixel(p)) for name, p in
                          (("tl", (0, 0)), ("tr", (w - 1, 0)), ("bl", (0, h - 1)), ("br", (w - 1, h - 1)))}
    if len(sys.argv) > 3:
        info = subprocess.run(["gdalinfo", "-json", path], capture_output=True, text=True)
        if info.returncode == 0:
            doc = json.loads(info.stdout)
            out["geotransform"] = doc.get("geoTransform")
            value = subprocess.run(["gdallocationinfo", "-valonly", "-geoloc", path, sys.argv[2], sys.argv[3]],
                                   capture_output=True, text=True)
            out["geoloc"] = [int(v) for v in value.stdout.split()] if value.returncode == 0 else None
    print(json.dumps(out))


if __name__ == "__main__":
    main()
