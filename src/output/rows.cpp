#include "output/rows.hpp"

#include "output/ansi.hpp"
#include "output/stream.hpp"

int plain_output = 0;

namespace {

constexpr const char ansi_reset[] = "\x1B[0m";
constexpr const char ansi_start[] = "\x1B[0m\x1B[2J"; // reset, clear screen

int clamp(int value, int limit)
{
    return value < 0 ? 0 : value > limit ? limit : value;
}

} // namespace

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    const bool ansi = plain_output == 0;
    const int row_count = clamp(rows, screen_rows);
    const int column_count = clamp(columns, screen_columns);
    if (ansi) {
        put_string(ansi_start, out);
    }
    for (int r = 0; r < row_count; ++r) {
        std::uint8_t previous_attribute = 0x07;
        int previous_class = 0;
        for (int c = 0; c < column_count; ++c) {
            const Cell cell = image.cells[r][c];
            if (ansi) {
                const int cls = ansi_transition(cell.attribute, previous_attribute, previous_class, out);
                if (cls == abandon_row) {
                    break;
                }
                previous_class = cls;
            }
            put_byte(cell.character, out);
            previous_attribute = cell.attribute;
        }
        if (ansi) {
            put_string(ansi_reset, out);
        }
        put_string(line_end, out);
    }
    if (ansi) {
        put_string(ansi_reset, out);
    }
}
