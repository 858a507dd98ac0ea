// The command line: the mode by its first letter, the options in every
// form and place, the day of --date, and the usage for anything else.
#include "app/command_line.hpp"
#include "app/platform.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Checks the command line from its parts up to whole runs. select_mode, parse_command_line and
// parse_date are called directly with tables of accepted and refused input; run_in_process then
// shows the status, standard output and standard error that a user gets. Parsing only sorts the
// arguments into an action, a mode and raw option texts, so a bad date still parses as a page and
// is refused later in the run. This constant is the fixed start of the usage output; it stops
// inside the banner line, so tests compare it as a prefix.
const std::string usage = "\r\nUsage: SOLDEK MODE > filename\r\n"
                          " MODE: PCB ANSI or TEXT\r\n"
                          "       > filename redirects output\r\n"
                          "\r\n"
                          "SOLDEK.EXE  \xF9  ";

CommandLine parsed(std::vector<const char*> arguments)
{
    // The program's name takes the first place, as in a real argv, so the tables list only what a
    // user types. No null pointer ends the array, so the parser has to go by the count. The texts
    // passed in are string literals, so pointers kept in the result outlive this vector.
    arguments.insert(arguments.begin(), "soldek");
    return parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, ModeIsTheFirstLetterInAnyCase)
{
    struct Case {
        const char* argument;
        bool valid;
        OutputMode mode;
    };
    // The refused rows show that a leading space is not skipped and that letters are plain ASCII:
    // byte E1 with its top bit dropped would be 61, an 'a', and must not select ANSI.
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
        {"UTF8", true, OutputMode::UTF8},
        {"utf-8", true, OutputMode::UTF8},
        {"u", true, OutputMode::UTF8},
        {"", false, {}},
        {"xyz", false, {}},
        {" ANSI", false, {}},
        {"\xE1", false, {}},
        {"1", false, {}},
    };
    for (const Case& c : cases) {
        OutputMode mode = OutputMode::PCB;
        EXPECT_EQ(select_mode(c.argument, mode), c.valid) << '"' << c.argument << '"';
        // What mode holds after a refusal is left open, so it is compared only for accepted
        // arguments.
        if (c.valid) {
            EXPECT_EQ(mode, c.mode) << c.argument;
        }
    }
}

TEST(CommandLine, OptionsInEveryFormBeforeOrAfterTheMode)
{
    struct Case {
        std::vector<const char*> arguments;
        OutputMode mode;
        const char* date;
        const char* output;
    };
    // A null pointer means the option was not given, while "--date=" gives an empty text. The
    // value "x" is accepted as a date here because parsing does not judge it.
    const Case cases[] = {
        {{"ANSI"}, OutputMode::ANSI, nullptr, nullptr},
        {{"ANSI", "--date", "1994-12-21"}, OutputMode::ANSI, "1994-12-21", nullptr},
        {{"--date", "1994-12-21", "ANSI"}, OutputMode::ANSI, "1994-12-21", nullptr},
        {{"--date=1994-12-21", "pcb"}, OutputMode::PCB, "1994-12-21", nullptr},
        {{"t", "-d", "1994-12-21"}, OutputMode::TEXT, "1994-12-21", nullptr},
        {{"-o", "CAL.ANS", "ANSI"}, OutputMode::ANSI, nullptr, "CAL.ANS"},
        {{"ANSI", "--output", "CAL.ANS"}, OutputMode::ANSI, nullptr, "CAL.ANS"},
        {{"UTF8", "--output=/bbs/CAL", "--date=2000-02-29"}, OutputMode::UTF8, "2000-02-29", "/bbs/CAL"},
        {{"-d", "x", "-o", "y", "u"}, OutputMode::UTF8, "x", "y"},
        // A value is taken as it stands, even one that looks like an option.
        {{"ANSI", "--output", "--date"}, OutputMode::ANSI, nullptr, "--date"},
        {{"ANSI", "--date="}, OutputMode::ANSI, "", nullptr},
        // Only the mode's first letter counts: a dash after it makes no option.
        {{"T-"}, OutputMode::TEXT, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLine command = parsed(c.arguments);
        const std::string what = c.arguments.front() + std::string("...");
        // The other fields matter only for a page, so a wrong action ends the test here.
        ASSERT_EQ(command.action, Action::page) << what;
        EXPECT_EQ(command.mode, c.mode) << what;
        // EXPECT_STREQ compares the characters and tells null from "", so a missing option cannot
        // pass for an empty value.
        EXPECT_STREQ(command.date, c.date) << what;
        EXPECT_STREQ(command.output, c.output) << what;
    }
}

TEST(CommandLine, AnythingElseIsTheUsage)
{
    const std::vector<const char*> cases[] = {
        {},
        {"ANSI", "TEXT"},
        {""},
        {"xyz"},
        {"-help"},
        {"--help", "ANSI"},
        {"ANSI", "--version"},
        {"--version", "ANSI"},
        {"ANSI", "--date"},
        {"ANSI", "-o"},
        {"--output", "x"},
        {"ANSI", "--date", "1994-12-21", "--date", "1994-12-22"},
        {"ANSI", "-o", "a", "--output=b"},
        {"ANSI", "--dates=1994-12-21"},
        {"ANSI", "-d1994-12-21"},
        {"ANSI", "-x"},
        {"ANSI", "-"},
        {"ANSI", "--"},
    };
    for (const auto& arguments : cases) {
        std::string what;
        for (const char* argument : arguments) {
            what += std::string(argument) + " ";
        }
        EXPECT_EQ(parsed(arguments).action, Action::usage) << what;
    }
    EXPECT_EQ(parse_command_line(0, nullptr).action, Action::usage);
    EXPECT_EQ(parsed({"--help"}).action, Action::help);
    EXPECT_EQ(parsed({"--version"}).action, Action::version);
}

TEST(CommandLine, TheDateIsAnIsoCalendarDayTheCalendarHas)
{
    struct Case {
        const char* text;
        bool valid;
        LocalDate date;
    };
    const Case cases[] = {
        {"1994-12-21", true, {1994, 12, 21}},
        {"0001-01-01", true, {1, 1, 1}},
        {"9999-12-31", true, {9999, 12, 31}},
        {"2024-02-29", true, {2024, 2, 29}},
        {"2000-02-29", true, {2000, 2, 29}},
        {"0999-01-01", true, {999, 1, 1}},
        {"2026-04-30", true, {2026, 4, 30}},
        {"2026-02-29", false, {}},
        {"2024-02-30", false, {}},
        {"1900-02-29", false, {}},
        {"2026-04-31", false, {}},
        {"2024-04-31", false, {}}, // a leap year's April has 30 days too
        {"2024-12-32", false, {}},
        {"2026-13-01", false, {}},
        {"2026-00-10", false, {}},
        {"2026-01-00", false, {}},
        {"2026-01-32", false, {}},
        {"0000-01-01", false, {}},
        {"10000-01-01", false, {}},
        {"2026-1-5", false, {}},
        {"2026/01/05", false, {}},
        // Each separator on its own.
        {"2026/01-05", false, {}},
        {"2026-01/05", false, {}},
        {"2026-01-05 ", false, {}},
        {" 2026-01-05", false, {}},
        {"2026-01-05x", false, {}},
        {"+026-01-05", false, {}},
        {"2026-0a-05", false, {}},
        // The bytes just below '0' and just above '9', which would make
        // 1989-12-21 and 1994-12-30 were they taken for digits.
        {"199/-12-21", false, {}},
        {"1994-12-2:", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        LocalDate date{};
        EXPECT_EQ(parse_date(c.text, date), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(date.year, c.date.year) << c.text;
            EXPECT_EQ(date.month, c.date.month) << c.text;
            EXPECT_EQ(date.day, c.date.day) << c.text;
        }
    }
    // Every month's last day, and the day after it, in a common year.
    const int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        for (const int day : {month_lengths[month - 1], month_lengths[month - 1] + 1}) {
            char text[11];
            std::snprintf(text, sizeof text, "2026-%02d-%02d", month, day);
            LocalDate date{};
            EXPECT_EQ(parse_date(text, date), day == month_lengths[month - 1]) << text;
        }
    }
}

TEST(CommandLine, BadCommandLinesPrintTheUsageAndFail)
{
    // The first element names its type because the compiler takes the list's element type from it;
    // the bare inner braces offer none.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"ANSI", "TEXT"}, {"xyz"}, {"ANSI", "--date"}, {"--help", "ANSI"}}) {
        const InProcessRun run = run_in_process(arguments);
        EXPECT_EQ(run.status, 1);
        // The usage goes to standard output even though the run fails, and standard error stays
        // empty.
        EXPECT_EQ(run.out.substr(0, usage.size()), usage);
        // The banner is one line, and nothing follows it.
        EXPECT_EQ(run.out.find("\r\n", usage.size()), run.out.size() - 2);
        // Catches a bare LF inside the banner, which the search for CR LF would pass over.
        EXPECT_EQ(run.out.find('\n', usage.size()), run.out.size() - 1);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLine, ARefusedDateIsOneLineOnStandardErrorNamingIt)
{
    struct Case {
        std::string value;
        std::string shown;
    };
    // The value is echoed in quotes with its control bytes replaced, so ESC [2J cannot clear the
    // terminal that shows the message. Long values are cut: of 100 nines, 64 are shown and then
    // "...".
    const Case cases[] = {
        {"2026-02-29", "\"2026-02-29\""},
        {"", "\"\""},
        {"tomorrow", "\"tomorrow\""},
        {"\x1B[2J", "\"?[2J\""},
        // Every control byte shows as '?', and only those: the ends of C0,
        // the space after them, the tilde and DEL.
        {"\x01\x1F \x7E\x7F", "\"?? ~?\""},
        {std::string(100, '9'), "\"" + std::string(64, '9') + "...\""},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
            const InProcessRun run = run_in_process({mode, "--date", c.value});
            EXPECT_EQ(run.status, 1) << c.value;
            EXPECT_EQ(run.out, "") << c.value;
            // The message ends in a bare LF, unlike the usage, whose lines end in CR LF.
            EXPECT_EQ(run.err, "soldek: --date " + c.shown +
                                   ": not a day from 0001-01-01 to 9999-12-31 written YYYY-MM-DD\n")
                << c.value;
        }
    }
}

TEST(CommandLine, HelpIsForATerminalAndVersionIsOneLine)
{
    RunSetup setup;
    setup.system_config = "/etc/soldek.cfg";
    const InProcessRun help = run_in_process({"--help"}, setup);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    for (const char c : help.out) {
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int{c};
    }
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out.back(), '\n');
    for (const char* named :
         {"ANSI", "PCB", "TEXT", "UTF8", "NO_COLOR", "--date YYYY-MM-DD", "--output FILE", "-d,", "-o,",
          "--help", "--version", "soldek reads soldek.cfg", "When there is none", "/etc/soldek.cfg",
          "Exit status: 0", "1 for", "man soldek"}) {
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    }
    // The whole text, as the reference file has it; its last line, where the
    // manual is, is the system's own.
    const std::string manual = manual_line();
    ASSERT_GT(help.out.size(), manual.size());
    EXPECT_EQ(help.out.substr(help.out.size() - manual.size()), manual);
    EXPECT_EQ(help.out.substr(0, help.out.size() - manual.size()),
              read_file_bytes(std::string(SOLDEK_TEST_DATA) + "/help.txt"));
    // Where there is no system file (Windows), the help names none.
    const InProcessRun without = run_in_process({"--help"});
    EXPECT_EQ(without.out.find("When there is none"), std::string::npos);

    const InProcessRun version = run_in_process({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "soldek " SOLDEK_PROJECT_VERSION "\n");
}

TEST(CommandLine, TheDateOnTheCommandLineIsDrawnWithoutReadingTheClock)
{
    // The setup's clock fails the test when it is read.
    for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
        const InProcessRun run = run_in_process({mode, "--date", "1994-12-21"});
        EXPECT_EQ(run.status, 0) << mode;
        // The weekday is worked out from the date given. The search also needs the heading in one
        // piece, so a colour code inside it would fail the test in that mode.
        EXPECT_NE(run.out.find("Wednesday  December 21, 1994"), std::string::npos) << mode;
    }
}

} // namespace
