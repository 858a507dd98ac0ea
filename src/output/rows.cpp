#include "output/rows.hpp"

#include "output/ansi.hpp"
#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "output/utf8.hpp"

#include <algorithm>

int plain_output = 0;

namespace {

constexpr const char ansi_reset[] = "\x1B[0m";
constexpr const char ansi_clear_screen[] = "\x1B[2J";

unsigned char page[page_capacity + page_slack];
RowBytes row_bytes;

// The characters of a run, as the form wants them. For a terminal, most
// runs are ASCII, the same in UTF-8, or one glyph of the frame over and
// over.
template <RowsFor form>
unsigned char* add_characters(unsigned char* end, const unsigned char* from, int count)
{
    if constexpr (form == RowsFor::board) {
        return row_scan::copy_run(end, from, count);
    } else {
        if (row_scan::all_ascii(from, count)) {
            return row_scan::copy_run(end, from, count);
        }
        if (row_scan::same_prefix(from, count) == count) {
            return add_glyphs(end, utf8_glyphs.of[from[0] - 0x80], count);
        }
        return add_utf8(end, from, count);
    }
}

template <RowsFor form> unsigned char* add_row_end(unsigned char* end)
{
    if constexpr (form == RowsFor::board) {
        return add_line_end(end);
    } else {
        *end++ = '\n';
        return end;
    }
}

template <RowsFor form>
unsigned char* add_plain_rows(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    for (int r = 0; r < rows; ++r) {
        if constexpr (form == RowsFor::board) {
            // All 80 characters go in; the line end then takes the place of
            // those past the last column written.
            row_scan::copy_characters(image.cells[r], end);
            end += columns;
        } else {
            row_scan::split_row(image.cells[r], row_bytes);
            end = add_utf8(end, row_bytes.characters, columns);
        }
        end = add_row_end<form>(end);
    }
    return end;
}

template <RowsFor form>
unsigned char* add_ansi_rows(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    end = add_bytes(end, ansi_reset);
    if constexpr (form == RowsFor::board) {
        end = add_bytes(end, ansi_clear_screen);
    }
    for (int r = 0; r < rows; ++r) {
        row_scan::split_row(image.cells[r], row_bytes);
        RunStarts runs = row_scan::run_starts(row_bytes);
        // Each row starts after the plain 0x07, of class 0.
        int previous_class = 0;
        for (int first = next_run_start(runs); first < columns;) {
            const AnsiStep step = ansi_transition(row_bytes.attributes[first], previous_class, end);
            end = step.end;
            if (step.cls == abandon_row) {
                break;
            }
            previous_class = step.cls;
            const int next = std::min(next_run_start(runs), columns);
            end = add_characters<form>(end, row_bytes.characters + first, next - first);
            first = next;
        }
        end = add_row_end<form>(add_bytes(end, ansi_reset));
    }
    return add_bytes(end, ansi_reset);
}

template <RowsFor form>
unsigned char* add_rows_for(unsigned char* end, const ScreenImage& image, int rows, int columns)
{
    return plain_output != 0 ? add_plain_rows<form>(end, image, rows, columns)
                             : add_ansi_rows<form>(end, image, rows, columns);
}

} // namespace

unsigned char* add_rows(unsigned char* end, const ScreenImage& image, int rows, int columns, RowsFor form)
{
    return form == RowsFor::board ? add_rows_for<RowsFor::board>(end, image, rows, columns)
                                  : add_rows_for<RowsFor::utf8_terminal>(end, image, rows, columns);
}

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    send_page(page, add_rows_for<RowsFor::board>(page, image, rows, columns), out);
}
