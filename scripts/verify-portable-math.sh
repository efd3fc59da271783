#!/usr/bin/env bash
# Builds and runs the verification program of the portable math functions:
# sincosf and atanf on all 2^32 inputs, atan2f and pow on samples, against
# LLVM's C library and MPFR. Arguments go to the program, e.g.
#   scripts/verify-portable-math.sh --only sincosf,atanf
#   scripts/verify-portable-math.sh --pow-samples 1e7
#   scripts/verify-portable-math.sh --bench
#   scripts/verify-portable-math.sh --build build/dev --only pow   # from that build
# The program is built in build/verify (optimised, nothing else built), or,
# with --build DIR first, in that configured build folder (the dev preset's
# has it). Exits non-zero when any result differs from the correctly rounded
# one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
dir=build/verify
if [[ ${1:-} == --build ]]; then
  dir=${2:?--build needs a build folder}
  shift 2
  grep -q '^QUILLMERE_BUILD_VERIFY:BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null ||
    { echo "verify-portable-math: $dir is not a build folder with QUILLMERE_BUILD_VERIFY=ON" >&2; exit 2; }
else
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_VERIFY=ON \
    -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=ON >/dev/null
fi
cmake --build "$dir" --target quillmere-verify-portable-math -j2
"$dir"/libs/installed/quillmere-scenery-bake/verify/quillmere-verify-portable-math "$@"
