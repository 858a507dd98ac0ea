#include "output/rows.hpp"

#include "output/ansi.hpp"
#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "screen/text.hpp"

int plain_output = 0;

namespace {

constexpr const char ansi_reset[] = "\x1B[0m";
constexpr const char ansi_clear_screen[] = "\x1B[2J";

unsigned char page[page_capacity + page_slack];
RowBytes row_bytes;

} // namespace

unsigned char* add_plain_rows(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    for (int r = 0; r < rows; ++r) {
        // All 80 characters go in; the line end then takes the place of
        // those past the last column written.
        row_scan::copy_characters(image.cells[r], end);
        end = add_line_end(end + columns);
    }
    return end;
}

unsigned char* add_ansi_rows(unsigned char* end, const ScreenImage& image, int rows, int columns,
                             bool clear_screen)
{
    end = append_text(end, ansi_reset);
    if (clear_screen) {
        end = append_text(end, ansi_clear_screen);
    }
    for (int r = 0; r < rows; ++r) {
        row_scan::split_row(image.cells[r], row_bytes);
        // Each row starts after the plain 0x07, of class 0.
        int previous_class = 0;
        for (int first = 0; first < columns;) {
            const AnsiStep step = ansi_transition(row_bytes.attributes[first], previous_class, end);
            end = step.end;
            if (step.cls == abandon_row) {
                break;
            }
            previous_class = step.cls;
            const int next = row_scan::run_end(row_bytes, first, columns);
            end = row_scan::copy_run(end, row_bytes.characters + first, next - first);
            first = next;
        }
        end = add_line_end(append_text(end, ansi_reset));
    }
    return append_text(end, ansi_reset);
}

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    unsigned char* const end = plain_output != 0 ? add_plain_rows(page, image, rows, columns)
                                                 : add_ansi_rows(page, image, rows, columns, true);
    send_page(page, end, out);
}
