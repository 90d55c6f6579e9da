# Sourced by the timing scripts. best_ns COMMAND...: the best of five wall-clock runs of the
# command (its output dropped), in nanoseconds.
best_ns() {
  local best=""
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    local ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  echo "$best"
}
