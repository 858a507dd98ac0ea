# Run by cpack once it has installed the files to pack into its staging
# folder, before it packs them (CPACK_PRE_BUILD_SCRIPTS): every folder of the
# package is 755, whatever the umask of whoever builds it. Under umask 077
# the install makes them 700, and installing such a package would make
# /usr/share/doc/soldek a folder only root may read.
file(GLOB_RECURSE soldek_folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(soldek_folder IN LISTS soldek_folders)
  if(IS_DIRECTORY "${soldek_folder}")
    file(CHMOD "${soldek_folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
# cpack reads its staging folder's name as a pattern: under a build folder
# with [ or ] in its path it finds nothing, and would pack an empty package.
if(NOT soldek_folders)
  message(FATAL_ERROR "Nothing to pack in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}: cpack reads a folder name "
                      "with [ or ] in it as a pattern; build in another folder")
endif()
