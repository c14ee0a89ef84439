#!/usr/bin/env bash
# Long automatic play through the replay harness with the ball ledger every flip and the resident memory
# sampled every minute of play; prints the ledger's account and the memory figures.
#
#   scripts/soak.sh BUILD_DIR FLIPS OUT_DIR     e.g. scripts/soak.sh build 1000000 /tmp/soak
#
# Exit status: the harness's (200: all flips run, the ledger held; 202: the ledger broke; else the program's).
set -uo pipefail
build=$(cd "$1" && pwd)
flips=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)

# 2 loading flips and 256 title flips, then a right click on the handle switches automatic play on.
printf '269 mouse 930 930\n271 button right down\n273 button right up\n' > "$out/input.txt"
start=$(date +%s.%N)
(cd "$build/dist" && "$build/zentora-replay" --data . --frames "$flips" --input "$out/input.txt" \
    --ledger "$out/ledger.json" --memory "$out/memory.txt" > "$out/stdout.txt" 2> "$out/stderr.txt")
status=$?
end=$(date +%s.%N)

awk -v s="$start" -v e="$end" -v st="$status" -v n="$flips" 'BEGIN { printf "exit status %d, %d flips in %.1f s\n", st, n, e - s }'
cat "$out/ledger.json"
# memory.txt: flip, resident kB, seconds since the start. The first minute, of wall time and of play
# (3600 flips), and the largest sample after each.
awk 'NR == 1 { first = $2 }
     $1 == 3600 { play = $2 }
     $1 > 3600 && $2 > after_play { after_play = $2 }
     !m && $3 >= 60 { m = 1; wall = $2; wall_flip = $1 }
     m && $2 > after_wall { after_wall = $2 }
     $2 > peak { peak = $2 }
     { last = $2 }
     END {
       if (!m) { wall = last; after_wall = last; wall_flip = "the end" }
       printf "resident kB: %d at the start, %d at the end, %d at most\n", first, last, peak
       printf "  after the first minute of wall time (flip %s): %d, growth after it %d\n", wall_flip, wall, after_wall - wall
       printf "  after the first minute of play (flip 3600): %d, growth after it %d\n", play, after_play - play
     }' "$out/memory.txt"
[ -s "$out/stderr.txt" ] && { echo "stderr:"; head -50 "$out/stderr.txt"; }
exit $status
