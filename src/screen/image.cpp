/*
 * Defines the screen state that other files share.
 */
#include "screen/image.hpp"

std::uint8_t attribute_override = 0;
// Null until assigned; set before dereferencing.
ScreenImage* current_image = nullptr;
