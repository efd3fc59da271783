# Installs the libraries, their headers and the tools, with a CMake package
# so another project can write
#     find_package(Quillmere REQUIRED)
#     target_link_libraries(app PRIVATE quillmere::world)
# Libraries go to the multiarch folder (lib/x86_64-linux-gnu) wherever the
# compiler has one, as Debian places them; find_package looks there.
if(NOT WIN32 AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(quillmere_flags PROPERTIES EXPORT_NAME flags)
set_target_properties(quillmere_common PROPERTIES EXPORT_NAME common)

# Two components: the libraries for other programs ("development") and the
# tools ("tools"); the Windows archive carries the tools alone.
install(TARGETS quillmere_flags quillmere_common quillmere_system quillmere_dat quillmere_scenery_bake
                quillmere_scenery_format quillmere_world quillmere_worldgen
  EXPORT QuillmereTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(component quillmere-common quillmere-system quillmere-dat quillmere-scenery-bake quillmere-scenery-format
                  quillmere-world quillmere-worldgen)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/libs/installed/${component}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
          COMPONENT development)
endforeach()
if(NOT QUILLMERE_LIBRARIES_ONLY)
  install(TARGETS scenery-bake-determinism scenery-bake scenery-map scenery-diff quillmere-mkworld quillmere-dat
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
endif()

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quillmere)
install(EXPORT QuillmereTargets NAMESPACE quillmere:: DESTINATION ${config_dir} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuillmereConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuillmereConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuillmereConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuillmereConfig.cmake ${PROJECT_BINARY_DIR}/QuillmereConfigVersion.cmake
  DESTINATION ${config_dir} COMPONENT development)

# A project outside this tree configures and builds against the installed
# package (with this build's own compiler, so not in a cross build).
if(QUILLMERE_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME package.ConsumerBuildsAgainstTheInstalledTree
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DCONSUMER_SOURCE=${PROJECT_SOURCE_DIR}/tests/package-consumer
      -DWORK_DIR=${PROJECT_BINARY_DIR}/package-test
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
      "-DEXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
      -P ${PROJECT_SOURCE_DIR}/tests/package-consumer/run.cmake)
  set_tests_properties(package.ConsumerBuildsAgainstTheInstalledTree PROPERTIES TIMEOUT 300)
endif()
