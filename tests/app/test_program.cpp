// The built program itself, run as a user runs it.
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string usage_start = "\r\nUsage: SOLDEK MODE > filename\r\n";

TEST(Program, PrintsTheSamePageAsTheLibraryOnDatesAcrossTheYears)
{
    if (!have_command("faketime")) {
        GTEST_SKIP() << "faketime is not installed (Debian package faketime)";
    }
    struct Case {
        const char* date;
        LocalDate local;
    };
    const Case cases[] = {
        {"1970-01-01", {1970, 1, 1}},   {"1994-12-21", {1994, 12, 21}}, {"2000-02-29", {2000, 2, 29}},
        {"2024-12-31", {2024, 12, 31}}, {"2038-01-19", {2038, 1, 19}},  {"2100-03-01", {2100, 3, 1}},
        {"9999-12-31", {9999, 12, 31}},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"TEXT", "ANSI", "PCB"}) {
            const ProgramResult result = run_shell(at_date(c.date) + quoted(soldek_binary) + " " + mode);
            EXPECT_EQ(result.status, 0) << c.date << " " << mode << ": " << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, render_page(mode, c.local)) << c.date << " " << mode;
        }
    }
    const ProgramResult page = run_shell(at_date("1994-12-21") + quoted(soldek_binary) + " text");
    EXPECT_NE(page.out.find("Wednesday  December 21, 1994"), std::string::npos);
    EXPECT_NE(page.out.find("[21]"), std::string::npos);
}

TEST(Program, BadCommandLinesPrintTheUsageOnStandardOutputAndExitOne)
{
    for (const char* arguments : {"", "ANSI TEXT", "''", "xyz", "--help"}) {
        const ProgramResult result = run_shell(quoted(soldek_binary) + " " + arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.out.substr(0, usage_start.size()), usage_start) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
    }
}

TEST(Program, NoArgumentZeroAtAllGetsTheUsage)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        char* no_arguments[] = {nullptr};
        char* no_environment[] = {nullptr};
        execve(soldek_binary.c_str(), no_arguments, no_environment);
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string out;
    char buffer[1024];
    ssize_t count = 0;
    while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the program died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(out.substr(0, usage_start.size()), usage_start);
}

TEST(Program, WriteFailuresAreReportedNotHidden)
{
    struct Case {
        const char* what;
        const char* redirection;
        const char* message;
    };
    const Case cases[] = {
        {"full disk", ">/dev/full", "soldek: write error: No space left on device\n"},
        {"closed standard output", ">&-", "soldek: write error: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"TEXT", "ANSI", "PCB", "bad"}) {
            const ProgramResult result = run_shell(quoted(soldek_binary) + " " + mode + " " + c.redirection);
            EXPECT_EQ(result.status, 1) << c.what << " " << mode;
            EXPECT_EQ(result.err, c.message) << c.what << " " << mode;
        }
    }
}

TEST(Program, AReaderThatLeavesEarlyEndsTheProgramQuietly)
{
    const ProgramResult result = run_shell(quoted(soldek_binary) + " ANSI | head -c 1 >/dev/null; echo done");
    EXPECT_EQ(result.out, "done\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
