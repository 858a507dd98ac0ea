// Reading one image row fast: the row taken apart into its characters and
// its attributes, where its runs of one attribute start, the last cell a
// PCBoard line shows, and the copies of runs of characters. Each exists
// twice, with the same results: in plain loops, for every processor, and
// with SSE2, which every x86-64 has. The writers use the SSE2 ones where
// the processor has them, unless the build is configured with
// SOLDEK_PORTABLE; the tests compare the two on every pattern that matters.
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

// The columns where a row's runs of one attribute start, as bits: bit c of
// the 80 is set when c is 0 or cell c's attribute differs from cell c - 1's.
// Handed out from the left by next_run_start.
struct RunStarts {
    std::uint64_t low;  // columns 0-63
    std::uint64_t high; // columns 64-79
};

// The first start not handed out yet, which it takes from starts; 80 when
// all have been.
inline int next_run_start(RunStarts& starts)
{
    if (starts.low != 0) {
        const int column = std::countr_zero(starts.low);
        starts.low &= starts.low - 1;
        return column;
    }
    if (starts.high != 0) {
        const int column = 64 + std::countr_zero(starts.high);
        starts.high &= starts.high - 1;
        return column;
    }
    return screen_columns;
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
