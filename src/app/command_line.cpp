/*
 * Turns the argument list into a CommandLine and checks the mode letter and the date.
 * parse_command_line goes through the arguments once, tries each against the options table and
 * hands what matches no option to select_mode; input that breaks the rules gives the shared usage
 * result. The date is kept as text, so an impossible day passes here and is refused only when
 * parse_date is called on it. The stored values point into the strings of argv, which must outlive
 * the result.
 */
#include "app/command_line.hpp"

#include "calendar/arithmetic.hpp"
#include "screen/text.hpp"

namespace {

// An option that takes a value, given as "-x V", "--name V" or "--name=V".
struct Option {
    const char* short_form;
    const char* long_form;
    const char* long_form_with_value;
    // The field that receives the value, so the parsing loop can fill it without knowing which
    // option it has.
    const char* CommandLine::*value;
};

constexpr Option options[] = {
    {"-d", "--date", "--date=", &CommandLine::date},
    {"-o", "--output", "--output=", &CommandLine::output},
};

constexpr CommandLine usage{Action::usage, {}, nullptr, nullptr};

// The number of the digits at text, or -1 when one of them is no digit.
int digits(const char* text, int count)
{
    // The callers ask for four digits at most, so the number stays within 9999 and cannot
    // overflow.
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

} // namespace

bool select_mode(const char* argument, OutputMode& mode)
{
    // Only the first letter counts, so "ansi" and "a" choose the same mode. An empty argument has
    // its NUL here and falls to the default, which leaves mode untouched.
    switch (ascii_upper(argument[0])) {
    case 'A':
        mode = OutputMode::ANSI;
        return true;
    case 'P':
        mode = OutputMode::PCB;
        return true;
    case 'T':
        mode = OutputMode::TEXT;
        return true;
    case 'U':
        mode = OutputMode::UTF8;
        return true;
    default:
        return false;
    }
}

CommandLine parse_command_line(int argc, const char* const* argv)
{
    // Help and version count only when they stand alone: in "A --help" the second word reaches the
    // loop and ends in usage.
    if (argc == 2 && texts_equal(argv[1], "--help")) {
        return {Action::help, {}, nullptr, nullptr};
    }
    if (argc == 2 && texts_equal(argv[1], "--version")) {
        return {Action::version, {}, nullptr, nullptr};
    }
    CommandLine command{Action::page, {}, nullptr, nullptr};
    bool have_mode = false;
    for (int i = 1; i < argc; ++i) {
        const char* const argument = argv[i];
        const Option* option = nullptr;
        const char* value = nullptr;
        for (const Option& candidate : options) {
            if (texts_equal(argument, candidate.short_form) || texts_equal(argument, candidate.long_form)) {
                option = &candidate;
                // Steps over the value so that the loop does not read it as a mode. It is taken
                // whatever it looks like, and an option that comes last gets null, which is
                // refused below.
                value = i + 1 < argc ? argv[++i] : nullptr;
                break;
            }
            if (const char* rest = after_prefix(argument, candidate.long_form_with_value)) {
                option = &candidate;
                value = rest;
                break;
            }
        }
        if (option != nullptr) {
            // A value once, and present.
            if (value == nullptr || command.*option->value != nullptr) {
                return usage;
            }
            command.*option->value = value;
        } else if (have_mode || !select_mode(argument, command.mode)) {
            // A second mode, or no mode at all: an unknown option too, as
            // no mode's first letter is '-'.
            return usage;
        } else {
            have_mode = true;
        }
    }
    return have_mode ? command : usage;
}

bool parse_date(const char* text, LocalDate& date)
{
    // The length comes first: it makes every fixed position read below lie inside the text.
    if (text_length(text) != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    // A part with a non-digit becomes -1 and fails the lower bounds below, as year 0000 does. date
    // is overwritten even when the result is false.
    date = {digits(text, 4), digits(text + 5, 2), digits(text + 8, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) {
        return false;
    }
    const bool leap_day = date.month == 2 && is_leap_year(static_cast<std::int16_t>(date.year)) == 1;
    // The table is indexed from 0 and holds common years, so February reads entry 1 and gains a
    // day in a leap year.
    return date.day <= days_in_month[date.month - 1] + (leap_day ? 1 : 0);
}
