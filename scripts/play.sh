#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it in a window, with the
# reference game server running beside it on loopback and the game pointed at it with --server
# (the game plays on without it).
# Extra arguments go to the game (`scripts/play.sh --headless --ticks 600`, for example).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j "$(nproc)"
bin="$root/build/release"
server_port=8765
server_pid=
server_args=()
if [ -x "$bin/server/wingbeat-server" ]; then
  "$bin/server/wingbeat-server" --port "$server_port" >"$bin/wingbeat-server.log" 2>&1 &
  server_pid=$!
  server_args=(--server "127.0.0.1:$server_port")
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
"$bin/hosts/desktop/wingbeat" "${server_args[@]}" "$@"
