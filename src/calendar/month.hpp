// One month as a grid of day numbers in seven Sunday-first columns, drawn into
// the current image.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t highlight_attribute = 0x1E; // yellow on blue

// Draws title on row 5 at title_col, then days 1 to the month's length from
// (first_col, first_row), step columns apart, one week per row. With
// highlight set, day is shown as "[dd]" in highlight_attribute. A month
// outside 1-12 draws nothing.
void draw_month(double month, double day, double year, const char* title, std::int16_t first_row,
                std::int16_t first_col, std::int16_t step, std::int16_t title_col, int highlight);
