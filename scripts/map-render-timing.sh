#!/usr/bin/env bash
# How heavy scenery-map's largest drawing is for a browser. Builds the release
# preset (or the build folder named by BUILD_DIR), generates the large world
# (seed 1), draws the 32 x 32 landblocks RANGE (A0A0-BFBF by default) with
# --drops, and prints the SVG's size in bytes, its number of elements, and the
# wall seconds headless Chromium takes to load it and take a screenshot: RUNS
# runs (3 by default) and their median. The same screenshot of an empty SVG
# is timed too, so the browser's own start-up can be told apart.
#
#   scripts/map-render-timing.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
runs=${RUNS:-3}
range=${RANGE:-A0A0-BFBF}

scripts/install-deps.sh chromium
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillmere-mkworld scenery-map >/dev/null

work=$build/map-render-timing
mkdir -p "$work"
world=$work/large-world
"$build/apps/quillmere-tools/quillmere-mkworld/quillmere-mkworld" --out "$world" --profile large --seed 1 --replace 2>/dev/null
svg=$work/map.svg
"$build/apps/quillmere-tools/scenery-map/scenery-map" --portal "$world/client_portal.dat" \
  --cell "$world/client_cell_1.dat" --landblocks "$range" --drops --accept-damaged --out "$svg"
empty=$work/empty.svg
echo '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"/>' >"$empty"

browser=$(command -v chromium || command -v chromium-browser)
# One headless screenshot of $1, with a fresh profile and nothing that reaches
# out; prints its wall seconds.
shot() {
  local profile start end
  profile=$(mktemp -d "$work/profile.XXXXXX")
  start=$(date +%s%N)
  timeout 600 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$profile" \
    --window-size=1600,1200 --screenshot="$work/shot.png" "file://$(realpath "$1")" >/dev/null 2>&1
  end=$(date +%s%N)
  rm -rf "$profile"
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

shot "$empty" >/dev/null  # warms the browser's files
empty_times=()
map_times=()
for ((i = 0; i < runs; i++)); do
  empty_times+=("$(shot "$empty")")
  map_times+=("$(shot "$svg")")
done

echo "map: $range of the large world (seed 1) with --drops"
echo "svg bytes: $(stat -c %s "$svg")"
echo "svg elements: $(grep -o '<[A-Za-z]' "$svg" | wc -l)"
echo "placements: $(grep -o 'class="placement"' "$svg" | wc -l)"
echo "chromium screenshot seconds, empty svg: ${empty_times[*]} (median $(median "${empty_times[@]}"))"
echo "chromium screenshot seconds, map: ${map_times[*]} (median $(median "${map_times[@]}"))"
