#!/usr/bin/env bash
# Batch conversion against a loop: eight short clips converted one after another
# (one clipweaver-cli per clip, as a shell loop does) and as one batch with -j 1
# and -j 2. Prints a Markdown table of wall times (one run) and checks that every
# batch GIF is byte for byte the loop's.
#
#   bench/compare_batch.sh [build folder] [seconds per clip]   # default: build, 4
set -euo pipefail
BUILD="$(realpath "${1:-build}")"
SECONDS_OF_CLIP="${2:-4}"
CLI="$BUILD/clipweaver-cli"
CLIPS="${CLIPS:-/tmp/cw-batch-clips-$SECONDS_OF_CLIP}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
OPTIONS=(--ips 10 --size 480x270 -q --overwrite all)

# Eight 640x360 clips of different content, 25 pictures a second.
mkdir -p "$CLIPS"
SOURCES=(testsrc2 smptehdbars mandelbrot life=s=640x360:mold=10:ratio=0.1 cellauto=s=640x360
         "gradients=s=640x360:seed=3" rgbtestsrc "color=c=navy,noise=alls=40:allf=t")
for i in "${!SOURCES[@]}"; do
  clip="$CLIPS/clip$((i + 1)).mp4"
  [ -f "$clip" ] && continue
  source="${SOURCES[$i]}"
  case "$source" in *=s=*) input="$source" ;; *,*) input="${source%%,*}:s=640x360,${source#*,}" ;;
                    *) input="$source=s=640x360" ;; esac
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "$input" -r 25 -t "$SECONDS_OF_CLIP" \
    -pix_fmt yuv420p -c:v libx264 -preset fast -crf 20 "$clip"
done
mapfile -t VIDEOS < <(ls "$CLIPS"/*.mp4)

now() { date +%s.%N; }
time_of() {  # label, command...
  local label=$1 start end
  shift
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo "$label $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}
loop() { for video in "${VIDEOS[@]}"; do "$CLI" convert "$video" -o "$OUT/loop" "${OPTIONS[@]}"; done; }

results=()
results+=("$(time_of "loop" loop)")
results+=("$(time_of "-j 1" "$CLI" convert "${VIDEOS[@]}" -o "$OUT/j1" -j 1 "${OPTIONS[@]}")")
results+=("$(time_of "-j 2" "$CLI" convert "${VIDEOS[@]}" -o "$OUT/j2" -j 2 "${OPTIONS[@]}")")
for run in j1 j2; do
  for gif in "$OUT/loop/OutputPics/"*.gif; do cmp -s "$gif" "$OUT/$run/OutputPics/$(basename "$gif")" ||
    { echo "$run: $(basename "$gif") differs from the loop's" >&2; exit 1; }; done
done

loop_seconds=$(echo "${results[0]}" | awk '{print $NF}')
echo "| ${#VIDEOS[@]} clips, ${SECONDS_OF_CLIP} s 640x360 each, GIF 480x270 at 10/s | wall s | vs loop |"
echo "|---|---:|---:|"
for line in "${results[@]}"; do
  label="${line% *}"
  seconds="${line##* }"
  awk -v l="$label" -v s="$seconds" -v t="$loop_seconds" 'BEGIN { printf "| %s | %.2f | %.2fx |\n", l, s, s / t }'
done
echo "(nproc $(nproc), $(date -u +%Y-%m-%d), every batch GIF identical to the loop's)"
