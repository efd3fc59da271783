#!/usr/bin/env bash
# How much the math mode changes a bake: bakes every landblock of a world in
# platform and in portable mode with the release build's scenery-bake and
# prints the number of placement lines and how many of them differ.
#
#   scripts/compare-math-modes.sh [WORLD_DIR]   # default: the demo world, written first
#
# WORLD_DIR holds client_portal.dat and client_cell_1.dat (quillmere-mkworld
# --out WORLD_DIR --profile large writes the large world).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

scripts/install-deps.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target scenery-bake quillmere-mkworld >/dev/null
bin=build/release/apps/quillmere-tools

world=${1:-build/release/demo-world}
if [[ $# -eq 0 ]]; then
  "$bin/quillmere-mkworld/quillmere-mkworld" --out "$world" --profile demo --seed 1 --replace >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mode in platform portable; do
  "$bin/scenery-bake/scenery-bake" --portal "$world/client_portal.dat" --cell "$world/client_cell_1.dat" \
    --math "$mode" --accept-damaged --out "$work/$mode.jsonl" 2>/dev/null
done
lines=$(wc -l <"$work/platform.jsonl")
portable_lines=$(wc -l <"$work/portable.jsonl")
# Lines of the platform bake that the portable bake does not have in their place.
differing=$(diff "$work/platform.jsonl" "$work/portable.jsonl" | grep -c '^<' || true)
echo "world: $world"
echo "platform: $lines lines, portable: $portable_lines lines"
echo "differing: $differing of $lines platform lines"
