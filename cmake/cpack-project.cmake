# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE), with the
# CPACK_ variables of the build it packs.

# A test build reads its system configuration file from its own build tree
# and must never reach a package: the package presets build without tests.
if(CPACK_SOLDEK_TEST_BUILD)
  message(FATAL_ERROR "This is a test build (SOLDEK_BUILD_TESTS=ON), which reads its configuration "
                      "from its build tree: package a build of the package presets instead, for "
                      "example cmake --workflow --preset package")
endif()

# The dependency on the C library of a cross package. dpkg-shlibdeps cannot
# work it out there: it finds the target's libc.so.6 only in Debian's cross
# C library (libc6-arm64-cross and the like), which has no symbols file,
# only a shlibs file naming "libc6:arm64 (>= 2.36)": a dependency on a
# package of another name than the target system's own, and on the cross
# library's version rather than the oldest C library the program runs on.
# The same minimum follows from the binary itself: the C library's newest
# symbol version the program needs (GLIBC_2.34 gives libc6 (>= 2.34)),
# which is what the symbols file of a native build gives as well.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_SOLDEK_CROSS)
  execute_process(COMMAND ${CPACK_SOLDEK_READELF} --dynamic --version-info --wide ${CPACK_SOLDEK_PROGRAM}
                  OUTPUT_VARIABLE soldek_elf RESULT_VARIABLE soldek_status)
  if(NOT soldek_status EQUAL 0)
    message(FATAL_ERROR "${CPACK_SOLDEK_READELF} could not read ${CPACK_SOLDEK_PROGRAM}")
  endif()
  # Only the C library and its loader may be needed: anything else would
  # be a dependency this does not know.
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" soldek_needed "${soldek_elf}")
  foreach(soldek_library IN LISTS soldek_needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" soldek_library "${soldek_library}")
    if(NOT soldek_library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux[-a-z0-9_]*\\.so\\.[0-9]+|ld64\\.so\\.[0-9]+)$")
      message(FATAL_ERROR "${CPACK_SOLDEK_PROGRAM} needs ${soldek_library}, which is not the C library")
    endif()
  endforeach()
  string(REGEX MATCHALL "Name: GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" soldek_versions "${soldek_elf}")
  set(soldek_newest "")
  foreach(soldek_version IN LISTS soldek_versions)
    string(REPLACE "Name: GLIBC_" "" soldek_version "${soldek_version}")
    if(soldek_newest STREQUAL "" OR soldek_version VERSION_GREATER soldek_newest)
      set(soldek_newest ${soldek_version})
    endif()
  endforeach()
  if(soldek_newest STREQUAL "")
    message(FATAL_ERROR "${CPACK_SOLDEK_PROGRAM} names no version of the C library")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${soldek_newest})")
endif()
