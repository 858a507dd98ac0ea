#include "output/pcboard.hpp"

#include "output/stream.hpp"
#include "screen/image.hpp"

namespace {

constexpr int pcboard_rows = 21;
constexpr char hex_digits[] = "0123456789ABCDEF";

// A cell that shows nothing: no glyph, no background colour, no blink.
bool is_blank(const Cell& cell)
{
    const bool empty_glyph = cell.character == 0x00 || cell.character == 0x20 || cell.character == 0xFF;
    return empty_glyph && cell.attribute <= 0x0F;
}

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

// Column of the last non-blank cell, or -1. An attribute of 0x00 on the cells
// passed over counts as 0x07 and is rewritten so in the image.
int last_shown_column(Cell (&row)[screen_columns])
{
    for (int c = screen_columns - 1; c >= 0; --c) {
        if (row[c].attribute == 0x00) {
            row[c].attribute = 0x07;
        }
        if (!is_blank(row[c])) {
            return c;
        }
    }
    return -1;
}

} // namespace

void write_pcboard(std::FILE* out)
{
    ScreenImage& image = *current_image;
    unsigned char* end = add_string(page, "@CLS@");
    for (int r = 0; r < pcboard_rows; ++r) {
        const int last = last_shown_column(image.cells[r]);
        // A colour code stands before the first cell and before each run of
        // cells whose attribute differs from the cell before.
        split_row(image.cells[r], row_bytes);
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
