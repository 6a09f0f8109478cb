#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it in a window.
# Extra arguments go to the game (`scripts/play.sh --headless --ticks 600`, for example).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j "$(nproc)"
exec "$root/build/release/hosts/desktop/wingbeat" "$@"
