#!/usr/bin/env bash
# scripts/play.sh works from any folder: run from a scratch folder, it builds the given preset's
# tree (already built: nothing to do) and plays headless, with the arguments' relative paths
# taken from the caller's folder. A headless run starts no server.
# Usage: play_script_test.sh SOURCE_DIR PRESET
set -euo pipefail
source_dir=$1 preset=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wingbeat-play-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$scratch"
WINGBEAT_PRESET=$preset bash "$source_dir/scripts/play.sh" --headless --ticks 30 \
  --data-dir data --trace trace.jsonl >play.log 2>&1 || { cat play.log; fail "play.sh from $scratch"; }
[[ $(wc -l <trace.jsonl) -eq 30 ]] || { cat play.log; fail "the trace is not in the caller's folder"; }
[[ -f data/settings.db ]] || fail "the data folder is not the caller's"
! grep -q "Could not read presets" play.log || fail "presets not found"
echo "played from $scratch"
