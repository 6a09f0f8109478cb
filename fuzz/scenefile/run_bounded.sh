#!/bin/sh
# Builds the scene-file fuzzer with clang in a build folder of its own and runs it for a bounded
# time on the seed corpus. Usage: run_bounded.sh SOURCE_DIR BUILD_DIR SECONDS
set -eu
source_dir=$1
build_dir=$2
seconds=$3
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DWINGBEAT_FUZZ=ON -DWINGBEAT_TESTS=OFF -DWINGBEAT_BENCH=OFF > "$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" --target fuzz_scenefile -j4
fuzz_dir=$build_dir/fuzz/scenefile
mkdir -p "$fuzz_dir/corpus"
"$fuzz_dir/fuzz_scenefile" "$fuzz_dir/corpus" "$fuzz_dir/seeds" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
