#!/usr/bin/env bash
# The game's library exports its JNI entry points and nothing else: JNI_OnLoad, the natives
# (Java_org_wingbeat_...) and the three symbols the linker always defines. Anything more is a
# symbol of the game or the engine that leaked out of the library.
# Usage: exported_symbols_test.sh NM LIBWINGBEAT_SO
set -euo pipefail
nm=$1 library=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

symbols=$("$nm" -D --defined-only "$library" | awk '{print $3}')
grep -qx "JNI_OnLoad" <<<"$symbols" || fail "$library does not export JNI_OnLoad"
grep -q "^Java_org_wingbeat_game_" <<<"$symbols" || fail "$library exports no natives"
leaked=$(grep -vxE "JNI_OnLoad|Java_org_wingbeat_[A-Za-z0-9_]+|__bss_start|_edata|_end" \
  <<<"$symbols" || true)
[[ -z $leaked ]] || fail "$library exports $(wc -l <<<"$leaked") more symbols: $(head -5 <<<"$leaked" | tr "\n" " ")"
echo "$library: $(wc -l <<<"$symbols") exported symbols"
