// The row writer: a rectangle of the image from row 0, column 0, as plain
// characters (TEXT) or with ANSI colour sequences (ANSI).
#pragma once

#include "screen/image.hpp"

#include <cstdint>
#include <cstdio>

// Set for TEXT: the row writer then writes characters only.
extern int plain_output;

void write_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out);
