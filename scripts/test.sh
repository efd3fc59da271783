#!/usr/bin/env bash
# Builds everything in the dev preset (optimised, with the standard library's
# and the project's assertions: libraries, tools, tests, benchmarks and the
# portable math's verification program) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --workflow --preset dev
