#!/usr/bin/env bash
# How fast scenery-diff compares two bakes of the large world. Builds the
# bench preset (or the build folder named by BUILD_DIR), generates the large
# world (seed 1) and bakes it once into a folder and a manifest (kept for
# later runs), copies both, then prints:
#
# - scenery-diff of the two folders against quillmere-bench-diff-floor, which
#   only reads every landblock file of both folders (the reads any byte for
#   byte comparison must make), timed in turn with scripts/paired-timing.sh,
#   PAIRS pairs (5 by default), after both folders have been read once so
#   they come from the page cache: each one's median and the median ratio;
# - the manifest's size, and scenery-diff of the two manifests, the median of
#   RUNS runs (5 by default).
#
#   scripts/diff-timing.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
pairs=${PAIRS:-5}
runs=${RUNS:-5}

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target quillmere-mkworld scenery-bake scenery-diff quillmere-bench-diff-floor >/dev/null
tools=$build/apps/quillmere-tools
floor=$build/bench/quillmere-bench-diff-floor

work=$build/diff-timing
mkdir -p "$work"
world=$work/large-world
if [[ ! -f $world/client_cell_1.dat ]]; then
  "$tools/quillmere-mkworld/quillmere-mkworld" --out "$world" --profile large --seed 1 --replace 2>/dev/null
fi
if [[ ! -f $work/a.manifest ]]; then
  "$tools/scenery-bake/scenery-bake" --portal "$world/client_portal.dat" --cell "$world/client_cell_1.dat" \
    --accept-damaged --replace --out "$work/a" --manifest "$work/a.manifest.new" 2>/dev/null
  mv "$work/a.manifest.new" "$work/a.manifest"
  rm -rf "$work/b"
fi
if [[ ! -d $work/b ]]; then
  cp -r "$work/a" "$work/b.new"
  mv "$work/b.new" "$work/b"
fi
cp "$work/a.manifest" "$work/b.manifest"

echo "two copies of the large world's bake: $("$floor" "$work/a" "$work/a" | cut -d, -f1 | awk '{ print $1 / 2 }') files and $(du -sb "$work/a" | cut -f1) bytes each"
diff_folders="'$tools/scenery-diff/scenery-diff' '$work/a' '$work/b'"
read_both="'$floor' '$work/a' '$work/b'"
bash -c "$read_both" >/dev/null
echo "A: $diff_folders"
echo "B: $read_both"
scripts/paired-timing.sh "$pairs" "$diff_folders" "$read_both"

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$tools/scenery-diff/scenery-diff" "$work/a.manifest" "$work/b.manifest" >/dev/null
  end=$(date +%s%N)
  times+=("$(awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e6 }')")
done
median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "manifest: $(wc -l <"$work/a.manifest") lines, $(stat -c %s "$work/a.manifest") bytes"
echo "scenery-diff of the two manifests: ${times[*]} ms (median $median ms)"
