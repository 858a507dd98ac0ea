#include "output/ansi.hpp"

#include "output/stream.hpp"

//                                          black blue  green cyan  red   magenta brown white
const char* const ansi_foreground[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
const char* const ansi_background[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};

// Action code by new class (row) and previous class (column).
const std::int16_t ansi_transition_table[8][8] = {
    //  0  1  2  3  4  5  6  7   previous
    {9, 4, 4, 8, 8, 4, 4, 8}, // new 0: the plain 0x07
    {0, 0, 5, 8, 8, 5, 5, 8}, // new 1: normal
    {1, 1, 0, 8, 8, 7, 7, 8}, // new 2: bright
    {8, 8, 8, 8, 8, 8, 8, 8}, // new 3: never arises
    {8, 8, 8, 8, 8, 8, 8, 8}, // new 4: never arises
    {2, 2, 6, 8, 8, 0, 6, 8}, // new 5: normal blinking
    {3, 3, 2, 8, 8, 1, 0, 8}, // new 6: bright blinking
    {0, 0, 0, 0, 0, 0, 0, 0}, // new 7: never arises
};

namespace {

// What each action code writes ahead of "<foreground>;<background>m".
// Code 4 is a bare reset, code 8 the table's error, 9 and above nothing.
constexpr const char* ansi_action_prefix[8] = {
    "\x1B[",     // 0
    "\x1B[1;",   // 1 bright
    "\x1B[5;",   // 2 blink
    "\x1B[1;5;", // 3 bright, blink
    nullptr,     // 4 "\x1B[0m"
    "\x1B[0;",   // 5 reset
    "\x1B[0;5;", // 6 reset, blink
    "\x1B[0;1;", // 7 reset, bright
};

constexpr int reset_code = 4;
constexpr int error_code = 8;

} // namespace

int attribute_class(std::uint8_t attribute)
{
    if (attribute == 0x07) {
        return 0;
    }
    const int blink = (attribute & 0x80) != 0 ? 4 : 0;
    return blink + ((attribute & 0x08) != 0 ? 2 : 1);
}

int ansi_transition(std::uint8_t attribute, std::uint8_t previous_attribute, int previous_class,
                    std::FILE* out)
{
    int cls = 0;
    if (attribute != 0x07) {
        if (attribute == previous_attribute) {
            return previous_class;
        }
        cls = attribute_class(attribute);
    }
    const int code = ansi_transition_table[cls][previous_class & 7];
    if (code == reset_code) {
        put_string("\x1B[0m", out);
    } else if (code == error_code) {
        put_string("ERROR in state table!", out);
        put_string(line_end, out);
        return abandon_row;
    } else if (code >= 0 && code < 8) {
        put_string(ansi_action_prefix[code], out);
        put_string(ansi_foreground[attribute & 7], out);
        put_byte(';', out);
        put_string(ansi_background[(attribute >> 4) & 7], out);
        put_byte('m', out);
    }
    return cls;
}
