#!/usr/bin/env bash
# Sets up, builds and runs the windowed build from its own folder. Only the programs and their folder are
# built; the tests and benchmarks are left to scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --target zentora_dist "$root/build"
cd "$root/build/dist"
exec ./KORU_001_window
