# Flags every target of the project builds with.
#
# Placements must come out bit for bit the same from every build, so float
# arithmetic is never contracted into fused multiply-adds and never relaxed by
# fast-math; recorded source locations are made relative to the repository.
add_library(quillmere_flags INTERFACE)
add_library(quillmere::flags ALIAS quillmere_flags)

target_compile_options(quillmere_flags INTERFACE
  -ffp-contract=off
  -fno-fast-math
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  -Wall -Wextra -Wpedantic
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough
  -Wdouble-promotion -Wfloat-conversion
  $<$<BOOL:${QUILLMERE_WARNINGS_AS_ERRORS}>:-Werror>
  # Clang reports the standard library's own internal use of the deprecated
  # std::get_temporary_buffer (inside std::stable_sort) in GCC 12's headers.
  $<$<CXX_COMPILER_ID:Clang>:-Wno-deprecated-declarations>
  # GCC 12 reports overlapping copies that cannot happen inside libstdc++'s
  # own operator+ for strings at -O2 (a known false positive, fixed in 13).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

# Archives can be larger than 2 GiB: on 32-bit Linux, file offsets are
# 32 bits wide unless asked for in 64 (opening such a file fails otherwise).
if(NOT WIN32)
  target_compile_definitions(quillmere_flags INTERFACE _FILE_OFFSET_BITS=64)
endif()

# Helpers for components: one library per folder, its public headers under
# include/, its sources under src/ and its tests under tests/.

# The folder's library `name`, also known (and exported) as quillmere::`alias`.
function(quillmere_add_library name alias)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} ${sources})
  add_library(quillmere::${alias} ALIAS ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${alias})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:include>)
  quillmere_fuzzer_coverage(${name})
endfunction()

# With the fuzz targets built, the code they reach (the libraries and the
# entry functions) records the coverage libFuzzer steers by. The tests and
# tools, linked with the same library objects, need none.
function(quillmere_fuzzer_coverage target)
  if(QUILLMERE_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

option(QUILLMERE_TESTS_PER_PROGRAM
  "One CTest test per test program, running all its cases in one process, instead of one per case" OFF)

# The folder's test program `name`, linked with the libraries given after it.
# Each case is a CTest test of its own (ctest -R Suite.Case runs one), or,
# with QUILLMERE_TESTS_PER_PROGRAM, each program is one test that runs all
# its cases in one process and writes their results to
# test-reports/<program>.xml: under the sanitizers, starting a process and
# checking it for leaks at its end costs more than most cases take.
function(quillmere_add_tests name)
  if(NOT QUILLMERE_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main quillmere::flags)
  # The tests spend most of their time in the libraries and tools, which keep
  # the build's optimisation; their own code, mostly assertions, is compiled
  # without any, which compiles far faster. Programs whose own code does
  # heavy work are optimised (quillmere_optimised_tests).
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-O0>)
  if(QUILLMERE_TESTS_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${PROJECT_BINARY_DIR}/test-reports/${name}.xml)
    if(QUILLMERE_TEST_PROPERTIES)
      set_tests_properties(${name} ${QUILLMERE_TEST_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${QUILLMERE_TEST_PROPERTIES})
  endif()
endfunction()

# The test program `target` compiled at -O1: its own code reads and compares
# much JSON, which takes longer unoptimised (under the sanitizers above all)
# than optimising it costs.
function(quillmere_optimised_tests target)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-O1>)
  endif()
endfunction()

# Tests of the test program `target` that take far longer than the rest start
# first in a parallel run, so that it does not end waiting for them: CTest
# orders by COST until it has timed the tests itself. With one test per
# program, the program starts first.
function(quillmere_long_tests target)
  if(NOT TARGET ${target})
    return()
  endif()
  if(QUILLMERE_TESTS_PER_PROGRAM)
    set_tests_properties(${target} PROPERTIES COST 1000)
    return()
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_long_tests.cmake)
  file(GENERATE OUTPUT ${file} CONTENT
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n  set_tests_properties(${ARGN} PROPERTIES COST 1000)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# Build speed. Each target's sources are compiled in batches of sixteen, one
# translation unit per batch, so the standard library's and the project's
# headers are parsed once per batch instead of once per file; file-local
# names are therefore unique within a target. A compiler cache is used when
# the machine has one.
option(QUILLMERE_UNITY_BUILD "Compile each target's sources in batches (faster whole builds)" ON)
if(QUILLMERE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # A batch includes its sources, so GCC takes their anonymous namespaces
  # for a header's and warns of every test fixture declared in one.
  target_compile_options(quillmere_flags INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
find_program(QUILLMERE_CCACHE ccache)
if(QUILLMERE_CCACHE AND EXISTS "${QUILLMERE_CCACHE}" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QUILLMERE_CCACHE})
endif()
