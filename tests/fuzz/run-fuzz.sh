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
cmake --build "$build" --target device_fuzz image_fuzz sauce_fuzz format_fuzz zip_fuzz deflate_fuzz

# Seeds: the hand-made fixtures, a slice of generated art, and the edge sequences.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus/device" "$corpus/image" "$corpus/sauce" "$corpus/format" "$corpus/zip" "$corpus/deflate"
cp "$here"/tests/unit/viewer/data/* "$corpus/device/"
printf '\x00\x1b[1;31;44mA\x1b[5;10H\x1b[s\x1b[u\x1b[2J\x1b[K\x1b[?25l\x1b\x1b[0m' > "$corpus/device/edges"
printf '\x1b[256A\x1b[65535m\x1b[0;1;30m\xf9\xc4\r\n\x07\x08\x0c\t' > "$corpus/device/more"
printf '\x0f\x10Hello\x18\x19\x05\x1a\x03\xdb\x1b' > "$corpus/image/seed"
cp "$here"/tests/unit/viewer/data/SCENE.ANS "$here"/demo/*.ANS "$corpus/sauce/"
zcat /usr/share/consolefonts/default8x16.psf.gz > "$corpus/sauce/font.psf" 2>/dev/null || true
# One small file of each of the other formats, so every reader is reached from the start.
printf 'XBIN\x1a\x04\x00\x02\x00\x02\x07\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2a\x2b\x2c\x2d\x2e\x2f' > "$corpus/format/xbin"
head -c 512 /dev/zero >> "$corpus/format/xbin"
printf '\x00A\x1f\x40B\x1e\x1d\x80\x4eCD\xc3\xdb\x9f' >> "$corpus/format/xbin"
printf '\x18TUNDRA24\x01\x00\x00\x00\x01\x00\x00\x00\x05\x06X\x00\xff\x80\x00\x00\x00\x00\x40YZ\x02a\x00\x01\x02\x03\x04b\x00\x00\x00\x09' > "$corpus/format/tundra"
printf '@X1FHello@CLS@@X4E@POS:20@PCB\r\nrow two@X0' > "$corpus/format/pcboard"
printf '\x0c\x16\x01\x1eAvt\x19\xdb\x05\x16\x08\x03\x0a!\x16\x02\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07\r\n' > "$corpus/format/avatar"
{ printf '\x041.4\x00\x00\x00\x00\x07\x00\x01\x00AbCd\x01\x00\x05\x00\xb0\x1fEf'; head -c 4144 /dev/zero; } > "$corpus/format/icedraw"
{ printf '\x01'; head -c 4288 /dev/zero; printf 'A\x07B\x1f'; } > "$corpus/format/artworx"
{ printf 'AbCdEfGh'; printf '\x1aSAUCE00'; head -c 87 /dev/zero; printf '\x05\x02'; head -c 32 /dev/zero; } > "$corpus/format/bin"
# A zip pack of a deflated member, a folder and a stored member in it.
printf '\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00\x47\x75\xa8\xcc\x0e\x00\x00\x00\x13\x00\x00\x00\x05\x00\x00\x00\x41\x2e\x41\x4e\x53\x93\x8e\x36\xb4\x36\x36\xcc\x75\x74\x82\x41\x5e\x2e\x00\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x44\x2f\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x69\xcc\x40\x91\x03\x00\x00\x00\x03\x00\x00\x00\x07\x00\x00\x00\x44\x2f\x42\x2e\x41\x4e\x53\x62\x65\x65\x50\x4b\x01\x02\x14\x00\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00\x47\x75\xa8\xcc\x0e\x00\x00\x00\x13\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00\x41\x2e\x41\x4e\x53\x50\x4b\x01\x02\x14\x00\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x31\x00\x00\x00\x44\x2f\x50\x4b\x01\x02\x14\x00\x14\x00\x00\x00\x00\x00\x00\x00\x21\x00\x69\xcc\x40\x91\x03\x00\x00\x00\x03\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x00\x00\x51\x00\x00\x00\x44\x2f\x42\x2e\x41\x4e\x53\x50\x4b\x05\x06\x00\x00\x00\x00\x03\x00\x03\x00\x98\x00\x00\x00\x79\x00\x00\x00\x00\x00' > "$corpus/zip/pack"

# Picture lines: 65 bytes a line, rows of 4 lines, a few lines that repeat a row down.
{ printf '\x00\x40\x04'; for row in 1 2 3 1 2 3; do for line in 1 2 3 4; do printf '\x00'; head -c 64 /dev/zero | tr '\0' "\\$((row * 10 + line))"; done; done; } > "$corpus/deflate/lines"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in device_fuzz image_fuzz sauce_fuzz format_fuzz zip_fuzz deflate_fuzz; do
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
