#!/usr/bin/env bash
# The size estimate against the size written: for each benchmark clip (10 s, from
# bench/make_clips.sh), every animated GIF quality and every still format,
# `clipweaver-cli convert --estimate` and then the conversion itself, at 10
# pictures a second over the whole clip. Prints a Markdown table: estimate,
# actual bytes, error %, and the wall and CPU (user+sys) time of the estimate
# (the whole CLI call: start, load and estimate) and of the run; then the largest
# error and the slowest estimate. `bench_estimate` adds the wall and CPU time of the
# estimate alone, the video already open as in the window (one estimate after a
# first that opens the video).
#
#   bench/compare_estimate.sh [build folder]
# WIDTH=480 (default) makes the output that wide (height by the aspect); WIDTH=source
# keeps the clips' size. CLIPS=DIR keeps the 10 s clips between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
ALONE="$(realpath "$BUILD/bench/bench_estimate")"
WIDTH="${WIDTH:-480}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CLIPS="${CLIPS:-$WORK/clips}"
bench/make_clips.sh "$CLIPS" 10

# Runs a command, its stdout kept in $WORK/out.txt; prints its wall and CPU
# (user+sys) seconds.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
    { cat "$WORK/err.txt" >&2; return 1; }
  awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$WORK/time.txt"
}

CASES=("gif 0" "gif 1" "gif 2" "gif 3" "gif 4" "gif 5" "gif 6" "gif 7"
  "jpg" "bmp" "still-gif" "tga" "tif" "pcx" "png" "ico")

# The format indices bench_estimate takes.
declare -A INDEX=([jpg]=0 [bmp]=1 [gif]=2 [still-gif]=3 [tga]=4 [tif]=5 [pcx]=6 [png]=7 [ico]=8)

echo "| clip | format | estimate bytes | actual bytes | error % | estimate wall s | estimate CPU s | estimate alone wall s | estimate alone CPU s | run wall s | run CPU s |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for clip in photo_pan_720p gradients_480p screen_1080p60 grain_480p; do
  src="$CLIPS/$clip.mp4"
  size=()
  width=0
  if [ "$WIDTH" != source ]; then
    width=$WIDTH
    IFS=x read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$src")
    size=(--size "${WIDTH}x$(((WIDTH * h / w + 1) / 2 * 2))")
  fi
  for c in "${CASES[@]}"; do
    read -r format quality <<<"$c"
    options=(--format "$format" --ips 10 "${size[@]}")
    [ -n "${quality:-}" ] && options+=(--gif-quality "$quality")
    read -r estimateWall estimateCpu < <(timed "$CLI" convert "$src" "${options[@]}" --estimate)
    estimate=$(sed -n 's/.*(\([0-9]*\) bytes.*/\1/p' "$WORK/out.txt")
    read -r _ aloneWall aloneCpu < <("$ALONE" "$src" "${INDEX[$format]}" "${quality:-0}" "$width" 10 1)
    rm -rf "$WORK/run"
    read -r runWall runCpu < <(timed "$CLI" convert "$src" "${options[@]}" -o "$WORK/run" -q --overwrite all)
    actual=$(find "$WORK/run/OutputPics" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
    error=$(awk -v e="$estimate" -v a="$actual" 'BEGIN {printf "%+.1f", (e - a) * 100 / a}')
    label="$format${quality:+ quality $quality}"
    echo "| $clip | $label | $estimate | $actual | $error | $estimateWall | $estimateCpu | $aloneWall | $aloneCpu | $runWall | $runCpu |"
  done
done | tee "$WORK/table.md"
awk -F'|' 'NR > 2 {e = $6 + 0; if (e < 0) e = -e; if (e > worst) {worst = e; wl = $2 $3}
  if ($9 + 0 > slow) {slow = $9 + 0; sl = $2 $3} if ($10 + 0 > cpu) {cpu = $10 + 0; cl = $2 $3}}
  END {printf "\nLargest error: %.1f %% (%s); slowest estimate alone: %.2f s wall (%s), %.2f s CPU (%s)\n",
    worst, wl, slow, sl, cpu, cl}' "$WORK/table.md"
