#!/usr/bin/env bash
# The windowed program in a real X server: its window appears with the system's caption, shows a
# picture that is not all black, ESC typed at it ends it with exit code 0, and a request to quit ends
# it with exit code 90.
# Arguments: the program's folder (dist) and the build folder.
set -u

dist=${1:?usage: window.sh DIST_DIR BUILD_DIR}
build=${2:?usage: window.sh DIST_DIR BUILD_DIR}
caption="ZENTORA-MAX Ver 1.1"
program="$dist/KORU_001_window"

# A missing tool is no failure of the program: exit code 77, which CTest reports as skipped.
for tool in Xvfb xdotool import identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window.sh: SKIP: $tool is not installed"
    exit 77
  fi
done
if [ ! -x "$program" ]; then
  echo "window.sh: FAIL: $program was not built"
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "$build/e2e_window.XXXXXX")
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
  echo "window.sh: FAIL: $*"
  [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" | tail -20
  exit 1
}

# A display number nobody uses: no lock file and no socket.
display=""
for n in $(seq 90 140); do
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

# Starts the windowed build from its own folder (it reads everything relative to it) and waits up to
# 30 s for its window: sets app_pid and window.
start_program() {
  (cd "$dist" && exec ./KORU_001_window) >"$work/app.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 1 300); do
    window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
  fail "no window captioned \"$caption\" within 30 s"
}

start_program

# The title comes first: its text has full blue and little red while it is still cyan. Then the board.
mean=0
title_seen=""
for _ in $(seq 1 120); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
  import -window root "$work/screen.png" || fail "cannot take a screenshot"
  read -r mean red blue < <(identify -format '%[fx:mean] %[fx:mean.r] %[fx:mean.b]\n' "$work/screen.png" 2>/dev/null)
  if [ -z "$title_seen" ] && awk -v r="$red" -v b="$blue" 'BEGIN { exit !(b > 0.0005 && b > 1.5 * r) }'; then
    title_seen=yes
    cp "$work/screen.png" "$work/title.png"
  fi
  awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' && break
done
echo "window.sh: screenshot mean brightness $mean"
[ -n "$title_seen" ] || fail "the title never showed"
awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || fail "the board never showed (mean $mean)"
if [ -n "${ZENTORA_E2E_KEEP:-}" ]; then cp "$work/screen.png" "$ZENTORA_E2E_KEEP"; fi

# Typed through the XTEST extension like a real keyboard (SDL ignores sent events), at the window
# that has the focus and the pointer.
xdotool mousemove --window "$window" 512 512 >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1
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
  echo "window.sh: no exit after ESC (try $attempt)"
done
[ -n "$status" ] || fail "the program did not end after ESC"
[ "$status" -eq 0 ] || fail "exit code $status after ESC, not 0"

# The system asking the program to quit is a closed window: exit code 90.
start_program
sleep 0.5
kill -TERM "$app_pid"
status=""
for _ in $(seq 1 400); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    status=$?
    app_pid=""
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not end when asked to quit"
[ "$status" -eq 90 ] || fail "exit code $status when asked to quit, not 90"
echo "window.sh: PASS (window \"$caption\", exit code 0 after ESC, 90 when asked to quit)"
