// The whole output of every mode, byte for byte, against reference files
// checked in under tests/data/golden: a wrong byte anywhere in a template,
// a writer or the page fails here, whatever the other tests expect.
// tests/golden.sh shows how the program's output differs from them, and
// rewrites them with --update.
#include "support/capture.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string golden_file(const GoldenCase& c, const GoldenMode& mode)
{
    return std::string(SOLDEK_TEST_DATA) + "/golden/" + golden_name(c, mode);
}

// Where the two first differ, for the failure message.
std::string first_difference(const std::string& got, const std::string& want)
{
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        ++at;
    }
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) +
           ", first difference at byte " + std::to_string(at) + " (line " +
           std::to_string(
               std::count(want.begin(), want.begin() + static_cast<long>(std::min(at, want.size())), '\n') +
               1) +
           ")";
}

TEST(Golden, EveryPageInProcessIsTheReferenceFile)
{
    for (const GoldenCase& c : golden_cases) {
        const std::string dir = make_temp_dir();
        if (c.config != nullptr) {
            write_file(dir + "/soldek.cfg", c.config);
        }
        const std::string program = dir + "/soldek";
        for (const GoldenMode& mode : golden_modes) {
            reset_program_state();
            const char* argv[] = {"soldek", mode.argument, nullptr};
            int status = -1;
            const std::string out = capture([&](std::FILE* stream) {
                status = run(2, argv, inputs_at(program.c_str(), c.date), stream);
            });
            // tests/golden.sh collects what the program writes here.
            if (const char* collect = std::getenv("SOLDEK_GOLDEN_OUT")) {
                write_file(std::string(collect) + "/" + golden_name(c, mode), out);
            }
            const std::string want = read_file_bytes(golden_file(c, mode));
            if (want.empty()) {
                ADD_FAILURE() << golden_file(c, mode) << " is missing";
                continue;
            }
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(out == want) << golden_name(c, mode) << ": " << first_difference(out, want);
        }
    }
    reset_program_state();
}

TEST(Golden, TheRealProgramPrintsTheReferenceFiles)
{
    if (!can_set_the_date()) {
        GTEST_SKIP() << date_setting_missing();
    }
    for (const GoldenCase& c : golden_cases) {
        const std::string dir = make_temp_dir();
        const std::string program = dir + "/soldek";
        ASSERT_EQ(run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(program)).status, 0);
        if (c.config != nullptr) {
            write_file(dir + "/soldek.cfg", c.config);
        }
        for (const GoldenMode& mode : golden_modes) {
            const ProgramResult result =
                run_shell(program_at_date(program, c.iso_date) + " " + mode.argument);
            const std::string want = read_file_bytes(golden_file(c, mode));
            EXPECT_EQ(result.status, 0) << golden_name(c, mode) << ": " << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(result.out == want)
                << golden_name(c, mode) << ": " << first_difference(result.out, want);
        }
    }
}

} // namespace
