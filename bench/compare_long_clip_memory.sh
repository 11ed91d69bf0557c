#!/usr/bin/env bash
# Peak memory and time of a long full-size run: a 60-second 1080p clip at 10
# pictures per second, Best Quality, next to ffmpeg's palettegen/paletteuse on the
# same clip in the same run. Prints a Markdown table.
#
#   bench/compare_long_clip_memory.sh [build folder] [seconds]   # default: build, 60
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_OF_CLIP="${2:-60}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=30" -t "$SECONDS_OF_CLIP" \
  -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" -colorspace bt709 -color_primaries bt709 \
  -color_trc bt709 -color_range tv -c:v libx264 -preset veryfast "$WORK/long_1080p.mp4"

row() {  # tool, result file, command...
  local tool="$1" result="$2"
  shift 2
  /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || { cat "$WORK/stderr.txt" >&2; return 1; }
  awk -F': ' -v tool="$tool" -v bytes="$(stat -c %s "$result")" '
    /Elapsed \(wall clock\)/ {n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i]}
    /User time/ {u = $2} /System time/ {s = $2} /Maximum resident/ {m = $2 / 1024}
    END {printf "| %s | %.1f | %.1f | %.0f | %d |\n", tool, w, u + s, m, bytes}' "$WORK/time.txt"
}

echo "| tool | wall s | CPU s | peak MiB | bytes |"
echo "|---|---:|---:|---:|---:|"
row "clipweaver-cli quality 0" "$WORK/out/OutputPics/long_1080p.gif" \
  "$CLI" convert "$WORK/long_1080p.mp4" -o "$WORK/out" --ips 10 --gif-quality 0 -q
row "ffmpeg palettegen/paletteuse" "$WORK/pal.gif" \
  ffmpeg -nostdin -y -i "$WORK/long_1080p.mp4" -lavfi "fps=10,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/pal.gif"
