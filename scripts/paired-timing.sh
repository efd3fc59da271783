#!/usr/bin/env bash
# Times two commands as whole processes, in turn (A B A B ...), after one
# untimed run of each, and prints each one's median wall time and the median
# of the per-pair ratios A/B. Taking the ratio pair by pair keeps it
# meaningful when the machine's speed drifts during the runs.
#
#   scripts/paired-timing.sh PAIRS 'COMMAND A' 'COMMAND B'
#
# Each command is run by bash -c, its output discarded.
set -euo pipefail
if (($# != 3)); then
  echo "usage: $0 PAIRS 'COMMAND A' 'COMMAND B'" >&2
  exit 2
fi
pairs=$1
command_a=$2
command_b=$3

seconds() {  # wall seconds of one run of the command
  local start end
  start=$(date +%s%N)
  bash -c "$1" >/dev/null 2>&1 || { echo "paired-timing: failed: $1" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))e-6"
}

bash -c "$command_a" >/dev/null 2>&1
bash -c "$command_b" >/dev/null 2>&1
a_times=()
b_times=()
ratios=()
for ((i = 0; i < pairs; i++)); do
  a=$(seconds "$command_a")
  b=$(seconds "$command_b")
  a_times+=("$a")
  b_times+=("$b")
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'A: median %.3f s\nB: median %.3f s\nA/B: median %.3f over %d pairs (%s to %s)\n' \
  "$(median "${a_times[@]}")" "$(median "${b_times[@]}")" "$(median "${ratios[@]}")" "$pairs" \
  "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)"
