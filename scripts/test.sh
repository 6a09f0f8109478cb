#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three times:
#   dev   - the normal optimised build, every test;
#   asan  - AddressSanitizer + UndefinedBehaviorSanitizer, every test (any report fails it);
#   tsan  - ThreadSanitizer, the suites labelled "threads";
#   fuzz  - the libFuzzer targets (clang), each fuzzing for a bounded time; skipped without clang;
#   web   - the browser build (scripts/web.sh build, packing dev's content) and its page tests
#           in headless Chromium (tests/web); skipped where emscripten cannot be installed.
# Usage: scripts/test.sh [dev|asan|tsan|fuzz|web ...]   (default: all five)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(dev asan tsan fuzz web)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
for preset in "${presets[@]}"; do
  if [ "$preset" = fuzz ] && ! command -v clang++ >/dev/null; then
    echo "=== fuzz: skipped, clang++ is not installed"
    continue
  fi
  if [ "$preset" = web ]; then
    if ! command -v emcc >/dev/null && ! apt-cache show emscripten >/dev/null 2>&1; then
      echo "=== web: skipped, emscripten cannot be installed here"
      continue
    fi
    echo "=== web: build"
    WINGBEAT_WEB_CONTENT_PRESET=dev "$root/scripts/web.sh" build
    echo "=== web: test"
    "$root/tests/web/run.sh"
    continue
  fi
  echo "=== $preset: build"
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: test"
  [ "$preset" != fuzz ] || rm -f "$root"/build/fuzz/fuzz-edges/*.txt
  ctest --preset "$preset" -j "$jobs" --timeout 600
  if [ "$preset" = fuzz ]; then
    echo "=== fuzz: code edges each target reached"
    cat "$root"/build/fuzz/fuzz-edges/*.txt
  fi
done
echo "=== all test runs passed: ${presets[*]}"
