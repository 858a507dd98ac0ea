#include "output/ansi.hpp"

#include "output/page_buffer.hpp"
#include "screen/text.hpp"

#include <cstring>

namespace {

// SGR colour numbers by the attribute's colour number:
//                                       black blue green cyan red magenta brown white
constexpr const char* const ansi_foreground[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
constexpr const char* const ansi_background[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};

// Action code by new class (row) and previous class (column).
constexpr std::int16_t ansi_transition_table[8][8] = {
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

// What each action code writes: the prefix, then
// "<foreground>;<background>m" for the codes that set colours.
// Code 4 is a bare reset, code 8 the table's error, 9 and above nothing.
struct Action {
    const char* prefix;
    bool colours;
};
constexpr Action ansi_actions[8] = {
    {"\x1B[", true},     // 0 "\x1B[%s;%sm"
    {"\x1B[1;", true},   // 1 "\x1B[1;%s;%sm"
    {"\x1B[5;", true},   // 2 "\x1B[5;%s;%sm"
    {"\x1B[1;5;", true}, // 3 "\x1B[1;5;%s;%sm"
    {"\x1B[0m", false},  // 4 "\x1B[0m"
    {"\x1B[0;", true},   // 5 "\x1B[0;%s;%sm"
    {"\x1B[0;5;", true}, // 6 "\x1B[0;5;%s;%sm"
    {"\x1B[0;1;", true}, // 7 "\x1B[0;1;%s;%sm"
};

constexpr int error_code = 8;

// What the step writes for each attribute after each class, spelt out at
// compile time from the two tables above: the sequence of the action the
// transition table names (none for code 9 and above), in a 16-byte slot
// that is copied in one move. The longest is 12 bytes; the slot's last
// byte holds the length, or error_mark for the table's error.
struct Sequence {
    unsigned char bytes[16];
};
constexpr int length_slot = 15;
constexpr unsigned char error_mark = 0xFF;

struct StepTable {
    Sequence after[8][256]; // by previous class, then attribute
    std::uint8_t cls[256];
};

constexpr Sequence spell_action(int code, int attribute)
{
    Sequence sequence{};
    if (code == error_code) {
        sequence.bytes[length_slot] = error_mark;
        return sequence;
    }
    if (code >= 9) {
        return sequence; // nothing to write
    }
    unsigned char* end = append_text(sequence.bytes, ansi_actions[code].prefix);
    if (ansi_actions[code].colours) {
        end = append_text(end, ansi_foreground[attribute & 7]);
        end = append_text(end, ";");
        end = append_text(end, ansi_background[(attribute >> 4) & 7]);
        end = append_text(end, "m");
    }
    sequence.bytes[length_slot] = static_cast<unsigned char>(end - sequence.bytes);
    return sequence;
}

constexpr StepTable spell_steps()
{
    StepTable table{};
    for (int attribute = 0; attribute < 256; ++attribute) {
        const int cls = attribute_class(static_cast<std::uint8_t>(attribute));
        table.cls[attribute] = static_cast<std::uint8_t>(cls);
        for (int previous = 0; previous < 8; ++previous) {
            table.after[previous][attribute] = spell_action(ansi_transition_table[cls][previous], attribute);
        }
    }
    return table;
}

constexpr StepTable ansi_steps = spell_steps();

} // namespace

AnsiStep ansi_transition(std::uint8_t attribute, int previous_class, unsigned char* end)
{
    const Sequence& sequence = ansi_steps.after[previous_class][attribute];
    const unsigned char length = sequence.bytes[length_slot];
    if (length == error_mark) {
        // Only classes 3, 4 and 7 lead here, and no attribute has one of
        // them (attribute_class, in ansi.hpp): no page the program draws
        // meets it.
        return {add_line_end(append_text(end, "ERROR in state table!")), abandon_row};
    }
    // The page has room to spare for the whole slot.
    std::memcpy(end, sequence.bytes, sizeof sequence.bytes);
    return {end + length, ansi_steps.cls[attribute]};
}
