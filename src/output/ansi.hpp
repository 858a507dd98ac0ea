// ANSI colour transitions: before each cell, at most one SGR sequence that
// takes the terminal from the previous cell's attribute to this one's.
#pragma once

#include <cstdint>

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

// The transition step for a cell with attribute after a cell of class
// previous_class whose attribute differs (or, at the start of a row, after
// the plain 0x07): adds at end the sequence the transition table gives, or
// the table's error line. It is not for a cell whose attribute is the one
// before: the table would write a sequence there (0x1B after 0x1B gives
// "\x1B[36;44m"), where a page needs none. So the row writer takes the step
// once for each run of one attribute (0x07 at the start of a row is code 9
// from class 0, which writes nothing).
AnsiStep ansi_transition(std::uint8_t attribute, int previous_class, unsigned char* end);
