#!/usr/bin/env bash
# Builds the converter's fuzz target with clang in build/fuzz and runs it for a
# bounded time (KESTRANO_FUZZ_SECONDS, 60 by default); fails on a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KESTRANO_FUZZ_SECONDS:-60}
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz --target ase_reader_fuzz >/dev/null
corpus=build/fuzz/corpus
mkdir -p "$corpus"
log=build/fuzz/ase_reader_fuzz.log
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/fuzz/ase_reader_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix=build/fuzz/ -print_final_stats=1 "$corpus" fuzz/corpus tests/fixtures/ase >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -60 "$log"
  echo "fuzz: ase_reader_fuzz found a crash (exit $status); the input is in build/fuzz/ and the log in $log"
  exit 1
fi
echo "fuzz: ase_reader_fuzz, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs in ${seconds} s, no crash"
