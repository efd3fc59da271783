#!/usr/bin/env bash
# Renders the README's picture: scenery-map's drawing of four landblocks of
# the demo world (A8B3-A9B4, dropped objects included) as docs/demo-map.png,
# 2 pixels per metre, drawn by the tool itself. Builds the release preset (or
# the build folder named by BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}

cmake --preset release -B "$build"
cmake --build "$build" -j2 --target quillmere-mkworld scenery-map

world=$build/demo-world
"$build/apps/quillmere-tools/quillmere-mkworld/quillmere-mkworld" --out "$world" --profile demo --seed 1 --replace
mkdir -p docs
"$build/apps/quillmere-tools/scenery-map/scenery-map" --portal "$world/client_portal.dat" \
  --cell "$world/client_cell_1.dat" --landblocks A8B3-A9B4 --drops --accept-damaged --scale 2 \
  --out docs/demo-map.png
echo "wrote docs/demo-map.png" >&2
