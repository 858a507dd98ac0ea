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

// "@X" and the attribute as two upper-case hex digits, background first.
void put_colour_code(std::uint8_t attribute, std::FILE* out)
{
    put_string("@X", out);
    put_byte(static_cast<unsigned char>(hex_digits[attribute >> 4]), out);
    put_byte(static_cast<unsigned char>(hex_digits[attribute & 0x0F]), out);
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
    const Cell* const cells = &image.cells[0][0];
    constexpr int cell_count = screen_rows * screen_columns;

    put_string("@CLS@", out);
    for (int r = 0; r < pcboard_rows; ++r) {
        const int last = last_shown_column(image.cells[r]);
        if (last >= 0) {
            std::uint8_t current = image.cells[r][0].attribute;
            bool code_due = true;
            for (int c = 0; c <= last; ++c) {
                if (code_due) {
                    put_colour_code(current, out);
                    code_due = false;
                }
                put_byte(image.cells[r][c].character, out);
                // The cell after column 79 is the first of the next row.
                const int next = r * screen_columns + c + 1;
                if (next < cell_count && cells[next].attribute != current) {
                    current = cells[next].attribute;
                    code_due = true;
                }
            }
        }
        put_string("@X07", out);
        put_string(line_end, out);
    }
}
