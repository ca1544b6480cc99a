# Timing whole program runs for the benchmark scripts (sourced): the mean
# microseconds per call of a command over $runs calls, and a ratio.
now() { date +%s%N; }

measure() {
  local start end
  start=$(now)
  for ((i = 0; i < runs; ++i)); do "$@"; done
  end=$(now)
  echo $(( (end - start) / runs / 1000 ))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
