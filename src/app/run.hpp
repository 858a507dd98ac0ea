// The run: the usage, help and version texts, and the sequence that
// composes the page and writes it out.
#pragma once

#include "app/clock.hpp"
#include "app/command_line.hpp"

#include <cstdio>

// What a run takes from the system.
struct RunInputs {
    const char* program_path;       // the program's own file; null when unknown
    const char* system_config;      // read when no file stands beside the program; may be null
    Today (*today)();               // the clock, read only for a page of today
    const char* const* environment; // "NAME=value" strings up to a null; may be null
};

// One whole run. Returns the exit status: 0 for a page, --help or
// --version; 1 after the usage for a bad command line, or when no page can
// be written (said on standard error, and no page is written). The one 1
// with a page written is an --output file whose folder cannot be synced
// after the rename (see replace.hpp).
int run(const CommandLine& command, const RunInputs& inputs, std::FILE* out);

// Whether the run writes anything to out (all but a page for --output).
bool writes_to_standard_output(const CommandLine& command);

// Whether the environment asks for no colour: NO_COLOR set and not empty,
// the name in any case where the system's names ignore it (Windows).
bool colour_declined(const char* const* environment, bool names_ignore_case);

// Makes the template of mode the current image, for the mode's writer; the
// UTF8 mode without colour draws on the plain one.
void use_template_for(OutputMode mode, bool colour);

// Writes the current image with the writer of mode.
void write_image(OutputMode mode, std::FILE* out);
