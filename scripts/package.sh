#!/usr/bin/env bash
# Builds the two packages and tries the Debian one:
# - build/packages/quillmere-<version>-win64.zip: the Windows tools (the
#   windows-tools preset, linked statically), the README;
# - build/packages/quillmere_<version>_<arch>.deb (the tools and their manual
#   pages) and libquillmere-dev_<version>_<arch>.deb (headers, static
#   libraries, the CMake package), from the bench preset's optimised build,
#   or from the configured build folder given after `deb` (CI packs its dev
#   tree). lintian checks both and must find no error; they are installed
#   with `apt-get install` (root, or sudo), the installed tools then write the
#   demo world and bake it to the golden digest, and the packages are removed
#   again afterwards.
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
  rm -f "$out"/*.deb
  (cd "$deb_build" && cpack -G DEB -B "$OLDPWD/$out" >/dev/null)
  deb=$(ls "$out"/quillmere_*.deb)
  dev_deb=$(ls "$out"/libquillmere-dev_*.deb)
  echo "package: $deb $dev_deb"
  dpkg-deb --info "$deb" | sed -n '/Depends/p'
  # Debian's own checks: no error, the warnings shown.
  lintian --fail-on error --tag-display-limit 0 "$deb" "$dev_deb"

  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  # As scripts/install-deps.sh does: wait for a package lock another install holds.
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" install -y -qq "./$deb" "./$dev_deb" >/dev/null
  trap '"${apt[@]}" remove -y -qq quillmere libquillmere-dev >/dev/null' EXIT
  for file in /usr/share/man/man1/scenery-bake.1.gz /usr/share/doc/quillmere/copyright \
              /usr/include/quillmere/world/world.hpp /usr/lib/*/cmake/Quillmere/QuillmereConfig.cmake; do
    [[ -f $file ]] || { echo "package: $file is not installed" >&2; exit 1; }
  done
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
  echo "package: installed from $deb and $dev_deb, the installed tools bake the golden digest"
fi
