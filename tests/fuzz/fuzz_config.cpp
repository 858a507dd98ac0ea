// Arbitrary bytes as the configuration file, read as DOS text and placed,
// then written in all four modes (UTF8 with colour and without). The first
// byte sets how many bytes each read of the file returns, so lines fall
// across refills.
#include "invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t chunk = std::size_t{data[0]} + 1;
    check_page({1994, 12, 21}, data + 1, size - 1, chunk);
    return 0;
}
