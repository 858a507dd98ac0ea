# 64-bit ARM Linux (Debian arm64, as on a Raspberry Pi 3, 4 or 5), cross-compiled with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64.
set(soldek_triple aarch64-linux-gnu)
set(soldek_processor aarch64)
set(soldek_qemu qemu-aarch64)
set(SOLDEK_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
