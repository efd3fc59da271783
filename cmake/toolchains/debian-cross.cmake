# Cross build with Debian's cross compiler for the target named by
# QUILLMERE_CROSS_TRIPLET (aarch64-linux-gnu, s390x-linux-gnu, ...;
# package g++-{triplet}). Programs run under qemu-user (qemu-{cpu}).
# Libraries come from the target's multiarch folders as static archives
# (scripts/install-cross-libraries.sh installs them), and the tools are linked
# statically, so they run under the emulator without the target's loader.
#
#   cmake -S . -B build/cross --toolchain cmake/toolchains/debian-cross.cmake \
#         -DQUILLMERE_CROSS_TRIPLET=s390x-linux-gnu
if(NOT QUILLMERE_CROSS_TRIPLET)
  message(FATAL_ERROR "debian-cross.cmake needs -DQUILLMERE_CROSS_TRIPLET=<cpu>-linux-gnu")
endif()
# Kept for the compiler checks, which read the toolchain again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLMERE_CROSS_TRIPLET)
string(REGEX REPLACE "-.*" "" quillmere_cross_cpu "${QUILLMERE_CROSS_TRIPLET}")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${quillmere_cross_cpu})
set(CMAKE_CXX_COMPILER ${QUILLMERE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILLMERE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_CROSS_TRIPLET} /usr/lib/${QUILLMERE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Header-only packages (CLI11) and headers shared by every architecture
# (mpfr.h, gmp.h through its per-architecture folder) come from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The portable math's MPFR and GMP, as the target's static archives.
set(QUILLMERE_MPFR_LIBRARY /usr/lib/${QUILLMERE_CROSS_TRIPLET}/libmpfr.a CACHE FILEPATH "")
set(QUILLMERE_GMP_LIBRARY /usr/lib/${QUILLMERE_CROSS_TRIPLET}/libgmp.a CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${quillmere_cross_cpu})
