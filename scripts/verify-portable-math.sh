#!/usr/bin/env bash
# Builds and runs the verification program of the portable math functions:
# sincosf and atanf on all 2^32 inputs, atan2f and pow on samples, against
# LLVM's C library and MPFR. Arguments go to the program, e.g.
#   scripts/verify-portable-math.sh --only sincosf,atanf
#   scripts/verify-portable-math.sh --pow-samples 1e7
#   scripts/verify-portable-math.sh --bench
# Exits non-zero when any result differs from the correctly rounded one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh libllvmlibc-19-dev libmpfr-dev binutils
cmake -S . -B build/verify -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_VERIFY=ON \
  -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/verify --target quillmere-verify-portable-math -j2
build/verify/libs/installed/quillmere-scenery-bake/verify/quillmere-verify-portable-math "$@"
