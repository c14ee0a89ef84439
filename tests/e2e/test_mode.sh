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

# The save dialog, drawn over the game: its panel colour in the margin left of the file list.
dialog_shown() { [ "$(count 98 300 10 400 '#242630')" -eq 4000 ]; }
# The name field holds at least N characters: a white glyph in the N-th cell of 10 pixels (the face is
# fixed-pitch), right of the two columns where the caret stands after N-1 of them.
name_has() { [ "$(count $((250 + 10 * ($1 - 1))) 780 8 22 '#FFFFFF')" -gt 0 ]; }

# The loading, the test-mode notice, then the editor view.
wait_until "the editor view" 120 editor_page0
keep editor_page0
focus_window 127 128

press F2
wait_until "the editor's page 1" 30 editor_page1
keep editor_page1
press F2
wait_until "the editor's page 0 again" 30 editor_page0

# K at (127,128) with the 10-pixel grid: a normal nail at (130,130), the last one saved.
cp "$shot" "$work/before_k.bmp"
nail_drawn() { ! "$probe" same "$shot" "$work/before_k.bmp" "9 9 126 126" >/dev/null; }
press k
wait_until "the nail that K adds at (130,130)" 30 nail_drawn
press F6
wait_until "the save dialog after F6" 30 dialog_shown
keep save_dialog
# One character at a time, each typed once the field shows the one before it.
name=etest
for i in $(seq 1 ${#name}); do
  press "${name:i-1:1}"
  wait_until "\"${name:0:i}\" in the dialog's name field" 30 name_has "$i"
done
keep save_dialog_named
press Return
saved="$work/dist/user_stage/$name.bdl"
limit=$((SECONDS + 30))
until [ -s "$saved" ]; do
  [ "$SECONDS" -ge "$limit" ] && fail "F6 saved no stage file"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while saving"
  sleep 0.2
done
before=$(wc -w <"$work/dist/data/daidata_01.bdl")
after=$(wc -w <"$saved")
[ "$after" -eq $((before + 3)) ] || fail "the saved stage holds $(((after - 3) / 3)) nails, the default $(((before - 3) / 3)), not one more"
tail_record=$(tr -s ' ' '\n' <"$saved" | tail -n 3 | tr '\n' ' ')
[ "$tail_record" = "130 130 1 " ] || fail "the added nail was saved as \"$tail_record\", not \"130 130 1 \""
echo "test_mode.sh: K at (127,128) saved as $tail_record"
# "DATA SAVE OK" holds the game for 2000 ms without a frame; F3 waits for the editor's frames after it
# (the dialog's last frame shows the editor's debug values and pointer text around the panel).
editor_again() { editor_page0 && ! dialog_shown; }
wait_until "the editor view after the save" 30 editor_again

press F3
wait_until "the check view's page 0" 30 check_page0
keep check_page0
press F3
wait_until "the check view's page 1" 30 check_page1
keep check_page1
press F3
wait_until "the check view's page 2" 30 check_page2
keep check_page2

press F1
wait_until "the play display" 30 play_display
keep play_display

quit_with_escape
echo "test_mode.sh: PASS (editor pages, a nail by K saved by F6, check pages, F1 to play, exit code 0)"
