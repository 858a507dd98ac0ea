// A device, a FIFO or a folder named as the configuration file is looked
// at, never opened for reading: opening a terminal could make it the
// controlling one, opening /dev/ptmx allocates a terminal, and a tape
// would rewind. The system calls show it.
#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The lines of the program's system calls that open its configuration file.
std::vector<std::string> opens_of_the_file(const std::string& program)
{
    const TracedRun run =
        run_traced("open,openat", shell_quoted(program) + " TEXT" + on_a_date + " >/dev/null");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    std::vector<std::string> opens;
    for (const std::string& call : run.calls) {
        if (call.find("soldek.cfg\"") != std::string::npos) {
            opens.push_back(call);
        }
    }
    return opens;
}

TEST(ProgramDevices, WhatIsNoRegularFileIsOnlyLookedAt)
{
    std::string why;
    if (strace_unavailable(why)) {
        GTEST_SKIP() << why;
    }
    const std::string fifo_dir = make_temp_dir();
    ASSERT_EQ(mkfifo((fifo_dir + "/fifo").c_str(), 0644), 0);
    const std::vector<std::string> targets = {"/dev/ptmx", "/dev/tty",         "/dev/zero",
                                              "/dev/null", fifo_dir + "/fifo", "/tmp"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const Installed installed = install_copy("", "soldek");
        ASSERT_EQ(symlink(target.c_str(), (installed.dir + "/soldek.cfg").c_str()), 0);
        const std::vector<std::string> opens = opens_of_the_file(installed.program);
        ASSERT_FALSE(opens.empty()) << "the file beside the program is looked at";
        for (const std::string& line : opens) {
            EXPECT_NE(line.find("O_PATH"), std::string::npos) << line;
        }
    }
}

TEST(ProgramDevices, ARegularFileIsOpenedSoThatNothingElseCouldBeHarmed)
{
    std::string why;
    if (strace_unavailable(why)) {
        GTEST_SKIP() << why;
    }
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const std::vector<std::string> opens = opens_of_the_file(installed.program);
    ASSERT_EQ(opens.size(), 2U) << "looked at, then opened";
    EXPECT_NE(opens[0].find("O_PATH"), std::string::npos) << opens[0];
    for (const char* flag : {"O_RDONLY", "O_NOCTTY", "O_NONBLOCK", "O_CLOEXEC"}) {
        EXPECT_NE(opens[1].find(flag), std::string::npos) << opens[1];
    }
}

} // namespace
