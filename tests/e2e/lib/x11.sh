# Sourced by the scripts of tests/e2e (this folder holds no test of its own): a private X server, the
# program's window in it, screenshots, keys and waits. Set e2e_name to the script's name first. Every
# wait is for a condition: a picture in a screenshot, or frames that the window has presented (counted by
# the X server), never a fixed time, so that a loaded machine only makes a script slower. The time limits
# only end a wait that would never end.
#
# After e2e_setup: work (a scratch folder under the build folder, removed at the end), probe (e2e_probe),
# fail MESSAGE, and a clean-up that ends the program and the X server this script started.

caption="ZENTORA-MAX Ver 1.1"
xvfb_pid=""
app_pid=""
window=""
work=""

# A missing tool is no failure of the program: exit code 77, which CTest reports as skipped.
e2e_need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$e2e_name: SKIP: $tool is not installed"
      exit 77
    fi
  done
}

e2e_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "$work" ] && rm -rf "$work"
}

# e2e_setup BUILD_DIR: a script without e2e_probe (no X11 development files) skips.
e2e_setup() {
  probe="$(cd "$1" && pwd)/tests/e2e_probe"
  if [ ! -x "$probe" ]; then
    echo "$e2e_name: SKIP: $probe was not built (no X11 or XDamage development files)"
    exit 77
  fi
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  work=$(mktemp -d "$1/e2e_$e2e_name.XXXXXX")
  trap e2e_cleanup EXIT
  shot="$work/shot.bmp"
}

# fail MESSAGE: with ZENTORA_E2E_SHOTS set, the last screenshot is kept there as NAME_failed.png.
fail() {
  echo "$e2e_name: FAIL: $*"
  if [ -n "${ZENTORA_E2E_SHOTS:-}" ] && [ -s "${shot:-}" ]; then
    mkdir -p "$ZENTORA_E2E_SHOTS" && convert "$shot" "$ZENTORA_E2E_SHOTS/${e2e_name%.sh}_failed.png"
  fi
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" | tail -20
  exit 1
}

# start_xvfb WxH: a private X server on a display number it picks itself (so that scripts running side by
# side never race for one), and DISPLAY set to it once it answers.
start_xvfb() {
  stop_xvfb
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n=""
  for _ in $(seq 1 300); do
    n=$(tr -dc 0-9 <"$work/display")
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb named no display within 30 s"
  export DISPLAY=":$n"
  for _ in $(seq 1 300); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb on $DISPLAY did not answer within 30 s"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
}

# start_program DIR PROGRAM: starts it from its own folder (it reads everything relative to it) and waits
# up to 60 s for its window's first frame: sets app_pid and window. The window is looked up by its caption
# until one of that name shows a picture: SDL replaces the first window it makes when it gives it a
# renderer, and no screenshot may be taken before (import grabs the X server, which can stall a program
# that is still making its window). A program that ends before it shows a frame, with code 3, found no
# display to open (a fresh X server on a loaded machine can refuse a first client): it is started once
# more, and a second such end fails. Either way the kit's reason, on the program's stderr, is shown.
start_program() {
  local attempt code limit shown
  for attempt in 1 2; do
    (cd "$1" && exec "./$2") >"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    limit=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$limit" ]; do
      if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        code=$?
        app_pid=""
        [ "$attempt" -eq 1 ] && [ "$code" -eq 3 ] && break
        fail "the program ended (exit code $code) before its window showed a frame"
      fi
      window=$(xdotool search --name "$caption" 2>/dev/null | tail -n 1)
      if [ -n "$window" ]; then
        "$probe" shown "$window" 1 2>/dev/null
        shown=$?
        [ "$shown" -eq 0 ] && return 0
        [ "$shown" -eq 3 ] || [ "$shown" -eq 1 ] || fail "e2e_probe could not look at the window"
      else
        sleep 0.1
      fi
    done
    [ -n "$app_pid" ] && fail "no window captioned \"$caption\" showed a frame within 60 s"
    echo "$e2e_name: the program could not open the display (exit code 3: $(grep -m 1 '^kit_startup:' "$work/app.log")); starting it once more"
    xdotool getmouselocation >/dev/null 2>&1 || fail "the X server on $DISPLAY no longer answers"
  done
}

# frames COUNT SECONDS: true once the window has presented COUNT frames from now; false after SECONDS.
frames() { "$probe" frames "$window" "$1" "$2" >/dev/null; }

# settle: four presented frames from now. A key or a button pressed right after another can be lost: the
# game ignores every key until a frame has seen all of them up (its key lock), and a second press of one
# key or button before the game has seen it released makes no new press. Two frames after the last press
# is seen to act both have passed; four leave a margin.
settle() {
  frames 4 60 || fail "the window presented no frame for 60 s"
}

# take [root]: a screenshot of the window (or of the whole screen) into $shot. BMP, because import writes it
# several times faster than a PNG.
take() {
  import -window "${1:-$window}" "$shot" 2>/dev/null || fail "cannot take a screenshot"
}

# count X Y W H COLOUR: pixels of exactly the colour in the rectangle W x H at X,Y of the last screenshot.
# Every other colour is first painted black, so black itself is counted the other way round.
count() {
  if [ "$5" = '#000000' ]; then
    convert "$shot" -crop "$3x$4+$1+$2" +repage -fill white +opaque '#000000' \
      -format '%[fx:round((1-mean)*w*h)]' info: 2>/dev/null
  else
    convert "$shot" -crop "$3x$4+$1+$2" +repage -fill black +opaque "$5" -fill white -opaque "$5" \
      -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
  fi
}
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6; }

# wait_until WHAT SECONDS CHECK...: a screenshot, then the check, until it holds or SECONDS have passed.
wait_until() {
  local what=$1 seconds=$2 limit=$((SECONDS + $2))
  shift 2
  while :; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for $what"
    take
    "$@" && return 0
    [ "$SECONDS" -ge "$limit" ] && fail "$what: not seen within $seconds s"
    sleep 0.2
  done
}

# Keys go through the XTEST extension like a real keyboard's (SDL ignores sent events), to the window that
# has the focus and the pointer.
focus_window() {
  xdotool mousemove --window "$window" "$1" "$2" >/dev/null 2>&1
  xdotool windowfocus --sync "$window" >/dev/null 2>&1
}
press() {
  settle
  xdotool key "$1"
}

# wait_exit SECONDS: sets status to the program's exit code once it has ended, or to "" after SECONDS.
wait_exit() {
  status=""
  for _ in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      app_pid=""
      return 0
    fi
    sleep 0.1
  done
}

# ESC typed at the window, up to three times 5 s apart: the program must end with exit code 0.
quit_with_escape() {
  status=""
  for attempt in 1 2 3; do
    settle
    xdotool key Escape
    wait_exit 5
    [ -n "$status" ] && break
    echo "$e2e_name: no exit after ESC (try $attempt)"
  done
  [ -n "$status" ] || fail "the program did not end after ESC"
  [ "$status" -eq 0 ] || fail "exit code $status after ESC, not 0"
}
