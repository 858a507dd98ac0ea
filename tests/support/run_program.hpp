// Running the built program as a user would, through the shell.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    std::string out; // standard output, byte for byte
    std::string err; // standard error
    int status;      // exit status, or 128 + signal
};

// Runs a shell command line; its standard error is collected separately.
ProgramResult run_shell(const std::string& command);

bool have_command(const char* name);

// True, with the reason in why, when the program's system calls cannot be
// traced here with strace.
bool strace_unavailable(std::string& why);

// The system calls of the kinds in calls (strace's -e trace= list) that
// command, a program and its arguments for the shell, makes when run in
// folder: one a line as strace writes them, without the process id.
struct TracedRun {
    ProgramResult result;
    std::vector<std::string> calls;
};
TracedRun run_traced(const std::string& calls, const std::string& command, const std::string& folder = ".");

// Single-quoted for the shell.
std::string shell_quoted(const std::string& text);

inline const std::string soldek_binary = SOLDEK_BINARY;

// The folder the test build reads its system configuration file from.
inline const std::string system_config_dir = SOLDEK_SYSTEM_CONFIG_DIR;

// The tests' preloaded library of faults and a fixed clock (support/preload.cpp).
inline const std::string preload_library = SOLDEK_PRELOAD;

// True when the program runs under the emulator of a cross build.
bool emulated();

// The shell command that starts program: as it is, or under the emulator.
std::string program_command(const std::string& program);

// The same with the preloaded library and its variables set, each
// "NAME=value" (see support/preload.cpp).
std::string program_with(const std::string& program, const std::vector<std::string>& variables);

// The same with the preloaded clock at noon UTC on date (YYYY-MM-DD), and
// the variables besides.
std::string program_at_noon(const std::string& program, const std::string& date,
                            const std::vector<std::string>& variables = {});

// The program copied to a folder of its own (under a new temporary folder,
// at subdir, which may name folders below it), as name.
struct Installed {
    std::string dir;
    std::string program;
};
Installed install_copy(const std::string& subdir, const std::string& name);
