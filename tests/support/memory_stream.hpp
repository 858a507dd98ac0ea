// Output captured in memory: everything the callback writes to the stream
// it is given. Header-only, for the tests and the fuzz targets alike.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

template <typename Write> std::string captured(const Write& write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) {
        throw std::runtime_error("open_memstream failed");
    }
    write(stream);
    std::fclose(stream);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}
