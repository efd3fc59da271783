# Installs the build tree into a scratch prefix, then configures, builds and
# runs a small project that finds the package there. The consumer is built
# with the tree's own compile and link flags: a sanitized tree's libraries need
# the sanitizer runtime at link time.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "install failed")
endif()
# The exported targets ask for nothing beyond the package's own libraries.
file(GLOB_RECURSE target_files ${WORK_DIR}/prefix/*/QuillmereTargets*.cmake)
if(NOT target_files)
  message(FATAL_ERROR "no exported targets installed")
endif()
foreach(target_file IN LISTS target_files)
  file(STRINGS ${target_file} foreign REGEX "mpfr|gmp")
  if(foreign)
    message(FATAL_ERROR "${target_file} names MPFR or GMP:\n${foreign}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build
                        -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                        "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "building the consumer failed")
endif()
execute_process(COMMAND ${WORK_DIR}/build/consumer ${WORK_DIR}/run RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the consumer failed")
endif()
