# Fails when any of FILES (executables or static archives) needs MPFR or GMP:
# a NEEDED entry of its dynamic section naming libmpfr or libgmp (readelf -d),
# or a symbol of either, defined or undefined (nm: statically linked copies
# and archive members calling them).
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not built: ${file}")
  endif()
  execute_process(COMMAND ${READELF} -d "${file}" OUTPUT_VARIABLE dynamic ERROR_QUIET)
  string(REGEX MATCHALL "NEEDED[^\n]*lib(mpfr|gmp)[^\n]*" needed "${dynamic}")
  if(needed)
    message(FATAL_ERROR "${file} needs MPFR or GMP at run time:\n${needed}")
  endif()
  execute_process(COMMAND ${NM} "${file}" OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "${NM} could not read ${file}")
  endif()
  string(REGEX MATCHALL "[^\n]* (mpfr_|__gmp)[^\n]*" found "${symbols}")
  if(found)
    list(SUBLIST found 0 5 shown)
    message(FATAL_ERROR "${file} refers to MPFR or GMP:\n${shown}")
  endif()
  message(STATUS "${file}: no MPFR or GMP")
endforeach()
