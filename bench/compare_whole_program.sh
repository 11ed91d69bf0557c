#!/usr/bin/env bash
# Whole-program comparison at 10 pictures per second, 480 pixels wide, on the four
# benchmark clips of bench/make_clips.sh: clipweaver-cli convert with every GIF
# quality in $QUALITIES (default 0 to 7), ffmpeg's palettegen/paletteuse and plain
# GIF output, gifski (npm package, fed PNG frames by ffmpeg; the time includes
# making them), and the decode floor (ffmpeg decoding and scaling to 480 wide, no
# output). Prints a Markdown table: wall and CPU (user+sys) seconds, peak memory,
# bytes, and luma PSNR from bench/luma_psnr.py (the GIF played as a viewer sees
# it, each look against the best of the neighbouring source pictures scaled to the
# GIF's size), plus each time as a ratio to palettegen/paletteuse and to the
# decode floor of the same clip in the same run.
#
#   bench/compare_whole_program.sh [build folder] [seconds per clip]   # default: build, 6
#
# CLIPS=DIR keeps the clips between runs (one folder per clip length).
# BEFORE=BUILD adds the qualities in $BEFORE_QUALITIES (default: all of $QUALITIES) from
#   a second build, checks that each of those GIFs is the same byte for byte as the
#   first build's, and prints the differing ones.
# LOCK=FILE holds FILE exclusively while timing (not while making clips or scoring).
# DITHER=0 adds --no-dither to every clipweaver run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_PER_CLIP="${2:-6}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
BEFORE_CLI="${BEFORE:+$(realpath "$BEFORE/clipweaver-cli")}"
QUALITIES="${QUALITIES:-0 1 2 3 4 5 6 7}"
BEFORE_QUALITIES="${BEFORE_QUALITIES:-$QUALITIES}"
SCORE="$(realpath bench/luma_psnr.py)"
/usr/bin/python3 -c "import numpy" 2>/dev/null ||
  { echo "scoring needs NumPy for /usr/bin/python3 (Debian: apt-get install python3-numpy)" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CLIPS="${CLIPS:-$WORK/clips}"
DITHER_OPTION=()
[ "${DITHER:-1}" = 0 ] && DITHER_OPTION=(--no-dither)

GIFSKI=""
if (cd "$WORK" && npm install --silent gifski >/dev/null 2>&1); then
  GIFSKI="$(find "$WORK/node_modules/gifski/bin" -path '*debian*' -name gifski -type f | head -1)"
fi
[ -n "$GIFSKI" ] || echo "note: gifski could not be installed; its rows are skipped" >&2

bench/make_clips.sh "$CLIPS" "$SECONDS_PER_CLIP"
CLIP_NAMES="photo_pan_720p gradients_480p screen_1080p60 grain_480p"

# Runs a command under /usr/bin/time; appends "clip|tool|wall|cpu|peak|result" to
# the timings file.
measure() {  # clip, tool, result file ("" for none), command...
  local clip=$1 tool=$2 result=$3
  shift 3
  /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || {
    cat "$WORK/stderr.txt" >&2
    return 1
  }
  awk -F': ' -v row="$clip|$tool" -v result="$result" '
    /Elapsed \(wall clock\)/ {n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i]}
    /User time/ {u = $2} /System time/ {s = $2} /Maximum resident/ {m = $2 / 1024}
    END {printf "%s|%.2f|%.2f|%.0f|%s\n", row, w, u + s, m, result}' "$WORK/time.txt" >>"$WORK/timings"
}

clipweaver() {  # clip, source, label, cli, quality, height
  local out="$WORK/out/$1/$3$5"
  rm -rf "$out"
  # The result is found when scoring: quality 1 names its GIF after the whole file name.
  measure "$1" "$3 quality $5" "$out/OutputPics" \
    "$4" convert "$2" -o "$out" --ips 10 --size "480x$6" --gif-quality "$5" "${DITHER_OPTION[@]}" -q
}

time_all() {
  for clip in $CLIP_NAMES; do
    local src="$CLIPS/$clip.mp4" w h height
    read -r w h < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$src" | tr ',' ' ')
    height=$(( (480 * h / w + 1) / 2 * 2 ))
    mkdir -p "$WORK/peers/$clip"
    measure "$clip" "decode floor (ffmpeg -f null)" "" ffmpeg -nostdin -i "$src" -vf "fps=10,scale=480:-2" -f null -
    for q in $QUALITIES; do
      clipweaver "$clip" "$src" clipweaver-cli "$CLI" "$q" "$height"
      [ -z "$BEFORE_CLI" ] || [[ " $BEFORE_QUALITIES " != *" $q "* ]] ||
        clipweaver "$clip" "$src" "clipweaver-cli before" "$BEFORE_CLI" "$q" "$height"
    done
    measure "$clip" "ffmpeg palettegen/paletteuse" "$WORK/peers/$clip/pal.gif" ffmpeg -nostdin -y -i "$src" \
      -lavfi "fps=10,scale=480:-2:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/peers/$clip/pal.gif"
    measure "$clip" "ffmpeg plain" "$WORK/peers/$clip/plain.gif" \
      ffmpeg -nostdin -y -i "$src" -vf "fps=10,scale=480:-2" "$WORK/peers/$clip/plain.gif"
    if [ -n "$GIFSKI" ]; then
      local frames="$WORK/peers/$clip/frames"
      rm -rf "$frames" && mkdir "$frames"
      measure "$clip" "gifski (+ PNG frames by ffmpeg)" "$WORK/peers/$clip/gifski.gif" bash -c \
        "ffmpeg -nostdin -loglevel error -i '$src' -vf fps=10,scale=480:-2:flags=lanczos '$frames/%04d.png' && '$GIFSKI' --fps 10 -o '$WORK/peers/$clip/gifski.gif' '$frames'/*.png"
    fi
  done
}

if [ -n "${LOCK:-}" ]; then
  exec 9>"$LOCK"
  flock -x 9
fi
echo "timed at: $(uptime)" >&2
time_all
[ -z "${LOCK:-}" ] || flock -u 9

echo "| clip | tool | wall s | CPU s | peak MiB | bytes | luma PSNR dB | wall / pal | CPU / pal | wall / floor |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
count=$((10 * SECONDS_PER_CLIP))
while IFS='|' read -r clip tool wall cpu peak result; do
  palette=$(awk -F'|' -v c="$clip" '$1 == c && $2 == "ffmpeg palettegen/paletteuse" {print $3, $4}' "$WORK/timings")
  floor=$(awk -F'|' -v c="$clip" '$1 == c && $2 ~ /^decode floor/ {print $3}' "$WORK/timings")
  ratios=$(awk -v w="$wall" -v c="$cpu" -v p="$palette" -v f="$floor" \
    'BEGIN {split(p, q, " "); printf "%.2f | %.2f | %.2f", w / q[1], c / q[2], w / f}')
  bytes="" psnr=""
  [ -d "$result" ] && result=$(find "$result" -name '*.gif' | head -1)
  if [ -n "$result" ] && [ -f "$result" ]; then
    bytes=$(stat -c %s "$result")
    # The before build's GIFs are checked byte for byte below instead.
    [[ "$tool" == *before* ]] || read -r psnr _ < <(/usr/bin/python3 "$SCORE" "$result" "$CLIPS/$clip.mp4" 10 "$count")
  fi
  echo "| $clip | $tool | $wall | $cpu | $peak | $bytes | $psnr | $ratios |"
done <"$WORK/timings"

if [ -n "$BEFORE_CLI" ]; then
  differing=0
  for clip in $CLIP_NAMES; do
    for q in $BEFORE_QUALITIES; do
      if ! cmp -s "$(find "$WORK/out/$clip/clipweaver-cli$q/OutputPics" -name '*.gif')" \
        "$(find "$WORK/out/$clip/clipweaver-cli before$q/OutputPics" -name '*.gif')"; then
        echo "differs from before: $clip quality $q"
        differing=$((differing + 1))
      fi
    done
  done
  echo "GIFs differing from the before build: $differing"
fi
