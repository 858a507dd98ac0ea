// The writers put the whole file together in a buffer (the row writer's for
// ANSI, TEXT and UTF8, and the PCBoard writer's) and hand it to the stream in
// one call: a page is a few kilobytes, and the stream then makes a single
// write of it. The helpers take and return the end of what the buffer holds
// so far.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

// The largest page any writer makes: 25 ANSI rows of 80 cells, each cell
// with the longest colour sequence ("\x1B[1;5;37;47m", 12 bytes) and a
// character of up to three bytes in UTF-8, come to under 31 kilobytes.
inline constexpr std::size_t page_capacity = 32768;

// Room past the end of a page buffer for the writers' moves of sixteen and
// 48 bytes, which may store a little beyond the end of what they add.
inline constexpr std::size_t page_slack = 64;

// A text whose length the compiler knows, without its NUL, at end.
template <std::size_t size> unsigned char* add_bytes(unsigned char* end, const char (&text)[size])
{
    std::memcpy(end, text, size - 1);
    return end + size - 1;
}

// Every line end of a page is CR LF, on every platform.
inline unsigned char* add_line_end(unsigned char* end)
{
    *end++ = '\r';
    *end++ = '\n';
    return end;
}

// The one call that hands the program's output to the stream.
inline void send_bytes(const void* begin, std::size_t length, std::FILE* out)
{
    (void)std::fwrite(begin, 1, length, out); // a failure shows when the stream is closed
}

inline void send_page(const unsigned char* begin, const unsigned char* end, std::FILE* out)
{
    send_bytes(begin, static_cast<std::size_t>(end - begin), out);
}

// A text whose length the compiler knows, without its terminating NUL.
template <std::size_t size> void send_text(const char (&text)[size], std::FILE* out)
{
    send_bytes(text, size - 1, out);
}
