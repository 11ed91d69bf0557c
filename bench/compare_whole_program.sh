#!/usr/bin/env bash
# Whole-program comparison: clipweaver-cli convert (qualities 0 and 2) against the
# ffmpeg program (palettegen/paletteuse, and plain), gifski, and the decode floor,
# at 10 pictures per second, 480 pixels wide, on generated clips. Prints a
# Markdown table: wall and CPU time, peak memory, bytes, PSNR and SSIM against the
# scaled source pictures.
#
#   bench/compare_whole_program.sh [build folder] [seconds per clip]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_PER_CLIP="${2:-6}"
CLI="$(realpath "$BUILD/clipweaver-cli")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# gifski: the npm package ships a Linux binary.
GIFSKI=""
if (cd "$WORK" && npm install --silent gifski >/dev/null 2>&1); then
  GIFSKI="$(find "$WORK/node_modules/gifski/bin" -path '*debian*' -name gifski -type f | head -1)"
fi
[ -n "$GIFSKI" ] || echo "note: gifski could not be installed; its rows are skipped" >&2

make_clip() {  # name, lavfi source
  # Tagged BT.709, as HD video is: every tool then reads the same colours.
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "$2" -t "$SECONDS_PER_CLIP" \
    -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" -colorspace bt709 -color_primaries bt709 \
    -color_trc bt709 -color_range tv -c:v libx264 -preset medium "$WORK/$1.mp4"
}
make_clip h264_720p "testsrc2=s=1280x720:r=30"
make_clip mandelbrot_1080p "mandelbrot=s=1920x1080:r=30"
make_clip gradient_720p "gradients=s=1280x720:r=30:speed=0.02"

# Runs a command under /usr/bin/time; sets WALL, CPU (user+sys) and PEAK (MiB).
measure() {
  /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || {
    cat "$WORK/stderr.txt" >&2
    return 1
  }
  WALL=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$WORK/time.txt")
  CPU=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' "$WORK/time.txt")
  PEAK=$(awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$WORK/time.txt")
}

# PSNR (average, dB) and SSIM (All) of a GIF against the source pictures at 0,
# 0.1, 0.2 ... s (every third picture of the 30 per second clips, the pictures
# clipweaver samples) scaled to the GIF's size; GIF frames are taken in order.
quality() {  # clip, gif
  local size
  size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$2")
  ffmpeg -nostdin -hide_banner -i "$2" -i "$1" -lavfi \
    "[0:v]format=rgb24,setpts=N/10/TB[g];[1:v]select='not(mod(n\\,3))',scale=${size/x/:}:flags=lanczos,format=rgb24,setpts=N/10/TB[r];[g]split[g1][g2];[r]split[r1][r2];[g1][r1]psnr;[g2][r2]ssim" \
    -f null - 2>&1 | awk '/PSNR/ {for (i = 1; i <= NF; i++) if ($i ~ /^average:/) {sub("average:", "", $i); p = $i}}
                        /SSIM/ {for (i = 1; i <= NF; i++) if ($i ~ /^All:/) {sub("All:", "", $i); s = $i}}
                        END {printf "%s %s\n", p, s}'
}

echo "| clip | tool | wall s | CPU s | peak MiB | bytes | PSNR dB | SSIM |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
for clip in h264_720p mandelbrot_1080p gradient_720p; do
  src="$WORK/$clip.mp4"
  read -r W H < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$src" | tr ',' ' ')
  height=$(( (480 * H / W + 1) / 2 * 2 ))
  row() {  # tool, gif
    local psnr ssim bytes
    read -r psnr ssim < <(quality "$src" "$2")
    bytes=$(stat -c %s "$2")
    echo "| $clip | $1 | $WALL | $CPU | $PEAK | $bytes | $psnr | $ssim |"
  }

  measure ffmpeg -nostdin -i "$src" -vf "fps=10,scale=480:-2" -f null -
  echo "| $clip | decode floor (ffmpeg -f null) | $WALL | $CPU | $PEAK | | | |"

  for q in 0 2; do
    rm -rf "$WORK/out"
    measure "$CLI" convert "$src" -o "$WORK/out" --ips 10 --size "480x$height" --gif-quality "$q" -q
    row "clipweaver-cli quality $q" "$WORK/out/OutputPics/$clip.gif"
  done

  measure ffmpeg -nostdin -y -i "$src" -lavfi "fps=10,scale=480:-2:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse" "$WORK/pal.gif"
  row "ffmpeg palettegen/paletteuse" "$WORK/pal.gif"

  measure ffmpeg -nostdin -y -i "$src" -vf "fps=10,scale=480:-2" "$WORK/plain.gif"
  row "ffmpeg plain" "$WORK/plain.gif"

  if [ -n "$GIFSKI" ]; then
    rm -rf "$WORK/frames" && mkdir "$WORK/frames"
    measure bash -c "ffmpeg -nostdin -loglevel error -i '$src' -vf fps=10,scale=480:-2:flags=lanczos '$WORK/frames/%04d.png' && '$GIFSKI' --fps 10 -o '$WORK/gifski.gif' '$WORK'/frames/*.png"
    row "gifski (+ PNG frames by ffmpeg)" "$WORK/gifski.gif"
  fi
done
