#!/usr/bin/env bash
# Times packshot's batch (--png-dir) on generated scene-style art: files drawn per second on one
# thread and on one for each core. Figures only: it never fails because a machine is slow.
#   bench/time_batch.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
bin="$build/bin"
. "$here/bench/best_of_five.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_art" "$work/all.ans" 1
# The generated pieces (Ctrl-Z between them) as files of their own, six copies of each.
mkdir "$work/art"
awk -v dir="$work/art" 'BEGIN { RS = "\032"; ORS = "" }
  length($0) > 0 { for (c = 1; c <= 6; ++c) { f = sprintf("%s/p%03d-%d.ans", dir, NR, c); print $0 > f; close(f) } }' \
  "$work/all.ans"
files=$(find "$work/art" -type f | wc -l)
rows=$(cat "$work/art"/*.ans | "$bin/packshot" --raw - | wc -l)

cores=$(nproc)
for jobs in 1 "$cores"; do
  ns=$(best_ns "$bin/packshot" --png-dir "$work/out" -j "$jobs" "$work/art"/*.ans)
  # Processor time too: on a busy machine the wall clock says more about the others.
  cpu=$( { /usr/bin/time -f "%U %S" "$bin/packshot" --png-dir "$work/out" -j "$jobs" "$work/art"/*.ans; } 2>&1 |
    tail -n 1)
  awk -v n="$ns" -v f="$files" -v j="$jobs" -v c="$cores" -v cpu="$cpu" 'BEGIN {
    split(cpu, t, " ")
    printf "packshot --png-dir, %d files, -j %d (of %d cores): %.0f files/s (%.0f ms), %.1f ms of processor a file\n",
      f, j, c, f * 1e9 / n, n / 1e6, (t[1] + t[2]) * 1000 / f }'
done
echo "  (about $((rows / files)) rows a file; load average $(cut -d ' ' -f 1 /proc/loadavg))"
