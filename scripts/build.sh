#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [--target NAME] [DIR [cmake options...]]
# Without --target everything is built. The target is no cache option, so it never sticks to the folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=()
if [ "${1:-}" = "--target" ]; then
  target=(--target "$2")
  shift 2
fi
dir=${1:-$root/build}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$jobs" "${target[@]}"
