#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a
# while: scripts/fuzz.sh [SECONDS_PER_TARGET] (default 60).
# Every input that crashes, leaks or hangs a target is written to
# tests/data/fuzz_regressions/<target>/, where the regression test replays it;
# commit it with the fix. What the fuzzers learn stays in build-fuzz/corpus/.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=${JOBS:-$(nproc)}
cxx=${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

declare -A seeds=(
  [prefs_file]="$root/fuzz/seeds/prefs_file $root/tests/data/broken_prefs $root/tests/data/damaged_prefs"
  [script]="$root/fuzz/seeds/script $root/tests/scripts"
  [progress_code]="$root/fuzz/seeds/progress_code"
)

run() {
  local target=$1
  local corpus=$build/corpus/$target
  local found=$root/tests/data/fuzz_regressions/$target
  mkdir -p "$corpus" "$found"
  local dirs=()
  for d in ${seeds[$target]}; do [[ -d $d ]] && dirs+=("$d"); done
  # A leak is a finding too; an input taking over 10 s is a hang.
  local status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/fuzz_$target" "$corpus" "${dirs[@]}" \
    -dict="$root/fuzz/$target.dict" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$found/" -print_final_stats=1 \
    >"$build/$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$build/$target.log" |
    sed "s/^/$target: /" || true
  if [[ $status -ne 0 ]]; then
    echo "$target: FAILED, see $build/$target.log; the input is in $found/" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$build/$target.log" | head -5 >&2 || true
  fi
  return $status
}

# The targets run side by side when there are cores for them.
status=0
if [[ $jobs -ge 2 ]]; then
  run prefs_file & p1=$!
  run script & p2=$!
  run progress_code & p3=$!
  wait $p1 || status=1
  wait $p2 || status=1
  wait $p3 || status=1
else
  run prefs_file || status=1
  run script || status=1
  run progress_code || status=1
fi
# libFuzzer leaves empty folders behind when it found nothing.
rmdir "$root"/tests/data/fuzz_regressions/* 2>/dev/null || true
exit $status
