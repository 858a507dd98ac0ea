#include "output/pcboard.hpp"

#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "screen/layout.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// "@X" and the attribute as two upper-case hex digits, background first,
// for every attribute, spelt out at compile time.
struct ColourCodes {
    unsigned char of[256][4];
};

constexpr ColourCodes spell_colour_codes()
{
    ColourCodes codes{};
    for (int attribute = 0; attribute < 256; ++attribute) {
        codes.of[attribute][0] = '@';
        codes.of[attribute][1] = 'X';
        codes.of[attribute][2] = static_cast<unsigned char>(hex_digits[attribute >> 4]);
        codes.of[attribute][3] = static_cast<unsigned char>(hex_digits[attribute & 0x0F]);
    }
    return codes;
}

constexpr ColourCodes colour_codes = spell_colour_codes();

unsigned char page[page_capacity + page_slack];
RowBytes row_bytes;

unsigned char* add_colour_code(unsigned char* end, std::uint8_t attribute)
{
    std::memcpy(end, colour_codes.of[attribute], sizeof colour_codes.of[attribute]);
    return end + sizeof colour_codes.of[attribute];
}

// Column of the last cell that is not blank, or -1. An attribute of 0x00 on
// the cells passed over (from column 79 down to that cell) counts as 0x07
// and is rewritten so in the image; either is blank alike, so the search
// does not depend on it.
int last_shown_column(Cell (&row)[screen_columns], RowBytes& bytes)
{
    const int last = row_scan::last_non_blank(bytes);
    const ColumnSet unset = row_scan::zero_bytes(bytes.attributes);
    for (int c = first_from(unset, last < 0 ? 0 : last); c < screen_columns; c = first_from(unset, c + 1)) {
        bytes.attributes[c] = 0x07;
        row[c].attribute = 0x07;
    }
    return last;
}

} // namespace

void write_pcboard(std::FILE* out)
{
    ScreenImage& image = *current_image;
    unsigned char* end = add_bytes(page, "@CLS@");
    for (int r = 0; r < pcboard_rows; ++r) {
        row_scan::split_row(image.cells[r], row_bytes);
        const int last = last_shown_column(image.cells[r], row_bytes);
        // A colour code stands before the first cell and before each run of
        // cells whose attribute differs from the cell before.
        ColumnSet runs = row_scan::changes(row_bytes.attributes);
        for (int first = take_first(runs); first <= last;) {
            const int next = std::min(take_first(runs), last + 1);
            end = add_colour_code(end, row_bytes.attributes[first]);
            end = row_scan::copy_run(end, row_bytes.characters + first, next - first);
            first = next;
        }
        end = add_line_end(add_colour_code(end, 0x07));
    }
    send_page(page, end, out);
}
