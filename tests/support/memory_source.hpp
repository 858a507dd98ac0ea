// A configuration file held in memory, for a DosTextReader: handed out in
// chunks of at most chunk bytes, so that lines straddle the reader's
// refills, and failing with error once failing_at bytes are read (each read
// from then on, or with fail_once only the first).
#pragma once

#include "app/config.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t chunk = 512;
    std::size_t failing_at = static_cast<std::size_t>(-1);
    int error = EIO;
    bool fail_once = false;
    std::size_t position = 0;
    std::size_t requested = 0; // bytes the reader asked for
};

inline long read_memory(void* context, unsigned char* buffer, std::size_t size)
{
    auto& source = *static_cast<MemorySource*>(context);
    source.requested += size;
    if (source.position >= source.failing_at) {
        if (source.fail_once) {
            source.failing_at = static_cast<std::size_t>(-1);
        }
        errno = source.error;
        return -1;
    }
    std::size_t count = source.size - source.position;
    count = count < size ? count : size;
    count = count < source.chunk ? count : source.chunk;
    if (count > 0) {
        std::memcpy(buffer, source.data + source.position, count);
    }
    source.position += count;
    return static_cast<long>(count);
}

inline DosTextReader memory_reader(MemorySource& source)
{
    DosTextReader reader{};
    start_reader(reader, read_memory, &source);
    return reader;
}
