// The command line:
//
//   soldek MODE [--date YYYY-MM-DD] [--output FILE]
//   soldek --help | --version
//
// The options may stand before or after MODE, as "--date D" or "--date=D",
// "--output F" or "--output=F", and as "-d D" and "-o F".
#pragma once

#include "calendar/page.hpp"

// PCB, ANSI and TEXT keep the numbers the program has always given them;
// UTF8 follows. Nothing reads the numbers.
enum class OutputMode { PCB = 1, ANSI = 2, TEXT = 3, UTF8 = 4 };

enum class Action {
    page,    // draw the page
    help,    // --help
    version, // --version
    usage,   // anything else: print the usage
};

struct CommandLine {
    Action action;
    OutputMode mode;    // for a page
    const char* date;   // the --date value as given, or null for today
    const char* output; // the --output file, or null for standard output
};

// The mode named by the argument's first letter, in any case: A, P, T or U.
// False for an empty argument or any other letter.
bool select_mode(const char* argument, OutputMode& mode);

// argv holds argc arguments, the program name first (or none at all).
CommandLine parse_command_line(int argc, const char* const* argv);

// The day text names, written exactly as YYYY-MM-DD: a four-digit year, a
// two-digit month and a two-digit day, for a day from 0001-01-01 to
// 9999-12-31 that the calendar of the page has. False for anything else.
bool parse_date(const char* text, LocalDate& date);
