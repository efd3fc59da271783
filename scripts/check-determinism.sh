#!/usr/bin/env bash
# Determinism across builds and platforms: builds the world generator and the
# check in several configurations (two compilers, optimisation levels, a
# target CPU with fused multiply-add, the sanitizers, the C library's code
# paths for a CPU without FMA, and cross builds for aarch64 and big-endian
# s390x run under qemu-user), writes the demo world with each and bakes it in
# both math modes. Every configuration must write byte-identical archives and
# bake the portable golden digest in portable mode; the native ones must also
# bake the platform golden digest in platform mode, which the cross builds
# only report (their C libraries round as they do). Prints one table row per
# configuration and mode.
#
#   scripts/check-determinism.sh                  # every configuration
#   scripts/check-determinism.sh gcc-O2 aarch64   # only these
#
# Build folders: build/det-<configuration> (the asan configuration reuses
# build/asan when it exists); run files under
# build/det-runs/<configuration>/<mode>.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # file-name order of the run files, as the golden digest takes it

scripts/install-deps.sh clang-19 libclang-rt-19-dev g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user

golden_file=apps/quillmere-tools/scenery-bake-determinism/golden/demo-world.txt
golden() { awk -v key="$1" '$1 == key { print $2 }' "$golden_file"; }
runs_root=build/det-runs
no_fma_libm=glibc.cpu.hwcaps=-AVX2,-FMA

# The asan configuration reuses the sanitizer preset's own build when there is one.
asan_dir=build/det-asan
[[ -f build/asan/CMakeCache.txt ]] && asan_dir=build/asan

# name | build folder | compiler, or cross:TRIPLET for a cross build | CMAKE_CXX_FLAGS | environment of the runs
configurations=(
  "gcc-O0|build/det-gcc-O0|g++|-O0|"
  "gcc-O2|build/det-gcc-O2|g++|-O2|"
  "gcc-O3-x86-64-v3|build/det-gcc-O3-x86-64-v3|g++|-O3 -march=x86-64-v3|"
  "clang-O2|build/det-clang-O2|clang++-19|-O2|"
  "asan|$asan_dir||asan|ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "gcc-O2-libm-without-FMA|build/det-gcc-O2|g++|-O2|GLIBC_TUNABLES=$no_fma_libm"
  "aarch64|build/det-aarch64|cross:aarch64-linux-gnu|-O2|"
  "s390x|build/det-s390x|cross:s390x-linux-gnu|-O2|"
)

cpu_has() { grep -qw "$1" /proc/cpuinfo; }

# The dynamic loader lists the x86-64-v3 level (AVX2, FMA among others) as
# supported only when the C library will use those instructions itself.
ld_so=/lib64/ld-linux-x86-64.so.2
libm_uses_v3() { env "$@" "$ld_so" --help 2>/dev/null | grep -q 'x86-64-v3 (supported'; }

requested=("$@")
selected() {
  ((${#requested[@]} == 0)) && return 0
  local wanted
  for wanted in "${requested[@]}"; do [[ $wanted == "$1" ]] && return 0; done
  return 1
}

built=()
build_tools() {  # build folder, compiler, flags; output in build/det-logs
  local dir=$1 compiler=$2 flags=$3 done_dir
  for done_dir in "${built[@]}"; do [[ $done_dir == "$dir" ]] && return 0; done
  local log=build/det-logs/${dir##*/}.log
  mkdir -p build/det-logs
  if [[ $flags == asan ]]; then
    if [[ ! -f $dir/CMakeCache.txt ]]; then
      cmake --preset asan -B "$dir" -DQUILLMERE_BUILD_TESTS=OFF >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
    fi
  elif [[ $compiler == cross:* ]]; then
    # Only the world generator and the check are built: the other tools are
    # configured against the host's libraries and never built.
    cmake -S . -B "$dir" --toolchain cmake/toolchains/debian-cross.cmake \
      -DQUILLMERE_CROSS_TRIPLET="${compiler#cross:}" -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="$flags" -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=OFF \
      >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
  else
    # Warnings stay warnings here: GCC 12 at -O3 reports false positives in
    # the standard library's string code; the dev preset keeps them errors.
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="$flags" -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=OFF \
      >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
  fi
  # The float guard is built and run first: flags that contract or relax
  # float arithmetic fail the build here.
  cmake --build "$dir" -j2 --target quillmere-mkworld scenery-bake-determinism >>"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; return 1; }
  built+=("$dir")
}

reference_world=""
passed=0
failed=0
skipped=0
rows=()

for entry in "${configurations[@]}"; do
  IFS='|' read -r name dir compiler flags run_env <<<"$entry"
  selected "$name" || continue
  read -r -a env_vars <<<"$run_env"

  if [[ $flags == *x86-64-v3* ]] && ! { cpu_has avx2 && cpu_has fma; }; then
    rows+=("$name|both|-|-|skipped: this CPU cannot run x86-64-v3 code")
    skipped=$((skipped + 1))
    continue
  fi
  note=""
  if [[ $run_env == *GLIBC_TUNABLES* ]]; then
    if ! libm_uses_v3; then
      note=" (CPU without FMA: same code paths as gcc-O2)"
    elif libm_uses_v3 "${env_vars[@]}"; then
      echo "check-determinism: $name: the C library ignored $no_fma_libm" >&2
      rows+=("$name|both|-|-|NO: the C library ignored the tunable")
      failed=$((failed + 1))
      continue
    fi
  fi

  if [[ $flags == asan ]]; then
    echo "check-determinism: building $name (asan preset, $dir)" >&2
  else
    echo "check-determinism: building $name ($compiler $flags, $dir)" >&2
  fi
  if ! build_tools "$dir" "$compiler" "$flags"; then
    rows+=("$name|both|-|-|NO: build failed (log: build/det-logs/${dir##*/}.log)")
    failed=$((failed + 1))
    continue
  fi
  bin=$dir/apps/quillmere-tools
  # A cross build runs under the emulator of its architecture.
  runner=()
  if [[ $compiler == cross:* ]]; then
    triplet=${compiler#cross:}
    runner=("qemu-${triplet%%-*}")
  fi

  out=$runs_root/$name
  rm -rf "$out"
  mkdir -p "$out"
  if ! env "${env_vars[@]}" "${runner[@]}" "$bin/quillmere-mkworld/quillmere-mkworld" \
         --out "$out/world" --profile demo --seed 1 >"$out/mkworld.log" 2>&1; then
    rows+=("$name|both|-|-|NO: the world generator failed (log: $out/mkworld.log)")
    failed=$((failed + 1))
    continue
  fi
  world_note=""
  if [[ -n $reference_world ]] && ! diff -r -q "$reference_world" "$out/world" >/dev/null; then
    world_note="NO: the generated world differs from ${reference_world%/world}'s"
  fi
  [[ -z $reference_world ]] && reference_world=$out/world

  for mode in platform portable; do
    verdict=yes
    if ! env "${env_vars[@]}" QUILLMERE_MATH=$mode \
           QUILLMERE_PORTAL_DAT="$out/world/client_portal.dat" \
           QUILLMERE_CELL_DAT="$out/world/client_cell_1.dat" \
           QUILLMERE_DETERMINISM_OUT="$out/$mode" \
           "${runner[@]}" "$bin/scenery-bake-determinism/scenery-bake-determinism" >"$out/$mode.log" 2>&1; then
      verdict="NO: the check failed (log: $out/$mode.log)"
    fi

    placements=-
    digest=-
    run_files=("$out/$mode"/run1/*.scenery.jsonl)
    if [[ -f ${run_files[0]} ]]; then
      placements=$(cat "${run_files[@]}" | wc -l)
      digest=$(cat "${run_files[@]}" | sha256sum | cut -d' ' -f1)
    fi
    golden_key=sha256
    [[ $mode == portable ]] && golden_key=portable-sha256
    if [[ $verdict == yes ]]; then
      if [[ -n $world_note ]]; then
        verdict=$world_note
      elif [[ $digest != "$(golden "$golden_key")" ]]; then
        if [[ $mode == platform && ${#runner[@]} -gt 0 ]]; then
          verdict="reported: this C library rounds differently"
        else
          verdict="NO: differs from the golden digest"
        fi
      elif ! diff -r -q "$out/$mode/run1" "$out/$mode/run2" >/dev/null; then
        verdict="NO: run 2 differs from run 1"
      fi
    fi
    case $verdict in
      yes) passed=$((passed + 1)); verdict="yes$note" ;;
      reported:*) ;;
      *) failed=$((failed + 1)) ;;
    esac
    rows+=("$name|$mode|$placements|$digest|$verdict")
  done
done

echo
printf '%-24s %-9s %-10s %-64s  %s\n' configuration math placements "sha256 of run1/*.scenery.jsonl" identical
printf '%-24s %-9s %-10s %-64s  %s\n' golden platform "$(golden placements)" "$(golden sha256)" ""
printf '%-24s %-9s %-10s %-64s  %s\n' golden portable "$(golden portable-placements)" "$(golden portable-sha256)" ""
for row in "${rows[@]}"; do
  IFS='|' read -r name mode placements digest verdict <<<"$row"
  printf '%-24s %-9s %-10s %-64s  %s\n' "$name" "$mode" "$placements" "$digest" "$verdict"
done
echo
echo "determinism: $passed passed, $failed failed, $skipped skipped"
((failed == 0 && passed > 0))
