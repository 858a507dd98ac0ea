// The PCBoard display file: "@CLS@", then rows 0-20 with "@X" colour codes
// where the attribute changes and trailing blank cells left out.
#pragma once

#include <cstdio>

// Writes the current image.
void write_pcboard(std::FILE* out);
