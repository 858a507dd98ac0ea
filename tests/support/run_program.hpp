// Running the built program as a user would, through the shell.
#pragma once

#include <string>

struct ProgramResult {
    std::string out; // standard output, byte for byte
    std::string err; // standard error
    int status;      // exit status, or 128 + signal
};

// Runs a shell command line; its standard error is collected separately.
ProgramResult run_shell(const std::string& command);

bool have_command(const char* name);

// Single-quoted for the shell.
std::string shell_quoted(const std::string& text);

inline const std::string soldek_binary = SOLDEK_BINARY;

// The tests' preloaded library of faults and a fixed clock (support/preload.cpp).
inline const std::string preload_library = SOLDEK_PRELOAD;

// True when the program runs under the emulator of a cross build.
bool emulated();

// The shell command that starts program: as it is, or under the emulator.
std::string program_command(const std::string& program);

// The same with one fault of the preloaded library switched on, by the name
// of its variable, e.g. "SOLDEK_TEST_FAIL_CLOSE".
std::string program_with_fault(const std::string& program, const std::string& fault);

// The same with the clock at noon on date (YYYY-MM-DD): set by libfaketime,
// or under an emulator by the tests' own preloaded clock, in UTC.
std::string program_at_date(const std::string& program, const std::string& date);
bool can_set_the_date();
std::string date_setting_missing(); // why not, for a skipped test
