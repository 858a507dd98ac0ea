// The two built-in screens that already hold the empty calendar frame.
// ANSI and PCB draw on colour_template, TEXT on plain_template; the run
// writes into the chosen one in place.
#pragma once

#include "screen/image.hpp"

extern ScreenImage colour_template;
extern ScreenImage plain_template;

// The templates as the program starts with them, for putting a used one back.
extern const ScreenImage colour_template_original;
extern const ScreenImage plain_template_original;
