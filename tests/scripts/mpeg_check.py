"""Independent check of an MPEG-1 movie with Debian's ffmpeg and ffprobe: the
movie decodes without an error message, its stream size and picture count, the
types of its pictures, and the PSNR of the decoded Y planes against the source
slides converted to Y with numpy (Y = round(0.2578125 R + 0.50703125 G +
0.09453125 B) + 16).

usage: mpeg_check.py movie.mpg [source.rgb slides width height repeats]
source.rgb holds the slides as 8-bit RGB rows, one after the other.
prints one JSON object."""
import json
import subprocess
import sys

import numpy as np


def run(args):
    return subprocess.run(args, capture_output=True)


def main():
    movie = sys.argv[1]
    out = {}
    decode = run(["ffmpeg", "-v", "error", "-i", movie, "-f", "null", "-"])
    out["decode_rc"] = decode.returncode
    out["decode_errors"] = decode.stderr.decode(errors="replace")
    probe = run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height,nb_read_frames", "-of", "json", movie])
    stream = json.loads(probe.stdout)["streams"][0]
    out["codec"] = stream.get("codec_name")
    out["width"] = stream.get("width")
    out["height"] = stream.get("height")
    out["frames"] = int(stream.get("nb_read_frames", -1))
    types = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pict_type",
                 "-of", "csv=p=0", movie])
    kinds = [t.strip().strip(",") for t in types.stdout.decode().split("\n") if t.strip().strip(",")]
    out["intra"] = [i for i, t in enumerate(kinds) if t == "I"]
    if len(sys.argv) > 2:
        source, slides, width, height, repeats = sys.argv[2], *map(int, sys.argv[3:7])
        rgb = np.fromfile(source, dtype=np.uint8).reshape(slides, height, width, 3).astype(np.float64)
        expected = np.rint(0.2578125 * rgb[..., 0] + 0.50703125 * rgb[..., 1] + 0.09453125 * rgb[..., 2]) + 16
        # An elementary stream carries no time stamps: every decoded picture is
        # taken as it comes, none duplicated or dropped by a frame rate.
        raw = run(["ffmpeg", "-v", "error", "-i", movie, "-fps_mode", "passthrough", "-f", "rawvideo",
                   "-pix_fmt", "yuv420p", "pipe:1"]).stdout
        frame = width * height * 3 // 2
        count = len(raw) // frame
        frames = np.frombuffer(raw[:count * frame], dtype=np.uint8).reshape(count, frame)
        psnr = []
        for k in range(min(slides, count // (repeats + 1))):
            for r in range(repeats + 1):
                y = frames[k * (repeats + 1) + r, :width * height].reshape(height, width).astype(np.float64)
                mse = np.mean((y - expected[k]) ** 2)
                psnr.append(99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse))
        out["min_psnr"] = min(psnr) if psnr else 0
        out["mean_psnr"] = float(np.mean(psnr)) if psnr else 0
    print(json.dumps(out))


if __name__ == "__main__":
    main()
