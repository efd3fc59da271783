#!/usr/bin/env bash
# Runs the README's commands as printed, in a fresh clone of this
# repository's HEAD in a fresh folder, in the README's order:
# - the Quick start, checking what it says comes out: the check's PASS line,
#   the whole world's SHA-256 and map.svg;
# - every example session (an indented block whose lines start with "$ "):
#   its commands run in one shell, and what they print (standard output and
#   error together) must be the lines the README shows after them;
# - every other block of commands that runs on the demo world (each line
#   starts with one of the tools, a variable for them, export or cat), which
#   must exit 0.
# What the prose around a session makes (a damaged copy, two bakes) is made
# here first, as the prose says.
#
#   scripts/check-readme.sh              # every line, the Quick start's build included
#   scripts/check-readme.sh --tools DIR  # with the tools built in DIR (a
#                                        # tree's apps/quillmere-tools) on the
#                                        # PATH in place of the Quick start's build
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

fail() {
  echo "check-readme: $*" >&2
  exit 1
}

# Every indented block of the README, each introduced by a line "@@ N" (N
# the README line it starts on), with the four spaces taken off.
blocks=$(awk '/^    / { if (!inside) print "@@ " NR; inside = 1; print substr($0, 5); next }
              /^$/ { if (inside) print ""; next }
              { inside = 0 }' README.md)

# The Quick start's block: the first after its heading.
quick_line=$(awk '/^## Quick start/ { print NR; exit }' README.md)
[[ -n $quick_line ]] || fail "no Quick start in README.md"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone --quiet "$repo" "$work/clone"
cd "$work/clone"

# Splits $blocks into the arrays block_lines (README line) and block_texts.
block_lines=()
block_texts=()
current=""
while IFS= read -r line; do
  if [[ $line =~ ^@@\ ([0-9]+)$ ]]; then
    ((${#block_lines[@]} == 0)) || block_texts+=("$current")
    block_lines+=("${BASH_REMATCH[1]}")
    current=""
  else
    current+="$line"$'\n'
  fi
done <<<"$blocks"
block_texts+=("$current")

# --- The Quick start ---------------------------------------------------------
quick=""
for i in "${!block_lines[@]}"; do
  if ((block_lines[i] > quick_line)); then
    quick=${block_texts[i]}
    break
  fi
done
[[ -n $quick ]] || fail "no Quick start block in README.md"
if [[ -n $tools ]]; then
  # The block's first line builds the tools and puts them on the PATH: in
  # its place, the tools already built, on the PATH under the same names.
  mkdir -p build/tools/bin
  for tool in "$tools"/*/; do
    name=$(basename "$tool")
    [[ -x $tool/$name ]] && ln -s "$tool/$name" "build/tools/bin/$name"
  done
  quick=$(printf '%s' "$quick" | sed '1s/^.*&& export PATH=/export PATH=/')
fi
printf '%s\n' "$quick" >quick-start.sh
bash -euo pipefail quick-start.sh >quick-start.out 2>quick-start.err || {
  cat quick-start.err >&2
  fail "the Quick start failed"
}
grep -q 'scenery-bake-determinism: PASS' quick-start.err || { cat quick-start.err >&2; fail "no PASS line from the check"; }
grep -Eq '^[0-9a-f]{64}$' quick-start.out || fail "no SHA-256 from scenery-bake"
grep -q '</svg>' map.svg || fail "map.svg is not a whole SVG"
export PATH="$PWD/build/tools/bin:$PATH"

# --- What the prose makes ----------------------------------------------------
# The sessions after the one that sets `A` (the demo world's archives) use it.
export A="--portal world/client_portal.dat --cell world/client_cell_1.dat --accept-damaged"

# A copy of the cell archive whose directory entry for 0xA8B3FFFE points
# past the archive's end: the entry's id is followed by its first block's
# offset, which `ls --long` prints.
broken_cell() {
  local offset
  offset=$(quillmere-dat ls world/client_cell_1.dat --ids A8B3FFFE --long | sed -n 's/.*offset=0x\([0-9A-F]*\).*/\1/p')
  [[ -n $offset ]] || fail "no offset for 0xA8B3FFFE"
  OFFSET=$((16#$offset)) perl -0777 -pe '
    my $entry = pack("V2", 0xA8B3FFFE, $ENV{OFFSET});
    my $count = () = /\Q$entry\E/g;
    die "the entry of 0xA8B3FFFE is not found once\n" unless $count == 1;
    s/\Q$entry\E/pack("V2", 0xA8B3FFFE, 0x7FFFFF00)/e;
  ' world/client_cell_1.dat >world/broken_cell.dat
}

prepare() {  # the session's first command
  case $1 in
    "quillmere-dat verify world/broken_cell.dat") broken_cell ;;
    "quillmere-dat info world/cut_portal.dat"*)
      cp world/client_portal.dat world/cut_portal.dat && truncate -s 100000 world/cut_portal.dat ;;
    "scenery-diff old-bake new-bake"*)
      scenery-bake --world world --accept-damaged --out old-bake 2>/dev/null &&
        scenery-bake --world patched --accept-damaged --out new-bake 2>/dev/null ;;
  esac
}

# --- Sessions and command blocks ----------------------------------------------
sessions=0
commands=0
others=0
for i in "${!block_lines[@]}"; do
  text=${block_texts[i]}
  at="README.md line ${block_lines[i]}"
  ((block_lines[i] > quick_line)) || continue
  [[ $text == "$quick"* ]] && continue
  if [[ $text == '$ '* ]]; then
    script=""
    expected=""
    while IFS= read -r line; do
      if [[ $line == '$ '* ]]; then
        script+="${line#\$ }"$'\n'
        commands=$((commands + 1))
      else
        expected+="$line"$'\n'
      fi
    done <<<"$text"
    prepare "$(head -n 1 <<<"$script")" || fail "$at: could not make what the session before it uses"
    printf '%s' "$script" >session.sh
    printf '%s' "$expected" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >session.expected
    bash session.sh >session.out 2>&1 || true
    if ! diff -u session.expected session.out >session.diff; then
      echo "check-readme: $at: the session prints other lines than the README shows:" >&2
      cat session.diff >&2
      exit 1
    fi
    sessions=$((sessions + 1))
  elif ! grep -Evq '^(quillmere-[a-z]+ |scenery-[a-z-]+ |QUILLMERE_[A-Z_]+=|export |cat |$)' <<<"$text" &&
    ! grep -q '\[' <<<"$text"; then
    # A block of commands (not a synopsis): it runs.
    printf '%s' "$text" >block.sh
    bash -euo pipefail block.sh >block.out 2>&1 || {
      cat block.out >&2
      fail "$at: the commands fail"
    }
    others=$((others + 1))
  fi
done
((sessions > 0)) || fail "no example session in README.md"
echo "check-readme: the README's Quick start, $sessions example sessions ($commands commands) and $others other command blocks run as printed${tools:+ (with the tools of $tools)}"
