#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# the seed corpus in tests/fuzz/corpus and the past findings in
# tests/fuzz/regressions. Any finding fails the stage; its input is left in
# build-fuzz/findings/, to be fixed and then kept as a regression case in
# tests/fuzz/regressions/<target>/ (every build replays those).
#   ALTROVA_FUZZ_SECONDS  time per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh cmake ninja-build clang-14 libclang-rt-14-dev libxml2-dev

seconds=${ALTROVA_FUZZ_SECONDS:-60}
build=build-fuzz

echo "== Fuzz build (clang, libFuzzer, ASan, UBSan)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DALTROVA_FUZZ=ON -DALTROVA_BUILD_TESTS=OFF -DALTROVA_BUILD_BENCH=OFF -DALTROVA_BUILD_UI=OFF
cmake --build "$build" -j "$(nproc)"

# The fuzz cases write small files; a memory-backed folder spares the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

mkdir -p "$build/findings"
for target in LineFields ConversionRun; do
  echo "== Fuzzing $target for ${seconds}s"
  work="$build/corpus/$target"
  mkdir -p "$work"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/tests/fuzz/${target}Fuzzer" "$work" "tests/fuzz/corpus/$target" "tests/fuzz/regressions/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" 2>"$build/$target.log" || {
    tail -n 60 "$build/$target.log"
    echo "Fuzzing $target found a failure; its input is in $build/findings/" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+.*DONE" "$build/$target.log" || true
done
