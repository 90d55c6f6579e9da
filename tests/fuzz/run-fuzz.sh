#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in their own build
# directory and runs each for a bounded time. Without clang it says so and succeeds.
#   tests/fuzz/run-fuzz.sh [BUILD_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-${FUZZ_SECONDS:-20}}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzz targets skipped"
  exit 0
fi

CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPACK_FUZZ=ON -DPACK_SANITIZE=ON -DPACK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" > /dev/null
cmake --build "$build" --target device_fuzz image_fuzz sauce_fuzz

# Seeds: the hand-made fixtures, a slice of generated art, and the edge sequences.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus/device" "$corpus/image" "$corpus/sauce"
cp "$here"/tests/unit/viewer/data/* "$corpus/device/"
printf '\x00\x1b[1;31;44mA\x1b[5;10H\x1b[s\x1b[u\x1b[2J\x1b[K\x1b[?25l\x1b\x1b[0m' > "$corpus/device/edges"
printf '\x1b[256A\x1b[65535m\x1b[0;1;30m\xf9\xc4\r\n\x07\x08\x0c\t' > "$corpus/device/more"
printf '\x0f\x10Hello\x18\x19\x05\x1a\x03\xdb\x1b' > "$corpus/image/seed"
cp "$here"/tests/unit/viewer/data/SCENE.ANS "$here"/demo/*.ANS "$corpus/sauce/"
zcat /usr/share/consolefonts/default8x16.psf.gz > "$corpus/sauce/font.psf" 2>/dev/null || true

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in device_fuzz image_fuzz sauce_fuzz; do
  name=${target%_fuzz}
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/bin/$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$build/$target-" "$corpus/$name" > "$build/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; see $build/$target.log"
    tail -40 "$build/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$build/$target.log" | tr '\n' ' '
    echo
  fi
done
exit $status
