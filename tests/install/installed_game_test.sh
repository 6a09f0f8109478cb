#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks that every file is in its place and that the
# desktop entry and the AppStream metadata validate, then plays the installed game headless
# from an unrelated folder: it must find its content in the prefix and run quietly.
# Usage: installed_game_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wingbeat-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install"; }
while read -r _package file; do
  [[ -z $_package || $_package == \#* ]] && continue
  [[ -f $scratch/prefix/$file ]] || fail "the installation has no $file"
done <"$here/installed_files.txt"
# The content is exactly what this build makes: nothing an earlier build left behind.
diff <(sort "$build/Resources/packaged_files.txt") \
  <(cd "$scratch/prefix/share/wingbeat/spriteBuilder" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the installed content differs from the build's list of packaged files"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/org.wingbeat.Wingbeat.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$scratch/prefix/share/metainfo/org.wingbeat.Wingbeat.metainfo.xml"
fi

# Another folder, another user's state: nothing of the build tree is on the way.
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
[[ $("$scratch/prefix/bin/wingbeat" --version) == "wingbeat $version" ]] || fail "--version"
HOME="$scratch/home" XDG_STATE_HOME= XDG_DATA_HOME= \
  "$scratch/prefix/bin/wingbeat" --headless --ticks 300 --trace trace.jsonl \
  --screenshot 299:shot.png --clock 1700000000 >stdout.txt 2>stderr.txt ||
  { cat stderr.txt; fail "the installed game's headless run"; }
[[ ! -s stdout.txt && ! -s stderr.txt ]] || { cat stdout.txt stderr.txt; fail "the run was not quiet"; }
[[ $(wc -l <trace.jsonl) -eq 300 ]] || fail "the trace has not 300 lines"
grep -q '"read:Welcome.ccbi"' trace.jsonl || fail "the welcome scene was not read from the prefix"
grep -q '"scene:' trace.jsonl || fail "no scene ran"
[[ -s shot.png ]] || fail "no screenshot"
# The settings went where the player's data goes by default, under HOME.
[[ -f $scratch/home/.local/share/wingbeat/settings.db ]] || fail "no settings under HOME"
echo "installed game ran from $scratch/elsewhere"
