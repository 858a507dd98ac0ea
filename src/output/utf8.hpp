// The characters of code page 437 in UTF-8, for the rows of a terminal's
// page (write_utf8, in rows.hpp).
#pragma once

#include "output/row_scan.hpp"

#include <algorithm>
#include <cstring>

// A character of code page 437 from 0x80 up, in UTF-8: its bytes in a slot
// of four copied in one move, the slot's last byte the length; and the
// character repeated over 48 bytes (16 characters of three bytes, or 24 of
// two), to fill a run of one character, as the edges of the boxes are, in
// strides of 48. A glyph takes 64 bytes, so that a shift finds it.
struct alignas(64) Utf8Glyph {
    unsigned char bytes[4];
    unsigned char repeated[48];
};

struct Utf8GlyphTable {
    Utf8Glyph of[128]; // for the bytes 0x80 to 0xFF
};

extern const Utf8GlyphTable utf8_glyphs;

// count times the glyph at end; may write up to 47 bytes past them.
inline unsigned char* add_glyphs(unsigned char* end, const Utf8Glyph& glyph, int count)
{
    if (count == 1) {
        std::memcpy(end, glyph.bytes, sizeof glyph.bytes);
        return end + glyph.bytes[3];
    }
    const int length = count * glyph.bytes[3];
    for (int at = 0; at < length; at += static_cast<int>(sizeof glyph.repeated)) {
        std::memcpy(end + at, glyph.repeated, sizeof glyph.repeated);
    }
    return end + length;
}

// The characters of a row from column first up to next as UTF-8 at end;
// returns the new end. The row is the 80 bytes at characters; changes and
// high are the sets of its columns where a run of one character starts and
// where a character beyond ASCII stands. ASCII goes across as it is, and a
// run of one character beyond it in strides of its pattern. May read up to
// 15 bytes past the row and write up to 47 past what it adds, which the row
// and page buffers have room for.
inline unsigned char* add_utf8(unsigned char* end, const unsigned char* characters, const ColumnSet& changes,
                               const ColumnSet& high, int first, int next)
{
    if (next - first == 1) {
        // A cell of its own, as a box's border is.
        const unsigned char character = characters[first];
        if (character < 0x80) {
            *end = character;
            return end + 1;
        }
        return add_glyphs(end, utf8_glyphs.of[character - 0x80], 1);
    }
    for (int at = first; at < next;) {
        if (characters[at] < 0x80) {
            const int stop = std::min(first_from(high, at), next);
            end = row_scan::copy_run(end, characters + at, stop - at);
            at = stop;
        } else {
            const int stop = std::min(first_from(changes, at + 1), next);
            end = add_glyphs(end, utf8_glyphs.of[characters[at] - 0x80], stop - at);
            at = stop;
        }
    }
    return end;
}
