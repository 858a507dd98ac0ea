// The real program and its clock, set by the tests' preloaded library: the
// page of today is the page of its date, and a clock that gives no date
// gives no page, nor does a time zone that cannot be read.
#include "app/program/common.hpp"
#include "app/program/faulty_share.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The TEXT page of date, drawn with --date, without the clock.
std::string text_page_on(const std::string& date)
{
    return run_shell(program_command(soldek_binary) + " TEXT --date " + date).out;
}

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

// A zone file as the system keeps them, of one offset: 13 hours east of
// UTC, so that noon in UTC is already the next day there.
std::string zone_file_13_hours_east()
{
    std::string zone = "TZif";
    zone += std::string(16, '\0');           // version 1, reserved
    const int counts[] = {0, 0, 0, 0, 1, 4}; // one type, 4 bytes of names
    for (const int count : counts) {
        zone += std::string(3, '\0') + static_cast<char>(count);
    }
    zone += std::string("\x00\x00\xb6\xd0", 4); // 46800 s east
    zone += std::string("\x00\x00", 2);         // no summer time, name at 0
    zone += std::string("+13\0", 4);
    return zone;
}

// Only -1 can be a failed clock: any other time is today, even where a
// library wrapping the clock leaves errno as a failure would set it, also
// one the zone's file could give, and then the C library reads the zone
// without a failure, leaving errno as it was.
TEST(ProgramClock, AStaleErrnoDoesNotFailAClockThatGaveATime)
{
    const std::string zone = make_temp_dir() + "/zone";
    write_file(zone, zone_file_13_hours_east());
    struct Case {
        std::vector<std::string> variables;
        const char* date; // the page's
    };
    const Case cases[] = {
        {{"SOLDEK_TEST_CLOCK_ERRNO=EOVERFLOW"}, "2024-02-29"},
        {{"SOLDEK_TEST_CLOCK_ERRNO=EIO", "TZ=" + zone}, "2024-03-01"},
        {{"SOLDEK_TEST_CLOCK_ERRNO=EACCES", "TZ=" + zone}, "2024-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables.back());
        const ProgramResult clock =
            run_shell(program_at_noon(soldek_binary, "2024-02-29", c.variables) + " TEXT");
        EXPECT_EQ(clock.status, 0) << clock.err;
        EXPECT_EQ(clock.err, "");
        EXPECT_TRUE(clock.out == text_page_on(c.date));
    }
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

// The C library falls back on UTC when it cannot read the zone's file; the
// board's date is then not known, and a page of UTC's date would be
// yesterday's east of it. A zone the system does not know is UTC, as with
// date(1).
TEST(ProgramClock, AZoneFileThatCannotBeReadGivesNoPage)
{
    if (const std::string why_not = fuse_unavailable(); !why_not.empty()) {
        GTEST_SKIP() << why_not;
    }
    const FaultyShare share;
    ASSERT_TRUE(share.mounted());
    write_file(share.path() + "/zone", zone_file_13_hours_east());
    write_file(share.path() + "/zone-read-fails", zone_file_13_hours_east());
    const std::string next_day = text_page_on("1994-12-22");
    const std::string utc_day = text_page_on("1994-12-21");
    const auto at_noon_in = [&](const std::string& zone) {
        return program_at_noon(soldek_binary, "1994-12-21", {"TZ=" + share.path() + "/" + zone});
    };

    const ProgramResult read = run_shell(at_noon_in("zone") + " TEXT");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(read.out == next_day) << "the zone's date";
    const ProgramResult unknown = run_shell(at_noon_in("no-such-zone") + " TEXT");
    EXPECT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_TRUE(unknown.out == utc_day) << "UTC's date";

    const ProgramResult failed = run_shell(at_noon_in("zone-read-fails") + " TEXT");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "soldek: cannot read today's local date from the system clock\n");
    const std::string file = make_temp_dir() + "/CAL.ANS";
    write_file(file, "yesterday");
    const ProgramResult to_file = run_shell(at_noon_in("zone-read-fails") + " ANSI -o " + shell_quoted(file));
    EXPECT_EQ(to_file.status, 1);
    EXPECT_EQ(read_file_bytes(file), "yesterday");
}

// A zone file that this user may not read: the date is not known.
TEST(ProgramClock, AZoneFileThisUserMayNotReadGivesNoPage)
{
    if (const std::string why = root_cannot_be_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Root runs the program as nobody, for whom the build's folder (in
    // root's home, say) and the preloaded library in it may be out of
    // reach: a copy of the program beside the zone, on today's clock.
    const std::string dir = make_temp_dir();
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string program = dir + "/soldek";
    ASSERT_EQ(run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(program)).status, 0);
    const std::string zone = dir + "/zone";
    write_file(zone, zone_file_13_hours_east());
    const std::string with_the_zone =
        as_nobody_when_root() + "env TZ=" + shell_quoted(zone) + " " + program_command(program) + " TEXT";
    ASSERT_EQ(chmod(zone.c_str(), 0644), 0);
    const ProgramResult readable = run_shell(with_the_zone);
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.err, "");
    EXPECT_EQ(readable.out.size(), 1620U);
    ASSERT_EQ(chmod(zone.c_str(), 0), 0);
    const ProgramResult unreadable = run_shell(with_the_zone);
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "soldek: cannot read today's local date from the system clock\n");
}

// What the C library leaves in errno when it took UTC for the zone: a zone
// it does not know (ENOENT) is UTC on purpose; the failures to read one (no
// memory or descriptor, the disk, the permission, a share gone away) are
// failed runs.
TEST(ProgramClock, AZoneTheCLibraryFailedToReadGivesNoPage)
{
    struct Case {
        const char* left;
        int status;
    };
    const Case cases[] = {{"ENOMEM", 1},   {"EMFILE", 1}, {"ENFILE", 1},    {"EIO", 1},   {"EACCES", 1},
                          {"ENOTCONN", 1}, {"ESTALE", 1}, {"ETIMEDOUT", 1}, {"ENOENT", 0}};
    const std::string dated = text_page_on("2024-02-29");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const ProgramResult result = run_shell(
            program_at_noon(soldek_binary, "2024-02-29", {std::string("SOLDEK_TEST_ZONE_ERRNO=") + c.left}) +
            " TEXT");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.status == 0 ? dated : "");
        EXPECT_EQ(result.err,
                  c.status == 0 ? "" : "soldek: cannot read today's local date from the system clock\n");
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
