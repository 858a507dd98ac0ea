// The real program's command line: the usage, --help, --version and the
// --date option, as a user meets them.
#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProgramCommandLine, BadCommandLinesPrintTheUsageOnStandardOutputAndExitOne)
{
    // An empty string here adds nothing to the command, while '' reaches the program as one empty
    // argument. "--hel" and "--Version" pin exact, case-sensitive option names, and a date without
    // a mode is still refused.
    for (const char* arguments : {"", "ANSI TEXT", "''", "xyz", "--hel", "--help ANSI", "-h", "--Version",
                                  "ANSI --date", "ANSI -o", "ANSI --colour", "--date 1994-12-21"}) {
        const ProgramResult result = run_shell(program_command(soldek_binary) + " " + arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.out.substr(0, usage_start.size()), usage_start) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
    }
}

TEST(ProgramCommandLine, HelpAndVersionAreForATerminal)
{
    const ProgramResult help = run_shell(program_command(soldek_binary) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.substr(0, 7), "Usage: ");
    // The usage printed for a bad command line starts with CR LF; the help text must hold no CR at
    // all.
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    // The system file as this build reads it.
    EXPECT_NE(help.out.find(system_config_dir + "/soldek.cfg."), std::string::npos) << help.out;
    const ProgramResult version = run_shell(program_command(soldek_binary) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "soldek " SOLDEK_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(ProgramCommandLine, ARefusedDateWritesNoPage)
{
    // 2026 is no leap year, April has 30 days, and years 0 and 10000 lie just outside 1 to 9999;
    // the rest break the YYYY-MM-DD form, the last as an empty value.
    for (const char* date : {"2026-02-29", "2026-04-31", "0000-01-01", "10000-01-01", "2026-1-5",
                             "2026/01/05", "x2026-01-05", "2026-01-05x", "''"}) {
        const std::string file = make_temp_dir() + "/CAL.ANS";
        write_file(file, "yesterday");
        // Each date runs twice, to standard output and then to an existing file, whose old content
        // must survive the refusal.
        for (const std::string& output : {std::string(), " --output " + shell_quoted(file)}) {
            const ProgramResult result =
                run_shell(program_command(soldek_binary) + " ANSI --date " + date + output);
            EXPECT_EQ(result.status, 1) << date;
            EXPECT_EQ(result.out, "") << date;
            // One newline means the whole message is a single line; its first 16 characters run up
            // to the quote that opens the value.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_EQ(result.err.substr(0, 16), "soldek: --date \"") << result.err;
            EXPECT_EQ(read_file_bytes(file), "yesterday");
        }
    }
}

TEST(ProgramCommandLine, TheDateOnTheCommandLineNeedsNoClock)
{
    // The clock fails; the day given is drawn all the same.
    const ProgramResult page =
        run_shell(program_with(soldek_binary, {"SOLDEK_TEST_CLOCK=fail"}) + " TEXT --date 1994-12-21");
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("Wednesday  December 21, 1994"), std::string::npos);
    EXPECT_NE(page.out.find("[21]"), std::string::npos);
    // The same fault without a date must fail the run, which shows that the clock really was
    // broken above.
    const ProgramResult today = run_shell(program_with(soldek_binary, {"SOLDEK_TEST_CLOCK=fail"}) + " TEXT");
    EXPECT_EQ(today.status, 1);
}

// Runs the program with no arguments at all: argc 0, no argument zero.
ProgramResult run_without_arguments()
{
    ProgramResult result{};
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        // Status -1 can't match the expected 1, so a failed pipe fails the test.
        return {"", "pipe failed", -1};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        char* no_arguments[] = {nullptr};
        char* no_environment[] = {nullptr};
        execve(soldek_binary.c_str(), no_arguments, no_environment);
        // Reached only when execve fails; _exit keeps the child from running the test process's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang.
    close(pipe_ends[1]);
    char buffer[1024];
    ssize_t count = 0;
    // The pipe is drained before waitpid, so a child with much output can't block on a full pipe.
    while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST(ProgramCommandLine, WithoutArgumentZeroPrintsTheUsage)
{
    if (emulated()) {
        GTEST_SKIP() << "an emulator cannot start a program with no argument zero";
    }
    const ProgramResult result = run_without_arguments();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.substr(0, usage_start.size()), usage_start);
}

} // namespace
