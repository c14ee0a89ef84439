#!/usr/bin/env bash
# Without any display the kit cannot start, and the program ends at once with exit code 3.
set -u
dist=$1
status=0
(cd "$dist" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 ./KORU_001_window >/dev/null 2>&1) || status=$?
if [ "$status" -ne 3 ]; then
  echo "no_display.sh: FAIL: exit code $status without a display, not 3"
  exit 1
fi
echo "no_display.sh: PASS (exit code 3 without a display)"
