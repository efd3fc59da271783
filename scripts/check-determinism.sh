#!/usr/bin/env bash
# Determinism across builds and platforms: builds the world generator and the
# check in several configurations (two compilers, optimisation levels, a
# target CPU with fused multiply-add, the sanitizers, the C library's code
# paths for a CPU without FMA; cross builds for aarch64, big-endian s390x,
# 32-bit i686 and armhf, riscv64 and ppc64el run under qemu-user; and
# Windows x86-64 run under Wine), writes the demo world and a crowded
# landblock of each kind with each, and bakes the demo world in both math
# modes. Every configuration must write byte-identical archives and bake the
# portable golden digest in portable mode; the native ones must also bake the
# platform golden digest in platform mode, which the others only report
# (their C libraries round as they do). The Windows configuration
# writes its world into a folder whose name has non-ASCII letters and
# spaces, and its scenery-bake --out - and quillmere-dat cat must print the
# native build's bytes. Prints one table row per configuration and mode.
#
#   scripts/check-determinism.sh                  # every configuration
#   scripts/check-determinism.sh gcc-O2 aarch64   # only these
#   scripts/check-determinism.sh --native-build build/dev gcc-O2
#
# Build folders: build/det-<configuration>; the asan configuration reuses
# build/asan when it exists, and --native-build DIR gives the gcc -O2
# configurations (and the native tools the Windows ones are compared with)
# an existing GCC build to take their tools from, brought up to date here.
# Run files under build/det-runs/<configuration>/<mode>.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # file-name order of the run files, as the golden digest takes it

native_dir=build/det-gcc-O2
native_prebuilt=""
if [[ ${1:-} == --native-build ]]; then
  [[ -f ${2:-}/CMakeCache.txt ]] || { echo "check-determinism: --native-build needs a configured build folder" >&2; exit 2; }
  native_dir=${2%/}
  native_prebuilt=yes
  shift 2
fi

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
  "gcc-O2|$native_dir|g++|-O2|"
  "gcc-O3-x86-64-v3|build/det-gcc-O3-x86-64-v3|g++|-O3 -march=x86-64-v3|"
  "clang-O2|build/det-clang-O2|clang++-19|-O2|"
  "asan|$asan_dir||asan|ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "gcc-O2-libm-without-FMA|$native_dir|g++|-O2|GLIBC_TUNABLES=$no_fma_libm"
  "aarch64|build/det-aarch64|cross:aarch64-linux-gnu|-O2|"
  "s390x|build/det-s390x|cross:s390x-linux-gnu|-O2|"
  "i686|build/det-i686|cross:i686-linux-gnu|-O2 -msse2 -mfpmath=sse|"
  "armhf|build/det-armhf|cross:arm-linux-gnueabihf|-O2|"
  "riscv64|build/det-riscv64|cross:riscv64-linux-gnu|-O2|"
  "ppc64el|build/det-ppc64el|cross:powerpc64le-linux-gnu|-O2|"
  "windows|build/windows-tools|windows||WINEDEBUG=-all LC_ALL=C.UTF-8"
)

wine=/usr/lib/wine/wine64
qemu_for() {  # qemu-user's name for a triplet's CPU
  case ${1%%-*} in
    i686) echo qemu-i386 ;;
    powerpc64le) echo qemu-ppc64le ;;
    *) echo "qemu-${1%%-*}" ;;
  esac
}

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

# The packages of the selected configurations, in one install.
needed=()
for entry in "${configurations[@]}"; do
  IFS='|' read -r name dir compiler flags run_env <<<"$entry"
  selected "$name" || continue
  case $compiler in
    clang++-19 | "") needed+=(clang) ;;
    cross:*) needed+=(qemu-user "g++-${compiler#cross:}") ;;
    windows) needed+=(windows) ;;
  esac
done
scripts/install-deps.sh "${needed[@]}"

built=()
build_tools() {  # build folder, compiler, flags; output in build/det-logs
  local dir=$1 compiler=$2 flags=$3 done_dir
  for done_dir in "${built[@]}"; do [[ $done_dir == "$dir" ]] && return 0; done
  local log=build/det-logs/${dir##*/}.log
  mkdir -p build/det-logs
  if [[ $dir == "$native_dir" && -n $native_prebuilt ]]; then
    : # configured already: its targets are brought up to date below
  elif [[ $flags == asan ]]; then
    if [[ ! -f $dir/CMakeCache.txt ]]; then
      cmake --preset asan -B "$dir" -DQUILLMERE_BUILD_TESTS=OFF >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
    fi
  elif [[ $compiler == windows ]]; then
    # The build the Windows archive is packed from (scripts/package.sh).
    cmake --preset windows-tools -B "$dir" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
  elif [[ $compiler == cross:* ]]; then
    # Only the world generator and the check are built: the other tools are
    # configured against the host's libraries and never built.
    cmake -S . -B "$dir" -G Ninja --toolchain cmake/toolchains/debian-cross.cmake \
      -DQUILLMERE_CROSS_TRIPLET="${compiler#cross:}" -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="$flags" -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=OFF \
      >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
  else
    # Warnings stay warnings here: GCC 12 at -O3 reports false positives in
    # the standard library's string code; the dev preset keeps them errors.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="$flags" -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_WARNINGS_AS_ERRORS=OFF \
      >"$log" 2>&1 || { tail -n 40 "$log" >&2; return 1; }
  fi
  # The float guard is built and run first: flags that contract or relax
  # float arithmetic fail the build here.
  local targets=(quillmere-mkworld scenery-bake-determinism)
  # Windows also prints the native build's bytes on standard output.
  [[ $compiler == windows ]] && targets+=(scenery-bake quillmere-dat)
  cmake --build "$dir" -j2 --target "${targets[@]}" >>"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; return 1; }
  built+=("$dir")
}

# The Windows programs' standard output against the native gcc-O2 build's,
# byte for byte: scenery-bake --out - and quillmere-dat cat. Prints what
# differs; nothing when all is the same.
same_standard_output() {  # Windows tools folder, world, run folder
  local windows_bin=$1 world=$2 out=$3 native=$native_dir/apps/quillmere-tools
  build_tools "$native_dir" g++ -O2 || { echo "NO: the native build for comparison failed"; return 1; }
  cmake --build "$native_dir" -j2 --target scenery-bake quillmere-dat >/dev/null 2>&1 ||
    { echo "NO: the native build for comparison failed"; return 1; }
  local bake_args=(--portal "$world/client_portal.dat" --cell "$world/client_cell_1.dat" --landblocks A9B4-AAB5
                   --math portable --out -)
  WINEDEBUG=-all LC_ALL=C.UTF-8 "$wine" "$windows_bin/scenery-bake/scenery-bake.exe" "${bake_args[@]}" >"$out/bake-windows.jsonl" 2>/dev/null
  "$native/scenery-bake/scenery-bake" "${bake_args[@]}" >"$out/bake-native.jsonl" 2>/dev/null
  cmp -s "$out/bake-windows.jsonl" "$out/bake-native.jsonl" && [[ -s $out/bake-native.jsonl ]] ||
    { echo "NO: scenery-bake --out - prints other bytes on Windows"; return 1; }
  WINEDEBUG=-all LC_ALL=C.UTF-8 "$wine" "$windows_bin/quillmere-dat/quillmere-dat.exe" cat "$world/client_portal.dat" 0x13000000 \
    >"$out/cat-windows.bin" 2>/dev/null
  "$native/quillmere-dat/quillmere-dat" cat "$world/client_portal.dat" 0x13000000 >"$out/cat-native.bin" 2>/dev/null
  cmp -s "$out/cat-windows.bin" "$out/cat-native.bin" && [[ -s $out/cat-native.bin ]] ||
    { echo "NO: quillmere-dat cat prints other bytes on Windows"; return 1; }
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
  # A cross build runs under the emulator of its architecture, Windows
  # programs under Wine.
  runner=()
  exe=""
  world_name=world
  if [[ $compiler == cross:* ]]; then
    runner=("$(qemu_for "${compiler#cross:}")")
  elif [[ $compiler == windows ]]; then
    runner=("$wine")
    exe=.exe
    world_name="wörld ünd space"
  fi

  out=$runs_root/$name
  rm -rf "$out"
  mkdir -p "$out"
  world=$out/$world_name
  # The demo world, and a crowded landblock of every kind of crowd (drawn
  # by other code of the generator), all written by this configuration.
  generated=yes
  env "${env_vars[@]}" "${runner[@]}" "$bin/quillmere-mkworld/quillmere-mkworld$exe" \
    --out "$world" --profile demo --seed 1 --replace >"$out/mkworld.log" 2>&1 || generated=""
  for crowd in points slivers clusters mixed; do
    env "${env_vars[@]}" "${runner[@]}" "$bin/quillmere-mkworld/quillmere-mkworld$exe" \
      --out "$out/crowded/$crowd" --crowd "$crowd" --objects 200 --seed 3 --replace >>"$out/mkworld.log" 2>&1 || generated=""
  done
  if [[ -z $generated ]]; then
    rows+=("$name|both|-|-|NO: the world generator failed (log: $out/mkworld.log)")
    failed=$((failed + 1))
    continue
  fi
  world_note=""
  if [[ -n $reference_world ]] && ! diff -r -q "$reference_world" "$world" >/dev/null; then
    world_note="NO: the generated world differs from ${reference_world%/world}'s"
  elif [[ -n $reference_world ]] && ! diff -r -q "${reference_world%/*}/crowded" "$out/crowded" >/dev/null; then
    world_note="NO: a generated crowded world differs from ${reference_world%/*}'s"
  fi
  [[ -z $reference_world ]] && reference_world=$world
  if [[ -z $world_note && $compiler == windows ]]; then
    world_note=$(same_standard_output "$bin" "$world" "$out") || true
  fi

  for mode in platform portable; do
    verdict=yes
    if ! env "${env_vars[@]}" QUILLMERE_MATH=$mode \
           QUILLMERE_PORTAL_DAT="$world/client_portal.dat" \
           QUILLMERE_CELL_DAT="$world/client_cell_1.dat" \
           QUILLMERE_DETERMINISM_OUT="$out/$mode" \
           "${runner[@]}" "$bin/scenery-bake-determinism/scenery-bake-determinism$exe" >"$out/$mode.log" 2>&1; then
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
