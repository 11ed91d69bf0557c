#!/usr/bin/env bash
# Runs the desktop program on a virtual X screen and saves screenshots of the
# splash, the main window (empty, with a video loaded, during a run, and the
# finish question), the overwrite prompt, and the player (playing, markers
# dragged, the TimeSet dialog, the capture's save dialog), at 1x and 2x scale.
# The run and the player are driven as a person would, with xdotool.
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
# Needs a built program (build/clipweaver, or CLIPWEAVER_BIN), xvfb-run, xdotool,
# ImageMagick and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="$(realpath "${CLIPWEAVER_BIN:-build/clipweaver}")"
OUT="$(realpath -m "${1:-build/screenshots}")"
mkdir -p "$OUT"
[ -x "$BIN" ] || { echo "no program at $BIN; build the clipweaver target first" >&2; exit 1; }

LONG_NAME="/videos/Summer holiday at the beach with the whole family.gif"

# shoot SCALE SCREEN NAME DELAY ARGS...: starts the program, waits DELAY seconds,
# saves the screen as NAME.png and stops the program again.
shoot() {
  local scale="$1" screen="$2" name="$3" delay="$4"
  shift 4
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    QT_SCALE_FACTOR="$1" "$2" "${@:6}" >/dev/null 2>&1 &
    pid=$!
    sleep "$5"
    import -window root "$3/$4.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' shoot "$scale" "$BIN" "$OUT" "$name" "$delay" "$@"
  echo "$OUT/$name.png"
}

# A 30-second clip: long enough for a shot in the middle of its run.
CLIP="$(mktemp -d)/holiday.mp4"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=640x360:r=25 -t 30 -pix_fmt yuv420p "$CLIP"

# session SCALE SCREEN SUFFIX: loads the clip, clicks Run, and saves the loaded
# window, the run under way and the finish question.
session() {
  local scale="$1" screen="$2" suffix="$3"
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    scale="$1"; bin="$2"; out="$3"; suffix="$4"; clip="$5"
    home="$(mktemp -d)"
    HOME="$home" QT_SCALE_FACTOR="$scale" "$bin" --no-splash "$clip" >/dev/null 2>&1 &
    pid=$!
    sleep 4
    import -window root "$out/main-loaded$suffix.png"
    win="$(xdotool search --onlyvisible --name "^Clipweaver\$" | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # Run sits 89 pixels left of the right edge and 69 above the bottom (its centre).
    xdotool mousemove $((X + WIDTH - 89 * scale)) $((Y + HEIGHT - 69 * scale)) click 1
    sleep 1.5
    import -window root "$out/running$suffix.png"
    for _ in $(seq 120); do xdotool search --onlyvisible --name "^Tips\$" >/dev/null 2>&1 && break; sleep 0.5; done
    sleep 0.5
    import -window root "$out/finish$suffix.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
  ' session "$scale" "$BIN" "$OUT" "$suffix" "$CLIP"
  echo "$OUT/main-loaded$suffix.png $OUT/running$suffix.png $OUT/finish$suffix.png"
}

shoot 1 1280x800 splash 1.6
shoot 1 1280x800 main 6
shoot 1 1280x800 prompt-mode2 1.5 --no-splash --ask-overwrite 2 "$LONG_NAME"
shoot 1 1280x800 prompt-mode0 1.5 --no-splash --ask-overwrite 0 "/videos/clip.mp4.png"
shoot 2 2560x1600 splash-2x 1.6
shoot 2 2560x1600 main-2x 6
shoot 2 2560x1600 prompt-mode2-2x 1.5 --no-splash --ask-overwrite 2 "$LONG_NAME"

# player SCALE SCREEN SUFFIX: loads the sample clip, then clicks and drags on the
# window at the designed positions (scaled), saving a picture after each step.
player() {
  local scale="$1" screen="$2" suffix="$3"
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    s="$1"; bin="$2"; out="$3"; suffix="$4"; video="$5"
    QT_SCALE_FACTOR="$s" "$bin" --no-splash "$video" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    eval "$(xdotool search --sync --onlyvisible --name "^Clipweaver$" getwindowgeometry --shell | head -6)"
    bottom=$((Y + HEIGHT - 189 * s))            # top of the bottom panel
    at() { echo "$((X + $1 * s)) $((bottom + $2 * s))"; }           # from its left
    atRight() { echo "$((X + WIDTH - $1 * s)) $((bottom + $2 * s))"; } # from its right
    shot() { sleep "${2:-0.6}"; import -window root "$out/$1$suffix.png"; }
    shot player-loaded 0
    xdotool mousemove $(at 431 52) click 1          # Play
    shot player-playing 1.2
    xdotool mousemove $(at 431 52) click 1          # Pause
    # Drag the start marker right and the end marker left.
    xdotool mousemove $(at 13 19) mousedown 1 mousemove $(at 60 19) mousemove $(at 233 19) mouseup 1
    xdotool mousemove $(atRight 12 19) mousedown 1 mousemove $(atRight 60 19) mousemove $(atRight 212 19) mouseup 1
    xdotool mousemove $(at 450 120)
    shot player-markers
    xdotool mousemove $(atRight 27 50) click 1      # TimeSet
    shot timeset
    xdotool key Escape
    xdotool mousemove $(at 517 52) click 1          # Capture
    shot capture-save-dialog 1.2
    xdotool key Escape
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' player "$scale" "$BIN" "$OUT" "$suffix" "$(realpath assets/sample.mp4)"
  for name in player-loaded player-playing player-markers timeset capture-save-dialog; do
    echo "$OUT/$name$suffix.png"
  done
}

session 1 1280x800 ""
session 2 2560x1600 "-2x"
player 1 1280x800 ""
player 2 2560x1600 "-2x"
rm -rf "$(dirname "$CLIP")"
