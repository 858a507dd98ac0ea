#include "support/run_program.hpp"

#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

ProgramResult run_shell(const std::string& command)
{
    // Made once and shared by every call, so each run overwrites the last one's stderr file; the
    // text is copied into the result before returning.
    static const std::string dir = make_temp_dir();
    const std::string err_path = dir + "/stderr";
    // The command sees what the test gives it, not what the suite itself
    // was started with: a NO_COLOR from the user's terminal would change the
    // UTF8 page, and a library preloaded into the suite (libfaketime, say)
    // would give the program another clock and take a descriptor a test
    // has closed.
    const std::string line = "( unset NO_COLOR LD_PRELOAD; " + command + " ) 2>" + shell_quoted(err_path);
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("popen failed");
    }
    ProgramResult result{};
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, count);
    }
    // pclose waits for the shell to end, so the stderr file is read only after this. A shell
    // killed by signal 11 gives 128 + 11 = 139.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = read_file_bytes(err_path);
    return result;
}

bool have_command(const char* name)
{
    return run_shell(std::string("command -v ") + name + " >/dev/null").status == 0;
}

bool strace_unavailable(std::string& why)
{
    if (emulated()) {
        why = "strace would trace the emulator";
    } else if (!have_command("strace")) {
        why = "strace is not installed (Debian package strace)";
    } else if (run_shell("strace -qq -e trace=none true").status != 0) {
        why = "strace cannot trace here";
    }
    // The checks write to why only when one fails, so it must come in empty for this answer to be
    // right.
    return !why.empty();
}

TracedRun run_traced(const std::string& calls, const std::string& command, const std::string& folder)
{
    const std::string trace = make_temp_dir() + "/trace";
    // (A sanitizer build's leak check cannot run under a tracer.)
    TracedRun run{run_shell("cd " + shell_quoted(folder) +
                            " && ASAN_OPTIONS=\"${ASAN_OPTIONS-}:detect_leaks=0\" strace -f -qq -e trace=" +
                            calls + " -o " + shell_quoted(trace) + " " + command),
                  {}};
    std::istringstream lines(read_file_bytes(trace));
    for (std::string line; std::getline(lines, line);) {
        // With -f and -o each line starts with a process id, padded by spaces: in "1234  close(3)"
        // the first space is at 4 and the call starts at 6. A line without a space is kept whole.
        const std::size_t call = line.find_first_not_of(' ', line.find(' '));
        run.calls.push_back(call == std::string::npos ? line : line.substr(call));
    }
    return run;
}

std::string shell_quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens:
        // it's becomes 'it'\''s'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

namespace {

const std::string emulator = SOLDEK_EMULATOR;

// Seconds since 1970 at 00:00 UTC of the date YYYY-MM-DD.
long long seconds_at(const std::string& date)
{
    long long year = std::stoll(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    // Counting years from March puts the leap day last, so month lengths follow one formula.
    // 1970-01-01 becomes year 1969: era 4, year of era 369, day of year 306, day of era 135080; 4
    // * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long year_of_era = year - era * 400;
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return (era * 146097 + day_of_era - 719468) * 86400;
}

} // namespace

bool emulated()
{
    return !emulator.empty();
}

std::string program_command(const std::string& program)
{
    return (emulated() ? emulator + " " : std::string()) + shell_quoted(program);
}

std::string program_with(const std::string& program, const std::vector<std::string>& variables)
{
    std::vector<std::string> all = {"LD_PRELOAD=" + preload_library};
    all.insert(all.end(), variables.begin(), variables.end());
    // The emulator takes each variable after its own -E; env takes them bare.
    std::string command = emulated() ? emulator : "env";
    for (const std::string& variable : all) {
        command += (emulated() ? " -E " : " ") + shell_quoted(variable);
    }
    return command + " " + shell_quoted(program);
}

std::string program_at_noon(const std::string& program, const std::string& date,
                            const std::vector<std::string>& variables)
{
    std::vector<std::string> all = {"TZ=UTC0",
                                    "SOLDEK_TEST_CLOCK=" + std::to_string(seconds_at(date) + 12 * 3600)};
    all.insert(all.end(), variables.begin(), variables.end());
    return program_with(program, all);
}

Installed install_copy(const std::string& subdir, const std::string& name)
{
    Installed installed;
    // subdir is joined as it stands, so it brings its own leading slash.
    installed.dir = make_temp_dir() + subdir;
    EXPECT_EQ(run_shell("mkdir -p " + shell_quoted(installed.dir)).status, 0);
    installed.program = installed.dir + "/" + name;
    EXPECT_EQ(run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(installed.program)).status,
              0);
    return installed;
}
