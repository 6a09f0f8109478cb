#!/usr/bin/env bash
# The game's library exports its JNI entry points and nothing else: JNI_OnLoad and the natives
# (Java_org_wingbeat_...). Anything more is a symbol of the game, the engine or a template they
# use that leaked out of the library.
# Usage: exported_symbols_test.sh NM LIBWINGBEAT_SO
set -euo pipefail
nm=$1 library=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

symbols=$("$nm" -D --defined-only "$library" | awk '{print $3}')
grep -qx "JNI_OnLoad" <<<"$symbols" || fail "$library does not export JNI_OnLoad"
grep -q "^Java_org_wingbeat_game_" <<<"$symbols" || fail "$library exports no natives"
leaked=$(grep -vxE "JNI_OnLoad|Java_org_wingbeat_[A-Za-z0-9_]+" <<<"$symbols" || true)
[[ -z $leaked ]] || fail "$library exports $(wc -l <<<"$leaked") more symbols: $(head -5 <<<"$leaked" | tr "\n" " ")"
echo "$library: $(wc -l <<<"$symbols") exported symbols"
