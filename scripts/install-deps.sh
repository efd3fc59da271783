#!/usr/bin/env bash
# Installs the Debian packages the build needs that a fresh machine may lack,
# plus any packages named as arguments (scripts/install-deps.sh clang-19).
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(cmake g++ googletest libgtest-dev libbenchmark-dev libcli11-dev libboost-dev zlib1g-dev librsvg2-dev pkgconf nlohmann-json3-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  # Another install running at the same time (a second script of this
  # project, say) holds the package lock: wait for it rather than fail.
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
