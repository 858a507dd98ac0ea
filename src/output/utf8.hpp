// The page for a terminal that reads UTF-8.
#pragma once

#include "screen/image.hpp"

#include <cstdint>
#include <cstdio>

// The rows as write_rows makes them (ANSI, or text with plain_output set),
// with three changes for a modern terminal: no clear-screen sequence, LF
// line ends, and every character in UTF-8, as iconv's CP437 table maps it.
void write_utf8(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out);

// The code page 437 bytes from in to end as UTF-8 at out, each CR LF as LF;
// returns the end of what it wrote. out needs room for three bytes a byte.
// Both buffers need page_slack bytes of room past their ends.
unsigned char* convert_to_utf8(const unsigned char* in, const unsigned char* end, unsigned char* out);
