#!/usr/bin/env bash
# Sets up, builds and runs the windowed build from its own folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/build/dist"
exec ./KORU_001_window
