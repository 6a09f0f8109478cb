#!/usr/bin/env bash
# The browser build, from a fresh Debian 12 machine to a served page:
#   1. installs what is missing (scripts/packages.txt, scripts/web/packages.txt, deb-src entries
#      beside the configured apt sources);
#   2. builds the wasm libraries from Debian's source packages once, into a cache outside the
#      build tree keyed by their versions (${XDG_CACHE_HOME:-~/.cache}/wingbeat/web/KEY);
#   3. builds the content natively (the release preset's Resources), then the page into
#      build/web/ (the web preset);
#   4. serves build/web/ at http://127.0.0.1:8080/ until interrupted.
# Usage: scripts/web.sh [deps|build|serve]   (default: all of them, then serve)
#   deps   steps 1-2 only; build   steps 1-3; serve   steps 1-4
# WINGBEAT_WEB_PORT changes the port; WINGBEAT_WEB_CACHE the cache folder;
# WINGBEAT_WEB_CONTENT_PRESET the native preset whose content the page packs (release; the
# test run's is dev, which it has built already).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/web/toolchain.sh"
stage=${1:-serve}
case "$stage" in deps | build | serve) ;; *) echo "usage: $0 [deps|build|serve]" >&2; exit 2 ;; esac

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# A deb-src twin of every configured deb source (same URIs, suites and keys), so that
# `apt-get source` finds the packages the libraries are built from.
ensure_deb_src() {
  local added=0 f twin
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *-src.sources) continue ;; esac
    twin=${f%.sources}-src.sources
    [ -e "$twin" ] && continue
    grep -q '^Types:.*deb-src' "$f" && continue
    grep -q '^Types: *deb *$' "$f" || continue
    sed 's/^Types: *deb *$/Types: deb-src/' "$f" | as_root tee "$twin" >/dev/null
    added=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list &&
    ! grep -q '^deb-src ' /etc/apt/sources.list && [ ! -e /etc/apt/sources.list.d/wingbeat-src.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/wingbeat-src.list >/dev/null
    added=1
  fi
  if [ $added -eq 1 ] || ! web_source_versions | grep -q .; then
    as_root apt-get update -q >/dev/null
  fi
}

install_web_packages() {
  "$root/scripts/install-deps.sh"
  "$root/scripts/install-deps.sh" "$root/scripts/web/packages.txt"
  # npm comes with nodesource's node; Debian's node needs its own package.
  command -v npm >/dev/null || "$root/scripts/install-deps.sh" <(echo npm)
  ensure_deb_src
}

# The wasm libraries, built once per key under a lock: a second run waits for the first and
# then finds the cache done. A build goes into a temporary folder renamed into place only when
# complete, so an interrupted build leaves nothing that looks finished.
ensure_deps() {
  web_compute_key
  web_deps=$web_cache_root/$web_cache_key
  mkdir -p "$web_cache_root"
  exec 9>"$web_cache_root/.lock"
  flock 9
  if [ -d "$web_deps" ] && ! web_cache_complete "$web_deps"; then
    echo "=== web deps: $web_deps is incomplete; building it again"
    rm -rf "$web_deps"
  fi
  if [ ! -d "$web_deps" ]; then
    rm -rf "$web_cache_root"/*.tmp.*
    local tmp=$web_deps.tmp.$$ start=$SECONDS
    echo "=== web deps: building the wasm libraries into $web_deps"
    "$root/scripts/web/build-deps.sh" "$tmp"
    # Paths in the .pc files name the folder they were built in.
    grep -rlI --null -F "$tmp" "$tmp" | xargs -0 -r sed -i "s#$tmp#$web_deps#g"
    mv "$tmp" "$web_deps"
    echo "=== web deps: built in $((SECONDS - start)) s"
  fi
  flock -u 9
  exec 9>&-
}

# The content is a native build's packaged tree; the page packs it.
build_page() {
  local jobs preset=${WINGBEAT_WEB_CONTENT_PRESET:-release}
  jobs=$(nproc)
  echo "=== web: the content (native $preset build)"
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target wingbeat_content wingbeat_web_icons
  echo "=== web: the page"
  export WINGBEAT_WEB_DEPS=$web_deps
  # A build tree configured on other libraries (another key) names their paths: start it anew.
  local tree=$root/build/web-cmake
  if [ -f "$tree/CMakeCache.txt" ] &&
    ! grep -qxF "WINGBEAT_WEB_DEPS:PATH=$web_deps" "$tree/CMakeCache.txt"; then
    rm -rf "$tree"
  fi
  cmake --preset web -S "$root" -DWINGBEAT_WEB_CONTENT="$root/build/$preset/Resources" >/dev/null
  cmake --build --preset web -j "$jobs"
}

install_web_packages
ensure_deps
[ "$stage" = deps ] && exit 0
build_page
[ "$stage" = build ] && exit 0
port=${WINGBEAT_WEB_PORT:-8080}
echo "=== web: serving $root/build/web at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 "$root/scripts/web/serve.py" "$root/build/web" --port "$port"
