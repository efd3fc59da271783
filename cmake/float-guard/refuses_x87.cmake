# The float guard's refusal of x87 arithmetic, which keeps extra bits in
# every float and double operation: compiles the guard with -mfpmath=387 and
# expects the compiler to stop with the message that says how to build.
#   cmake -DCXX_COMPILER=g++ -DGUARD_SOURCE=float_guard.cpp -P refuses_x87.cmake
execute_process(
  COMMAND ${CXX_COMPILER} -std=c++23 -fsyntax-only -mfpmath=387 ${GUARD_SOURCE}
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "the float guard compiled with x87 arithmetic")
endif()
string(FIND "${errors}" "build with -msse2 -mfpmath=sse" hint)
if(hint EQUAL -1)
  message(FATAL_ERROR "the float guard refused x87 arithmetic without saying how to build:\n${errors}")
endif()
