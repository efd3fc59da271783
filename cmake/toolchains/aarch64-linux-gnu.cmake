# Cross build for aarch64 Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). Programs run under qemu-user (qemu-aarch64).
# Libraries come from the target's multiarch folders as static archives
# (scripts/install-cross-libraries.sh installs them), and the tools are linked
# statically, so they run under the emulator without the target's loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Header-only packages (CLI11) and headers shared by every architecture
# (mpfr.h, gmp.h through its per-architecture folder) come from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The portable math's MPFR and GMP, as the target's static archives.
set(QUILLMERE_MPFR_LIBRARY /usr/lib/aarch64-linux-gnu/libmpfr.a CACHE FILEPATH "")
set(QUILLMERE_GMP_LIBRARY /usr/lib/aarch64-linux-gnu/libgmp.a CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
