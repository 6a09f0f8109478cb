#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it in a window, with the
# reference game server running beside it on loopback (the game plays on without it).
# Extra arguments go to the game (`scripts/play.sh --headless --ticks 600`, for example).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j "$(nproc)"
bin="$root/build/release"
server_pid=
if [ -x "$bin/server/wingbeat-server" ]; then
  "$bin/server/wingbeat-server" --port 8765 >"$bin/wingbeat-server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
"$bin/hosts/desktop/wingbeat" "$@"
