#!/usr/bin/python3
"""Charts of bench/compare_rate_distortion.sh: one PNG per clip, luma PSNR against
file size, a line per tool (and per dithering for ffmpeg), points in size order.

    plot_rate_distortion.py CSV FOLDER
"""
import csv
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    table, folder = sys.argv[1], sys.argv[2]
    clips = defaultdict(lambda: defaultdict(list))
    with open(table, newline="") as f:
        for row in csv.DictReader(f):
            clips[row["clip"]][row["tool"]].append((int(row["bytes"]), float(row["psnr"])))
    for clip, tools in clips.items():
        fig, ax = plt.subplots(figsize=(7, 4.5), dpi=100)
        for tool, points in sorted(tools.items()):
            points.sort()
            style = dict(linewidth=2.5, marker="o", color="black") if tool.startswith("quality 7") else dict(marker=".")
            ax.plot([b / 1000 for b, _ in points], [p for _, p in points], label=tool, **style)
        ax.set_xscale("log")
        ax.set_xlabel("file size (KB, log scale)")
        ax.set_ylabel("luma PSNR (dB)")
        ax.set_title(f"{clip}: 2 s at 10 pictures a second")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=8)
        fig.tight_layout()
        fig.savefig(f"{folder}/rd_{clip}.png")
        plt.close(fig)


if __name__ == "__main__":
    main()
