#!/usr/bin/env bash
# SIGTERM and SIGHUP end the Java host's window as closing it does: the JVM's shutdown hook has
# the game make its final flush (the store closes, folding its log back and removing it), and
# the JVM exits with 5, the host's code for a run a signal ended. Run it under a display.
# Usage: window_signal_test.sh HOST_JAR LIBWINGBEAT_SO RESOURCE_ROOT WORK_DIR JAVA...
# (JAVA... is the java command, with an env prefix where the JVM needs one.)
set -euo pipefail
jar=$1 library=$2 resources=$3 work=$4
shift 4
fail() { echo "FAIL: $*" >&2; exit 1; }

for signal in TERM HUP; do
    rm -rf "$work"
    mkdir -p "$work"
    "$@" -jar "$jar" --library "$library" --resources "$resources" --data-dir "$work/data" \
        >"$work/output.txt" 2>&1 &
    host=$!
    # The store's log exists from its open on: the game is running.
    for _ in $(seq 200); do
        [[ -e $work/data/settings.db-wal ]] && break
        sleep 0.1
    done
    if [[ ! -e $work/data/settings.db-wal ]]; then
        kill -KILL "$host"
        fail "SIG$signal: the game never opened its store: $(cat "$work/output.txt")"
    fi
    sleep 1
    kill -"$signal" "$host"
    code=0
    wait "$host" || code=$?
    [[ $code == 5 ]] || fail "SIG$signal: exit code $code, not 5: $(cat "$work/output.txt")"
    [[ ! -e $work/data/settings.db-wal ]] || fail "SIG$signal: the store was not closed"
done
echo "SIGTERM and SIGHUP stop the window with its final flush and exit code 5"
