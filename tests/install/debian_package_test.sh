#!/usr/bin/env bash
# Builds the .deb with CPack into a scratch folder and checks its file list (dpkg-deb -c) and
# its control data against the installation's file list.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wingbeat-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log") ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
debs=("$scratch"/wingbeat_"$version"*.deb)
[[ -f ${debs[0]} ]] || { ls "$scratch"; fail "no wingbeat_$version .deb"; }
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$scratch/files.txt"
while read -r file; do
  [[ -z $file || $file == \#* ]] && continue
  grep -qx "usr/$file" "$scratch/files.txt" || fail "the package has no /usr/$file"
done <"$here/installed_files.txt"
# Nothing outside /usr, and no build-tree leftovers.
! grep -vE '^(usr/.*)?$' "$scratch/files.txt" || fail "files outside /usr"
! grep -E 'CMakeFiles|cmake_install|Makefile' "$scratch/files.txt" || fail "build files packaged"

control=$(dpkg-deb -f "$deb" Package Version Section Depends)
grep -qx "Package: wingbeat" <<<"$control" || fail "package name: $control"
grep -qx "Version: $version" <<<"$control" || fail "version: $control"
grep -q "libsdl2" <<<"$control" || fail "the dependencies do not name SDL: $control"
# Loaded at the first request, so linked by nothing: named by hand.
grep -qE "Depends:.*libcurl4 \(>= " <<<"$control" || fail "the dependencies do not name libcurl4: $control"
echo "$deb: $(wc -l <"$scratch/files.txt") entries"
