# Packages, made with CPack from what `cmake --install` installs:
# - on Windows, quillmere-<version>-win64.zip: the tools (linked statically,
#   nothing else to install), the README and the licence;
# - on Linux, a Debian package of the tools and the libraries (headers, static
#   archives and the CMake package), its dependencies worked out from the
#   tools by dpkg-shlibdeps:  cpack -G DEB  in the build folder.
if(QUILLMERE_LIBRARIES_ONLY)
  return()
endif()

# The README, and the licence once the project has one, travel with the
# tools: beside them on Windows, in the documentation folder elsewhere.
set(quillmere_doc_dir ${CMAKE_INSTALL_DOCDIR})
if(WIN32)
  set(quillmere_doc_dir .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${quillmere_doc_dir} COMPONENT tools)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${quillmere_doc_dir} COMPONENT tools)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
endif()

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT "The Quillmere developers <quillmere@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Tools for a game world's client archives, and a check that its scenery bakes deterministically")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quillmere-${PROJECT_VERSION}-win64)
  # The tools and the documents at the top of the archive's one folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tools)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
