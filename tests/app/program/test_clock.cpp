// The real program and its clock, set by the tests' preloaded library: the
// page of today is the page of its date, and a clock that gives no date
// gives no page.
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(ProgramClock, TodaysPageIsThePageOfTodaysDate)
{
    for (const char* date : {"1970-01-01", "1994-12-21", "2000-02-29", "2024-12-31", "2038-01-19",
                             "2038-01-20", "2100-03-01", "9999-12-31", "0001-01-01"}) {
        for (const char* mode : {"TEXT", "ANSI", "PCB", "UTF8"}) {
            const ProgramResult today = run_shell(program_at_noon(soldek_binary, date) + " " + mode);
            const ProgramResult dated =
                run_shell(program_command(soldek_binary) + " " + mode + " --date " + date);
            EXPECT_EQ(today.status, 0) << date << " " << mode << ": " << today.err;
            EXPECT_EQ(today.err, "");
            EXPECT_EQ(dated.status, 0) << dated.err;
            EXPECT_TRUE(today.out == dated.out) << date << " " << mode;
        }
    }
}

// time() gives -1 both when it fails, with EOVERFLOW, and for the last
// second of 1969: that second is a day like any other, also where a library
// wrapping the clock leaves another errno behind.
TEST(ProgramClock, TheLastSecondOf1969IsADay)
{
    for (const char* left : {"SOLDEK_TEST_UNUSED=1", "SOLDEK_TEST_CLOCK_ERRNO=ENOENT"}) {
        for (const char* mode : {"TEXT", "ANSI", "PCB", "UTF8"}) {
            const ProgramResult clock = run_shell(
                program_with(soldek_binary, {"TZ=UTC0", "SOLDEK_TEST_CLOCK=-1", left}) + " " + mode);
            const ProgramResult dated =
                run_shell(program_command(soldek_binary) + " " + mode + " --date 1969-12-31");
            EXPECT_EQ(clock.status, 0) << left << ", " << mode << ": " << clock.err;
            EXPECT_EQ(dated.status, 0) << mode << ": " << dated.err;
            EXPECT_TRUE(clock.out == dated.out) << left << ", " << mode;
        }
    }
}

// Only -1 can be a failed clock: any other time is today, even where errno
// is left as a failure would set it.
TEST(ProgramClock, AStaleEoverflowDoesNotFailAClockThatGaveATime)
{
    const ProgramResult clock = run_shell(
        program_at_noon(soldek_binary, "2024-02-29", {"SOLDEK_TEST_CLOCK_ERRNO=EOVERFLOW"}) + " TEXT");
    const ProgramResult dated = run_shell(program_command(soldek_binary) + " TEXT --date 2024-02-29");
    EXPECT_EQ(clock.status, 0) << clock.err;
    EXPECT_EQ(clock.err, "");
    EXPECT_TRUE(clock.out == dated.out);
}

TEST(ProgramClock, AClockWithoutADateGivesNoPage)
{
    struct Case {
        const char* what;
        const char* clock;
        const char* err;
    };
    const Case cases[] = {
        {"the clock fails", "SOLDEK_TEST_CLOCK=fail",
         "soldek: cannot read today's local date from the system clock\n"},
        {"the first second of year 10000", "SOLDEK_TEST_CLOCK=253402300800",
         "soldek: today's year is outside 1 to 9999, the years the calendar shows\n"},
        {"before year 1", "SOLDEK_TEST_CLOCK=-62135596801",
         "soldek: today's year is outside 1 to 9999, the years the calendar shows\n"},
    };
    for (const Case& c : cases) {
        const std::string file = make_temp_dir() + "/CAL.TXT";
        write_file(file, "yesterday");
        for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
            const ProgramResult result =
                run_shell(program_with(soldek_binary, {"TZ=UTC0", c.clock}) + " " + mode);
            EXPECT_EQ(result.status, 1) << c.what << ", " << mode;
            EXPECT_EQ(result.out, "") << c.what << ", " << mode;
            EXPECT_EQ(result.err, c.err) << c.what << ", " << mode;
        }
        const ProgramResult to_file =
            run_shell(program_with(soldek_binary, {"TZ=UTC0", c.clock}) + " TEXT -o " + shell_quoted(file));
        EXPECT_EQ(to_file.status, 1) << c.what;
        EXPECT_EQ(read_file_bytes(file), "yesterday") << c.what;
    }
}

TEST(ProgramClock, WithThePreloadedLibraryAndNoClockSetTheRunSeesTheRealDate)
{
    // The runs with injected faults draw today: the library leaves the clock
    // alone unless told. Both runs are the same day, unless midnight falls
    // between them; then the next pair is.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ProgramResult preloaded =
            run_shell(program_with(soldek_binary, {"SOLDEK_TEST_UNUSED=1"}) + " TEXT");
        const ProgramResult plain = run_shell(program_command(soldek_binary) + " TEXT");
        ASSERT_EQ(preloaded.status, 0) << preloaded.err;
        if (preloaded.out == plain.out) {
            EXPECT_EQ(preloaded.out.find("January 1, 1970"), std::string::npos);
            return;
        }
    }
    ADD_FAILURE() << "the run with the preloaded library drew another day than the run without it";
}

} // namespace
