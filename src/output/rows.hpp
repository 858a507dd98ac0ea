// The row writer: a rectangle of the image from row 0, column 0, as plain
// characters (TEXT) or with ANSI colour sequences (ANSI), for a board or for
// a terminal (UTF8).
#pragma once

#include "screen/image.hpp"

#include <cstdint>
#include <cstdio>

// Set for TEXT, and for UTF8 without colour: the row writer then writes
// characters only.
extern int plain_output;

// Writes rows 0 to rows - 1, columns 0 to columns - 1 of image, as ANSI or,
// with plain_output set, as text. At most the image's 25 rows and 80
// columns.
void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out);

// The same rows for a terminal that reads UTF-8, as the UTF8 mode writes
// them: no clear-screen sequence, LF line ends, and every character in
// UTF-8, as iconv's CP437 table maps it; the colour sequences are the same.
void write_utf8(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out);
