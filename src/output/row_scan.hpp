// Reading one image row fast: the row taken apart into its characters and
// its attributes, the end of a run of one attribute, the last cell a
// PCBoard line shows, and the copy of a run of characters. Each exists
// twice, with the same results: in plain loops, for every processor, and
// with SSE2, which every x86-64 has. The writers use the SSE2 ones where
// the processor has them, unless the build is configured with
// SOLDEK_PORTABLE; the tests compare the two on every pattern that matters.
#pragma once

#include "screen/image.hpp"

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

#include "output/row_scan-portable.hpp"
#if defined(__SSE2__)
#include "output/row_scan-sse2.hpp"
#endif

#if defined(__SSE2__) && !defined(SOLDEK_PORTABLE)
namespace row_scan = sse2_scan;
#else
namespace row_scan = portable_scan;
#endif
