#!/usr/bin/env bash
# The developer build KORU_001_test in a real X server: it starts in the editor view, F2 turns its pages,
# a K typed with the pointer on the board adds a nail where the 10-pixel grid puts it (read back from the
# stage file that F6 saves through the in-window dialog), F3 shows the check view's three pages, F1
# returns to the play display and ESC ends it with exit code 0. It runs in a copy of the program's folder
# made of links, so the saved file stays out of the build.
# Arguments: the program's folder (dist) and the build folder. ZENTORA_E2E_SHOTS: a folder that receives
# the screenshots of every page.
set -u

dist=${1:?usage: test_mode.sh DIST_DIR BUILD_DIR}
build=${2:?usage: test_mode.sh DIST_DIR BUILD_DIR}
caption="ZENTORA-MAX Ver 1.1"

# A missing tool is no failure of the program: exit code 77, which CTest reports as skipped.
for tool in Xvfb xdotool import identify convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test_mode.sh: SKIP: $tool is not installed"
    exit 77
  fi
done
dist=$(cd "$dist" && pwd)
if [ ! -x "$dist/KORU_001_test" ]; then
  echo "test_mode.sh: FAIL: $dist/KORU_001_test was not built"
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "$build/e2e_test_mode.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "test_mode.sh: FAIL: $*"
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" | tail -20
  exit 1
}

cp -rs "$dist" "$work/dist" || fail "cannot copy the program's folder"
rm -f "$work/dist/user_stage/"*

display=""
for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 1 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done

(cd "$work/dist" && exec ./KORU_001_test) >"$work/app.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"$caption\" within 30 s"

shot="$work/shot.png"
take() { import -window "$window" "$shot" 2>/dev/null || fail "cannot take a screenshot"; }
# Pixels of exactly the colour in the rectangle W x H at X,Y of the last screenshot.
count() {
  convert "$shot" -crop "$3x$4+$1+$2" +repage -fill black +opaque "$5" -fill white -opaque "$5" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6; }
# The debug values (red, top left) and the pointer's text (white, bottom right) of the test views.
debug_shown() { [ "$(count 0 0 200 240 '#FF0000')" -gt 100 ]; }
pointer_text_shown() { [ "$(count 864 1004 160 20 '#FFFFFF')" -gt 20 ]; }
# Up to 10 s for the condition, a screenshot before each test.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 50); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for $what"
    take
    if "$@"; then return 0; fi
    sleep 0.2
  done
  fail "$what did not show"
}
keep() { if [ -n "${ZENTORA_E2E_SHOTS:-}" ]; then mkdir -p "$ZENTORA_E2E_SHOTS" && cp "$shot" "$ZENTORA_E2E_SHOTS/e2e_$1.png"; fi; }
press() {
  xdotool key "$1"
  sleep 0.3
}

editor_page0() { debug_shown && pointer_text_shown && [ "$(pixel 63 303)" != 000000 ]; }
editor_page1() { debug_shown && pointer_text_shown && [ "$(pixel 63 303)" = 000000 ]; }
# The silhouette: white in the LCD opening and the lower left corner, black above the LCD and in the lend box.
silhouette() { [ "$(pixel 510 440)" = FFFFFF ] && [ "$(pixel 20 1000)" = FFFFFF ] && [ "$(pixel 510 150)" = 000000 ] && [ "$(pixel 100 930)" = 000000 ]; }
check_page0() { silhouette && ! debug_shown && ! pointer_text_shown; }
check_page1() { debug_shown && ! pointer_text_shown && [ "$(pixel 510 440)" = 000000 ]; }
check_page2() { debug_shown && silhouette; }
play_display() { ! pointer_text_shown && [ "$(pixel 63 303)" != 000000 ] && [ "$(pixel 510 440)" != FFFFFF ]; }

# The title, the loading, then the editor view.
for _ in $(seq 1 60); do
  take
  editor_page0 && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
  sleep 0.5
done
editor_page0 || fail "the editor view never showed"
keep editor_page0
xdotool mousemove --window "$window" 127 128 >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1
sleep 0.3

press F2
wait_for "the editor's page 1" editor_page1
keep editor_page1
press F2
wait_for "the editor's page 0 again" editor_page0

# K at (127,128) with the 10-pixel grid: a normal nail at (130,130), the last one saved.
press k
press F6
sleep 1
xdotool type --delay 120 etest
press Return
saved="$work/dist/user_stage/etest.bdl"
for _ in $(seq 1 50); do
  [ -s "$saved" ] && break
  sleep 0.2
done
[ -s "$saved" ] || fail "F6 saved no stage file"
before=$(wc -w <"$work/dist/data/daidata_01.bdl")
after=$(wc -w <"$saved")
[ "$after" -eq $((before + 3)) ] || fail "the saved stage holds $(((after - 3) / 3)) nails, the default $(((before - 3) / 3)), not one more"
tail_record=$(tr -s ' ' '\n' <"$saved" | tail -n 3 | tr '\n' ' ')
[ "$tail_record" = "130 130 1 " ] || fail "the added nail was saved as \"$tail_record\", not \"130 130 1 \""
echo "test_mode.sh: K at (127,128) saved as $tail_record"
sleep 2.5  # "DATA SAVE OK" stays 2000 ms

press F3
wait_for "the check view's page 0" check_page0
keep check_page0
press F3
wait_for "the check view's page 1" check_page1
keep check_page1
press F3
wait_for "the check view's page 2" check_page2
keep check_page2

press F1
wait_for "the play display" play_display
keep play_display

status=""
for attempt in 1 2 3; do
  xdotool key Escape
  for _ in $(seq 1 50); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      app_pid=""
      break 2
    fi
    sleep 0.1
  done
  echo "test_mode.sh: no exit after ESC (try $attempt)"
done
[ -n "$status" ] || fail "the program did not end after ESC"
[ "$status" -eq 0 ] || fail "exit code $status after ESC, not 0"
echo "test_mode.sh: PASS (editor pages, a nail by K saved by F6, check pages, F1 to play, exit code 0)"
