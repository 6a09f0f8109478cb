#!/usr/bin/env bash
# The server benchmark: the same answers through wingbeat-server and through nginx (Debian's
# nginx-light, serving them as static files with the same headers), in one run, on loopback
# only, each phase bounded in time and connections; prints each figure side by side and the
# ratios.
#
#   bench/server/run.sh [BUILD_DIR]          (default: build/dev, the optimised build with the
#                                             benchmarks)
#
# Phases, each against both servers in turn:
#   keep-alive  wrk, 200 connections for 10 s, the three kinds of request in turn
#   crowd       10,000 idle and 200 trickling connections, and a well-behaved client's 2,000
#               requests meanwhile (bench_server_load crowd)
#   flood       30 connections sending 80,000 header lines of 4 kB each (bench_server_load flood)
# Both servers get one worker (THREADS=N for more) and log every request to /dev/null.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
server_exe=$build/server/wingbeat-server
load=$build/bench/server/bench_server_load
threads=${THREADS:-1}
duration=${DURATION:-10}
for need in "$server_exe" "$load"; do
  [ -x "$need" ] || { echo "run.sh: $need is not built" >&2; exit 1; }
done
for tool in nginx wrk curl; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed (scripts/packages.txt)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers run as nobody and read the answers from here
server_pid=
nginx_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

origin=http://127.0.0.1:8080
paths=(/Web/Time.php /Web/AdConfig.php "/Web/Api.php?method=getUserInfo")

# The committed answers, with the server time fixed so both servers send the same bytes.
sed 's/"timestamp": null/"timestamp": 1798761600000/' "$root/server/answers.json" >"$work/answers.json"
"$server_exe" --port 0 --threads "$threads" --answers "$work/answers.json" >"$work/server.out" &
server_pid=$!
for _ in $(seq 100); do
  port=$(sed -n 's|^wingbeat-server: listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "run.sh: wingbeat-server did not start" >&2; exit 1; }
# From here on its request log goes nowhere, as nginx's does.
: >"$work/server.out"

# nginx's tree: each answer as wingbeat-server gives it.
mkdir -p "$work/html/Web" "$work/html/api" "$work/logs"
curl -sf "http://127.0.0.1:$port/Web/Time.php" >"$work/html/Web/Time.php"
curl -sf "http://127.0.0.1:$port/Web/AdConfig.php" >"$work/html/Web/AdConfig.php"
curl -sf "http://127.0.0.1:$port/Web/Api.php?method=getUserInfo" >"$work/html/api/getUserInfo.json"
nginx_port=$((port + 1))
while (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null; do nginx_port=$((nginx_port + 1)); done
cat >"$work/nginx.conf" <<CONF
worker_processes $threads;
worker_rlimit_nofile 20000;
daemon off;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 16384; }
http {
  access_log /dev/null;
  server_tokens off;
  etag off;
  # Tuned: the answers' files stay open between requests.
  open_file_cache max=16 inactive=60s;
  open_file_cache_valid 60s;
  keepalive_requests 1000;
  keepalive_timeout 60s;
  client_header_timeout 5s;
  types { }
  default_type "application/json; charset=utf-8";
  map \$http_origin \$allowed_origin {
    default "";
    "http://127.0.0.1:8080" \$http_origin;
    "http://localhost:8080" \$http_origin;
  }
  server {
    listen 127.0.0.1:$nginx_port backlog=4096;
    root $work/html;
    add_header Vary Origin always;
    add_header Access-Control-Allow-Origin \$allowed_origin always;
    location = /Web/Api.php { try_files /api/\$arg_method.json =404; }
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/Web/Time.php" && break
  sleep 0.05
done

# Both must give the same answers, with the same type and CORS headers, before any figure.
for path in "${paths[@]}"; do
  for which in wingbeat:$port nginx:$nginx_port; do
    curl -sf -D "$work/${which%%:*}.head" -o "$work/${which%%:*}.body" -H "Origin: $origin" \
      "http://127.0.0.1:${which##*:}$path"
    grep -iE '^(content-type|access-control-allow-origin|vary):' "$work/${which%%:*}.head" |
      tr -d '\r' | tr 'A-Z' 'a-z' | sort >"$work/${which%%:*}.cors"
  done
  cmp -s "$work/wingbeat.body" "$work/nginx.body" ||
    { echo "run.sh: the servers answer $path differently" >&2; exit 1; }
  cmp -s "$work/wingbeat.cors" "$work/nginx.cors" ||
    { echo "run.sh: the servers' headers for $path differ:" >&2; diff "$work/wingbeat.cors" "$work/nginx.cors" >&2; exit 1; }
done
echo "same answers and headers from both: ${paths[*]}"

cat >"$work/rotate.lua" <<'LUA'
-- The three requests made once; each connection sends them in turn.
local paths = {"/Web/Time.php", "/Web/AdConfig.php", "/Web/Api.php?method=getUserInfo"}
local requests = {}
local n = 0
init = function()
  wrk.headers["Origin"] = "http://127.0.0.1:8080"
  for i, path in ipairs(paths) do requests[i] = wrk.format("GET", path) end
end
request = function()
  n = n % #requests + 1
  return requests[n]
end
LUA

value() { sed -n "s/^$1 //p" "$2"; }
declare -A figure
keep_alive() {  # NAME PORT
  wrk -t4 -c200 -d"${duration}s" --latency --timeout 2s -s "$work/rotate.lua" \
    "http://127.0.0.1:$2/" >"$work/wrk.$1"
  figure[$1.rps]=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.$1")
  figure[$1.p99]=$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) {sub(/us/, "", v); v /= 1000}
                        else if (v ~ /ms$/) sub(/ms/, "", v); else if (v ~ /s$/) {sub(/s/, "", v); v *= 1000}; print v}' "$work/wrk.$1")
  figure[$1.non2xx]=$(awk '/Non-2xx/ {print $NF}' "$work/wrk.$1")
  figure[$1.errors]=$(awk '/Socket errors/ {print $0}' "$work/wrk.$1" | sed 's/.*errors: //')
  : "${figure[$1.non2xx]:=0}" "${figure[$1.errors]:=none}"
}
pids_of() {  # the process and its children
  echo "$1$(pgrep -P "$1" | sed 's/^/,/' | tr -d '\n')"
}

rss_kb() {  # the resident memory of the processes PIDS (comma-separated), kB
  local total=0 pid
  for pid in ${1//,/ }; do total=$((total + $(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"))); done
  echo "$total"
}
figure[wingbeat.rss]=$(rss_kb "$(pids_of "$server_pid")")
figure[nginx.rss]=$(rss_kb "$(pids_of "$nginx_pid")")

echo "keep-alive: wrk -t4 -c200 -d${duration}s, $threads worker(s) each"
keep_alive wingbeat "$port"
keep_alive nginx "$nginx_port"
echo "crowd: 10,000 idle + 200 trickling, a well-behaved client's 2,000 requests"
"$load" crowd "$port" "$(pids_of "$server_pid")" 10000 200 2000 >"$work/crowd.wingbeat"
"$load" crowd "$nginx_port" "$(pids_of "$nginx_pid")" 10000 200 2000 >"$work/crowd.nginx"
echo "flood: 30 connections x 80,000 header lines of 4 kB"
"$load" flood "$port" "$(pids_of "$server_pid")" 30 80000 4096 >"$work/flood.wingbeat"
"$load" flood "$nginx_port" "$(pids_of "$nginx_pid")" 30 80000 4096 >"$work/flood.nginx"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
row() {  # LABEL WINGBEAT NGINX
  printf '%-44s %14s %14s %8s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"
}
echo
printf '%-44s %14s %14s %8s\n' "" wingbeat nginx ratio
row "resident memory at start, kB" "${figure[wingbeat.rss]}" "${figure[nginx.rss]}"
row "keep-alive: requests per second" "${figure[wingbeat.rps]}" "${figure[nginx.rps]}"
row "keep-alive: p99 latency, ms" "${figure[wingbeat.p99]}" "${figure[nginx.p99]}"
row "keep-alive: non-2xx answers" "${figure[wingbeat.non2xx]}" "${figure[nginx.non2xx]}"
printf '%-44s %14s %14s\n' "keep-alive: socket errors" "${figure[wingbeat.errors]}" "${figure[nginx.errors]}"
for key in crowd_established crowd_rss_kb idle_held idle_cut trickling_cut client_answered \
           client_refused client_p50_ms client_p99_ms client_max_ms; do
  row "crowd: ${key//_/ }" "$(value "$key" "$work/crowd.wingbeat")" "$(value "$key" "$work/crowd.nginx")"
done
for key in flood_refused_4xx rss_before_kb rss_peak_kb rss_after_kb; do
  row "flood: ${key//_/ }" "$(value "$key" "$work/flood.wingbeat")" "$(value "$key" "$work/flood.nginx")"
done
