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

// Copies the bytes of text into consecutive cells from (column, row), one cell
// to the right per byte; a cell index past column 79 goes on at the start of
// the next row. Stops at NUL, CR or LF. Cells that would fall outside the
// image are not written.
void put_text(ScreenImage& image, std::int16_t column, std::int16_t row, const char* text);
