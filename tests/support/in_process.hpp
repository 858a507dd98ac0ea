// One run of the program in-process, as main makes it, with the inputs it
// takes from the system set by the test.
#pragma once

#include "app/clock.hpp"
#include "calendar/page.hpp"
#include "screen/image.hpp"

#include <string>
#include <vector>

// A program in a folder of its own that holds no configuration file.
const char* lonely_program();

struct RunSetup {
    const char* program_path = lonely_program(); // the program's own file; null: unknown
    const char* system_config = nullptr;
    Today (*today)() = nullptr; // the clock; null: a run that reads it fails the test
    std::vector<std::string> environment;
};

struct InProcessRun {
    int status;
    std::string out;   // what the run wrote to its output stream
    std::string err;   // what it wrote to standard error
    ScreenImage image; // the image it drew on, as it left it; the bare colour template if none
};

// Runs the program with arguments, after the program's name, from the
// state it starts in, and leaves that state behind.
InProcessRun run_in_process(const std::vector<std::string>& arguments, const RunSetup& setup = {});

// "1994-12-21".
std::string iso_date(const LocalDate& date);

// The page for date in mode ("TEXT", "ANSI", "PCB", "UTF8"), with no
// configuration file.
std::string render_page(const char* mode, const LocalDate& date);
