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

// The end of the run of equal attributes that starts at first, up to limit.
inline int run_end(const RowBytes& bytes, int first, int limit)
{
    const unsigned char attribute = bytes.attributes[first];
    int next = first + 1;
    while (next < limit && bytes.attributes[next] == attribute) {
        ++next;
    }
    return next;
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
// from the first, are ASCII other than CR: the bytes that reach a UTF-8
// page as they are.
inline int copy_plain_prefix(unsigned char* out, const unsigned char* from)
{
    std::memcpy(out, from, copy_chunk);
    int plain = 0;
    while (plain < copy_chunk && from[plain] < 0x80 && from[plain] != '\r') {
        ++plain;
    }
    return plain;
}

} // namespace portable_scan
