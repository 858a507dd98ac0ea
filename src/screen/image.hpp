// The screen image: one 80 x 25 colour text screen, two bytes per cell, and
// the one routine that writes text into it.
#pragma once

#include <cstdint>

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// Attribute byte as on a colour text screen: bits 0-2 foreground, bit 3
// bright, bits 4-6 background, bit 7 blink.
struct Cell {
    std::uint8_t character;
    std::uint8_t attribute;
};

// Row-major; the cell at column c, row r is cells[r][c], which puts its
// character byte at offset c * 2 + r * 160 of the 4000-byte image.
struct ScreenImage {
    Cell cells[screen_rows][screen_columns];
};

static_assert(sizeof(ScreenImage) == 4000, "a screen image is a raw text-mode dump");

// When non-zero, put_text also gives every cell it fills this attribute.
extern std::uint8_t attribute_override;

// The one image of the run: the template chosen for the mode.
extern ScreenImage* current_image;

// NUL, LF and CR end a text that put_text places.
constexpr bool ends_text(unsigned char byte)
{
    constexpr unsigned terminators = 1U << '\0' | 1U << '\n' | 1U << '\r';
    return byte <= '\r' && ((terminators >> byte) & 1U) != 0;
}

// Copies the bytes of text into consecutive cells from (column, row), one cell
// to the right per byte; a cell index past column 79 goes on at the start of
// the next row. Stops at NUL, CR or LF. Cells that would fall outside the
// image are not written.
//
// Defined here so that it is compiled into its callers: a month's grid
// places some thirty day numbers with it.
inline void put_text(ScreenImage& image, std::int16_t column, std::int16_t row, const char* text)
{
    Cell* const cells = &image.cells[0][0];
    constexpr long cell_count = long{screen_rows} * screen_columns;
    const std::uint8_t attribute = attribute_override;
    long index = long{row} * screen_columns + column;
    // Most texts are the two characters of a day number, well inside the
    // image, with no attribute to set: placed at once.
    const auto first = static_cast<unsigned char>(text[0]);
    if (attribute == 0 && index >= 0 && index + 2 <= cell_count && !ends_text(first)) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (!ends_text(second) && text[2] == '\0') {
            cells[index].character = first;
            cells[index + 1].character = second;
            return;
        }
    }
    for (auto byte = static_cast<unsigned char>(*text); !ends_text(byte);
         byte = static_cast<unsigned char>(*++text), ++index) {
        // Cells before the image are skipped, the first one past it ends the text.
        if (static_cast<unsigned long>(index) >= static_cast<unsigned long>(cell_count)) {
            if (index >= 0) {
                return;
            }
            continue;
        }
        Cell& cell = cells[index];
        cell.character = byte;
        if (attribute != 0) {
            cell.attribute = attribute;
        }
    }
}
