// The row writer: a rectangle of the image from row 0, column 0, as plain
// characters (TEXT) or with ANSI colour sequences (ANSI).
#pragma once

#include "screen/image.hpp"

#include <cstdint>
#include <cstdio>

// Set for TEXT: the row writer then writes characters only.
extern int plain_output;

// Writes rows 0 to rows - 1, columns 0 to columns - 1 of image, as ANSI or,
// with plain_output set, as text. At most the image's 25 rows and 80
// columns.
void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out);

// The bytes write_rows writes, added at end (a page buffer) without writing
// them. The ANSI page starts with a reset and, with clear_screen, a
// clear-screen sequence.
unsigned char* add_ansi_rows(unsigned char* end, const ScreenImage& image, int rows, int columns,
                             bool clear_screen);
unsigned char* add_plain_rows(unsigned char* end, const ScreenImage& image, int rows, int columns);
