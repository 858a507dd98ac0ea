#include "output/pcboard.hpp"

#include "output/stream.hpp"
#include "screen/image.hpp"

namespace {

constexpr int pcboard_rows = 21;
constexpr char hex_digits[] = "0123456789ABCDEF";

// A blank cell shows nothing: its glyph is 0x00, 0x20 or 0xFF and its
// attribute is 0x0F or less (no background colour, no blink).

unsigned char page[page_capacity];
RowBytes row_bytes;

// "@X" and the attribute as two upper-case hex digits, background first.
unsigned char* add_colour_code(unsigned char* end, std::uint8_t attribute)
{
    *end++ = '@';
    *end++ = 'X';
    *end++ = static_cast<unsigned char>(hex_digits[attribute >> 4]);
    *end++ = static_cast<unsigned char>(hex_digits[attribute & 0x0F]);
    return end;
}

// Column of the last non-blank cell of the row, found from its bytes, or -1.
int last_non_blank(const RowBytes& bytes)
{
#if SOLDEK_SSE2
    // Sixteen cells at a time from the right: a cell is blank when its glyph
    // is empty and its attribute has no background and no blink bit.
    const __m128i no_background = _mm_set1_epi8(static_cast<char>(0xF0));
    for (int start = screen_columns - copy_chunk; start >= 0; start -= copy_chunk) {
        const __m128i glyphs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.characters + start));
        const __m128i attributes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.attributes + start));
        const __m128i empty = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(glyphs, _mm_setzero_si128()),
                                                        _mm_cmpeq_epi8(glyphs, _mm_set1_epi8(0x20))),
                                           _mm_cmpeq_epi8(glyphs, _mm_set1_epi8(static_cast<char>(0xFF))));
        const __m128i plain = _mm_cmpeq_epi8(_mm_and_si128(attributes, no_background), _mm_setzero_si128());
        const auto shown = static_cast<unsigned>(~_mm_movemask_epi8(_mm_and_si128(empty, plain))) & 0xFFFFU;
        if (shown != 0) {
            return start + 31 - __builtin_clz(shown);
        }
    }
    return -1;
#else
    const auto is_blank = [](unsigned char glyph, unsigned char attribute) {
        return (glyph == 0x00 || glyph == 0x20 || glyph == 0xFF) && attribute <= 0x0F;
    };
    for (int c = screen_columns - 1; c >= 0; --c) {
        if (!is_blank(bytes.characters[c], bytes.attributes[c])) {
            return c;
        }
    }
    return -1;
#endif
}

// Column of the last non-blank cell, or -1. An attribute of 0x00 on the cells
// passed over (from column 79 down to that cell) counts as 0x07 and is
// rewritten so in the image; either is blank alike, so the search does not
// depend on it.
int last_shown_column(Cell (&row)[screen_columns], RowBytes& bytes)
{
    const int last = last_non_blank(bytes);
    for (int c = last < 0 ? 0 : last; c < screen_columns; ++c) {
        if (bytes.attributes[c] == 0x00) {
            bytes.attributes[c] = 0x07;
            row[c].attribute = 0x07;
        }
    }
    return last;
}

} // namespace

void write_pcboard(std::FILE* out)
{
    ScreenImage& image = *current_image;
    unsigned char* end = add_string(page, "@CLS@");
    for (int r = 0; r < pcboard_rows; ++r) {
        split_row(image.cells[r], row_bytes);
        const int last = last_shown_column(image.cells[r], row_bytes);
        // A colour code stands before the first cell and before each run of
        // cells whose attribute differs from the cell before.
        for (int first = 0; first <= last;) {
            const int next = run_end(row_bytes, first, last + 1);
            end = add_colour_code(end, row_bytes.attributes[first]);
            end = add_run(end, row_bytes.characters + first, next - first);
            first = next;
        }
        end = add_line_end(add_colour_code(end, 0x07));
    }
    send_page(page, end, out);
}
