# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of the same files.

# Compressed the way Debian wants its documentation: gzip -9, no name or
# time stamp in the header, so the bytes depend on the content alone.
function(soldek_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

install(TARGETS soldek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  # The zip that carries SOLDEK.EXE to a board (what it holds:
  # cmake/windows-zip.sh): the target soldek_zip, which
  # cmake --workflow --preset package-windows builds.
  set(soldek_zip ${PROJECT_BINARY_DIR}/soldek-${PROJECT_VERSION}-win64.zip)
  add_custom_command(OUTPUT ${soldek_zip}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/windows-zip.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:soldek>
            ${PROJECT_VERSION} ${soldek_zip}
    DEPENDS soldek cmake/windows-zip.sh docs/soldek.1 README.md docs/file_id.diz docs/example.cfg LICENSE
    VERBATIM)
  add_custom_target(soldek_zip DEPENDS ${soldek_zip})
  return()
endif()
soldek_gzip(${PROJECT_SOURCE_DIR}/docs/soldek.1 ${PROJECT_BINARY_DIR}/soldek.1.gz)
soldek_gzip(${PROJECT_SOURCE_DIR}/docs/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
soldek_gzip(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/README.md.gz)
add_custom_target(soldek_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/soldek.1.gz ${PROJECT_BINARY_DIR}/changelog.gz
                                          ${PROJECT_BINARY_DIR}/README.md.gz)
install(FILES ${PROJECT_BINARY_DIR}/soldek.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES docs/example.cfg DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples RENAME soldek.cfg)
install(FILES docs/soldek-refresh.service docs/soldek-refresh.timer DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# cpack -G DEB in the build folder: soldek_<version>_<architecture>.deb. The
# package's prefix is the build's own, so that the program looks for its
# configuration where the package's system has it: configure with
# CMAKE_INSTALL_PREFIX=/usr (the "package" preset does) for /etc/soldek.cfg.
set(CPACK_PACKAGE_NAME soldek)
set(CPACK_PACKAGE_VENDOR "The soldek authors")
set(CPACK_PACKAGE_CONTACT "${SOLDEK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOLDEK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-screen calendar for bulletin boards and terminals")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C library the package depends on, and from which version, follows
# from the functions the program uses: dpkg-shlibdeps (package dpkg-dev)
# reads it off the binary and the C library's symbols file. For a cross
# build cmake/cpack-project.cmake works it out at packaging time instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND SOLDEK_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SOLDEK_DEBIAN_ARCHITECTURE})
  set(CPACK_SOLDEK_CROSS ON)
  set(CPACK_SOLDEK_READELF ${CMAKE_READELF})
endif()
set(CPACK_SOLDEK_PROGRAM ${PROJECT_BINARY_DIR}/soldek)
set(CPACK_SOLDEK_TEST_BUILD ${SOLDEK_BUILD_TESTS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-folders.cmake)
# Lines of at most 80 columns, as Debian policy asks.
set(CPACK_PACKAGE_DESCRIPTION "soldek draws today's calendar as one 80-column screen: the current
month with today highlighted and the day of the year, the previous and next
months beside it, and two header lines from a configuration file. It writes
ANSI colour text, a PCBoard display file with @X colour codes, or plain text,
in code page 437 with CR LF line ends, as a bulletin board shows it to its
callers, replacing a board's screen file safely; or the same page in UTF-8
for a terminal.")
include(CPack)
