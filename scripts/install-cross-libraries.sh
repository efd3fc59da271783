#!/usr/bin/env bash
# Installs the target libraries the cross builds link (MPFR and GMP, which
# the portable power function falls back on) for each Debian architecture
# named (arm64, s390x, ...), through multiarch. The target's C library is
# pinned to the host's version: multiarch copies of one package must agree.
# Safe to run again: packages already present are left alone.
set -euo pipefail

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
apt_install() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

libc_version=$(dpkg-query -W -f='${Version}' "libc6:$(dpkg --print-architecture)")
missing=()
added_architecture=no
for arch in "$@"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    added_architecture=yes
  fi
  dpkg-query -W -f='${Status}' "libmpfr-dev:$arch" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("libc6:$arch=$libc_version" "libmpfr-dev:$arch")
done
if ((${#missing[@]})) || [[ $added_architecture == yes ]]; then
  echo "installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  apt_install "${missing[@]}"
fi
