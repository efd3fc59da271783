#!/usr/bin/env bash
# Builds the two packages and tries the Debian one:
# - build/packages/quillmere-<version>-win64.zip: the Windows tools (the
#   windows-tools preset, linked statically), the README;
# - build/packages/quillmere_<version>_<arch>.deb: the tools and the libraries
#   of the bench preset's optimised build, or of the configured build folder
#   given after `deb` (CI packs its dev tree). It is installed with
#   `apt-get install ./file.deb` (root, or sudo), and the installed tools then
#   write the demo world and bake it to the golden digest; the package is
#   removed again afterwards.
#
#   scripts/package.sh            # both, and the install test
#   scripts/package.sh windows    # only the archive
#   scripts/package.sh deb        # only the Debian package and its test
#   scripts/package.sh deb build/dev   # the same, from that build
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

wanted=${1:-all}
deb_build=${2:-build/bench}
out=build/packages
mkdir -p "$out"

if [[ $wanted == all || $wanted == windows ]]; then
  scripts/install-deps.sh windows
  cmake --preset windows-tools >/dev/null
  cmake --build --preset windows-tools
  (cd build/windows-tools && cpack -G ZIP -B "$PWD/../packages" >/dev/null)
  zip=$(ls "$out"/quillmere-*-win64.zip)
  echo "package: $zip"
  cmake -E tar tf "$zip"
fi

if [[ $wanted == all || $wanted == deb ]]; then
  scripts/install-deps.sh package
  if [[ $deb_build == build/bench ]]; then
    cmake --preset bench >/dev/null
  elif [[ ! -f $deb_build/CMakeCache.txt ]]; then
    echo "package: $deb_build is not a configured build folder" >&2
    exit 2
  fi
  cmake --build "$deb_build" -j2
  rm -f "$out"/quillmere_*.deb
  (cd "$deb_build" && cpack -G DEB -B "$OLDPWD/$out" >/dev/null)
  deb=$(ls "$out"/quillmere_*.deb)
  echo "package: $deb"
  dpkg-deb --info "$deb" | sed -n '/Depends/p'

  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  # As scripts/install-deps.sh does: wait for a package lock another install holds.
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" install -y -qq "./$deb" >/dev/null
  trap '"${apt[@]}" remove -y -qq quillmere >/dev/null' EXIT
  tried=$(mktemp -d)
  /usr/bin/quillmere-mkworld --out "$tried/world" --profile demo --seed 1 --replace 2>/dev/null
  QUILLMERE_PORTAL_DAT=$tried/world/client_portal.dat QUILLMERE_CELL_DAT=$tried/world/client_cell_1.dat \
    QUILLMERE_DETERMINISM_OUT=$tried/out /usr/bin/scenery-bake-determinism 2>"$tried/check.log"
  digest=$(cat "$tried"/out/run1/*.scenery.jsonl | sha256sum | cut -d' ' -f1)
  golden=$(awk '$1 == "sha256" { print $2 }' apps/quillmere-tools/scenery-bake-determinism/golden/demo-world.txt)
  for tool in scenery-bake scenery-map scenery-diff quillmere-dat; do /usr/bin/$tool --version; done
  rm -rf "$tried"
  if [[ $digest != "$golden" ]]; then
    echo "package: the installed check baked $digest, not $golden" >&2
    exit 1
  fi
  echo "package: installed from $deb, the installed tools bake the golden digest"
fi
