#!/usr/bin/env bash
# The windowed program in a real X server: its window appears with the system's caption, shows the title
# and then a picture that is not all black, ESC typed at it ends it with exit code 0, and a request to quit
# ends it with exit code 90. Then the full-screen program KORU_001 on a 1600x900 screen: its window covers
# the screen, shows the title (a delivered build: no test-mode notice), then the play display (the lend
# instruction, which no test view draws) letterboxed in the middle, 900x900 between black bars of 350
# pixels, and ESC ends it with exit code 0.
# Arguments: the program's folder (dist) and the build folder. ZENTORA_E2E_SHOTS: a folder that receives
# the screenshots of the boards.
set -u

dist=${1:?usage: window.sh DIST_DIR BUILD_DIR}
build=${2:?usage: window.sh DIST_DIR BUILD_DIR}
e2e_name=window.sh
. "$(dirname "$0")/lib/x11.sh"

e2e_need Xvfb xdotool import identify convert
for p in KORU_001_window KORU_001; do
  if [ ! -x "$dist/$p" ]; then
    echo "window.sh: FAIL: $dist/$p was not built"
    exit 1
  fi
done
e2e_setup "$build"
keep() { if [ -n "${ZENTORA_E2E_SHOTS:-}" ]; then mkdir -p "$ZENTORA_E2E_SHOTS" && convert "$shot" "$ZENTORA_E2E_SHOTS/window_$1.png"; fi; }

# The title comes first: its text has full blue and little red while it is still cyan (the test-mode
# notice is red). Then the board, much brighter.
title_seen=""
mean=0
title_then_board() {
  local red blue
  read -r mean red blue < <(identify -format '%[fx:mean] %[fx:mean.r] %[fx:mean.b]\n' "$shot" 2>/dev/null)
  if [ -z "$title_seen" ] && awk -v r="$red" -v b="$blue" 'BEGIN { exit !(b > 0.0005 && b > 1.5 * r) }'; then
    title_seen=yes
  fi
  [ -n "$title_seen" ] && awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }'
}

start_xvfb 1280x1024
start_program "$dist" KORU_001_window
wait_until "the title, then the board" 120 title_then_board
echo "window.sh: screenshot mean brightness $mean"
keep board

focus_window 512 512
quit_with_escape

# The system asking the program to quit is a closed window: exit code 90.
start_program "$dist" KORU_001_window
kill -TERM "$app_pid"
wait_exit 40
[ -n "$status" ] || fail "the program did not end when asked to quit"
[ "$status" -eq 90 ] || fail "exit code $status when asked to quit, not 90"

# --- The full-screen build on a 1600x900 screen. ---
start_xvfb 1600x900
start_program "$dist" KORU_001
read -r wx wy < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r ww wh < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ "$wx $wy $ww $wh" = "0 0 1600 900" ] || fail "the full-screen window is ${ww}x${wh} at $wx,$wy, not the 1600x900 screen"
# The screen, scaled to 900x900, stands at x 350: a rectangle "W H X Y" of the screen as window pixels
# that show it entirely.
scaled() {
  local w h x y
  read -r w h x y <<<"$1"
  local x1=$((350 + (x * 900 + 1023) / 1024)) y1=$(((y * 900 + 1023) / 1024))
  local x2=$((350 + (x + w) * 900 / 1024)) y2=$(((y + h) * 900 / 1024))
  echo "$((x2 - x1)) $((y2 - y1)) $x1 $y1"
}
# Pixels of the window's "W H X Y" whose every channel is above 63 % (the instructions' white text,
# blurred by the linear scaling).
white_count() {
  local w h x y
  read -r w h x y <<<"$1"
  convert "$shot[${w}x${h}+${x}+${y}]" -separate -evaluate-sequence Min -threshold 63% \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
# The lend instruction's first line at y 320; the handle instruction's lines at y 380 to 440 are absent.
lend_instruction() {
  [ "$(white_count "$(scaled "380 20 342 320")")" -gt 20 ] && [ "$(white_count "$(scaled "390 80 342 380")")" -eq 0 ]
}
# Black bars left and right of the board, and the board's outer columns right beside them (its frame,
# nowhere black for long) at x 350 and 1249: a board one pixel off, or one pixel too narrow or wide, fails.
letterboxed() {
  [ "$(count 0 0 350 900 '#000000')" -eq $((350 * 900)) ] && [ "$(count 1250 0 350 900 '#000000')" -eq $((350 * 900)) ] &&
    [ "$(count 350 0 1 900 '#000000')" -lt 450 ] && [ "$(count 1249 0 1 900 '#000000')" -lt 450 ]
}
play_display_letterboxed() { [ "$(identify -format '%w %h' "$shot")" = "1600 900" ] && letterboxed && lend_instruction; }

title_seen=""
wait_until "the title, then the board (full screen)" 120 title_then_board
wait_until "the play display with the lend instruction, letterboxed in the middle of the screen" 60 \
  play_display_letterboxed
keep fullscreen
focus_window 800 450
quit_with_escape
echo "window.sh: PASS (window \"$caption\", exit code 0 after ESC, 90 when asked to quit; full screen 1600x900 letterboxed, exit code 0 after ESC)"
