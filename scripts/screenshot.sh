#!/usr/bin/env bash
# Runs the desktop program on a virtual X screen and saves screenshots of the
# splash, the main window and the overwrite prompt, at 1x and 2x scale.
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
# Needs a built program (build/clipweaver, or CLIPWEAVER_BIN), xvfb-run and ImageMagick.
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

shoot 1 1280x800 splash 1.6
shoot 1 1280x800 main 4.5
shoot 1 1280x800 prompt-mode2 1.5 --no-splash --ask-overwrite 2 "$LONG_NAME"
shoot 1 1280x800 prompt-mode0 1.5 --no-splash --ask-overwrite 0 "/videos/clip.mp4.png"
shoot 2 2560x1600 splash-2x 1.6
shoot 2 2560x1600 prompt-mode2-2x 1.5 --no-splash --ask-overwrite 2 "$LONG_NAME"
