# s390x Linux, big-endian (Debian s390x), cross-compiled with Debian's g++-s390x-linux-gnu and run under qemu-s390x.
set(soldek_triple s390x-linux-gnu)
set(soldek_processor s390x)
set(soldek_qemu qemu-s390x)
set(SOLDEK_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
