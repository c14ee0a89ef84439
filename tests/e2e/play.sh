#!/usr/bin/env bash
# The windowed program played as a person plays it, in a real X server, with the mouse and the few keys:
#   - a click on the lend button lends (the yen invested reads 500, the instructions turn to the handle);
#   - clicks on the handle's upper part, the wheel over it and a click on its lower part set the strength
#     (1, 2, 3, then 7, then 6); a right click on it switches automatic play on (red strength, "Auto Mode");
#   - the reels stand at 7-7-7, then a spin is seen scrolling and the reels are seen stopped on a result;
#   - Enter shows the history table, F1 leaves it shown (F1 only returns to the play display, which is
#     already shown), Enter hides it; ESC ends the program with exit code 0;
#   - a window manager's close request (WM_DELETE_WINDOW) ends it with exit code 90;
#   - on a 1280x720 screen the window is scaled to fit, and a click where the lend button is drawn lends.
# The places come from machine/board_geometry.h and the boxes that panels/ draws. The expected pictures are
# the digit pictures of the program's folder (read by e2e_probe, which says how) and, for the panels, frames
# that the replay harness renders from the same program and data for the same clicks: in the unscaled window
# the compared rectangles must be equal pixel for pixel. In the scaled window (linear filtering) the panels
# are checked by their change: the instruction box's white text (all channels above 63 %) and the yen box.
# Arguments: the program's folder (dist) and the build folder. ZENTORA_E2E_SHOTS: a folder that receives
# the screenshots of every step.
set -u

dist=${1:?usage: play.sh DIST_DIR BUILD_DIR}
build=${2:?usage: play.sh DIST_DIR BUILD_DIR}
e2e_name=play.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/x11.sh"

e2e_need Xvfb xdotool import convert compare identify
build=$(cd "$build" && pwd)
replay="$build/zentora-replay"
dist=$(cd "$dist" && pwd)
for f in "$dist/KORU_001_window" "$replay"; do
  if [ ! -x "$f" ]; then
    echo "play.sh: FAIL: $f was not built"
    exit 1
  fi
done
e2e_setup "$build"
t0=$SECONDS
phase() { echo "play.sh: [$((SECONDS - t0)) s] $*"; }
keep() { if [ -n "${ZENTORA_E2E_SHOTS:-}" ]; then mkdir -p "$ZENTORA_E2E_SHOTS" && convert "$shot" "$ZENTORA_E2E_SHOTS/play_$1.png"; fi; }

# The board's places: "NAME = {a, b, ...};" of machine/board_geometry.h, as numbers.
geometry() {
  local v
  v=$(sed -n "s/^inline constexpr [A-Za-z0-9_:]* $1 = {\{0,1\}\([-0-9, ]*\)}\{0,1\};.*/\1/p" "$here/../../machine/board_geometry.h" | tr -d ,)
  [ -n "$v" ] || fail "no $1 in machine/board_geometry.h"
  echo "$v"
}
read -r lend_x lend_y < <(geometry lend_centre)
read -r handle_x1 handle_y1 handle_x2 handle_y2 < <(geometry handle_area)
upper_y=$(geometry handle_upper_y)
handle_x=$(((handle_x1 + handle_x2) / 2))
stronger_y=$(((handle_y1 + upper_y) / 2))     # the middle of the upper part (rows y1..upper_y)
weaker_y=$(((upper_y + 1 + handle_y2) / 2))  # the middle of the lower part
phase "lend button at ($lend_x,$lend_y), handle stronger at ($handle_x,$stronger_y), weaker at ($handle_x,$weaker_y)"

# Rectangles "W H X Y" of what the panels draw (panels/counters.cpp, round_texts.cpp, history.cpp).
yen_box="142 22 40 868"         # the yen invested, box (40,868)-(182,890)
held_box="62 22 100 958"        # the held balls, box (100,958)-(162,980)
setsumei_box="400 300 332 300"  # the instruction box (332,300)-(732,600)
strength_box="30 25 945 815"    # the strength, box (945,815)-(975,840)
auto_label="55 50 905 900"      # "Auto" and "Mode" with their shadows at (910,905) and (910,925)
history_legend="988 24 31 138"  # the legend line at y 140, inside the table's black fill (30..1019)
history_frame="3 943 29 59"     # the table's left edge: the white outline at x 29, grey at 30, fill at 31
history_rows=("42 800 34 180" "42 800 279 180" "42 800 524 180" "42 800 769 180")  # "%3d." at x 35 + 245 c

# The expected frames: the replay harness plays the same clicks on the same program and data, and shoots
# the frame after each (a flip counts every frame, the title's included; play runs well before flip 300).
cat >"$work/input.txt" <<EOF
300 mouse $lend_x $lend_y
300 button left down
302 button left up
320 mouse $handle_x $stronger_y
320 button left down
322 button left up
330 button left down
332 button left up
340 button left down
342 button left up
350 wheel 4
360 mouse $handle_x $weaker_y
360 button left down
362 button left up
370 mouse $handle_x $stronger_y
370 button right down
372 button right up
380 key down RETURN
382 key up RETURN
EOF
shots=()
for s in start:298 lent:310 s1:326 s2:336 s3:346 s7:356 s6:366 auto:376 history:386; do
  shots+=(--shot "${s#*:}:$work/ref_${s%%:*}.png")
done
(cd "$dist" && "$replay" --data . --frames 390 --input "$work/input.txt" "${shots[@]}") >"$work/replay.log" 2>&1
[ -s "$work/ref_history.png" ] || fail "the replay harness rendered no reference frames: $(tail -5 "$work/replay.log")"

# same REF "W H X Y"...: the last screenshot equals the reference frame REF in every rectangle.
same() {
  local ref="$work/ref_$1.png"
  shift
  "$probe" same "$shot" "$ref" "$@" >/dev/null
  case $? in 0) return 0 ;; 1) return 1 ;; *) fail "e2e_probe could not compare the screenshot with $ref" ;; esac
}
differs() { ! same "$@"; }
# Pixels of pure colour C in "W H X Y" of the last screenshot.
colour_count() {
  local w h x y
  read -r w h x y <<<"$2"
  count "$x" "$y" "$w" "$h" "$1"
}
# The reels of the last screenshot, into r.
read_reels() { r=$("$probe" reels "$shot" "$dist") || fail "e2e_probe could not read the reels"; }

# --- The unscaled window: 1024x1024 on a 1280x1024 screen. ---
start_xvfb 1280x1024
start_program "$dist" KORU_001_window
read -r ww wh < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ "$ww $wh" = "1024 1024" ] || fail "the window is ${ww}x${wh} on a 1280x1024 screen, not 1024x1024"
play_started() { same start "$yen_box" "$setsumei_box" "$strength_box"; }
wait_until "the play display with 0 yen and the lend instruction" 120 play_started
keep start
phase "play display shown"
focus_window "$handle_x" "$stronger_y"

settle
xdotool mousemove --window "$window" "$lend_x" "$lend_y" click 1
lent() { same lent "$yen_box" "$setsumei_box"; }
wait_until "500 yen invested and the handle instruction after the lend click" 30 lent
keep lent
phase "lent: 500 yen, the handle instruction"

# The first strength above 0 takes the instructions away, and the LCD shows the reels at rest on 7-7-7. They
# are read in the first screenshot that shows strength 1: the balls launched from then on can reach the
# start pocket and start a spin within seconds.
rest777() { read_reels && [ "$r" = "left 7@0 middle 7@0 right 7@0" ]; }
strength1_rest777() { same s1 "$strength_box" && rest777; }
xdotool mousemove --window "$window" "$handle_x" "$stronger_y"
settle
xdotool click 1
wait_until "strength 1 after a click on the handle's upper part, and the reels at rest on 7-7-7" 30 strength1_rest777
phase "reels: $r"
for v in 2 3; do
  settle
  xdotool click 1
  wait_until "strength $v after a click on the handle's upper part" 30 same "s$v" "$strength_box"
done
# Wheel notches add up in the kit whatever the frames, so the four need no wait between them.
xdotool click --repeat 4 --delay 150 4
wait_until "strength 7 after four wheel notches away from the user" 30 same s7 "$strength_box"
settle
xdotool mousemove --window "$window" "$handle_x" "$weaker_y" click 1
wait_until "strength 6 after a click on the handle's lower part" 30 same s6 "$strength_box"
keep strength
phase "strength 1, 2, 3 by clicks, 7 by the wheel, 6 by a click below"

settle
xdotool mousemove --window "$window" "$handle_x" "$stronger_y" click 3
auto_on() {
  same auto "$auto_label" && [ "$(colour_count '#FF0000' "$strength_box")" -gt 20 ] &&
    [ "$(colour_count '#FFFFFF' "$strength_box")" -eq 0 ]
}
wait_until "\"Auto Mode\" and a red strength after a right click on the handle" 30 auto_on
keep auto
phase "automatic play on"

# The reels through the window. A spin: a reel seen between its aligned positions (scroll above 0, the
# incoming digit's rows from the scroll on at the top, the outgoing digit's first rows below it), and seen
# again so at another place, so that it moved. Stopped: all three reels in full at scroll 0, the same in
# three screenshots in a row (a spinning reel shows a digit in full for one frame in 25, and the same digit
# again only 9 digits later). The search lasts 330 s of the game's own time, its frames counted as the
# window presents them (19800 at 60 Hz), however slowly a loaded machine runs it.
log="$work/reels.log"
: >"$log"
spin=""
stopped=""
last=""
same_count=0
held_seen=""
declare -A moving=()
searched_from=$SECONDS
"$probe" frames "$window" 19800 1800 >/dev/null &
play_clock=$!
while kill -0 "$play_clock" 2>/dev/null; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during automatic play"
  take
  read_reels
  echo "$((SECONDS - t0)) $r" >>"$log"
  [ -z "$held_seen" ] && differs start "$held_box" && held_seen=yes
  for reel in left middle right; do
    at=$(sed -n "s/.*$reel \([1-9]@[0-9]*\).*/\1/p" <<<"$r")
    [ -n "$at" ] && [ "${at#*@}" -gt 0 ] || continue
    if [ -z "$spin" ] && [ -n "${moving[$reel]:-}" ] && [ "${moving[$reel]}" != "$at" ]; then
      spin="$reel reel at ${moving[$reel]}, then at $at"
      phase "a spin: the $spin ($r)"
      keep spin
    fi
    moving[$reel]=$at
  done
  if [ -n "$spin" ] && [[ "$r" =~ ^left\ [1-9]@0\ middle\ [1-9]@0\ right\ [1-9]@0$ ]]; then
    if [ "$r" = "$last" ]; then same_count=$((same_count + 1)); else same_count=1; fi
    if [ "$same_count" -ge 3 ]; then
      stopped="$r"
      break
    fi
  else
    same_count=0
  fi
  last=$r
done
kill "$play_clock" 2>/dev/null
wait "$play_clock" 2>/dev/null
[ -n "$spin" ] ||
  fail "no spin seen in 19800 frames of automatic play ($((SECONDS - searched_from)) s, $(wc -l <"$log") screenshots; last: $last)"
[ -n "$stopped" ] || fail "the reels were not seen stopped after the spin $spin ($(tail -5 "$log" | tr '\n' ';'))"
keep stopped
phase "the reels stopped: $stopped ($(wc -l <"$log") screenshots)"
[ -n "$held_seen" ] || fail "the held balls never changed from 0"

# The history table: Enter shows it, F1 does not hide it, Enter hides it.
history_shown() { same history "$history_legend" "$history_frame" "${history_rows[@]}"; }
history_gone() { differs history "$history_legend" && differs history "${history_rows[0]}"; }
focus_window "$handle_x" "$stronger_y"
press Return
wait_until "the history table after Enter" 30 history_shown
keep history
press F1
# F1 is read within two frames; the table must still be there for many frames after it.
for _ in 1 2 3 4 5; do
  frames 6 60 || fail "the window presented no frame for 60 s"
  take
  history_shown || fail "F1 hid the history table; only Enter toggles it"
done
press Return
wait_until "the board again after the second Enter" 30 history_gone
keep history_hidden
phase "history shown by Enter, kept by F1, hidden by Enter"

quit_with_escape
phase "ESC: exit code 0"

# A window manager's close button: WM_DELETE_WINDOW, and exit code 90.
start_program "$dist" KORU_001_window
wait_until "the play display (second run)" 120 play_started
"$probe" close "$window" || fail "could not send the close request"
wait_exit 60
[ -n "$status" ] || fail "the program did not end after the window was closed"
[ "$status" -eq 90 ] || fail "exit code $status after the window was closed, not 90"
phase "window closed: exit code 90"

# --- A 1280x720 screen: the window is made to fit it, and the screen scaled into it. ---
start_xvfb 1280x720
start_program "$dist" KORU_001_window
read -r ww wh < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
# With no window manager the whole screen is usable: the largest square of the screen's proportions.
[ "$ww $wh" = "720 720" ] || fail "the window is ${ww}x${wh} on a 1280x720 screen, not 720x720"
# Where the screen lands in the window: the largest centred square (the kit's letterboxing).
vw=$ww vh=$wh
if [ "$vw" -gt "$vh" ]; then vw=$vh; else vh=$vw; fi
vx=$(((ww - vw) / 2)) vy=$(((wh - vh) / 2))
# A screen point's window pixel: the first one the kit maps onto it or past it (ceiling), so that the
# click lands inside the button's 21 screen pixels, each 0.7 window pixels wide here.
to_window_x() { echo $((vx + ($1 * vw + 1023) / 1024)); }
to_window_y() { echo $((vy + ($1 * vh + 1023) / 1024)); }
# A screen rectangle "W H X Y" as the window's pixels that show it entirely.
scaled() {
  local w h x y
  read -r w h x y <<<"$1"
  local x1=$((vx + (x * vw + 1023) / 1024)) y1=$((vy + (y * vh + 1023) / 1024))
  local x2=$((vx + (x + w) * vw / 1024)) y2=$((vy + (y + h) * vh / 1024))
  echo "$((x2 - x1)) $((y2 - y1)) $x1 $y1"
}
white_count() {
  local w h x y
  read -r w h x y <<<"$(scaled "$1")"
  convert "$shot[${w}x${h}+${x}+${y}]" -separate -evaluate-sequence Min -threshold 63% \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
line1="380 20 342 320"   # the first instruction line (both instructions have one at y 320)
lines3_5="390 80 342 380" # the handle instruction's lines at y 380, 400 and 440 (none in the lend one)
lend_instruction() {
  [ "$(identify -format '%w %h' "$shot")" = "$ww $wh" ] && [ "$(white_count "$line1")" -gt 20 ] &&
    [ "$(white_count "$lines3_5")" -eq 0 ]
}
wait_until "the lend instruction in the scaled window" 120 lend_instruction
keep scaled_start
read -r yw yh yx yy <<<"$(scaled "$yen_box")"
convert "$shot[${yw}x${yh}+${yx}+${yy}]" "$work/yen_before.png"
wx=$(to_window_x "$lend_x") wy=$(to_window_y "$lend_y")
focus_window "$wx" "$wy"
settle
xdotool mousemove --window "$window" "$wx" "$wy" click 1
handle_instruction() {
  [ "$(white_count "$lines3_5")" -gt 100 ] &&
    [ "$(compare -metric AE "$shot[${yw}x${yh}+${yx}+${yy}]" "$work/yen_before.png" null: 2>&1)" != 0 ]
}
wait_until "the handle instruction and a new yen invested after the scaled lend click" 30 handle_instruction
keep scaled_lent
phase "window ${ww}x${wh}: a click at ($wx,$wy) lent"
quit_with_escape
phase "PASS"
