#include "output/rows.hpp"

#include "output/ansi.hpp"
#include "output/stream.hpp"

int plain_output = 0;

namespace {

constexpr const char ansi_reset[] = "\x1B[0m";
constexpr const char ansi_start[] = "\x1B[0m\x1B[2J"; // reset, clear screen

int clamp(int value, int limit)
{
    if (value < 0) {
        return 0;
    }
    return value > limit ? limit : value;
}

unsigned char page[page_capacity];
RowBytes row_bytes;

unsigned char* add_plain_rows(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            *end++ = image.cells[r][c].character;
        }
        end = add_line_end(end);
    }
    return end;
}

unsigned char* add_ansi_rows(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    end = add_string(end, ansi_start);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t previous_attribute = 0x07;
        int previous_class = 0;
        split_row(image.cells[r], row_bytes);
        for (int first = 0; first < columns;) {
            // Within a run of one attribute the step writes nothing and the
            // class stays; only a change of attribute needs the table.
            const std::uint8_t attribute = row_bytes.attributes[first];
            if (attribute != previous_attribute) {
                const AnsiStep step = ansi_transition(attribute, previous_attribute, previous_class, end);
                end = step.end;
                if (step.cls == abandon_row) {
                    break;
                }
                previous_class = step.cls;
                previous_attribute = attribute;
            }
            const int next = run_end(row_bytes, first, columns);
            end = add_run(end, row_bytes.characters + first, next - first);
            first = next;
        }
        end = add_line_end(add_string(end, ansi_reset));
    }
    return add_string(end, ansi_reset);
}

} // namespace

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    const int row_count = clamp(rows, screen_rows);
    const int column_count = clamp(columns, screen_columns);
    unsigned char* const end = plain_output != 0 ? add_plain_rows(page, image, row_count, column_count)
                                                 : add_ansi_rows(page, image, row_count, column_count);
    send_page(page, end, out);
}
