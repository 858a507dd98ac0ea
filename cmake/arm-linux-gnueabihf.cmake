# 32-bit ARM Linux (Debian armhf), cross-compiled with Debian's g++-arm-linux-gnueabihf and run under qemu-arm.
set(soldek_triple arm-linux-gnueabihf)
set(soldek_processor arm)
set(soldek_qemu qemu-arm)
set(SOLDEK_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
