#!/usr/bin/env bash
# Drives the desktop program on a virtual X screen the way a user would (xdotool
# clicks and keys) and saves screenshots of the option dialogs: Size, Frames,
# Format with each setup group, and Effects, at 1x and 2x scale.
#   scripts/screenshot_dialogs.sh [output folder]      (default: build/screenshots)
# Needs a built program (build/clipweaver, or CLIPWEAVER_BIN), xvfb-run, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="$(realpath "${CLIPWEAVER_BIN:-build/clipweaver}")"
OUT="$(realpath -m "${1:-build/screenshots}")"
CLIP="$(realpath assets/sample.mp4)"
mkdir -p "$OUT"
[ -x "$BIN" ] || { echo "no program at $BIN; build the clipweaver target first" >&2; exit 1; }

session() {
  local scale="$1" suffix="$2"
  local home
  home="$(mktemp -d)"
  mkdir -p "$home/Documents"
  HOME="$home" QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 $((1280 * scale))x$((800 * scale))x24" \
    bash -c '
    set -euo pipefail
    S="$1"; OUT="$2"; SUFFIX="$3"; BIN="$4"; CLIP="$5"
    "$BIN" --no-splash "$CLIP" >/dev/null 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    sleep 3
    main=$(xdotool search --onlyvisible --name "^Clipweaver$" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$main")"
    left=$X; top=$Y
    # click X Y: a click at client point (X, Y) of the main window, in logical pixels.
    click() { xdotool mousemove $((left + $1 * S)) $((top + $2 * S)) click 1; sleep 0.6; }
    # dialog NAME FILE: saves the dialog window captioned NAME.
    dialog() { local id; id=$(xdotool search --onlyvisible --name "^$1\$" | tail -1); xdotool mousemove 0 0; sleep 0.3; import -window "$id" "$OUT/$2$SUFFIX.png"; }
    key() { xdotool key "$@"; sleep 0.4; }
    # The option buttons sit on the bottom panel (top 480), 160 x 60 at top 90.
    size_button() { click 88 600; }; effect_button() { click 257 600; }
    frames_button() { click 426 600; }; format_button() { click 595 600; }

    size_button; dialog Size dialog-size
    d=$(xdotool search --onlyvisible --name "^Size$" | tail -1); eval "$(xdotool getwindowgeometry --shell "$d")"
    xdotool mousemove $((X + 30 * S)) $((Y + 51 * S)) click 1; sleep 0.4   # User-defined
    xdotool mousemove $((X + 120 * S)) $((Y + 83 * S)) click --repeat 3 1; sleep 0.3
    xdotool type --delay 80 "480"; sleep 0.4
    dialog Size dialog-size-user-defined
    key Escape

    frames_button; xdotool key --delay 100 ctrl+a 2 period 5; sleep 0.4; dialog Frames dialog-frames
    key Escape

    format_button
    for step in jpeg:Home bmp:Down gif:Down tga:Down+Down tif:Down pcx:Down png:Down ico:Down; do
      name=${step%%:*}; keys=${step#*:}
      for k in ${keys//+/ }; do key "$k"; done
      dialog Format "dialog-format-$name"
    done
    # The GIF quality list opened by a click, on the animated GIF setup.
    key Home; key Down; key Down
    d=$(xdotool search --onlyvisible --name "^Format$" | tail -1); eval "$(xdotool getwindowgeometry --shell "$d")"
    xdotool mousemove $((X + 255 * S)) $((Y + 147 * S)) click 1; sleep 0.8
    import -window root -crop "$((460 * S))x$((330 * S))+$((X - 10 * S))+$((Y - 10 * S))" "$OUT/dialog-format-gif-quality$SUFFIX.png"
    key Escape
    key Escape

    effect_button; dialog Effects dialog-effects
    d=$(xdotool search --onlyvisible --name "^Effects$" | tail -1); eval "$(xdotool getwindowgeometry --shell "$d")"
    xdotool mousemove $((X + 324 * S)) $((Y + 152 * S)); sleep 0.8            # hover "Sharpen"
    import -window "$d" "$OUT/dialog-effects-hover$SUFFIX.png"
    xdotool mousemove $((X + 116 * S)) $((Y + 152 * S)) click 1; sleep 1     # "Invert"
    xdotool mousemove 0 0; sleep 0.3
    import -window "$main" "$OUT/main-invert$SUFFIX.png"
  ' session "$scale" "$OUT" "$suffix" "$BIN" "$CLIP"
  rm -rf "$home"
}

session 1 ""
session 2 "-2x"
ls "$OUT"/dialog-* "$OUT"/main-invert*
