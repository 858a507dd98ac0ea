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
// the table's error line. Between two cells of one attribute the step
// writes nothing and the class stays, unless the attribute is 0x07, whose
// code from class 0 writes nothing too; so the row writer takes the step
// once for each run of one attribute.
AnsiStep ansi_transition(std::uint8_t attribute, int previous_class, unsigned char* end);
