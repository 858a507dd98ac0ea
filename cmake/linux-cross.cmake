# What the cross toolchain files share: Debian's cross compiler for
# soldek_triple, its C library as the only place to find target files, and
# qemu-user with that C library to run the target's programs (the tests).
# Each toolchain file sets soldek_triple, soldek_processor, soldek_qemu and
# SOLDEK_DEBIAN_ARCHITECTURE, then includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${soldek_processor})
set(CMAKE_C_COMPILER ${soldek_triple}-gcc)
set(CMAKE_CXX_COMPILER ${soldek_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${soldek_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${soldek_qemu} -L /usr/${soldek_triple})
