#!/usr/bin/env bash
# What the game-over panel costs while it waits for a tap: `wingbeat` in a window, in real time,
# plays the documented flow's first life (the flow script up to its first death) and then
# leaves the panel standing; the game's CPU time (all threads, user and system, from /proc) is
# read over ten seconds of the panel and printed as a share of one core, for the player's
# default window and, beside it, a 1:1 window (640x1136).
#
#   DISPLAY=:74 bench/render/still_panel_cpu.sh [BUILD_DIR] [-- more wingbeat options]
#
# e.g. `-- --renderer accelerated`; under `taskset -c 0,1` for two cores. Needs a display
# (Xvfb :74 -screen 0 1280x1280x24 & DISPLAY=:74). Takes about 50 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
shift || true
[ "${1:-}" = "--" ] && shift
: "${DISPLAY:?a display is needed (Xvfb :74 -screen 0 1280x1280x24 & DISPLAY=:74)}"
clock=1700000000        # the flow's scripted clock
panel_up=800            # the tick after the first death by which the panel stands still
sample_ticks=600        # ten seconds of the panel
ticks=$((panel_up + sample_ticks + 120))
ticks_per_sec=$(getconf CLK_TCK)

work=$(mktemp -d "${TMPDIR:-/tmp}/still-panel-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The flow's taps up to its first death: the run then stands at the game-over panel.
awk '$1 ~ /^[0-9]+$/ && $2 != "tap" { exit } { print }' \
  "$root/docs/screenshots/flow/flow.input" >"$work/first_life.input"

# CPU ticks (user + system) of process $1 so far.
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The trace line of tick $1.
trace_at() { grep -m1 "^{\"tick\":$1," "$work/trace.jsonl"; }

measure() {
  local label=$1
  shift
  rm -rf "$work/data" "$work/trace.jsonl"
  "$build/hosts/desktop/wingbeat" --ticks "$ticks" --clock "$clock" --data-dir "$work/data" \
    --input "$work/first_life.input" --trace "$work/trace.jsonl" "$@" >/dev/null 2>"$work/stderr.txt" &
  local game=$!
  # The window runs 60 ticks a second in real time (its trace is written at the end); a second
  # more for the start.
  sleep $((panel_up / 60 + 1))
  local cpu0 start
  cpu0=$(cpu_of "$game")
  start=$(date +%s.%N)
  sleep $((sample_ticks / 60))
  local cpu1 end
  cpu1=$(cpu_of "$game")
  end=$(date +%s.%N)
  wait "$game" || { cat "$work/stderr.txt" >&2; exit 1; }
  # Every sampled tick stood at the panel: the game over (state 4) from before to after.
  for tick in "$panel_up" "$ticks"; do
    trace_at $((tick - 1)) | grep -q '"scene":"GameLayer","state":4,' ||
      { echo "$label: tick $tick is not at the game-over panel" >&2; exit 1; }
  done
  awk -v c0="$cpu0" -v c1="$cpu1" -v t0="$start" -v t1="$end" -v hz="$ticks_per_sec" -v what="$label" \
    'BEGIN { printf "%s: %.1f %% of one core over %.1f s of the standing panel\n", what,
             100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
}

measure "default window" "$@"
measure "1:1 window (640x1136)" --window-size 640x1136 "$@"
