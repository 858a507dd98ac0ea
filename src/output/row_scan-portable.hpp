// The row scans in plain loops (see row_scan.hpp).
#pragma once

#include <cstring>

namespace portable_scan {

inline void split_row(const Cell (&row)[screen_columns], RowBytes& bytes)
{
    for (int c = 0; c < screen_columns; ++c) {
        bytes.characters[c] = row[c].character;
        bytes.attributes[c] = row[c].attribute;
    }
}

// The row's characters to out, which has room for all of them.
inline void copy_characters(const Cell (&row)[screen_columns], unsigned char* out)
{
    for (int c = 0; c < screen_columns; ++c) {
        out[c] = row[c].character;
    }
}

inline RunStarts run_starts(const RowBytes& bytes)
{
    RunStarts starts{1, 0};
    for (int c = 1; c < screen_columns; ++c) {
        if (bytes.attributes[c] != bytes.attributes[c - 1]) {
            (c < 64 ? starts.low : starts.high) |= std::uint64_t{1} << (c % 64);
        }
    }
    return starts;
}

// The column of the row's last cell that is not blank, or -1.
inline int last_non_blank(const RowBytes& bytes)
{
    for (int c = screen_columns - 1; c >= 0; --c) {
        if (!is_blank(bytes.characters[c], bytes.attributes[c])) {
            return c;
        }
    }
    return -1;
}

// Copies count bytes from from to end; may read and write up to
// copy_chunk - 1 bytes beyond them, which both buffers have room for.
inline unsigned char* copy_run(unsigned char* end, const unsigned char* from, int count)
{
    for (int i = 0; i < count; i += copy_chunk) {
        std::memcpy(end + i, from + i, copy_chunk);
    }
    return end + count;
}

// Copies the sixteen bytes at from to out and returns how many of them,
// from the first, are ASCII: the bytes that are the same in UTF-8.
inline int copy_ascii_prefix(unsigned char* out, const unsigned char* from)
{
    std::memcpy(out, from, copy_chunk);
    int ascii = 0;
    while (ascii < copy_chunk && from[ascii] < 0x80) {
        ++ascii;
    }
    return ascii;
}

// Whether the count bytes at from are all ASCII.
inline bool all_ascii(const unsigned char* from, int count)
{
    for (int i = 0; i < count; ++i) {
        if (from[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

// How many of the bytes at from, up to limit, are the same as the first.
inline int same_prefix(const unsigned char* from, int limit)
{
    int same = 1;
    while (same < limit && from[same] == from[0]) {
        ++same;
    }
    return same;
}

} // namespace portable_scan
