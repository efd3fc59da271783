# Packages, made with CPack from what `cmake --install` installs:
# - on Windows, quillmere-<version>-win64.zip: the tools (linked statically,
#   nothing else to install), the README and the licence;
# - on Linux, two Debian packages: quillmere (the tools and their manual
#   pages, its dependencies worked out by dpkg-shlibdeps) and
#   libquillmere-dev (headers, static archives and the CMake package):
#   cpack -G DEB  in the build folder.
if(QUILLMERE_LIBRARIES_ONLY)
  return()
endif()

# The README, and the licence once the project has one, travel with the
# tools: beside them on Windows, in the documentation folder elsewhere.
set(quillmere_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmere)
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
set(CPACK_PACKAGE_CONTACT "The Quillmere developers <quillmere@quillmere.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tools for a game world's client archives, and a check that its scenery bakes deterministically")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quillmere-${PROJECT_VERSION}-win64)
  # The tools and the documents at the top of the archive's one folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tools)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
else()
  # Two packages, after Debian's conventions: quillmere, the tools with their
  # manual pages, and libquillmere-dev, the headers, static libraries and
  # CMake package; each with its copyright file and changelog.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tools development)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quillmere)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
  # The first line of each is the package's synopsis.
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "tools for a game world's client archives and its scenery baker
quillmere-dat looks inside the archives, quillmere-mkworld writes generated
worlds, scenery-bake bakes any landblocks' scenery, scenery-map draws it,
scenery-diff compares two bakes, and scenery-bake-determinism checks that two
bakes of the same landblocks agree byte for byte.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillmere-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "libraries for a game world's client archives and its scenery baker
Headers, static libraries and the CMake package (find_package(Quillmere)) of
the archive reader and writer, the record decoders, the scenery baker, the
world library and the world generator.")

  set(doc_files ${PROJECT_SOURCE_DIR}/packaging/copyright)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/changelog)
  foreach(pair "tools;quillmere" "development;libquillmere-dev")
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()

  # Manual pages made from each tool's --help; the check, which takes no
  # arguments, has its own.
  if(NOT CMAKE_CROSSCOMPILING)
    set(man_pages)
    foreach(tool scenery-bake scenery-map scenery-diff quillmere-mkworld quillmere-dat)
      set(subcommands)
      if(tool STREQUAL quillmere-dat)
        set(subcommands "info;ls;cat;extract;verify;dump;export;refs;diff")
      endif()
      set(page ${PROJECT_BINARY_DIR}/man/${tool}.1.gz)
      add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}> -DNAME=${tool} -DVERSION=${PROJECT_VERSION}
                "-DSUBCOMMANDS=${subcommands}" -DOUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
        DEPENDS ${tool} ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
        COMMENT "Manual page of ${tool}" VERBATIM)
      list(APPEND man_pages ${page})
    endforeach()
    set(check_page ${PROJECT_BINARY_DIR}/man/scenery-bake-determinism.1.gz)
    add_custom_command(OUTPUT ${check_page}
      COMMAND ${CMAKE_COMMAND} -E copy
              ${PROJECT_SOURCE_DIR}/apps/quillmere-tools/scenery-bake-determinism/scenery-bake-determinism.1
              ${PROJECT_BINARY_DIR}/man/scenery-bake-determinism.1
      COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/man/scenery-bake-determinism.1
      DEPENDS ${PROJECT_SOURCE_DIR}/apps/quillmere-tools/scenery-bake-determinism/scenery-bake-determinism.1
      VERBATIM)
    list(APPEND man_pages ${check_page})
    add_custom_target(quillmere-man-pages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endif()
endif()
include(CPack)
