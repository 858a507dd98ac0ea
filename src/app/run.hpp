// The run: mode selection, the usage text, and the sequence that composes the
// page and writes it out.
#pragma once

#include "calendar/page.hpp"

#include <cstdio>

enum class OutputMode { PCB = 1, ANSI = 2, TEXT = 3 };

// The mode named by the argument's first letter, in any case; false for an
// empty argument or any other letter.
bool select_mode(const char* argument, OutputMode& mode);

void print_usage(std::FILE* out);

// Makes the template of mode the current image, for the mode's writer.
void use_template_for(OutputMode mode);

// Writes the current image with the writer of mode.
void write_image(OutputMode mode, std::FILE* out);

// One whole run. argv holds argc arguments, the program name first;
// program_path is the program's own file (may be null when argc is 0).
// Returns the exit status: 0 for a page, 1 after the usage.
int run(int argc, const char* const* argv, const char* program_path, const LocalDate& today, std::FILE* out);
