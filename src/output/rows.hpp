// The row writer: a rectangle of the image from row 0, column 0, as plain
// characters (TEXT) or with ANSI colour sequences (ANSI).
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

// How a page of rows is written: for a board, as write_rows writes it
// (code page 437, CR LF line ends, the ANSI page starting with a clear
// screen), or for a terminal that reads UTF-8 (the characters in UTF-8, LF
// line ends, no clear screen). The colour sequences are the same.
enum class RowsFor { board, utf8_terminal };

// The page write_rows writes, or its form for a terminal, added at end (a
// page buffer) without writing it; returns the new end.
unsigned char* add_rows(unsigned char* end, const ScreenImage& image, int rows, int columns, RowsFor form);
