#!/usr/bin/env bash
# Runs the README's Quick start as printed, in a fresh clone of this
# repository's HEAD in a fresh folder, and checks what it says comes out:
# the check's PASS line, the whole world's SHA-256 and map.svg.
#
#   scripts/check-quick-start.sh              # every line, its build included
#   scripts/check-quick-start.sh --tools DIR  # the lines after the build, with
#                                             # the tools built in DIR (a tree's
#                                             # apps/quillmere-tools) on the PATH
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

tools=""
if (($# == 2)) && [[ $1 == --tools ]]; then
  tools=$(cd "$2" && pwd)
elif (($# != 0)); then
  echo "usage: $0 [--tools DIR]" >&2
  exit 2
fi

# The Quick start's command block: the indented lines after its heading, up
# to the first paragraph that follows them.
block=$(awk '/^## Quick start/ { on = 1; next }
             on && /^    / { print substr($0, 5); seen = 1; next }
             on && seen && /^[^ ]/ { exit }' README.md)
[[ -n $block ]] || { echo "check-quick-start: no Quick start block in README.md" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet "$repo" "$work/clone"
cd "$work/clone"
if [[ -n $tools ]]; then
  # The block's first line builds the tools and puts them on the PATH: in
  # its place, the tools already built, on the PATH under the same names.
  mkdir -p build/tools/bin
  for tool in "$tools"/*/; do
    name=$(basename "$tool")
    [[ -x $tool/$name ]] && ln -s "$tool/$name" "build/tools/bin/$name"
  done
  block=$(printf '%s\n' "$block" | sed '1s/^.*&& export PATH=/export PATH=/')
fi

printf '%s\n' "$block" >quick-start.sh
bash -euo pipefail quick-start.sh >quick-start.out 2>quick-start.err || {
  echo "check-quick-start: the Quick start failed:" >&2
  cat quick-start.err >&2
  exit 1
}
grep -q 'scenery-bake-determinism: PASS' quick-start.err || { echo "check-quick-start: no PASS line from the check" >&2; cat quick-start.err >&2; exit 1; }
grep -Eq '^[0-9a-f]{64}$' quick-start.out || { echo "check-quick-start: no SHA-256 from scenery-bake" >&2; exit 1; }
grep -q '</svg>' map.svg || { echo "check-quick-start: map.svg is not a whole SVG" >&2; exit 1; }
echo "check-quick-start: the README's Quick start runs as printed${tools:+ (with the tools of $tools)}"
