// Byte output through the buffered stream. The program is single-threaded,
// so on glibc the stream is used without its per-call lock.
#pragma once

#include <cstdio>

#if defined(__GLIBC__)
inline void put_byte(unsigned char byte, std::FILE* out)
{
    putc_unlocked(byte, out);
}
inline void put_string(const char* text, std::FILE* out)
{
    fputs_unlocked(text, out);
}
#else
inline void put_byte(unsigned char byte, std::FILE* out)
{
    std::putc(byte, out);
}
inline void put_string(const char* text, std::FILE* out)
{
    std::fputs(text, out);
}
#endif

// Every line end of the output is CR LF, on every platform.
inline constexpr const char line_end[] = "\r\n";
