// Day numbers and the tables of names and month lengths. A date is held as
// three doubles holding whole numbers; its day number counts days so that
// each day is one more than the day before (1 January of year 1 is 366).
#pragma once

#include <cstdint>

extern const char* const weekday_names[7];   // index 0 is Saturday
extern const char* const month_names[13];    // index 0 is the empty string
extern const std::int16_t days_in_month[12]; // February holds 28

double day_number(double year, double month, double day);

// Weekday of a day number, 0 = Saturday ... 6 = Friday.
int weekday_of(double day_number);

// 1 for 1 January.
int day_of_year(double year, double month, double day);

int is_leap_year(std::int16_t year);

// Bounded look-ups: a number outside the table gives the empty string. No
// date the clock or --date gives has one; the fuzzer's made-up dates, with
// months 0 and 13 to 15, do.
const char* weekday_name(int weekday);
const char* month_name(int month);

// Rounds toward minus infinity; exact for the magnitudes dates produce.
double floor_whole(double value);
