// The screen's colour numbers (blue 1, green 2, red 4) and the terminal's
// SGR colour indexes (red 1, green 2, blue 4): the swap of blue and red,
// so the one table reads both ways.
#pragma once

inline constexpr int sgr_colour_swap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
