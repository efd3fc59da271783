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

# The header-only libraries (Boost, CLI11, nlohmann-json) come from the
# host's /usr/include, which must not stand on a Windows compiler's include
# path as a whole: each is reached through a folder that holds only it.
set(quillmere_host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${quillmere_host_headers})
foreach(header_folder boost CLI nlohmann)
  if(EXISTS /usr/include/${header_folder})
    file(CREATE_LINK /usr/include/${header_folder} ${quillmere_host_headers}/${header_folder} SYMBOLIC)
  endif()
endforeach()
set(QUILLMERE_BOOST_INCLUDE_DIR ${quillmere_host_headers} CACHE PATH "" FORCE)
find_package(CLI11 QUIET)
find_package(nlohmann_json 3 QUIET)
foreach(header_target CLI11::CLI11 nlohmann_json::nlohmann_json)
  if(TARGET ${header_target})
    set_target_properties(${header_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${quillmere_host_headers})
  endif()
endforeach()
