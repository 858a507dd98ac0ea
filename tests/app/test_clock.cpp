// Where the system's time becomes the page's date: every time_t, the
// extremes included, gives today or a clear refusal, never a wrong page.
#include "app/clock.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <limits>

namespace {

// Tests the way from the clock to the page at three depths. Hand-built std::tm values go to
// today_from, raw time_t values go to local_today, and stub clocks set in RunSetup::today drive
// whole in-process runs. The time_t cases run under a fixture that pins TZ to UTC, so their
// expected dates hold on a machine in any zone. TZ belongs to the whole process, so the fixture
// has to put it back before another test reads local time.
std::tm broken_down(long long year, int month, int day)
{
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 21 December 1994 is stored as 94, 11 and 21.
    // Nothing is checked or normalised: month 13 goes in as tm_mon 12, which gives the table a
    // month that no calendar has.
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = month - 1;
    local.tm_mday = day;
    return local;
}

TEST(Clock, ABrokenDownTimeBecomesTodayOnlyForYearsOneToNineThousandNineHundredNinetyNine)
{
    struct Case {
        const char* what;
        bool converted;
        std::tm local;
        DateStatus status;
        LocalDate date;
    };
    std::tm largest{};
    largest.tm_year = INT_MAX; // year INT_MAX + 1900 does not fit an int
    largest.tm_mon = 11;
    largest.tm_mday = 31;
    std::tm smallest{};
    smallest.tm_year = INT_MIN;
    smallest.tm_mday = 1;
    const Case cases[] = {
        {"21 December 1994", true, broken_down(1994, 12, 21), DateStatus::ok, {1994, 12, 21}},
        {"the first day drawn", true, broken_down(1, 1, 1), DateStatus::ok, {1, 1, 1}},
        {"the last day drawn", true, broken_down(9999, 12, 31), DateStatus::ok, {9999, 12, 31}},
        {"year 0", true, broken_down(0, 12, 31), DateStatus::out_of_range, {}},
        {"year 10000", true, broken_down(10000, 1, 1), DateStatus::out_of_range, {}},
        {"year 33000", true, broken_down(33000, 2, 1), DateStatus::out_of_range, {}},
        {"the largest tm_year", true, largest, DateStatus::out_of_range, {}},
        {"the smallest tm_year", true, smallest, DateStatus::out_of_range, {}},
        {"no conversion", false, broken_down(1994, 12, 21), DateStatus::unreadable, {}},
        {"month 12 (zero-based)", true, broken_down(1994, 13, 1), DateStatus::unreadable, {}},
        {"month -1 (zero-based)", true, broken_down(1994, 0, 1), DateStatus::unreadable, {}},
        {"day 0", true, broken_down(1994, 12, 0), DateStatus::unreadable, {}},
        {"day 32", true, broken_down(1994, 12, 32), DateStatus::unreadable, {}},
    };
    for (const Case& c : cases) {
        const Today today = today_from(c.converted, c.local);
        EXPECT_EQ(today.status, c.status) << c.what;
        if (c.status == DateStatus::ok) {
            EXPECT_EQ(today.date.year, c.date.year) << c.what;
            EXPECT_EQ(today.date.month, c.date.month) << c.what;
            EXPECT_EQ(today.date.day, c.date.day) << c.what;
        }
    }
}

// The local date in UTC for times up to the ends of time_t.
class ClockInUtc : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        had_zone_ = zone != nullptr;
        if (had_zone_) {
            // Copied because the setenv below may invalidate the pointer getenv returned.
            zone_ = zone;
        }
        setenv("TZ", "UTC0", 1);
        // The C library keeps the zone it last read, and localtime_r need not look at TZ again, so
        // tzset follows each change.
        tzset();
    }
    void TearDown() override
    {
        if (had_zone_) {
            setenv("TZ", zone_.c_str(), 1);
        } else {
            // An unset TZ means the system's own zone and an empty one does not, so a variable
            // that was absent is removed, not set to "".
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_zone_ = false;
    std::string zone_;
};

TEST_F(ClockInUtc, EveryTimeGivesTodayOrARefusal)
{
    struct Case {
        const char* what;
        long long time;
        DateStatus status;
        LocalDate date;
    };
    constexpr long long lowest = std::numeric_limits<std::time_t>::min();
    constexpr long long highest = std::numeric_limits<std::time_t>::max();
    const Case cases[] = {
        {"the epoch", 0, DateStatus::ok, {1970, 1, 1}},
        {"the last second of 1969, (time_t) -1", -1, DateStatus::ok, {1969, 12, 31}},
        {"the second before it", -2, DateStatus::ok, {1969, 12, 31}},
        {"21 December 1994, noon", 788011200, DateStatus::ok, {1994, 12, 21}},
        {"the last second of 2038-01-19 a 32-bit time_t holds", 2147483647, DateStatus::ok, {2038, 1, 19}},
        {"the first second of 32-bit time", -2147483647 - 1, DateStatus::ok, {1901, 12, 13}},
        {"the first second of year 1", -62135596800, DateStatus::ok, {1, 1, 1}},
        {"the last second of year 0", -62135596801, DateStatus::out_of_range, {}},
        {"the last second of 9999", 253402300799, DateStatus::ok, {9999, 12, 31}},
        {"the first second of 10000", 253402300800, DateStatus::out_of_range, {}},
        {"the first second of year INT_MAX + 1900", 67768036160140800, DateStatus::out_of_range, {}},
        {"the first second of year INT_MAX + 1901", 67768036191676800, DateStatus::unreadable, {}},
        {"the largest time_t", highest, DateStatus::unreadable, {}},
        {"the smallest time_t", lowest, DateStatus::unreadable, {}},
    };
    for (const Case& c : cases) {
        const Today today = local_today(static_cast<std::time_t>(c.time));
        EXPECT_EQ(today.status, c.status) << c.what;
        if (c.status == DateStatus::ok) {
            EXPECT_EQ(today.date.year, c.date.year) << c.what;
            EXPECT_EQ(today.date.month, c.date.month) << c.what;
            EXPECT_EQ(today.date.day, c.date.day) << c.what;
        }
    }
}

// Stands in for the clock through the plain function pointer RunSetup::today, so it can capture
// nothing; hence one function for each outcome.
Today unreadable_clock()
{
    return {DateStatus::unreadable, {}};
}

Today clock_past_9999()
{
    return {DateStatus::out_of_range, {}};
}

Today clock_on_1994_12_21()
{
    return {DateStatus::ok, {1994, 12, 21}};
}

TEST(Clock, ARunWithoutADateWritesNoPageAndSaysWhy)
{
    struct Case {
        Today (*clock)();
        const char* message;
    };
    const Case cases[] = {
        {unreadable_clock, "soldek: cannot read today's local date from the system clock\n"},
        {clock_past_9999, "soldek: today's year is outside 1 to 9999, the years the calendar shows\n"},
    };
    for (const Case& c : cases) {
        // The refusal has to be the same in each mode: status 1, the message on standard error,
        // and not a byte of page on standard output.
        for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
            RunSetup setup;
            setup.today = c.clock;
            const InProcessRun run = run_in_process({mode}, setup);
            EXPECT_EQ(run.status, 1) << mode;
            EXPECT_EQ(run.out, "") << mode;
            EXPECT_EQ(run.err, c.message) << mode;
        }
    }
}

TEST(Clock, TodaysPageIsThePageOfItsDate)
{
    RunSetup setup;
    setup.today = clock_on_1994_12_21;
    for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
        const InProcessRun run = run_in_process({mode}, setup);
        EXPECT_EQ(run.status, 0) << mode;
        // The expected page is rendered straight from the date, so a difference here points to the
        // way from the clock to the page.
        EXPECT_EQ(run.out, render_page(mode, {1994, 12, 21})) << mode;
    }
}

} // namespace
