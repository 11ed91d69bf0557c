#!/usr/bin/env bash
# Peak memory and time of a long full-size run: a 60-second 1080p clip at 10
# pictures per second, qualities 0 (Best Quality), 2 (a fixed palette) and 7 (one
# palette for the clip), next to ffmpeg's palettegen/paletteuse on the same clip in
# the same run. Then quality 7 on a long small clip, 640x360 for LONG_SECONDS
# (default 600), against its first minute: its peak must not grow with the clip.
# Prints two Markdown tables.
#
#   bench/compare_long_clip_memory.sh [build folder] [seconds]   # default: build, 60
#
# CLIP=FILE and LONG_CLIP=FILE keep the generated clips between runs; BEFORE=BUILD
# adds the same runs of a second build and says whether its GIFs are the same byte
# for byte; QUALITIES="0 2 7" picks the qualities of the first table.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_OF_CLIP="${2:-60}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

CLIP="${CLIP:-$WORK/long_1080p.mp4}"
[ -f "$CLIP" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1920x1080:r=30" -t "$SECONDS_OF_CLIP" \
  -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" -colorspace bt709 -color_primaries bt709 \
  -color_trc bt709 -color_range tv -c:v libx264 -preset veryfast "$CLIP"
NAME="$(basename "${CLIP%.*}")"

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
for q in ${QUALITIES:-0 2 7}; do
  row "clipweaver-cli quality $q" "$WORK/out$q/OutputPics/$NAME.gif" \
    "$CLI" convert "$CLIP" -o "$WORK/out$q" --ips 10 --gif-quality "$q" -q
  if [ -n "${BEFORE:-}" ]; then
    row "clipweaver-cli before, quality $q" "$WORK/before$q/OutputPics/$NAME.gif" \
      "$(realpath "$BEFORE/clipweaver-cli")" convert "$CLIP" -o "$WORK/before$q" --ips 10 --gif-quality "$q" -q
    cmp -s "$WORK/out$q/OutputPics/$NAME.gif" "$WORK/before$q/OutputPics/$NAME.gif" &&
      echo "quality $q: the same bytes as before" >&2 || echo "quality $q: DIFFERS from before" >&2
  fi
done
row "ffmpeg palettegen/paletteuse" "$WORK/pal.gif" \
  ffmpeg -nostdin -y -i "$CLIP" -lavfi "fps=10,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/pal.gif"

LONG_SECONDS="${LONG_SECONDS:-600}"
LONG_CLIP="${LONG_CLIP:-$WORK/long_360p.mp4}"
[ -f "$LONG_CLIP" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=640x360:r=30" -t "$LONG_SECONDS" \
  -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" -colorspace bt709 -color_primaries bt709 \
  -color_trc bt709 -color_range tv -c:v libx264 -preset veryfast "$LONG_CLIP"
LONG_NAME="$(basename "${LONG_CLIP%.*}")"
echo
echo "| quality 7, 640x360 at 10/s | wall s | CPU s | peak MiB | bytes |"
echo "|---|---:|---:|---:|---:|"
row "first 60 s" "$WORK/first/OutputPics/$LONG_NAME.gif" \
  "$CLI" convert "$LONG_CLIP" -o "$WORK/first" --end 60 --ips 10 --gif-quality 7 -q
row "all $LONG_SECONDS s" "$WORK/all/OutputPics/$LONG_NAME.gif" \
  "$CLI" convert "$LONG_CLIP" -o "$WORK/all" --ips 10 --gif-quality 7 -q
if [ -n "${BEFORE:-}" ]; then
  row "before, all $LONG_SECONDS s" "$WORK/beforeall/OutputPics/$LONG_NAME.gif" \
    "$(realpath "$BEFORE/clipweaver-cli")" convert "$LONG_CLIP" -o "$WORK/beforeall" --ips 10 --gif-quality 7 -q
  cmp -s "$WORK/all/OutputPics/$LONG_NAME.gif" "$WORK/beforeall/OutputPics/$LONG_NAME.gif" &&
    echo "long clip: the same bytes as before" >&2 || echo "long clip: DIFFERS from before" >&2
fi
