#!/usr/bin/env bash
# Everything this project tries beyond CI, more than CI has time for (CI runs
# one representative of each, see .ci/run):
# 1. scripts/check-determinism.sh, every configuration: native builds (gcc
#    -O0, -O2 and -O3 for x86-64-v3, clang -O2, the sanitizers), cross builds
#    for aarch64, s390x, i686, armhf, riscv64 and ppc64el under qemu-user, and
#    Windows under Wine;
# 2. the whole test suite built for Windows and run under Wine (the tests
#    that need a POSIX shell are skipped there, and counted);
# 3. the libraries' unit tests built for big-endian s390x and 32-bit i686 and
#    run under qemu-user;
# 4. the libraries alone built (the libs preset), the tools' packages out of
#    reach;
# 5. every fuzz target for five minutes (scripts/fuzz.sh 300);
# 6. the README's commands as printed, the Quick start's build of the tools
#    included (scripts/check-readme.sh).
# Prints a line per part and exits non-zero when any part fails.
#
#   scripts/check-platforms.sh                  # every part
#   scripts/check-platforms.sh qemu windows     # some: determinism, windows, qemu, libs, fuzz, readme
set -uo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

parts=("$@")
((${#parts[@]} == 0)) && parts=(determinism windows qemu libs fuzz readme)
for part in "${parts[@]}"; do
  case $part in
    determinism | windows | qemu | libs | fuzz | readme) ;;
    *) echo "usage: $0 [determinism] [windows] [qemu] [libs] [fuzz] [readme]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh platforms
wanted() { [[ " ${parts[*]} " == *" $1 "* ]]; }

mkdir -p build/platform-logs
results=()
failed=0
record() {  # part, status, detail
  if (($2 == 0)); then results+=("$1: passed $3"); else results+=("$1: FAILED $3"); failed=1; fi
}

if wanted determinism; then
  scripts/check-determinism.sh
  record "determinism (every configuration)" $? ""
fi

if wanted windows; then
  log=build/platform-logs/windows.log
  cmake --workflow --preset windows >"$log" 2>&1
  status=$?
  summary=$(grep -E "tests passed|tests failed" "$log" | tail -n 1)
  skipped=$(grep -c '\*\*\*Skipped' "$log")
  record "Windows test suite under Wine" $status "($summary; $skipped skipped, log: $log)"
fi

# The libraries' tests, on a big-endian and on a 32-bit CPU: each test
# program run whole under the emulator.
if wanted qemu; then
  library_tests=(quillmere-common-tests quillmere-system-tests quillmere-dat-tests quillmere-scenery-bake-tests
                 quillmere-scenery-format-tests quillmere-world-tests quillmere-worldgen-tests)
  for entry in "s390x-linux-gnu|s390x|" "i686-linux-gnu|i386|-msse2 -mfpmath=sse"; do
    IFS='|' read -r triplet qemu_cpu flags <<<"$entry"
    name=${triplet%%-*}
    dir=build/unit-$name
    log=build/platform-logs/unit-$name.log
    status=0
    {
      cmake -S . -B "$dir" -G Ninja --toolchain cmake/toolchains/debian-cross.cmake -DQUILLMERE_CROSS_TRIPLET="$triplet" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$flags" -DQUILLMERE_WARNINGS_AS_ERRORS=OFF &&
        cmake --build "$dir" -j2 --target "${library_tests[@]}"
    } >"$log" 2>&1 || status=1
    tests=0
    if ((status == 0)); then
      for program in "${library_tests[@]}"; do
        path=$(find "$dir/libs" -name "$program" -type f | head -n 1)
        "qemu-$qemu_cpu" "$path" --gtest_brief=1 >>"$log" 2>&1 || status=1
        tests=$((tests + $(grep -c "" < <("qemu-$qemu_cpu" "$path" --gtest_list_tests | grep "^  "))))
      done
    fi
    record "library tests on $name under qemu" $status "($tests tests, log: $log)"
  done
fi

if wanted libs; then
  log=build/platform-logs/libs.log
  cmake --workflow --preset libs >"$log" 2>&1
  record "the libraries alone" $? "(log: $log)"
fi

if wanted fuzz; then
  scripts/fuzz.sh 300
  record "every fuzz target for 300 s" $? ""
fi

if wanted readme; then
  log=build/platform-logs/readme.log
  scripts/check-readme.sh >"$log" 2>&1
  record "the README's commands, the Quick start's build included" $? "(log: $log)"
fi

echo
printf '%s\n' "${results[@]}"
exit $failed
