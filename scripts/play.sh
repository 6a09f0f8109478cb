#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it in a window, with the
# reference game server running beside it on loopback and the game pointed at it with --server
# (the game plays on without it). Works from any folder: relative paths among the arguments are
# the caller's.
# Extra arguments go to the game (`scripts/play.sh --headless --ticks 600`, for example); a
# headless run asks no server unless it names one, so none is started for it.
# WINGBEAT_PRESET picks another build of CMakePresets.json (default release; dev plays the
# development build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${WINGBEAT_PRESET:-release}
"$root/scripts/install-deps.sh"
# Presets are read from the current folder: configure and build from the repository's root.
(cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$(nproc)")
bin="$root/build/$preset"
server_port=8765
server_pid=
server_args=()
headless=false
for arg in "$@"; do
  [ "$arg" = --headless ] && headless=true
done
if [ -x "$bin/server/wingbeat-server" ] && ! $headless; then
  log="$bin/wingbeat-server.log"
  "$bin/server/wingbeat-server" --port "$server_port" >"$log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  # It listens within a moment, or exits with one line saying why (a port another server
  # holds, say a stale one of an earlier run): then the game plays without a server.
  for _ in $(seq 40); do
    grep -q "listening on" "$log" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if grep -q "listening on" "$log"; then
    server_args=(--server "127.0.0.1:$server_port")
  else
    echo "play.sh: no game server: $(head -n 1 "$log")" >&2
    server_pid=
  fi
fi
"$bin/hosts/desktop/wingbeat" "${server_args[@]}" "$@"
