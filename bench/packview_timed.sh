#!/usr/bin/env bash
# packview in a real terminal (a private tmux server, 80x25), timed from outside:
#  - speed 0: 2 MB of ANSI art shown by packview against `cat` of the same bytes as UTF-8 in the
#    same pane: wall time and bytes sent to the terminal; and the same art as a member of a zip pack;
#  - speed 1 to 9: how long N characters take against N x speed ms;
#  - waiting for a key (at the prompt, in the list, after the closing line) with the mouse on
#    and the lock-light chase running: processor time as a share of one core.
# Figures only: it never fails because a machine is slow.
#   bench/packview_timed.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
bin="$build/bin"
if [ ! -x "$bin/packview" ]; then
  echo "packview_timed: $bin/packview is missing; build the target packview first" >&2
  exit 1
fi

work=$(mktemp -d)
sock="packview-bench-$$"
cleanup() {
  # A run cut short leaves script(1) holding packview's terminal open after tmux is gone; ending
  # script hangs that terminal up, which ends packview.
  pkill -f -- "script -q -f -c $bin/packview $work/" 2>/dev/null || true
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }
tm() { tmux -L "$sock" "$@"; }
screen_has() { tm capture-pane -p -t bench | grep -qF -- "$1"; }
# Waits (up to $2 seconds) until the pane shows $1; prints nothing, fails on time-out.
wait_for() {
  local limit=$(( $(now_ns) + ${2:-30} * 1000000000 ))
  until screen_has "$1"; do
    [ "$(now_ns)" -lt "$limit" ] || { echo "packview_timed: gave up waiting for '$1'" >&2; return 1; }
    sleep 0.005
  done
}
start_pane() {
  tm -f /dev/null new-session -d -s bench -x 80 -y 25 -c "$1" \
    "env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color PS1='$ ' bash --norc --noprofile"
  tm set-option -g window-size manual
  tm set-option -g status off
  tm resize-window -t bench -x 80 -y 25
  wait_for '$' 10
}
stop_pane() { tm kill-server 2>/dev/null || true; sleep 0.2; }
# packview run under script(1), which copies every byte sent to the terminal into $2.
start_packview() {
  tm send-keys -t bench -l "script -q -f -c $bin/packview $2; echo EXIT=\$?"
  tm send-keys -t bench Enter
  wait_for 'DISPLAY SPEED' 10
  wait_for 'FILE SPEC:' 10
  sleep 0.3
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# From the file spec field holding a mask that lists BIG.ANS first: lists it and shows it at
# speed 0 five times (the field opened again with F6 between) and prints the best time from Enter
# to the closing line, in ns: one show of 50 ms is too short to time once against tmux's pane
# being read every few ms. Ends at the title.
best_show() {
  local best="" t0 t1 round
  for round in 1 2 3 4 5; do
    if [ "$round" -gt 1 ]; then
      tm send-keys -t bench F6
      sleep 0.3
    fi
    tm send-keys -t bench Enter
    wait_for ' BIG.ANS ' 10
    sleep 0.3
    t0=$(now_ns)
    tm send-keys -t bench Enter
    wait_for 'SLAM YOUR KEYBOARD' 120
    t1=$(now_ns)
    if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
    tm send-keys -t bench x
    wait_for 'DISPLAY SPEED' 10
    sleep 0.3
  done
  echo "$best"
}
packview_pid() { pgrep -n -f "^$bin/packview\$"; }

# --- 2 MB of art: the demo pieces again and again, and the same bytes as UTF-8 -----------------
art_dir="$work/art"
mkdir -p "$art_dir"
: > "$art_dir/BIG.ANS"
while [ "$(stat -c %s "$art_dir/BIG.ANS")" -lt 2097152 ]; do
  for f in "$here"/demo/*.ANS; do
    # Each piece without its end-of-file mark, so the display reads all of them.
    tr -d '\032' < "$f" >> "$art_dir/BIG.ANS"
  done
done
iconv -f CP437 -t UTF-8 < "$art_dir/BIG.ANS" > "$work/big.utf8"
echo "x" > "$art_dir/SMALL.ANS"
if [ -x "$bin/make_zip" ]; then
  "$bin/make_zip" "$art_dir/BIG.ZIP" "$art_dir/BIG.ANS" "$art_dir/SMALL.ANS"
else
  echo "packview_timed: $bin/make_zip is missing; build the target make_zip first" >&2
  exit 1
fi
ans_bytes=$(stat -c %s "$art_dir/BIG.ANS")
utf8_bytes=$(stat -c %s "$work/big.utf8")

start_pane "$art_dir"
start_packview "$art_dir" "$work/view.log"
tm send-keys -t bench Enter
wait_for ' BIG.ANS ' 10
sleep 0.3
log_before=$(stat -c %s "$work/view.log")
tm send-keys -t bench Enter
wait_for 'SLAM YOUR KEYBOARD' 120
sleep 0.3
log_after=$(stat -c %s "$work/view.log")
view_bytes=$((log_after - log_before))

# Waiting for a key after the closing line, then in the list, with the mouse and the chase on.
pid=$(packview_pid)
idle_share() {
  local a b
  a=$(cpu_ticks "$pid")
  sleep 5
  b=$(cpu_ticks "$pid")
  awk -v t=$((b - a)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 5 }'
}
idle_closing=$(idle_share)
tm send-keys -t bench x
wait_for 'DISPLAY SPEED' 10
sleep 0.3
idle_list=$(idle_share)
tm send-keys -t bench F6
sleep 0.5
idle_field=$(idle_share)
view_ns=$(best_show)
tm send-keys -t bench F6
sleep 0.5

# The same art as a member of a zip pack (deflated), typed at the prompt and shown at speed 0:
# its time against the file's own, unpacking included.
tm send-keys -t bench -l "BIG.ZIP"
member_ns=$(best_show)
tm send-keys -t bench Escape
wait_for 'EXIT=0' 20

# cat of the same bytes as UTF-8, in the same pane.
tm send-keys -t bench 'clear' Enter
sleep 0.5
marker="CAT-DONE-$$"
t0=$(now_ns)
tm send-keys -t bench -l "cat $work/big.utf8; echo $marker"
tm send-keys -t bench Enter
wait_for "$marker" 300
t1=$(now_ns)
cat_ns=$((t1 - t0))
stop_pane

awk -v a="$ans_bytes" -v u="$utf8_bytes" -v vn="$view_ns" -v mn="$member_ns" -v vb="$view_bytes" -v cn="$cat_ns" 'BEGIN {
  printf "speed 0, %.1f MB of ANSI art (%.1f MB as UTF-8) in tmux 80x25:\n", a / 1048576, u / 1048576
  printf "  packview (best of five): %.3f s, %d bytes to the terminal (%.1f%% of the UTF-8 file)\n", vn / 1e9, vb, 100 * vb / u
  printf "  cat:      %.3f s, %d bytes to the terminal\n", cn / 1e9, u
  printf "  packview takes %.1f%% of cat'"'"'s time (target: at most 50%%)\n", 100 * vn / cn
  printf "  the same art as a deflated member of a zip pack (best of five): %.3f s, %+.1f%% against the file (target: within 10%%)\n", mn / 1e9, 100 * (mn - vn) / vn
}'
printf 'waiting for a key with the mouse on and the lock-light chase: %s%% of a core after the closing line, %s%% in the list, %s%% at the file spec field (target: under 1%%)\n' \
  "$idle_closing" "$idle_list" "$idle_field"

# --- speed 1 to 9: N characters against N x speed ms ---------------------------------------
pace_dir="$work/pace"
mkdir -p "$pace_dir"
echo "x" > "$pace_dir/Z.ANS"  # after PACE.ANS, which is thus the selected first entry
start_pane "$pace_dir"
echo "speed 1-9, N characters of one line each, from Enter to the closing line:"
for speed in 1 2 3 4 5 6 7 8 9; do
  n=$(( (2000 + speed - 1) / speed ))  # about 2 s per speed
  head -c "$n" /dev/zero | tr '\0' '.' > "$pace_dir/PACE.ANS"
  start_packview "$pace_dir" "$work/pace.log"
  tm send-keys -t bench Enter
  wait_for ' PACE.ANS ' 10
  for _ in $(seq "$speed"); do tm send-keys -t bench Right; done
  sleep 0.3
  t0=$(now_ns)
  tm send-keys -t bench Enter
  wait_for 'SLAM YOUR KEYBOARD' 60
  t1=$(now_ns)
  awk -v s="$speed" -v n="$n" -v ns=$((t1 - t0)) 'BEGIN {
    want = n * s; got = ns / 1e6
    printf "  speed %d: %d characters in %.0f ms, expected %d ms: %+.2f%%\n", s, n, got, want, 100 * (got - want) / want
  }'
  tm send-keys -t bench x
  wait_for 'DISPLAY SPEED' 10
  tm send-keys -t bench Escape
  wait_for 'EXIT=0' 20
  tm send-keys -t bench 'clear' Enter
  sleep 0.3
done
stop_pane
