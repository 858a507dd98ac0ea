#include "app/run.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

namespace {

const std::string usage = "\r\nUsage: SOLDEK MODE > filename\r\n"
                          " MODE: PCB ANSI or TEXT\r\n"
                          "       > filename redirects output\r\n"
                          "\r\n"
                          "SOLDEK.EXE  \xF9  ";

TEST(CommandLine, ModeIsTheFirstLetterInAnyCase)
{
    struct Case {
        const char* argument;
        bool valid;
        OutputMode mode;
    };
    const Case cases[] = {
        {"ANSI", true, OutputMode::ANSI},
        {"ansi", true, OutputMode::ANSI},
        {"Ape", true, OutputMode::ANSI},
        {"a", true, OutputMode::ANSI},
        {"PCB", true, OutputMode::PCB},
        {"pcb", true, OutputMode::PCB},
        {"Pxyz", true, OutputMode::PCB},
        {"p", true, OutputMode::PCB},
        {"TEXT", true, OutputMode::TEXT},
        {"text", true, OutputMode::TEXT},
        {"Tuesday", true, OutputMode::TEXT},
        {"", false, {}},
        {"xyz", false, {}},
        {"--help", false, {}},
        {" ANSI", false, {}},
        {"\xE1", false, {}},
        {"1", false, {}},
    };
    for (const Case& c : cases) {
        OutputMode mode = OutputMode::PCB;
        EXPECT_EQ(select_mode(c.argument, mode), c.valid) << '"' << c.argument << '"';
        if (c.valid) {
            EXPECT_EQ(mode, c.mode) << c.argument;
        }
    }
}

TEST(CommandLine, BadCommandLinesPrintTheUsageAndFail)
{
    struct Case {
        const char* what;
        int argc;
        std::vector<const char*> argv;
    };
    const Case cases[] = {
        {"no argument", 1, {"soldek", nullptr}},
        {"two arguments", 3, {"soldek", "ANSI", "TEXT", nullptr}},
        {"empty argument", 2, {"soldek", "", nullptr}},
        {"other letter", 2, {"soldek", "xyz", nullptr}},
        {"-help", 2, {"soldek", "-help", nullptr}},
        {"--help and more", 3, {"soldek", "--help", "ANSI", nullptr}},
        {"no argument zero", 0, {nullptr}},
    };
    for (const Case& c : cases) {
        reset_program_state();
        int status = -1;
        const std::string out = capture([&](std::FILE* stream) {
            status = run(c.argc, c.argv.data(),
                         inputs_at(c.argc > 0 ? "/nonexistent/soldek" : nullptr, {1994, 12, 21}), stream);
        });
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(out.substr(0, usage.size()), usage) << c.what;
        // The banner is one line, and nothing follows it.
        EXPECT_EQ(out.find("\r\n", usage.size()), out.size() - 2) << c.what;
        EXPECT_EQ(out.find('\n', usage.size()), out.size() - 1) << c.what;
    }
}

TEST(CommandLine, HelpPrintsTheUsageAndVersionTheVersionAndBothSucceed)
{
    struct Case {
        const char* argument;
        std::string want;
    };
    const Case cases[] = {
        {"--help", usage},
        {"--version", "soldek " SOLDEK_PROJECT_VERSION "\r\n"},
    };
    for (const Case& c : cases) {
        reset_program_state();
        const char* argv[] = {"soldek", c.argument, nullptr};
        int status = -1;
        const std::string out = capture([&](std::FILE* stream) {
            status = run(2, argv, inputs_at("/nonexistent/soldek", {1994, 12, 21}), stream);
        });
        EXPECT_EQ(status, 0) << c.argument;
        EXPECT_EQ(out.substr(0, c.want.size()), c.want) << c.argument;
    }
}

TEST(CommandLine, GoodCommandLinesSucceed)
{
    for (const char* mode : {"ANSI", "PCB", "TEXT"}) {
        reset_program_state();
        const char* argv[] = {"soldek", mode, nullptr};
        int status = -1;
        const std::string out = capture([&](std::FILE* stream) {
            status = run(2, argv, inputs_at("/nonexistent/soldek", {1994, 12, 21}), stream);
        });
        EXPECT_EQ(status, 0) << mode;
        EXPECT_EQ(out.find("Usage"), std::string::npos) << mode;
        EXPECT_NE(out.find("Wednesday  December 21, 1994"), std::string::npos) << mode;
    }
}

} // namespace
