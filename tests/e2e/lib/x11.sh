# Sourced by the scripts of tests/e2e (this folder holds no test of its own): a private X server, the
# program's window in it, screenshots, keys and waits. Set e2e_name to the script's name first; every
# wait polls, so that a loaded machine only makes a script slower.
#
# After e2e_setup: work (a scratch folder under the build folder, removed at the end), fail MESSAGE, and a
# clean-up that ends the program and the X server this script started.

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

# e2e_setup BUILD_DIR
e2e_setup() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  work=$(mktemp -d "$1/e2e_$e2e_name.XXXXXX")
  trap e2e_cleanup EXIT
  shot="$work/shot.bmp"
}

fail() {
  echo "$e2e_name: FAIL: $*"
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
# up to 60 s for its window: sets app_pid and window. A program that ends before its window appears with
# code 3 found no display to open (a fresh X server on a loaded machine can refuse a first client): it is
# started once more, and a second such end fails.
start_program() {
  local attempt code
  for attempt in 1 2; do
    (cd "$1" && exec "./$2") >"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 1 600); do
      window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1)
      [ -n "$window" ] && return 0
      if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        code=$?
        app_pid=""
        [ "$attempt" -eq 1 ] && [ "$code" -eq 3 ] && break
        fail "the program ended (exit code $code) before its window appeared"
      fi
      sleep 0.1
    done
    [ -n "$app_pid" ] && fail "no window captioned \"$caption\" within 60 s"
    echo "$e2e_name: the program could not open the display (exit code 3); starting it once more"
    sleep 1
  done
}

# take [root]: a screenshot of the window (or of the whole screen) into $shot. BMP, because import writes it
# several times faster than a PNG.
take() {
  import -window "${1:-$window}" "$shot" 2>/dev/null || fail "cannot take a screenshot"
}

# Pixels of exactly the colour in the rectangle W x H at X,Y of the last screenshot.
count() {
  convert "$shot" -crop "$3x$4+$1+$2" +repage -fill black +opaque "$5" -fill white -opaque "$5" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: 2>/dev/null | cut -c1-6; }

# wait_for WHAT CHECK...: up to 10 s (50 screenshots) for the check, a screenshot before each test.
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

# Keys go through the XTEST extension like a real keyboard's (SDL ignores sent events), to the window that
# has the focus and the pointer.
focus_window() {
  xdotool mousemove --window "$window" "$1" "$2" >/dev/null 2>&1
  xdotool windowfocus --sync "$window" >/dev/null 2>&1
}
press() {
  xdotool key "$1"
  sleep 0.3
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
    xdotool key Escape
    wait_exit 5
    [ -n "$status" ] && break
    echo "$e2e_name: no exit after ESC (try $attempt)"
  done
  [ -n "$status" ] || fail "the program did not end after ESC"
  [ "$status" -eq 0 ] || fail "exit code $status after ESC, not 0"
}
