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

// "faketime '<date> 12:00:00' " for a date written YYYY-MM-DD.
std::string at_date(const std::string& date);

inline const std::string soldek_binary = SOLDEK_BINARY;
