#!/usr/bin/env bash
# Draws the README's picture of two bakes' differences and checks that a
# browser shows it whole. Builds the release preset (or the build folder
# named by BUILD_DIR), bakes the demo world in both math modes, lets
# scenery-diff find the landblocks that differ from the two manifests, bakes
# those into two folders and draws their differences with --map. Headless
# Chromium then loads the SVG: the script prints how many A and B markers
# the browser's document holds against the placements the diff reports
# (it fails when they differ or the browser finds an XML error), and its
# screenshot becomes docs/demo-diff-map.png.
#
#   scripts/render-diff-map.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}

scripts/install-deps.sh chromium
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillmere-mkworld scenery-bake scenery-diff >/dev/null
tools=$build/apps/quillmere-tools
work=$build/diff-map
rm -rf "$work"
mkdir -p "$work" docs
world=$work/demo-world
"$tools/quillmere-mkworld/quillmere-mkworld" --out "$world" --profile demo --seed 1 --replace 2>/dev/null
bake() {
  "$tools/scenery-bake/scenery-bake" --portal "$world/client_portal.dat" --cell "$world/client_cell_1.dat" \
    --accept-damaged "$@" 2>/dev/null
}
bake --math platform --manifest "$work/platform.manifest"
bake --math portable --manifest "$work/portable.manifest"
landblocks=$("$tools/scenery-diff/scenery-diff" "$work/platform.manifest" "$work/portable.manifest" |
  sed -n 's/.*--landblocks \([^ ]*\) .*/\1/p' || true)
bake --math platform --landblocks "$landblocks" --out "$work/platform"
bake --math portable --landblocks "$landblocks" --out "$work/portable"
svg=$work/diff.svg
"$tools/scenery-diff/scenery-diff" "$work/platform" "$work/portable" --json --map "$svg" >"$work/diff.jsonl" || true
a_expected=$(grep -c '"type":"placement".*"a_line":[0-9]' "$work/diff.jsonl" || true)
b_expected=$(grep -c '"type":"placement".*"b_line":[0-9]' "$work/diff.jsonl" || true)

browser=$(command -v chromium || command -v chromium-browser)
headless() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  timeout 240 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$profile" "$@" \
    2>/dev/null
  rm -rf "$profile"
}
headless --dump-dom "file://$(realpath "$svg")" >"$work/dom.html"
if grep -q parsererror "$work/dom.html"; then
  echo "render-diff-map: Chromium found an XML error in $svg" >&2
  exit 1
fi
a_drawn=$(grep -o 'class="placement-a"' "$work/dom.html" | wc -l)
b_drawn=$(grep -o 'class="placement-b"' "$work/dom.html" | wc -l)
echo "landblocks that differ: $landblocks"
echo "A markers in Chromium's document: $a_drawn (placements of A that differ: $a_expected)"
echo "B markers in Chromium's document: $b_drawn (placements of B that differ: $b_expected)"
if ((a_drawn != a_expected || b_drawn != b_expected)); then
  echo "render-diff-map: the markers drawn are not the placements that differ" >&2
  exit 1
fi
width=$(sed -n 's/.*<svg[^>]* width="\([0-9.]*\)".*/\1/p' "$svg" | head -1)
height=$(sed -n 's/.*<svg[^>]* height="\([0-9.]*\)".*/\1/p' "$svg" | head -1)
headless --force-device-scale-factor=2 --window-size="${width%.*},${height%.*}" \
  --screenshot="$(realpath docs)/demo-diff-map.png" "file://$(realpath "$svg")" >/dev/null
echo "wrote docs/demo-diff-map.png" >&2
