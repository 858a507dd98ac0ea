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

// The columns where a run of one value starts in the 80 bytes at row:
// column 0, and each whose byte differs from the one before.
inline ColumnSet changes(const unsigned char* row)
{
    ColumnSet starts{1, 0};
    for (int c = 1; c < screen_columns; ++c) {
        if (row[c] != row[c - 1]) {
            (c < 64 ? starts.low : starts.high) |= std::uint64_t{1} << (c % 64);
        }
    }
    return starts;
}

// The columns whose byte of the 80 at row meets the test.
template <typename Test> ColumnSet columns_where(const unsigned char* row, Test test)
{
    ColumnSet set{0, 0};
    for (int c = 0; c < screen_columns; ++c) {
        if (test(row[c])) {
            (c < 64 ? set.low : set.high) |= std::uint64_t{1} << (c % 64);
        }
    }
    return set;
}

// The columns whose byte of the 80 at row is beyond ASCII.
inline ColumnSet beyond_ascii(const unsigned char* row)
{
    return columns_where(row, [](unsigned char byte) { return byte >= 0x80; });
}

// The columns whose byte of the 80 at row is 0x00.
inline ColumnSet zero_bytes(const unsigned char* row)
{
    return columns_where(row, [](unsigned char byte) { return byte == 0x00; });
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

} // namespace portable_scan
