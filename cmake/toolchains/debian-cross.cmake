# Cross build with Debian's cross compiler for the target named by
# QUILLMERE_CROSS_TRIPLET (aarch64-linux-gnu, s390x-linux-gnu, ...;
# package g++-{triplet}). Programs run under qemu-user (qemu-{cpu}).
# The tools need no target library beyond the cross compiler's own C and C++
# libraries, and are linked statically, so they run under the emulator
# without the target's loader.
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
# Header-only packages (CLI11, Boost's headers) come from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${quillmere_cross_cpu})
