#!/usr/bin/env bash
# Builds the fuzz targets (the converter's ASE reader and the editor's file
# readers) with clang in build/fuzz and runs each for its share of a bounded
# time (KESTRANO_FUZZ_SECONDS, 60 by default, split evenly); fails on a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KESTRANO_FUZZ_SECONDS:-60}
# name, seed folders (colon-separated), memory limit in MB: a reader that
# allocates for a count before the lines are there exceeds it.
targets=(
  "ase_reader_fuzz fuzz/corpus/ase_reader_fuzz:tests/fixtures/ase 4096"
  "project_file_fuzz tests/fixtures/project 2048"
  "vertex_text_fuzz fuzz/corpus/vertex_text_fuzz 2048"
  "threedo_text_fuzz fuzz/corpus/threedo_text_fuzz 2048"
  "dxf_fuzz tests/fixtures/dxf 2048"
  "ini_file_fuzz fuzz/corpus/ini_file_fuzz 2048"
)
share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1

names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz --target "${names[@]}" >/dev/null

corpus=build/fuzz/corpus
mkdir -p "$corpus/ase_reader_fuzz"
# Units kept from when the ASE reader was the only target.
find "$corpus" -maxdepth 1 -type f -exec mv -t "$corpus/ase_reader_fuzz" {} +

status=0
for t in "${targets[@]}"; do
  read -r name seeds rss <<<"$t"
  mkdir -p "$corpus/$name"
  log=build/fuzz/$name.log
  IFS=: read -r -a seedDirs <<<"$seeds"
  result=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/$name" -max_total_time="$share" -max_len=16384 -timeout=30 -rss_limit_mb="$rss" \
    -artifact_prefix="build/fuzz/$name-" -print_final_stats=1 "$corpus/$name" "${seedDirs[@]}" >"$log" 2>&1 ||
    result=$?
  if [ "$result" -ne 0 ]; then
    tail -60 "$log"
    echo "fuzz: $name found a crash (exit $result); the input is in build/fuzz/ and the log in $log"
    status=1
    continue
  fi
  echo "fuzz: $name, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs in ${share} s, no crash"
done
exit $status
