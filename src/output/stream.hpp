// Byte output through the buffered stream. The program is single-threaded,
// so on glibc the stream is used without its per-call lock.
#pragma once

#include <cstdio>

inline void put_byte(unsigned char byte, std::FILE* out)
{
#if defined(__GLIBC__)
    putc_unlocked(byte, out);
#else
    std::putc(byte, out);
#endif
}

// The strings written are a few bytes long; byte by byte through the
// stream's inline fast path is cheaper than a call that measures them.
inline void put_string(const char* text, std::FILE* out)
{
    for (; *text != '\0'; ++text) {
        put_byte(static_cast<unsigned char>(*text), out);
    }
}

// Every line end of the output is CR LF, on every platform.
inline constexpr const char line_end[] = "\r\n";
