// Conversions by the C library's iconv, the reference the UTF8 mode and
// the terminal tests are checked against. Header-only, for the tests and
// the fuzz targets alike.
#pragma once

#include <iconv.h>
#include <optional>
#include <string>

// bytes from the character set from to the one to, or nothing when iconv
// has no such conversion here (as a cross build's C library may lack
// CP437) or the bytes are not of that character set.
inline std::optional<std::string> iconv_converted(const std::string& bytes, const char* from, const char* to)
{
    iconv_t convert = iconv_open(to, from);
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in_pointer = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* out_pointer = out.data();
    std::size_t out_left = out.size();
    const std::size_t converted = iconv(convert, &in_pointer, &in_left, &out_pointer, &out_left);
    iconv_close(convert);
    if (converted == static_cast<std::size_t>(-1) || in_left != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
}
