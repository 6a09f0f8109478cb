#!/usr/bin/env bash
# Runs the page tests (Node's test runner) on the built page (build/web): installs the pinned
# puppeteer-core first when node_modules does not match the lock file (npm caches the download).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
# A copy of the lock file that was installed, beside what it installed.
stamp=node_modules/.wingbeat-installed-lock.json
if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
exec node --test "$@"
