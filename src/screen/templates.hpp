// The two built-in screens that already hold the empty calendar frame.
// ANSI, PCB and UTF8 draw on colour_template, TEXT (and UTF8 without colour)
// on plain_template; the run writes into the chosen one in place.
#pragma once

#include "screen/image.hpp"

extern ScreenImage colour_template;
extern ScreenImage plain_template;

// The templates as they are built into the program. A run never needs them
// (it draws on one template once); the tests compare with them, and copy
// them back over a template a test has drawn on.
extern const ScreenImage colour_template_original;
extern const ScreenImage plain_template_original;
