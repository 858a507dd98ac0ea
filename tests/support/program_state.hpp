// The program's state as at start-up, for the tests, the fuzzers and the
// benchmark, which run the program's work many times in one process.
#pragma once

#include "output/rows.hpp"
#include "screen/templates.hpp"

// Puts the templates back as the program starts with them and clears the
// globals of the run.
inline void reset_program_state()
{
    colour_template = colour_template_original;
    plain_template = plain_template_original;
    attribute_override = 0;
    plain_output = 0;
    current_image = nullptr;
}
