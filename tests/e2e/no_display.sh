#!/usr/bin/env bash
# Without any display the kit cannot start: the program ends at once with exit code 3 and says why on
# stderr, in SDL's own words after the display variables it read.
set -u
dist=$1
status=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
(cd "$dist" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 ./KORU_001_window >/dev/null 2>"$err") || status=$?
if [ "$status" -ne 3 ]; then
  echo "no_display.sh: FAIL: exit code $status without a display, not 3"
  exit 1
fi
reason=$(grep '^kit_startup: ' "$err")
if ! grep -q '^kit_startup: no display to open (DISPLAY unset, WAYLAND_DISPLAY unset): [a-z0-9]' <<<"$reason"; then
  echo "no_display.sh: FAIL: no reason on stderr for exit code 3; stderr held:"
  sed 's/^/  /' "$err"
  exit 1
fi
echo "no_display.sh: PASS (exit code 3 without a display; $reason)"
