#!/usr/bin/env bash
# Screenshots of the expected size: the main window showing it under the video's
# facts, and the Format dialog with the level and size limit of "High Quality,
# Small File", taken on a virtual X screen with xdotool.
#   scripts/screenshot_estimate.sh [output folder]      (default: docs/images)
# Needs a built program (build/clipweaver, or CLIPWEAVER_BIN), xvfb-run, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="$(realpath "${CLIPWEAVER_BIN:-build/clipweaver}")"
OUT="$(realpath -m "${1:-docs/images}")"
CLIP="$(realpath assets/sample.mp4)"
mkdir -p "$OUT"
[ -x "$BIN" ] || { echo "no program at $BIN; build the clipweaver target first" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents"
HOME="$home" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  OUT="$1"; BIN="$2"; CLIP="$3"
  "$BIN" --no-splash "$CLIP" >/dev/null 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  sleep 6   # the load, then the estimate in the background
  main=$(xdotool search --onlyvisible --name "^Clipweaver$" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  left=$X; top=$Y
  click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
  xdotool mousemove 0 0; sleep 0.3
  import -window "$main" "$OUT/main-estimate.png"

  # The Format card, then quality 7 from the list, a lower level and a limit.
  click $((left + 595)) $((top + 600))
  d=$(xdotool search --onlyvisible --name "^Format$" | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$d")"
  click $((X + 255)) $((Y + 147)); xdotool key End Return; sleep 0.5
  click $((X + 200)) $((Y + 199)); xdotool key Page_Down Page_Down; sleep 0.3
  click $((X + 352)) $((Y + 199)); xdotool type --delay 80 "0.2"; sleep 0.3
  xdotool mousemove 0 0; sleep 0.3
  import -window "$d" "$OUT/dialog-format-gif-level.png"
  xdotool key Return; sleep 10   # OK: the estimate follows the new choice
  import -window "$main" "$OUT/main-estimate-limit.png"
' session "$OUT" "$BIN" "$CLIP"
ls "$OUT"/main-estimate*.png "$OUT"/dialog-format-gif-level.png
