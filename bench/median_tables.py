#!/usr/bin/python3
"""The median of several runs of compare_whole_program.sh.

    median_tables.py RUN1.md RUN2.md RUN3.md > MEDIAN.md

Every run's table must have the same rows. Times, peak memory and ratios become the
median over the runs (each ratio is taken within its own run first, so a tool is
only ever compared with palettegen/paletteuse and the decode floor of the same run);
bytes and PSNR are the first run's, which the others repeat.
"""
import statistics
import sys

MEDIAN_COLUMNS = {2: "{:.2f}", 3: "{:.2f}", 4: "{:.0f}", 7: "{:.2f}", 8: "{:.2f}", 9: "{:.2f}"}


def rows(path):
    table = {}
    for line in open(path):
        if not line.startswith("| ") or line.startswith("| clip |"):
            continue
        cells = [cell.strip() for cell in line.split("|")[1:-1]]
        table[(cells[0], cells[1])] = cells
    return table


def main(paths):
    runs = [rows(path) for path in paths]
    if any(run.keys() != runs[0].keys() for run in runs):
        sys.exit("the runs' tables have different rows")
    print("| clip | tool | wall s | CPU s | peak MiB | bytes | luma PSNR dB | wall / pal | CPU / pal | wall / floor |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for key, first in runs[0].items():
        cells = list(first)
        for column, form in MEDIAN_COLUMNS.items():
            values = [float(run[key][column]) for run in runs if run[key][column]]
            if values:
                cells[column] = form.format(statistics.median(values))
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
