#include "output/rows.hpp"

#include "output/ansi.hpp"
#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "output/utf8.hpp"

#include <algorithm>

int plain_output = 0;

namespace {

// How a page of rows is written: for a board, as write_rows writes it
// (code page 437, CR LF line ends, the ANSI page starting with a clear
// screen), or for a terminal that reads UTF-8, as write_utf8 does.
enum class RowsFor { board, utf8_terminal };

constexpr const char ansi_reset[] = "\x1B[0m";
constexpr const char ansi_clear_screen[] = "\x1B[2J";

unsigned char page[page_capacity + page_slack];
RowBytes row_bytes;

// The characters of the row in row_bytes as a form wants them: as they
// are for a board.
template <RowsFor form> struct RowCharacters {
    unsigned char* add(unsigned char* end, int first, int next) const
    {
        return row_scan::copy_run(end, row_bytes.characters + first, next - first);
    }
    static unsigned char* add_line_end(unsigned char* end) { return ::add_line_end(end); }
};

// For a terminal, in UTF-8, with the sets of the row's characters that
// find their runs, worked out in the writers' loop over the rows.
template <> struct RowCharacters<RowsFor::utf8_terminal> {
    ColumnSet changes; // where a run of one character starts
    ColumnSet high;    // where a character beyond ASCII stands
    [[gnu::always_inline]] RowCharacters()
        : changes(row_scan::changes(row_bytes.characters)), high(row_scan::beyond_ascii(row_bytes.characters))
    {
    }
    unsigned char* add(unsigned char* end, int first, int next) const
    {
        return add_utf8(end, row_bytes.characters, changes, high, first, next);
    }
    static unsigned char* add_line_end(unsigned char* end)
    {
        *end++ = '\n';
        return end;
    }
};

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
            row_scan::copy_characters(image.cells[r], row_bytes.characters);
            end = RowCharacters<form>().add(end, 0, columns);
        }
        end = RowCharacters<form>::add_line_end(end);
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
        const RowCharacters<form> characters;
        ColumnSet runs = row_scan::changes(row_bytes.attributes);
        // Each row starts after the plain 0x07, of class 0.
        int previous_class = 0;
        for (int first = take_first(runs); first < columns;) {
            const AnsiStep step = ansi_transition(row_bytes.attributes[first], previous_class, end);
            end = step.end;
            if (step.cls == abandon_row) {
                // The table's error ends the row, as the table asks; no page
                // meets it, as previous_class is always an attribute's class
                // and those never lead to it (ansi_transition).
                break;
            }
            previous_class = step.cls;
            const int next = std::min(take_first(runs), columns);
            end = characters.add(end, first, next);
            first = next;
        }
        end = RowCharacters<form>::add_line_end(add_bytes(end, ansi_reset));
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

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    send_page(page, add_rows_for<RowsFor::board>(page, image, rows, columns), out);
}

void write_utf8(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    send_page(page, add_rows_for<RowsFor::utf8_terminal>(page, image, rows, columns), out);
}
