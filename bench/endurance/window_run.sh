#!/usr/bin/env bash
# Ten minutes of bench_endurance's player in a software window, as the player sees it: the
# benchmark plays ten minutes and writes what its player did as an input script, then `wingbeat`
# plays that script in a window, in real time, from a fresh installation (a scripted run: the
# same game tick for tick). Prints the window's peak resident size (/usr/bin/time) and the
# largest resident size of the first minute against the largest of the last minute.
#
#   DISPLAY=:74 bench/endurance/window_run.sh [BUILD_DIR] [MINUTES]
#
# BUILD_DIR defaults to build/dev (built); MINUTES to 10. Takes about MINUTES plus a quarter.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
minutes=${2:-10}
ticks_per_minute=3600
ticks=$((minutes * ticks_per_minute))
clock=1700000000  # the benchmark's scripted clock
: "${DISPLAY:?a display is needed (Xvfb :74 -screen 0 1280x1280x24 & DISPLAY=:74)}"

work=$(mktemp -d "${TMPDIR:-/tmp}/window-endurance-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "playing $minutes minutes in bench_endurance for the player's input..." >&2
WINGBEAT_ENDURANCE_MINUTES=$minutes WINGBEAT_ENDURANCE_INPUT=$work/player.input \
  "$build/bench/endurance/bench_endurance" >"$work/bench.txt" 2>"$work/bench.err" ||
  { cat "$work/bench.err" >&2; exit 1; }

echo "the same $minutes minutes in a window..." >&2
/usr/bin/time -v -o "$work/time.txt" "$build/hosts/desktop/wingbeat" --ticks "$ticks" \
  --clock "$clock" --data-dir "$work/data" --input "$work/player.input" \
  --trace "$work/trace.jsonl" >/dev/null 2>"$work/stderr.txt" &
timer=$!
game=
while [ -z "$game" ] && kill -0 "$timer" 2>/dev/null; do
  sleep 0.1
  game=$(pgrep -P "$timer" || true)
done
# One sample a second: ticks played so far (trace lines) and the resident size in kB.
while [ -n "$game" ] && kill -0 "$game" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(wc -l <"$work/trace.jsonl" 2>/dev/null || echo 0) $rss" >>"$work/samples.txt"
  sleep 1
done
wait "$timer" || { cat "$work/stderr.txt" >&2; exit 1; }

grep -E "best_score|growth" "$work/bench.txt" | sed 's/^/benchmark: /'
# Growth compares the largest sample of the first minute with the largest of the last. A single
# sample can fall just after the heap handed its free pages back (after a texture upload), pages
# the next frames take again (about 1.2 MB in a 576x1024 window).
awk -v minute="$ticks_per_minute" -v ticks="$ticks" '
  $1 <= minute && $2 > first { first = $2 }
  $1 >= ticks - minute && $2 > last { last = $2 }
  $2 > most { most = $2 }
  { m = int($1 / minute); if ($2 > top[m]) top[m] = $2 }
  END { printf "window: first minute %.1f MB, last minute %.1f MB, growth %.2f MB\n",
               first / 1024, last / 1024, (last - first) / 1024
        printf "window: largest sample %.1f MB; the largest of each minute (MB):", most / 1024
        for (m = 0; m < ticks / minute; ++m) if (m in top) printf " %.1f", top[m] / 1024
        printf "\n" }' "$work/samples.txt"
awk -F: '/Maximum resident/ { printf "window: peak %.1f MB\n", $2 / 1024 }
         /Elapsed/ { sub(/.*\): */, ""); print "window: wall time " $0 }' "$work/time.txt"
