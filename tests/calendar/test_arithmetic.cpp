/*
 * Checks the day number, weekday, day of year and leap year functions against std::chrono over
 * years 1 to 9999, then against a table of worked dates. The long test walks the days in order and
 * carries the last day number along, so it also sees a gap or a repeat between neighbours. The
 * remaining tests cover rounding below zero and name lookups outside their range.
 */
#include "calendar/arithmetic.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

// The proleptic Gregorian ordinal of a date: 1 January of year 1 is 1.
long ordinal(const year_month_day& date)
{
    // Subtracting the day before makes the count start at 1 rather than 0.
    constexpr sys_days day_before_year_one = sys_days{year{1} / January / 1} - days{1};
    return static_cast<long>((sys_days{date} - day_before_year_one).count());
}

TEST(Arithmetic, AgreesWithTheStandardCalendarOnEveryDateFromYear1To9999)
{
    const sys_days first = year{1} / January / 1;
    const sys_days last = year{9999} / December / 31;
    long previous = 0;
    int failures = 0;
    // Stops after five failures, so that a broken formula does not report millions of days.
    for (sys_days day = first; day <= last && failures < 5; day += days{1}) {
        const year_month_day date{day};
        const auto y = static_cast<double>(static_cast<int>(date.year()));
        const auto m = static_cast<double>(static_cast<unsigned>(date.month()));
        const auto d = static_cast<double>(static_cast<unsigned>(date.day()));
        const double number = day_number(y, m, d);
        const auto whole = static_cast<long>(number);

        // The program counts 365 further than the ordinal: 1 January of year 1 is 366.
        const long expected = ordinal(date) + 365;
        // Sunday is 0 in the standard library, Saturday in the program.
        const auto expected_weekday = static_cast<int>((weekday{day}.c_encoding() + 1) % 7);
        const auto expected_day_of_year =
            static_cast<int>((day - sys_days{date.year() / January / 1}).count() + 1);

        // The first day has no predecessor, which previous == 0 lets through.
        const bool right =
            number == static_cast<double>(expected) && weekday_of(number) == expected_weekday &&
            day_of_year(y, m, d) == expected_day_of_year && (previous == 0 || whole == previous + 1);
        if (!right) {
            ++failures;
            ADD_FAILURE() << static_cast<int>(date.year()) << "-" << static_cast<unsigned>(date.month())
                          << "-" << static_cast<unsigned>(date.day()) << ": day number " << number
                          << " (want " << expected << "), weekday " << weekday_of(number) << " (want "
                          << expected_weekday << ")";
        }
        previous = whole;
    }
    // The result must be exactly 1 for a leap year; another non-zero value fails.
    for (int y = 1; y <= 9999; ++y) {
        ASSERT_EQ(is_leap_year(static_cast<std::int16_t>(y)) == 1, year{y}.is_leap()) << y;
    }
}

TEST(Arithmetic, WorkedValues)
{
    struct Case {
        int year, month, day;
        double number;
        int weekday;
        const char* name;
        int day_of_year;
    };
    // 1 March is day 31 + 28 + 1 = 60 in 1995 and 61 in 1996, a leap year.
    const Case cases[] = {
        {1980, 1, 1, 723180, 3, "Tuesday", 1},       {1994, 1, 1, 728294, 0, "Saturday", 1},
        {1994, 12, 21, 728648, 4, "Wednesday", 355}, {1995, 3, 1, 728718, 4, "Wednesday", 60},
        {1996, 3, 1, 729084, 6, "Friday", 61},       {2000, 1, 1, 730485, 0, "Saturday", 1},
        {2024, 2, 29, 739310, 5, "Thursday", 60},    {2099, 12, 31, 767009, 5, "Thursday", 365},
    };
    for (const Case& c : cases) {
        const double number = day_number(c.year, c.month, c.day);
        EXPECT_EQ(number, c.number) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(weekday_of(number), c.weekday);
        EXPECT_STREQ(weekday_names[weekday_of(number)], c.name);
        EXPECT_EQ(day_of_year(c.year, c.month, c.day), c.day_of_year);
    }
}

TEST(Arithmetic, FloorRoundsTowardMinusInfinity)
{
    EXPECT_EQ(floor_whole(2.7), 2.0);
    // Truncation toward zero would give 0 here.
    EXPECT_EQ(floor_whole(-0.25), -1.0);
    EXPECT_EQ(floor_whole(-3.0), -3.0);
    EXPECT_EQ(floor_whole(0.0), 0.0);
}

TEST(Arithmetic, NameLookupsAreBounded)
{
    // Months count from 1 and weekdays from 0, so index 0 is empty for one and Saturday for the
    // other.
    EXPECT_STREQ(month_name(0), "");
    EXPECT_STREQ(month_name(12), "December");
    EXPECT_STREQ(month_name(13), "");
    EXPECT_STREQ(month_name(-1), "");
    EXPECT_STREQ(weekday_name(0), "Saturday");
    EXPECT_STREQ(weekday_name(7), "");
    EXPECT_STREQ(weekday_name(-3), "");
}

} // namespace
