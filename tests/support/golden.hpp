// The reference pages: which dates, configurations and modes they cover,
// and their file names under tests/data/golden.
#pragma once

#include "calendar/page.hpp"

#include <string>

struct GoldenCase {
    const char* iso_date; // YYYY-MM-DD
    LocalDate date;
    const char* label;  // "none" or "header"
    const char* config; // the configuration file under tests/data, or null for none
};

struct GoldenMode {
    const char* argument;
    const char* extension;
    bool no_color; // the page with NO_COLOR set
};

// Two header lines with a code page 437 character (0xFE, a small square)
// and DOS line ends; the Windows and package checks use the same file.
inline constexpr const char golden_header_file[] = "reference-header.cfg";

inline constexpr GoldenCase golden_cases[] = {
    {"1994-12-21", {1994, 12, 21}, "none", nullptr},
    {"1994-12-21", {1994, 12, 21}, "header", golden_header_file},
    {"2024-02-29", {2024, 2, 29}, "none", nullptr},
    {"2024-02-29", {2024, 2, 29}, "header", golden_header_file},
    {"0999-01-01", {999, 1, 1}, "none", nullptr},
    {"0999-01-01", {999, 1, 1}, "header", golden_header_file},
    {"9999-12-31", {9999, 12, 31}, "none", nullptr},
    {"9999-12-31", {9999, 12, 31}, "header", golden_header_file},
};

inline constexpr GoldenMode golden_modes[] = {{"ANSI", "ans", false},
                                              {"PCB", "pcb", false},
                                              {"TEXT", "txt", false},
                                              {"UTF8", "utf8", false},
                                              {"UTF8", "nocolor.utf8", true}};

// "1994-12-21-header.ans"
inline std::string golden_name(const GoldenCase& c, const GoldenMode& mode)
{
    return std::string(c.iso_date) + "-" + c.label + "." + mode.extension;
}
