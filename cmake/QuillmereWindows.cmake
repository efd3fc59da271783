# Windows builds: every program carries a manifest that makes UTF-8 its
# code page, so command lines, environment variables and the C runtime's
# narrow strings are UTF-8 as on Linux. The resource is compiled once and
# linked into every executable (a resource in a static library would not be
# pulled in).
if(NOT WIN32)
  return()
endif()
set(quillmere_manifest_object ${PROJECT_BINARY_DIR}/utf8-manifest.o)
execute_process(
  COMMAND ${CMAKE_RC_COMPILER} -O coff -i utf8.rc -o ${quillmere_manifest_object}
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/windows
  RESULT_VARIABLE quillmere_manifest_result)
if(NOT quillmere_manifest_result EQUAL 0)
  message(FATAL_ERROR "could not compile cmake/windows/utf8.rc with ${CMAKE_RC_COMPILER}")
endif()
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${quillmere_manifest_object}")
