# Windows x86-64 build with Debian's MinGW-w64 cross compiler (package
# g++-mingw-w64-x86-64-posix: the POSIX thread model, so std::thread works).
# Programs are linked statically and run under Wine (package wine64, whose
# launcher Debian keeps out of the PATH), so the tests run here as on Linux.
#
#   cmake -S . -B build/windows --toolchain cmake/toolchains/mingw-w64.cmake
#
# GoogleTest is built from Debian's sources (package googletest); the
# header-only libraries (CLI11, nlohmann-json, Boost) come from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(quillmere_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quillmere_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quillmere_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${quillmere_mingw_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quillmere_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# pkg-config sees only the Windows libraries (Debian ships librsvg for Linux
# only: the map draws SVG there).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${quillmere_mingw_triplet}/lib/pkgconfig)
# Static archives only: the programs carry everything they need.
set(ZLIB_USE_STATIC_LIBS ON)
set(QUILLMERE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "")
find_program(QUILLMERE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QUILLMERE_WINE NAMES wine64 wine)
if(QUILLMERE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMERE_WINE})
endif()
