// The run: mode selection, the usage text, and the sequence that composes the
// page and writes it out.
#pragma once

#include "app/clock.hpp"

#include <cstdio>

enum class OutputMode { PCB = 1, ANSI = 2, TEXT = 3 };

// The mode named by the argument's first letter, in any case; false for an
// empty argument or any other letter.
bool select_mode(const char* argument, OutputMode& mode);

void print_usage(std::FILE* out);

// "soldek <version>" and a line end.
void print_version(std::FILE* out);

// Makes the template of mode the current image, for the mode's writer.
void use_template_for(OutputMode mode);

// Writes the current image with the writer of mode.
void write_image(OutputMode mode, std::FILE* out);

// What a run takes from the system, gathered once at the start.
struct RunInputs {
    const char* program_path;  // the program's own file; null when unknown
    const char* system_config; // read when no file stands beside the program; may be null
    Today today;
};

// One whole run. argv holds argc arguments, the program name first. Returns
// the exit status: 0 for a page, --help or --version; 1 after the usage for
// a bad command line, or when today cannot be drawn (reported on standard
// error, no page written).
int run(int argc, const char* const* argv, const RunInputs& inputs, std::FILE* out);
