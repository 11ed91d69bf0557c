#!/usr/bin/env bash
# Rate and distortion against the peers at equal size. For every peer setting --
# gifski --quality 30, 50, 70, 90, 100; ffmpeg palettegen/paletteuse with
# max_colors 32, 64, 128, 256, with its default dithering and with dither=none;
# gifsicle -O3 --lossy=30 and --lossy=80 over ffmpeg's default GIF -- quality 7
# runs with --max-size set to that peer's file size. Every GIF is scored with
# bench/luma_psnr.py: luma PSNR of what a viewer sees (frames composited) at 10
# pictures a second against the source at its own size, the same for every tool.
# Clips: the four of bench/make_clips.sh, the first 2 s at 10 pictures a second.
#
# Writes bench/results/rate_distortion.csv and, when python3-matplotlib is there,
# one chart per clip (bench/results/rd_<clip>.png, bytes against PSNR, a line per
# tool); prints a Markdown table (peer, its bytes and PSNR, quality 7's bytes and
# PSNR at that limit, the difference, the level the limit chose, and the --max-size
# run's wall time as a ratio to a fixed-level run of the same clip at that level and
# at level 100, each timed in the same run).
#
#   bench/compare_rate_distortion.sh [build folder]
# CLIPS=DIR keeps the generated clips in DIR between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
SCORE="$(realpath bench/luma_psnr.py)"
RESULTS="$(realpath bench/results)"
/usr/bin/python3 -c "import numpy" 2>/dev/null ||
  { echo "scoring needs NumPy for /usr/bin/python3 (Debian: apt-get install python3-numpy)" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CLIPS="${CLIPS:-$WORK/clips}"
RATE=10
SECONDS_OF_CLIP=2
LOOKS=$((RATE * SECONDS_OF_CLIP))

GIFSKI=""
if (cd "$WORK" && npm install --silent gifski >/dev/null 2>&1); then
  GIFSKI="$(find "$WORK/node_modules/gifski/bin" -path '*debian*' -name gifski -type f | head -1)"
fi
[ -n "$GIFSKI" ] || echo "note: gifski could not be installed; its rows are skipped" >&2
command -v gifsicle >/dev/null || echo "note: gifsicle is missing (Debian: gifsicle); its rows are skipped" >&2

bench/make_clips.sh "$CLIPS" "$SECONDS_OF_CLIP"

CSV="$RESULTS/rate_distortion.csv"
echo "clip,tool,setting,bytes,psnr" >"$CSV"
score() { nice -n 10 /usr/bin/python3 "$SCORE" "$1" "$2" "$RATE" "$LOOKS" | cut -d' ' -f1; }

wall() {  # command...: runs it, prints its wall time in seconds
  /usr/bin/time -f "%e" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt" || { cat "$WORK/err.txt" >&2; return 1; }
  cat "$WORK/time.txt"
}
ours() {  # clip source, extra options...
  local src=$1
  shift
  rm -rf "$WORK/out"
  wall "$CLI" convert "$src" -o "$WORK/out" --start 0 --end "$SECONDS_OF_CLIP" --ips "$RATE" --gif-quality 7 "$@"
}
chosen_level() {  # the level the last --max-size run told
  sed -n 's/^Level chosen for the size limit: //p' "$WORK/err.txt"
}
declare -A at_level  # wall time of a fixed run, by clip and level

echo "| clip | peer setting | peer bytes | peer dB | quality 7 bytes | quality 7 dB | difference dB | level | time vs that level | time vs level 100 |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for clip in photo_pan_720p gradients_480p screen_1080p60 grain_480p; do
  src="$CLIPS/$clip.mp4"
  fixed=$(ours "$src" --level 100)
  width=$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$src")
  peers=()  # "tool|setting|file"
  for colours in 32 64 128 256; do
    for dither in default none; do
      out="$WORK/ffmpeg_${colours}_$dither.gif"
      use="paletteuse"
      [ "$dither" = none ] && use="paletteuse=dither=none"
      ffmpeg -nostdin -loglevel error -y -t "$SECONDS_OF_CLIP" -i "$src" \
        -lavfi "fps=$RATE,split[a][b];[a]palettegen=max_colors=$colours[p];[b][p]$use" "$out"
      peers+=("ffmpeg dither=$dither|max_colors=$colours|$out")
    done
  done
  if command -v gifsicle >/dev/null; then
    base="$WORK/ffmpeg_default.gif"
    ffmpeg -nostdin -loglevel error -y -t "$SECONDS_OF_CLIP" -i "$src" \
      -lavfi "fps=$RATE,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$base"
    for lossy in 30 80; do
      gifsicle -O3 --lossy="$lossy" "$base" -o "$WORK/gifsicle_$lossy.gif"
      peers+=("gifsicle -O3 over ffmpeg|lossy=$lossy|$WORK/gifsicle_$lossy.gif")
    done
  fi
  if [ -n "$GIFSKI" ]; then
    rm -rf "$WORK/frames" && mkdir "$WORK/frames"
    ffmpeg -nostdin -loglevel error -t "$SECONDS_OF_CLIP" -i "$src" -vf "fps=$RATE" "$WORK/frames/%04d.png"
    for quality in 30 50 70 90 100; do
      "$GIFSKI" --quiet --fps "$RATE" --width "$width" --quality "$quality" -o "$WORK/gifski_$quality.gif" \
        "$WORK"/frames/*.png
      peers+=("gifski|quality=$quality|$WORK/gifski_$quality.gif")
    done
  fi
  for peer in "${peers[@]}"; do
    IFS='|' read -r tool setting file <<<"$peer"
    bytes=$(stat -c %s "$file")
    psnr=$(score "$file" "$src")
    echo "$clip,$tool,$setting,$bytes,$psnr" >>"$CSV"
    if limited=$(ours "$src" --max-size "$bytes"); then
      ours="$WORK/out/OutputPics/$clip.gif"
      our_bytes=$(stat -c %s "$ours")
      our_psnr=$(score "$ours" "$src")
      echo "$clip,quality 7 --max-size,$tool $setting,$our_bytes,$our_psnr" >>"$CSV"
      level=$(chosen_level)
      [ -n "${at_level[$clip/$level]:-}" ] || at_level[$clip/$level]=$(ours "$src" --level "$level")
      diff=$(awk -v a="$our_psnr" -v b="$psnr" 'BEGIN {printf "%+.2f", a - b}')
      ratio=$(awk -v a="$limited" -v b="${at_level[$clip/$level]}" 'BEGIN {printf "%.2f", a / b}')
      ratio100=$(awk -v a="$limited" -v b="$fixed" 'BEGIN {printf "%.2f", a / b}')
      echo "| $clip | $tool $setting | $bytes | $psnr | $our_bytes | $our_psnr | $diff | $level | $ratio | $ratio100 |"
    else
      echo "| $clip | $tool $setting | $bytes | $psnr | does not fit | | | | | |"
    fi
  done
done

if /usr/bin/python3 -c "import matplotlib" 2>/dev/null; then
  /usr/bin/python3 bench/plot_rate_distortion.py "$CSV" "$RESULTS"
else
  echo "note: no charts without python3-matplotlib (Debian: apt-get install python3-matplotlib)" >&2
fi
