#!/usr/bin/env bash
# Figures for what has to be fast, and the check that a very large file streams in flat memory.
# Speed figures never fail the run; the memory check does, since it is a property, not a speed.
#   tools/run-benchmarks.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
bin="$build/bin"

if [ -x "$bin/device_bench" ]; then
  "$bin/device_bench" --benchmark_min_time=0.3
fi

if [ -x "$bin/zip_bench" ]; then
  "$bin/zip_bench" --benchmark_min_time=0.5
fi

if [ -x "$bin/picture_bench" ]; then
  "$bin/picture_bench" --benchmark_min_time=0.3
fi

"$here/bench/run_timed.sh" "$build" 50
"$here/bench/time_picture.sh" "$build"
"$here/bench/time_batch.sh" "$build"

# packview in tmux: speed 0 against cat, the pace of speeds 1-9, processor time while waiting.
if command -v tmux > /dev/null && [ -x "$bin/packview" ]; then
  "$here/bench/packview_timed.sh" "$build" || echo "packview timings did not complete (see above)"
else
  echo "packview timings skipped: needs tmux and $bin/packview"
fi

# 1 GiB through packshot from a pipe: its peak memory must stay that of a small program.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_art" "$work/art.ans" 64
start=$(date +%s%N)
peak_kb=$( { for _ in $(seq 16); do cat "$work/art.ans"; done; } |
  /usr/bin/time -f %M "$bin/packshot" --raw --dump - 2>&1 >/dev/null | tail -n 1)
end=$(date +%s%N)
printf 'packshot --raw --dump on 1 GiB from a pipe: %.1f s, peak memory %d KiB\n' \
  "$(awk -v n=$((end - start)) 'BEGIN { print n / 1e9 }')" "$peak_kb"
if [ "$peak_kb" -gt 65536 ]; then
  echo "FAILED: packshot's memory grew with its input (peak $peak_kb KiB)" >&2
  exit 1
fi
