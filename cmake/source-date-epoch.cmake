# Run at every Windows build: writes SOURCE_DATE_EPOCH as the build sees it
# into STAMP, only when it differs from what STAMP holds, so that the
# program is linked again (and the zip made again) exactly when it changes.
#
#   cmake -DSTAMP=<file> -P cmake/source-date-epoch.cmake
set(soldek_value "$ENV{SOURCE_DATE_EPOCH}\n")
set(soldek_held "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" soldek_held)
endif()
if(NOT soldek_held STREQUAL soldek_value)
  file(WRITE "${STAMP}" "${soldek_value}")
endif()
