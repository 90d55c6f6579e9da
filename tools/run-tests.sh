#!/usr/bin/env bash
# Every test of the project, the most useful answer first: unit and end-to-end tests, then the unit
# tests again under AddressSanitizer and UBSan, short fuzz runs, and last the benchmarks (which
# report figures and never fail on speed). A failing stage stops the run there with its status, so
# `make test` fails; the stages after it are skipped, as their figures would not be worth the wait.
set -euo pipefail
build=${1:-build}
asan=${2:-build-asan}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

jobs=$(nproc 2>/dev/null || echo 2)
# Each stage's time is printed as it ends (the sanitizer and fuzz stages build their trees
# first): where a slow run went.
stage() {
  [ -n "${stage_name:-}" ] && echo "   ($stage_name: $((SECONDS - stage_start)) s)"
  stage_name=$1 stage_start=$SECONDS
  echo "== $1"
}

stage "unit and end-to-end tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

stage "unit tests under AddressSanitizer and UBSan"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPACK_SANITIZE=ON -DPACK_BENCH=OFF > /dev/null
cmake --build "$asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$jobs"

stage "fuzz targets (short bounded runs: ${FUZZ_SECONDS:-8} s each; FUZZ_SECONDS sets it)"
tests/fuzz/run-fuzz.sh "$build-fuzz" "${FUZZ_SECONDS:-8}"

stage "benchmarks (figures only)"
if [ -x tools/run-benchmarks.sh ]; then tools/run-benchmarks.sh "$build"; fi
stage "done"
