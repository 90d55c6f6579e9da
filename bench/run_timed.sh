#!/usr/bin/env bash
# Times `packshot --raw --dump` on 50 MB of generated scene-style art against libvterm
# interpreting the same bytes into an 80x25 screen (bench/vterm_screen), and prints the figures.
# Figures only: it never fails because a machine is slow.
#   bench/run_timed.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
megabytes=${2:-50}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
bin="$build/bin"
. "$here/bench/best_of_five.sh"

for tool in packshot make_art; do
  if [ ! -x "$bin/$tool" ]; then
    echo "run_timed: $bin/$tool is missing; build the targets packshot make_art vterm_screen first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
art="$work/art.ans"
"$bin/make_art" "$art" "$megabytes"
bytes=$(stat -c %s "$art")
cat "$art" > /dev/null  # into the page cache, so both runs read from memory

mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
packshot_ns=$(best_ns "$bin/packshot" --raw --dump "$art")
printf 'packshot --raw --dump: %s MB in %.3f s = %.0f MB/s\n' "$mb" \
  "$(awk -v n="$packshot_ns" 'BEGIN { print n / 1e9 }')" \
  "$(awk -v n="$packshot_ns" -v b="$bytes" 'BEGIN { print b / 1048576 / (n / 1e9) }')"

if [ -x "$bin/vterm_screen" ]; then
  vterm_ns=$(best_ns "$bin/vterm_screen" "$art")
  printf 'libvterm 80x25 screen: %s MB in %.3f s = %.0f MB/s\n' "$mb" \
    "$(awk -v n="$vterm_ns" 'BEGIN { print n / 1e9 }')" \
    "$(awk -v n="$vterm_ns" -v b="$bytes" 'BEGIN { print b / 1048576 / (n / 1e9) }')"
  printf 'packshot takes %.1f%% of libvterm'"'"'s time (target: at most 25%%)\n' \
    "$(awk -v p="$packshot_ns" -v v="$vterm_ns" 'BEGIN { print 100 * p / v }')"
else
  echo "libvterm comparison skipped: bench/vterm_screen was not built (install libvterm-dev)"
fi
