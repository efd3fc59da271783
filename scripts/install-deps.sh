#!/usr/bin/env bash
# Installs the Debian packages a part of the project needs, those a fresh
# machine lacks, in one apt-get transaction. Every package the project uses
# is listed here and nowhere else.
#
#   scripts/install-deps.sh                 # building and testing (scripts/test.sh)
#   scripts/install-deps.sh clang windows   # and those groups' packages
#   scripts/install-deps.sh ci              # everything .ci/run uses, at once
#   scripts/install-deps.sh platforms       # everything scripts/check-platforms.sh uses
#   scripts/install-deps.sh valgrind        # a package by its name
#
# Safe to run again: packages already present are left alone, and when none
# is missing apt-get is not called at all.
set -euo pipefail

declare -A groups=(
  # The dev preset: libraries, tools, tests, benchmarks and the portable
  # math's verification program (LLVM's C library and MPFR are its oracles).
  [build]="cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev libcli11-dev libboost-dev zlib1g-dev
           librsvg2-dev pkgconf nlohmann-json3-dev libllvmlibc-19-dev libmpfr-dev binutils"
  # The asan preset (and its fuzz targets) and the clang determinism builds:
  # clang 19, libFuzzer's runtime, the sanitizers' symbolizer and the linker.
  [clang]="clang-19 libclang-rt-19-dev llvm-19 lld-19"
  # The map's rendering test opens its SVG in headless Chromium.
  [browser]="chromium"
  # Windows programs: cross-built, run under Wine.
  [windows]="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64"
  # Other CPUs: CI's big-endian one, and those the longer platform script adds.
  [cross-ci]="qemu-user g++-s390x-linux-gnu"
  [cross-all]="qemu-user g++-s390x-linux-gnu g++-aarch64-linux-gnu g++-i686-linux-gnu g++-arm-linux-gnueabihf
               g++-riscv64-linux-gnu g++-powerpc64le-linux-gnu"
  # The Debian packages' tools and their checker.
  [package]="dpkg-dev lintian"
)
groups[ci]="${groups[clang]} ${groups[browser]} ${groups[windows]} ${groups[cross-ci]} ${groups[package]}"
groups[platforms]="${groups[clang]} ${groups[windows]} ${groups[cross-all]}"

packages=(${groups[build]})
for wanted in "$@"; do
  if [[ -v "groups[$wanted]" ]]; then
    packages+=(${groups[$wanted]})
  else
    packages+=("$wanted")
  fi
done

missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "installing: ${missing[*]}" >&2
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
# Another install running at the same time (a second script of this
# project, say) holds the package lock: wait for it rather than fail.
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
