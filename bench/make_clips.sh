#!/usr/bin/env bash
# Makes the four benchmark clips of different kinds, tagged BT.709, into a folder:
# photo_pan_720p (a 720p pan over a photo-like picture), gradients_480p (FFmpeg's
# moving gradients, fixed seed), screen_1080p60 (still windows and text, a line
# being typed, a moving pointer) and grain_480p (fresh film grain over a slow
# drift). Clips already in the folder are kept, so repeated runs reuse them.
#
#   bench/make_clips.sh FOLDER [seconds]     # default 2 s
set -euo pipefail
CLIPS="$1"
SECONDS_OF_CLIP="${2:-2}"
mkdir -p "$CLIPS"
# One folder holds clips of one length.
if [ -f "$CLIPS/seconds" ] && [ "$(cat "$CLIPS/seconds")" != "$SECONDS_OF_CLIP" ]; then
  echo "$CLIPS holds $(cat "$CLIPS/seconds") s clips, not $SECONDS_OF_CLIP s" >&2
  exit 1
fi
echo "$SECONDS_OF_CLIP" >"$CLIPS/seconds"

encode() {  # name, crf, input options and filters...
  local name=$1 crf=$2
  shift 2
  [ -f "$CLIPS/$name.mp4" ] && return
  ffmpeg -nostdin -loglevel error -y "$@" -t "$SECONDS_OF_CLIP" -colorspace bt709 -color_primaries bt709 \
    -color_trc bt709 -color_range tv -pix_fmt yuv420p -c:v libx264 -preset medium -crf "$crf" "$CLIPS/$name.mp4"
}
# A photo-like picture: a plasma fractal, softened as a lens would.
[ -f "$CLIPS/photo.png" ] || convert -size 2400x1400 -seed 7 plasma:fractal -blur 0x1.2 "$CLIPS/photo.png"
TAG="scale=out_color_matrix=bt709:out_range=tv"
# Photo motion: a 720p window panning diagonally over the picture (it starts over
# every 4.2 s, a cut, so longer clips stay inside the picture).
encode photo_pan_720p 18 -loop 1 -framerate 30 -i "$CLIPS/photo.png" \
  -vf "crop=1280:720:x='40+mod(t*240,1000)':y='30+mod(t*90,375)',$TAG"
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
drawbox=x='300+mod(t*400,1400)':y='600+mod(t*120,420)':w=14:h=22:c=white:t=fill,$TAG"
# Film grain: a softer picture drifting slowly under fresh grain in every picture.
encode grain_480p 16 -loop 1 -framerate 30 -i "$CLIPS/photo.png" \
  -vf "crop=854:480:x='200+t*30':y=300,gblur=sigma=2,noise=alls=16:allf=t+u,$TAG"
