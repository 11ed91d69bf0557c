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
QUALITIES="${QUALITIES:-0 7}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
CLIPS="${CLIPS:-$WORK/clips}"
mkdir -p "$CLIPS"

GIFSKI=""
if (cd "$WORK" && npm install --silent gifski >/dev/null 2>&1); then
  GIFSKI="$(find "$WORK/node_modules/gifski/bin" -path '*debian*' -name gifski -type f | head -1)"
fi
[ -n "$GIFSKI" ] || echo "note: gifski could not be installed; its rows are skipped" >&2

encode() {  # name, crf, input options and filters...
  local name=$1 crf=$2
  shift 2
  [ -f "$CLIPS/$name.mp4" ] && return
  ffmpeg -nostdin -loglevel error -y "$@" -t 2 -colorspace bt709 -color_primaries bt709 -color_trc bt709 \
    -color_range tv -pix_fmt yuv420p -c:v libx264 -preset medium -crf "$crf" "$CLIPS/$name.mp4"
}
# A photo-like picture: a plasma fractal, softened as a lens would.
[ -f "$CLIPS/photo.png" ] || convert -size 2400x1400 -seed 7 plasma:fractal -blur 0x1.2 "$CLIPS/photo.png"
TAG="scale=out_color_matrix=bt709:out_range=tv"
# Photo motion: a 720p window panning diagonally over the picture.
encode photo_pan_720p 18 -loop 1 -framerate 30 -i "$CLIPS/photo.png" \
  -vf "crop=1280:720:x='40+t*240':y='30+t*90',$TAG"
# Gradients: FFmpeg's moving colour gradients.
encode gradients_480p 18 -f lavfi -i "gradients=s=640x480:r=30:speed=0.03:seed=5" -vf "$TAG"
# Screen content at 1080p60: still windows and text, a line being typed, a moving pointer.
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
MONO=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
encode screen_1080p60 23 -f lavfi -i "color=c=0x2b2f36:s=1920x1080:r=60" -vf "\
drawbox=x=0:y=0:w=1920:h=40:c=0x3c4048:t=fill,\
drawtext=fontfile=$FONT:text='File  Edit  View  Tools  Help':x=16:y=10:fontsize=20:fontcolor=0xdddddd,\
drawbox=x=80:y=90:w=1100:h=900:c=0xf4f4f4:t=fill,drawbox=x=80:y=90:w=1100:h=36:c=0x4a78c2:t=fill,\
drawtext=fontfile=$FONT:text='notes.txt - Editor':x=96:y=98:fontsize=20:fontcolor=white,\
drawtext=fontfile=$MONO:text='int main(int argc, char** argv) {':x=110:y=150:fontsize=24:fontcolor=0x202020,\
drawtext=fontfile=$MONO:text='  return Run(argc, argv);':x=110:y=186:fontsize=24:fontcolor=0x202020,\
drawtext=fontfile=$MONO:text='}':x=110:y=222:fontsize=24:fontcolor=0x202020,\
drawtext=fontfile=$MONO:text='// typed at %{eif\\:t*1000\\:d} ms':x=110:y=280:fontsize=24:fontcolor=0x1a7f37,\
drawbox=x=1240:y=90:w=600:h=500:c=0xe8eef8:t=fill,\
drawbox=x=1280:y=140:w=520:h=60:c=0x7fb3e8:t=fill,drawbox=x=1280:y=230:w=380:h=60:c=0xe8a87f:t=fill,\
drawbox=x=1280:y=320:w=460:h=60:c=0x9ad18b:t=fill,\
drawtext=fontfile=$FONT:text='Build succeeded':x=1290:y=650:fontsize=32:fontcolor=0x9ad18b,\
drawbox=x='300+t*400':y='600+t*120':w=14:h=22:c=white:t=fill,$TAG"
# Film grain: a softer picture drifting slowly under fresh grain in every picture.
encode grain_480p 16 -loop 1 -framerate 30 -i "$CLIPS/photo.png" \
  -vf "crop=854:480:x='200+t*30':y=300,gblur=sigma=2,noise=alls=16:allf=t+u,$TAG"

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
