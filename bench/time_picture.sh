#!/usr/bin/env bash
# Times the whole `packshot --png` program, start to finished file: a demo piece (one screen) and
# generated scene-style art of about 1,000 rows; then 40 generated pieces, one file each, against
# the art world's own converter (Debian's ansilove, installed here when missing, for this
# benchmark only). Figures only: it never fails because a machine is slow.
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

# --- Against ansilove -----------------------------------------------------------------------
if ! command -v ansilove > /dev/null; then
  echo "ansilove is missing; installing Debian's package for this comparison"
  sudo=""
  [ "$(id -u)" -ne 0 ] && command -v sudo > /dev/null && sudo="sudo"
  if ! { DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ansilove > /dev/null ||
         { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
             --no-install-recommends ansilove > /dev/null; }; } 2>/dev/null; then
    echo "ansilove could not be installed: no comparison"
    exit 0
  fi
fi

mkdir -p "$work/art" "$work/packshot" "$work/ansilove" "$work/smallest"
"$bin/make_art" --pieces "$work/art" 40
pieces=("$work"/art/*.ans)

# The picture's name without a process of its own, so the loop costs the same for both.
packshot_one() { local name=${1##*/}; "$bin/packshot" --png "$work/packshot/${name%.ans}.png" "$1"; }
smallest_one() { local name=${1##*/}; "$bin/packshot" --smallest --png "$work/smallest/${name%.ans}.png" "$1"; }
# All the pieces in one process, as an archive would run it: the batch on one thread.
batch_all() { "$bin/packshot" --png-dir "$work/batch" -j 1 "$@"; }
ansilove_one() { local name=${1##*/}; ansilove -q -o "$work/ansilove/${name%.ans}.png" "$1" > /dev/null; }

# Processor time (user and system, in ms) of converting every piece, the best of five rounds
# (or of $2): steadier than the clock on a shared machine, where a round can lose a third to
# the neighbours.
cpu_ms() {
  local best="" one
  for _ in $(seq "${2:-5}"); do
    one=$( { TIMEFORMAT='%3U %3S'; time { for f in "${pieces[@]}"; do "$1" "$f"; done; }; } 2>&1 |
           awk '{ printf "%d", ($1 + $2) * 1000 }')
    if [ -z "$best" ] || [ "$one" -lt "$best" ]; then best=$one; fi
  done
  echo "$best"
}
# The same for one run of the command over all the pieces at once.
cpu_ms_all() {
  local best="" one
  for _ in 1 2 3 4 5; do
    one=$( { TIMEFORMAT='%3U %3S'; time { "$1" "${pieces[@]}"; }; } 2>&1 | awk '{ printf "%d", ($1 + $2) * 1000 }')
    if [ -z "$best" ] || [ "$one" -lt "$best" ]; then best=$one; fi
  done
  echo "$best"
}
# The clock: each piece's best of five runs, added up, in ms.
wall_ms() {
  local total=0
  for f in "${pieces[@]}"; do total=$((total + $(best_ns "$1" "$f"))); done
  echo $((total / 1000000))
}

# Where packshot's time goes: starting the process (--version), reading and interpreting the
# piece (printed as text to nowhere), and the rest is drawing and deflating the picture.
started_one() { "$bin/packshot" --version > /dev/null; }
text_one() { "$bin/packshot" "$1" > /dev/null; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
pc=$(cpu_ms packshot_one); ac=$(cpu_ms ansilove_one)
sc=$(cpu_ms started_one); tc=$(cpu_ms text_one)
pw=$(wall_ms packshot_one); aw=$(wall_ms ansilove_one)
bc=$(cpu_ms_all batch_all); mc=$(cpu_ms smallest_one 1)
pb=$(cat "$work"/packshot/*.png | wc -c); ab=$(cat "$work"/ansilove/*.png | wc -c)
mb=$(cat "$work"/smallest/*.png | wc -c)
printf '40 pieces, one file each: packshot --png %d ms of processor time, ansilove %d ms: %s of its time\n' \
  "$pc" "$ac" "$(ratio "$pc" "$ac")"
printf '  of which: %d ms starting the process, %d ms more to interpret the pieces (as text), %d ms more to draw and deflate\n' \
  "$sc" "$((tc > sc ? tc - sc : 0))" "$((pc > tc ? pc - tc : 0))"
printf '  by the clock (best of five a file): packshot %d ms, ansilove %d ms: %s\n' "$pw" "$aw" "$(ratio "$pw" "$aw")"
printf '  in one process (--png-dir -j 1): %d ms of processor time, %.1f ms a piece: %s of its time\n' \
  "$bc" "$(awk -v t="$bc" -v n="${#pieces[@]}" 'BEGIN { print t / n }')" "$(ratio "$bc" "$ac")"
printf '  pictures: packshot %d bytes, ansilove %d bytes: %s of its bytes\n' "$pb" "$ab" "$(ratio "$pb" "$ab")"
printf '  --smallest: %d bytes, %s of its bytes, in %d ms of processor time (%s of its time)\n' \
  "$mb" "$(ratio "$mb" "$ab")" "$mc" "$(ratio "$mc" "$ac")"
