// The whole output of every mode, byte for byte, against reference files
// checked in under tests/data/golden: a wrong byte anywhere in a template,
// a writer or the page fails here, whatever the other tests expect.
// tests/golden.sh shows how the program's output differs from them, and
// rewrites them with --update.
#include "support/capture.hpp"
#include "support/golden.hpp"
#include "support/in_process.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string golden_file(const GoldenCase& c, const GoldenMode& mode)
{
    return std::string(SOLDEK_TEST_DATA) + "/golden/" + golden_name(c, mode);
}

// Puts the case's configuration file, if it has one, into dir.
void put_config(const GoldenCase& c, const std::string& dir)
{
    if (c.config != nullptr) {
        const std::string bytes = read_file_bytes(std::string(SOLDEK_TEST_DATA) + "/" + c.config);
        ASSERT_FALSE(bytes.empty()) << c.config << " is missing";
        write_file(dir + "/soldek.cfg", bytes);
    }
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

// The reference file, which must be there.
std::string reference(const GoldenCase& c, const GoldenMode& mode)
{
    const std::string want = read_file_bytes(golden_file(c, mode));
    EXPECT_FALSE(want.empty()) << golden_file(c, mode) << " is missing";
    return want;
}

std::vector<std::string> arguments_for(const GoldenCase& c, const GoldenMode& mode)
{
    return {mode.argument, "--date", c.iso_date};
}

TEST(Golden, EveryPageInProcessIsTheReferenceFile)
{
    for (const GoldenCase& c : golden_cases) {
        const std::string dir = make_temp_dir();
        put_config(c, dir);
        const std::string program = dir + "/soldek";
        for (const GoldenMode& mode : golden_modes) {
            RunSetup setup;
            setup.program_path = program.c_str();
            if (mode.no_color) {
                setup.environment = {"NO_COLOR=1"};
            }
            const InProcessRun run = run_in_process(arguments_for(c, mode), setup);
            // tests/golden.sh collects what the program writes here.
            if (const char* collect = std::getenv("SOLDEK_GOLDEN_OUT")) {
                write_file(std::string(collect) + "/" + golden_name(c, mode), run.out);
            }
            const std::string want = reference(c, mode);
            EXPECT_EQ(run.status, 0) << golden_name(c, mode) << ": " << run.err;
            EXPECT_TRUE(run.out == want) << golden_name(c, mode) << ": " << first_difference(run.out, want);
        }
    }
}

TEST(Golden, TheRealProgramPrintsTheReferenceFiles)
{
    for (const GoldenCase& c : golden_cases) {
        const Installed installed = install_copy("", "soldek");
        put_config(c, installed.dir);
        for (const GoldenMode& mode : golden_modes) {
            const std::string environment = mode.no_color ? "NO_COLOR=1 " : "";
            const ProgramResult result = run_shell(environment + program_command(installed.program) + " " +
                                                   mode.argument + " --date " + c.iso_date);
            const std::string want = reference(c, mode);
            EXPECT_EQ(result.status, 0) << golden_name(c, mode) << ": " << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(result.out == want)
                << golden_name(c, mode) << ": " << first_difference(result.out, want);
        }
    }
}

} // namespace
