/*
 * Turns dates into day numbers, from which weekdays follow by remainder and days of the year by
 * subtraction. The formula accounts for leap days itself, while days_in_month keeps February at 28
 * for callers to correct with is_leap_year.
 */
#include "calendar/arithmetic.hpp"

const char* const weekday_names[7] = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                      "Wednesday", "Thursday", "Friday"};

const char* const month_names[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                     "July", "August",  "September", "October", "November", "December"};

const std::int16_t days_in_month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The maths library's floor would be the only reason to load libm; day
// numbers stay far inside the range of a 64-bit integer.
double floor_whole(double value)
{
    // The cast truncates toward zero, so a negative fraction needs the step down: -0.25 becomes 0,
    // then -1.
    const auto whole = static_cast<double>(static_cast<long long>(value));
    return whole > value ? whole - 1.0 : whole;
}

double day_number(double year, double month, double day)
{
    double number = 0.0;
    if (month < 3.0) {
        // Leap days are counted through the year before, as this year's is not yet past.
        number = 365.0 * year + day + 31.0 * (month - 1.0) + floor_whole((year - 1.0) / 4.0) -
                 floor_whole(0.75 * floor_whole((year - 1.0) / 100.0 + 1.0));
    }
    if (month >= 3.0) {
        // The 0.4 term removes the shortfall of months under 31 days: for March, 62 - 3 = 59. The
        // 0.75 term drops three century leap days in four.
        number = 365.0 * year + day + 31.0 * (month - 1.0) - floor_whole(0.4 * month + 2.3) +
                 floor_whole(year / 4.0) - floor_whole(0.75 * (floor_whole(year / 100.0) + 1.0));
    }
    return number;
}

int weekday_of(double number)
{
    // The number must not be negative, or the remainder could be too.
    return static_cast<int>(static_cast<long long>(number) % 7);
}

int day_of_year(double year, double month, double day)
{
    return static_cast<int>(static_cast<long long>(day_number(year, month, day)) + 1 -
                            static_cast<long long>(day_number(year, 1.0, 1.0)));
}

int is_leap_year(std::int16_t year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

const char* weekday_name(int weekday)
{
    return weekday >= 0 && weekday < 7 ? weekday_names[weekday] : "";
}

const char* month_name(int month)
{
    return month >= 0 && month < 13 ? month_names[month] : "";
}
