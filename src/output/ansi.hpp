// ANSI colour transitions: before each cell, at most one SGR sequence that
// takes the terminal from the previous cell's attribute to this one's.
#pragma once

#include <cstdint>

extern const char* const ansi_foreground[8];
extern const char* const ansi_background[8];
extern const std::int16_t ansi_transition_table[8][8];

// 0 for 0x07, else 1 normal, 2 bright, 5 normal blinking, 6 bright blinking.
constexpr int attribute_class(std::uint8_t attribute)
{
    if (attribute == 0x07) {
        return 0;
    }
    const int blink = (attribute & 0x80) != 0 ? 4 : 0;
    return blink + ((attribute & 0x08) != 0 ? 2 : 1);
}

// The row is abandoned: the table named a combination that cannot occur.
inline constexpr int abandon_row = -1;

struct AnsiStep {
    unsigned char* end; // the new end of the page
    int cls;            // the class of the cell's attribute, or abandon_row
};

// Adds at end what moving from (previous_attribute, previous_class) to
// attribute needs.
AnsiStep ansi_transition(std::uint8_t attribute, std::uint8_t previous_attribute, int previous_class,
                         unsigned char* end);
