#!/usr/bin/env bash
# Times the whole `packshot --png` program, start to finished file: a demo piece (one screen) and
# generated scene-style art of about 1,000 rows. Figures only: it never fails because a machine
# is slow.
#   bench/time_picture.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
bin="$build/bin"
. "$here/bench/best_of_five.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_art" "$work/all.ans" 1
# One piece after another, without the Ctrl-Z that would end the text after the first.
tr -d '\032' < "$work/all.ans" > "$work/pieces.ans"
head -c 103000 "$work/pieces.ans" > "$work/long.ans"

# Best of five wall-clock runs, in milliseconds.
best_ms() {
  awk -v n="$(best_ns "$@")" 'BEGIN { printf "%.1f", n / 1e6 }'
}

for art in "$here/demo/VORNAX.ANS" "$work/long.ans"; do
  rows=$("$bin/packshot" --color=always "$art" | wc -l)
  ms=$(best_ms "$bin/packshot" --png "$work/out.png" "$art")
  printf 'packshot --png, %5d rows (%s): %s ms, %d bytes\n' "$rows" "$(basename "$art")" "$ms" \
    "$(stat -c %s "$work/out.png")"
done
