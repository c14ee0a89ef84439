#!/usr/bin/env bash
# The windowed program in a real X server: its window appears with the system's caption, shows the title
# and then a picture that is not all black, ESC typed at it ends it with exit code 0, and a request to quit
# ends it with exit code 90.
# Arguments: the program's folder (dist) and the build folder. ZENTORA_E2E_SHOTS: a folder that receives
# the screenshot of the board.
set -u

dist=${1:?usage: window.sh DIST_DIR BUILD_DIR}
build=${2:?usage: window.sh DIST_DIR BUILD_DIR}
e2e_name=window.sh
. "$(dirname "$0")/lib/x11.sh"

e2e_need Xvfb xdotool import identify convert
if [ ! -x "$dist/KORU_001_window" ]; then
  echo "window.sh: FAIL: $dist/KORU_001_window was not built"
  exit 1
fi
e2e_setup "$build"
keep() { if [ -n "${ZENTORA_E2E_SHOTS:-}" ]; then mkdir -p "$ZENTORA_E2E_SHOTS" && convert "$shot" "$ZENTORA_E2E_SHOTS/window_$1.png"; fi; }

# The title comes first: its text has full blue and little red while it is still cyan. Then the board,
# much brighter.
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

echo "window.sh: PASS (window \"$caption\", exit code 0 after ESC, 90 when asked to quit)"
