#!/usr/bin/env bash
# Runs the desktop program on a virtual X screen and saves, at 1x and 2x scale,
# screenshots of the main window's keyboard menu, the recent videos list, a
# marker being dragged with its time beside it, the exact start point in the
# start point's tooltip, and the Format card with its quality and delay.
# Driven as a person would, with xdotool.
#   scripts/screenshot_window.sh [output folder]      (default: docs/images)
# Needs a built program (build/clipweaver, or CLIPWEAVER_BIN), xvfb-run, xdotool,
# ImageMagick and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="$(realpath "${CLIPWEAVER_BIN:-build/clipweaver}")"
OUT="$(realpath -m "${1:-docs/images}")"
mkdir -p "$OUT"
[ -x "$BIN" ] || { echo "no program at $BIN; build the clipweaver target first" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# A 12-second clip, and the videos the recent list names.
mkdir -p "$WORK/Videos"
CLIP="$WORK/Videos/holiday.mp4"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=640x360:r=25 -t 12 -pix_fmt yuv420p "$CLIP"
for name in "Beach day.mp4" "Birthday party.mkv" "Cat on the piano.mov" "Snow (phone).mp4"; do
  cp "$CLIP" "$WORK/Videos/$name"
done

# shots SCALE SCREEN SUFFIX: one session of the program, saving each picture.
shots() {
  xvfb-run -a -s "-screen 0 $2x24" bash -c '
    s="$1"; bin="$2"; out="$3"; suffix="$4"; work="$5"
    home="$work/home$s"
    mkdir -p "$home/Documents/Quillmark/Clipweaver" "$home/out"
    v="$work/Videos"
    printf "[Setup]\nOutputDir=%s/out/\n[RecentVideos]\nVideo1=\"%s\"\nVideo2=\"%s\"\nVideo3=\"%s\"\nVideo4=\"%s\"\n" \
      "$home" "$v/Beach day.mp4" "$v/Cat on the piano.mov" "$v/Birthday party.mkv" "$v/Snow (phone).mp4" \
      > "$home/Documents/Quillmark/Clipweaver/Setup.ini"
    HOME="$home" QT_SCALE_FACTOR="$s" "$bin" --no-splash "$v/holiday.mp4" >/dev/null 2>&1 &
    pid=$!
    sleep 4
    eval "$(xdotool search --sync --onlyvisible --name "^Clipweaver$" getwindowgeometry --shell | head -6)"
    bottom=$((Y + HEIGHT - 189 * s))                                    # top of the bottom panel
    at() { echo "$((X + $1 * s)) $((bottom + $2 * s))"; }               # from its left
    atRight() { echo "$((X + WIDTH - $1 * s)) $((bottom + $2 * s))"; }  # from its right
    # shot NAME LEFT TOP WIDTH HEIGHT: the window part at these designed (1x) pixels.
    shot() {
      sleep 0.8
      import -window root -crop "$(($4 * s))x$(($5 * s))+$((X + $2 * s))+$((Y + $3 * s))" +repage "$out/$1$suffix.png"
      echo "$out/$1$suffix.png"
    }
    menu() { xdotool mousemove "$((X + WIDTH - 39 * s))" "$((Y + 17 * s))" click 1; sleep 0.6; }

    # The menu with its Keyboard list, then its Recent videos list.
    menu; xdotool key Down Down Down Right
    shot keyboard-menu 430 0 473 300
    xdotool key Escape Escape; sleep 0.3
    menu; xdotool key Down Down Right
    shot recent-videos-menu 330 0 573 200
    xdotool key Escape Escape; sleep 0.3

    # Pause on a picture between whole seconds, the start point there (I), then
    # the exact point in the start point text tooltip.
    xdotool mousemove $(at 450 120)
    for _ in $(seq 83); do xdotool key Right; done
    xdotool key i
    xdotool mousemove $(atRight 150 31)
    sleep 1.2
    shot start-point-tooltip 560 $((HEIGHT / s - 189)) 460 110

    # The end marker dragged, the button held: its time shows beside it.
    xdotool mousemove $(atRight 13 19) mousedown 1 mousemove $(atRight 40 19) mousemove $(atRight 140 19) \
      mousemove $(atRight 261 19)
    shot marker-drag-time 330 $((HEIGHT / s - 189 - 30)) 573 90
    xdotool mouseup 1

    # The Format card: the quality chosen in the Format dialog with the keyboard.
    xdotool mousemove $(at 595 120) click 1; sleep 1
    dialog="$(xdotool search --onlyvisible --name "^Format$" | head -1 || true)"
    if [ -n "$dialog" ]; then
      xdotool key --window "$dialog" Tab; sleep 0.2
      xdotool key End; sleep 0.2
      xdotool key Return; sleep 0.6
    else
      xdotool key Escape
    fi
    xdotool mousemove $(at 450 40)
    shot format-card 0 $((HEIGHT / s - 189 + 80)) 903 70

    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' shots "$1" "$BIN" "$OUT" "$3" "$WORK"
}

shots 1 1280x800 ""
shots 2 2560x1600 "-2x"
