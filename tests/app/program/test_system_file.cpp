// The system configuration file, read when none stands beside the program.
// The test build reads it from a folder of its own build tree, whatever the
// machine's /etc holds; these tests put a file there, so they run alone.
#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run of these tests that was cut short may have left the file there,
// where no other test may meet it: every run of the suite starts without.
[[maybe_unused]] const int stale_system_file_removed = std::remove(SOLDEK_SYSTEM_CONFIG_DIR "/soldek.cfg");

class SystemFile : public ::testing::Test {
protected:
    const std::string path = system_config_dir + "/soldek.cfg";
    void SetUp() override { write_file(path, "System board\r\nfrom the build\r\n"); }
    void TearDown() override { unlink(path.c_str()); }

    static bool shows_system_header(const std::string& page)
    {
        return page.substr(0, 79) == std::string(34, ' ') + "System board" + std::string(33, ' ');
    }
};

TEST_F(SystemFile, TheTestBuildReadsItFromItsOwnFolder)
{
    const Installed installed = install_copy("", "soldek");
    const ProgramResult result = run_shell(program_command(installed.program) + " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows_system_header(result.out)) << result.out.substr(0, 81);
    const ProgramResult help = run_shell(program_command(installed.program) + " --help");
    EXPECT_NE(help.out.find(path), std::string::npos);
}

TEST_F(SystemFile, ItServesWhenTheFileBesideIsMissingNoRegularFileOrRefused)
{
    struct Case {
        const char* what;
        const char* make; // makes the file beside the program, given its name
        std::vector<std::string> faults;
        bool system;
    };
    const Case cases[] = {
        {"missing", "true", {}, true},
        {"a folder", "mkdir", {}, true},
        {"a FIFO", "mkfifo", {}, true},
        {"a device", "ln -s /dev/null", {}, true},
        {"refused",
         "printf 'Beside\\r\\n' >",
         {"SOLDEK_TEST_FAIL_CONFIG_OPEN=EACCES", "SOLDEK_TEST_FAULT_ONLY=/beside/"},
         true},
        {"there", "printf 'Beside\\r\\n' >", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Installed installed = install_copy("/beside", "soldek");
        ASSERT_EQ(run_shell(std::string(c.make) + " " + shell_quoted(installed.dir + "/soldek.cfg")).status,
                  0);
        const std::string program =
            c.faults.empty() ? program_command(installed.program) : program_with(installed.program, c.faults);
        const ProgramResult result = run_shell(program + " TEXT" + on_a_date);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(shows_system_header(result.out), c.system);
    }
}

TEST_F(SystemFile, ASystemFileThatFailsIsAFailedRun)
{
    const Installed installed = install_copy("", "soldek");
    const ProgramResult result = run_shell(
        program_with(installed.program, {"SOLDEK_TEST_FAIL_CONFIG_READ=EIO"}) + " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "soldek: " + path + ": cannot read the configuration file: Input/output error\n");
}

} // namespace
