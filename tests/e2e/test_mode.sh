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
e2e_name=test_mode.sh
. "$(dirname "$0")/lib/x11.sh"

e2e_need Xvfb xdotool import identify convert
dist=$(cd "$dist" && pwd)
if [ ! -x "$dist/KORU_001_test" ]; then
  echo "test_mode.sh: FAIL: $dist/KORU_001_test was not built"
  exit 1
fi
e2e_setup "$build"

cp -rs "$dist" "$work/dist" || fail "cannot copy the program's folder"
rm -f "$work/dist/user_stage/"*

start_xvfb 1280x1024
start_program "$work/dist" KORU_001_test

# The debug values (red, top left) and the pointer's text (white, bottom right) of the test views.
debug_shown() { [ "$(count 0 0 200 240 '#FF0000')" -gt 100 ]; }
pointer_text_shown() { [ "$(count 864 1004 160 20 '#FFFFFF')" -gt 20 ]; }
keep() { if [ -n "${ZENTORA_E2E_SHOTS:-}" ]; then mkdir -p "$ZENTORA_E2E_SHOTS" && convert "$shot" "$ZENTORA_E2E_SHOTS/e2e_$1.png"; fi; }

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
focus_window 127 128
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

quit_with_escape
echo "test_mode.sh: PASS (editor pages, a nail by K saved by F6, check pages, F1 to play, exit code 0)"
