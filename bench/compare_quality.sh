#!/usr/bin/env bash
# Picture quality and file size against the peers: four generated clips of
# different kinds, the first 2 s at 10 pictures per second at the source size,
# made by clipweaver-cli (the qualities in $QUALITIES, default "0 7"), ffmpeg's
# palettegen/paletteuse and gifski (npm package). Prints a Markdown table: wall
# and CPU time (user+sys), bytes, and luma PSNR from bench/luma_psnr.py (each
# GIF frame against the best of the source pictures just before, at and after
# its display time). Every tool runs under the same `nice`, one after the other.
#
#   bench/compare_quality.sh [build folder]
# CLIPS=DIR keeps the generated clips in DIR between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
SCORE="$(realpath bench/luma_psnr.py)"
/usr/bin/python3 -c "import numpy" 2>/dev/null ||
  { echo "scoring needs NumPy for /usr/bin/python3 (Debian: apt-get install python3-numpy)" >&2; exit 1; }
QUALITIES="${QUALITIES:-0 7}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CLIPS="${CLIPS:-$WORK/clips}"

GIFSKI=""
if (cd "$WORK" && npm install --silent gifski >/dev/null 2>&1); then
  GIFSKI="$(find "$WORK/node_modules/gifski/bin" -path '*debian*' -name gifski -type f | head -1)"
fi
[ -n "$GIFSKI" ] || echo "note: gifski could not be installed; its rows are skipped" >&2

bench/make_clips.sh "$CLIPS" 2

# Runs a command under /usr/bin/time; sets WALL and CPU (user+sys), seconds.
measure() {
  nice -n 10 /usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || {
    cat "$WORK/stderr.txt" >&2
    return 1
  }
  read -r WALL user sys <"$WORK/time.txt"
  CPU=$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')
}

echo "| clip | tool | wall s | CPU s | bytes | luma PSNR dB | worst frame dB |"
echo "|---|---|---:|---:|---:|---:|---:|"
for clip in photo_pan_720p gradients_480p screen_1080p60 grain_480p; do
  src="$CLIPS/$clip.mp4"
  row() {  # tool, gif
    local psnr worst
    read -r psnr worst < <(nice -n 10 /usr/bin/python3 "$SCORE" "$2" "$src" 10 20)
    echo "| $clip | $1 | $WALL | $CPU | $(stat -c %s "$2") | $psnr | $worst |"
  }
  for q in $QUALITIES; do
    rm -rf "$WORK/out"
    measure "$CLI" convert "$src" -o "$WORK/out" --start 0 --end 2 --ips 10 --gif-quality "$q" -q
    row "clipweaver-cli quality $q" "$WORK/out/OutputPics/$clip.gif"
  done
  measure ffmpeg -nostdin -y -t 2 -i "$src" -lavfi "fps=10,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/pal.gif"
  row "ffmpeg palettegen/paletteuse" "$WORK/pal.gif"
  if [ -n "$GIFSKI" ]; then
    rm -rf "$WORK/frames" && mkdir "$WORK/frames"
    width=$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$src")
    measure bash -c "ffmpeg -nostdin -loglevel error -t 2 -i '$src' -vf fps=10 '$WORK/frames/%04d.png' && '$GIFSKI' --fps 10 --width $width -o '$WORK/gifski.gif' '$WORK'/frames/*.png"
    row "gifski (+ PNG frames by ffmpeg)" "$WORK/gifski.gif"
  fi
done
