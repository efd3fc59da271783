#!/usr/bin/env bash
# Counts the machine instructions two commands execute (valgrind's lackey
# tool; the counts do not depend on the machine's load) and prints both and
# their ratio A/B. For changes too small for wall time to show.
#
#   scripts/instruction-count.sh 'COMMAND A' 'COMMAND B'
#
# Each command is run by bash -c, its output discarded. Installs valgrind
# when it is missing.
set -euo pipefail
if (($# != 2)); then
  echo "usage: $0 'COMMAND A' 'COMMAND B'" >&2
  exit 2
fi
command -v valgrind >/dev/null || "$(dirname "$0")/install-deps.sh" valgrind

count() {  # guest instructions of one run of the command
  bash -c "valgrind --tool=lackey --basic-counts=yes --log-fd=3 $1 3>&1 >/dev/null 2>&1" |
    sed -n 's/.*guest instrs: *\([0-9,]*\)$/\1/p' | tr -d , | tail -1
}
a=$(count "$1")
b=$(count "$2")
echo "A: $a instructions"
echo "B: $b instructions"
awk -v a="$a" -v b="$b" 'BEGIN { printf "A/B: %.5f\n", a / b }'
