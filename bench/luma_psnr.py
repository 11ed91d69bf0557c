#!/usr/bin/python3
"""Luma PSNR of an animated GIF against the video it was made from.

    luma_psnr.py GIF VIDEO RATE COUNT

The GIF is played as a viewer would (frames composited, each shown for its delay)
and looked at RATE times a second, COUNT times. Each look is compared with the
best of the source pictures just before, at and after that instant, so a tool
is not punished for picking a neighbouring picture. Only luma counts: the GIF's
RGB becomes BT.709 limited-range luma, the source's luma plane is taken as
decoded, so the tools' chroma handling does not enter. A GIF smaller than the
video is compared with the luma plane scaled to its size (Lanczos, by ffmpeg), the
same reference for every tool. Prints the PSNR of the pooled squared error (dB)
and the worst single look (dB).
"""
import math
import subprocess
import sys

import numpy as np
from PIL import Image


def probe(video):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,r_frame_rate", "-of", "csv=p=0", video],
                         check=True, capture_output=True, text=True).stdout.strip().split(",")
    num, den = out[2].split("/")
    return int(out[0]), int(out[1]), float(num) / float(den)


def source_lumas(video, width, height, frames, scaled):
    planes = "extractplanes=y" + (f",scale={width}:{height}:flags=lanczos" if scaled else "")
    raw = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", video, "-frames:v", str(frames),
                          "-vf", planes, "-f", "rawvideo", "-pix_fmt", "gray", "-"],
                         check=True, capture_output=True).stdout
    size = width * height
    return [np.frombuffer(raw, np.uint8, size, i * size).reshape(height, width).astype(np.float64)
            for i in range(len(raw) // size)]


def gif_looks(path, rate, count):
    gif = Image.open(path)
    starts, pictures, t = [], [], 0.0
    for i in range(gif.n_frames):
        gif.seek(i)
        rgb = np.asarray(gif.convert("RGB"), dtype=np.float64)
        starts.append(t)
        pictures.append(16 + 219 / 255 * (0.2126 * rgb[..., 0] + 0.7152 * rgb[..., 1] + 0.0722 * rgb[..., 2]))
        t += gif.info.get("duration", 100) / 1000.0
    looks = []
    for k in range(count):
        instant = k / rate + 1e-6
        shown = max(i for i, s in enumerate(starts) if s <= instant) if starts[0] <= instant else 0
        looks.append(pictures[shown])
    return looks


def main():
    gif, video, rate, count = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
    video_width, video_height, fps = probe(video)
    width, height = Image.open(gif).size
    scaled = (width, height) != (video_width, video_height)
    sources = source_lumas(video, width, height, int(math.ceil(count / rate * fps)) + 2, scaled)
    total, worst = 0.0, math.inf
    for k, look in enumerate(gif_looks(gif, rate, count)):
        if look.shape != (height, width):
            sys.exit(f"{gif}: a frame of {look.shape[1]}x{look.shape[0]}, the screen {width}x{height}")
        at = round(k / rate * fps)
        mse = min(np.mean((look - sources[i]) ** 2) for i in (at - 1, at, at + 1) if 0 <= i < len(sources))
        total += mse
        worst = min(worst, 10 * math.log10(255 ** 2 / max(mse, 1e-10)))
    print(f"{10 * math.log10(255 ** 2 / max(total / count, 1e-10)):.2f} {worst:.2f}")


main()
