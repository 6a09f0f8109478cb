#!/usr/bin/env bash
# Builds the .debs with CPack into a scratch folder and checks each as a packager would: its file
# list (dpkg-deb -c) against the installation's file list, its control data and dependencies
# (a player's game pulls in none of the content pipeline's libraries), the copyright file with
# the fonts' licence, and lintian reporting no error.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wingbeat-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log") ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }

deb_of() {
  local debs=("$scratch/$1_$version"_*.deb)
  [[ -f ${debs[0]} ]] || { ls "$scratch"; fail "no $1_$version .deb"; }
  echo "${debs[0]}"
}

for package in wingbeat wingbeat-server wingbeat-tools; do
  deb=$(deb_of "$package")
  files=$scratch/$package.files
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$files"
  while read -r owner file; do
    [[ -z $owner || $owner == \#* || $owner != "$package" ]] && continue
    # Debian keeps games in /usr/games.
    [[ $package == wingbeat ]] && file=${file/#bin\//games/}
    grep -qx "usr/$file" "$files" || fail "$package has no /usr/$file"
  done <"$here/installed_files.txt"
  # Every file in exactly one package: nothing another package's line names.
  while read -r owner file; do
    [[ -z $owner || $owner == \#* || $owner == "$package" ]] && continue
    ! grep -qx "usr/$file" "$files" || fail "$package also holds /usr/$file, which is $owner's"
  done <"$here/installed_files.txt"
  # Nothing outside /usr, and no build-tree leftovers.
  ! grep -vE '^(usr/.*)?$' "$files" || fail "$package: files outside /usr"
  ! grep -E 'CMakeFiles|cmake_install|Makefile' "$files" || fail "$package: build files packaged"

  control=$(dpkg-deb -f "$deb" Package Version Maintainer Homepage Description)
  grep -qx "Package: $package" <<<"$control" || fail "package name: $control"
  grep -qx "Version: $version" <<<"$control" || fail "$package version: $control"
  grep -q "^Homepage: https://" <<<"$control" || fail "$package has no homepage: $control"
  grep -q "^ [A-Z]" <<<"$control" || fail "$package has no extended description: $control"

  copyright=$scratch/$package.copyright
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$package/copyright" >"$copyright"
  grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$copyright" || fail "$package: the copyright file is not machine-readable"

  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$scratch/$package.lintian" 2>&1 ||
      { cat "$scratch/$package.lintian"; fail "lintian reports errors on $package"; }
  fi
  echo "$deb: $(wc -l <"$files") entries"
done

# The game names what it loads, the server and the tools what they link; each only its own.
depends() { dpkg-deb -f "$(deb_of "$1")" Depends; }
game=$(depends wingbeat)
grep -q "libsdl2" <<<"$game" || fail "the game's dependencies do not name SDL: $game"
# Loaded at the first request, so linked by nothing: named by hand.
grep -qE "libcurl4 \(>= " <<<"$game" || fail "the game's dependencies do not name libcurl4: $game"
for library in librsvg2 libcairo2 libvorbisenc2 libcpp-httplib libfreetype6; do
  ! grep -q "$library" <<<"$game" || fail "the game depends on the tools' or server's $library: $game"
done
server=$(depends wingbeat-server)
! grep -q "libsdl2" <<<"$server" || fail "the server depends on SDL: $server"
grep -q "librsvg2" <<<"$(depends wingbeat-tools)" || fail "the tools do not name librsvg2"

# The game ships bitmap fonts baked from fonts under the SIL Open Font License: the licence's
# text is in its copyright file, which names each font.
copyright=$scratch/wingbeat.copyright
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$copyright" || fail "no OFL text in the copyright file"
grep -q "Cherry Bomb" "$copyright" || fail "the copyright file does not name Cherry Bomb"
grep -q "Comic Neue" "$copyright" || fail "the copyright file does not name Comic Neue"
grep -q "img/font/GreenNum.fnt/GreenNum.png" "$scratch/wingbeat.files" ||
  fail "the font the copyright file covers is not in the package"
