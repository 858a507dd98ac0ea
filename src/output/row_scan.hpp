// Reading one image row fast: the row taken apart into its characters and
// its attributes, where its runs of one attribute or of one character
// start, where its characters beyond ASCII and its attributes of 0x00
// stand, the last cell a PCBoard line shows, and the copies of runs of
// characters. Each exists twice, with the same results: in plain loops,
// for every processor, and with SSE2, which every x86-64 has. The build
// chooses: the SSE2 ones where it targets SSE2 (every x86-64 build), unless
// it is configured with SOLDEK_PORTABLE; the tests compare the two on every
// pattern that matters.
#pragma once

#include "screen/image.hpp"

#include <bit>
#include <cstdint>

// Room past the row in both arrays for the sixteen-byte moves. Keep a
// RowBytes in static storage, so that this room stays zero.
inline constexpr int copy_chunk = 16;

struct RowBytes {
    unsigned char characters[screen_columns + copy_chunk];
    unsigned char attributes[screen_columns + copy_chunk];
};

// A cell shows nothing when its glyph is 0x00, 0x20 or 0xFF and its
// attribute is 0x0F or less (no background colour, no blink).
constexpr bool is_blank(unsigned char glyph, unsigned char attribute)
{
    return (glyph == 0x00 || glyph == 0x20 || glyph == 0xFF) && attribute <= 0x0F;
}

// A set of the 80 columns of a row, as bits: column c is bit c.
struct ColumnSet {
    std::uint64_t low;  // columns 0-63
    std::uint64_t high; // columns 64-79
};

// The first column of set, which it takes out of it; 80 when it is empty.
inline int take_first(ColumnSet& set)
{
    if (set.low != 0) {
        const int column = std::countr_zero(set.low);
        set.low &= set.low - 1;
        return column;
    }
    if (set.high != 0) {
        const int column = 64 + std::countr_zero(set.high);
        set.high &= set.high - 1;
        return column;
    }
    return screen_columns;
}

// The first column of set from column from (at most 80) on; 80 when there
// is none.
inline int first_from(const ColumnSet& set, int from)
{
    if (from < 64) {
        const std::uint64_t low = set.low & ~std::uint64_t{0} << from;
        if (low != 0) {
            return std::countr_zero(low);
        }
        from = 64;
    }
    const std::uint64_t high = set.high & ~std::uint64_t{0} << (from - 64);
    return high != 0 ? 64 + std::countr_zero(high) : screen_columns;
}

#include "output/row_scan-portable.hpp"
#if defined(__SSE2__)
#include "output/row_scan-sse2.hpp"
#endif

#if defined(__SSE2__) && !defined(SOLDEK_PORTABLE)
namespace row_scan = sse2_scan;
#else
namespace row_scan = portable_scan;
#endif
