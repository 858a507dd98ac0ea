// Where the page puts things. The templates draw the frame of three boxes
// around these places; templates.cpp checks at compile time that each box's
// weekday headings stand over its day columns (first_col and step), and the
// reference pages hold the titles and the centred lines in place:
//
//   columns  0-23 left box    previous month   interior  1-22
//           23-55 middle box  current month    interior 24-54
//           55-78 right box   next month       interior 56-77
//
//   rows  0-1  header lines        7  weekday headings
//           5  month titles     9-14  day numbers
//                                 16  day of the year (middle box)
#pragma once

#include <cstdint>

// A box of the page: where its day numbers stand and where its title is
// centred (at centre - length / 2).
struct MonthBox {
    std::int16_t first_col; // the Sunday column of the day numbers
    std::int16_t step;      // columns from one weekday to the next
    int title_centre;
};

inline constexpr MonthBox middle_box{27, 4, 39};
inline constexpr MonthBox left_box{2, 3, 13};
inline constexpr MonthBox right_box{57, 3, 67};

inline constexpr std::int16_t title_row = 5;
inline constexpr std::int16_t weekday_heading_row = 7;
inline constexpr std::int16_t first_day_row = 9;
inline constexpr std::int16_t day_of_year_row = 16;

// The day-of-year line and the two header lines are centred on column 40.
inline constexpr int page_centre = 40;

// The column where a text of length bytes starts when centred on centre.
constexpr std::int16_t centred_column(int centre, int length)
{
    return static_cast<std::int16_t>(centre - length / 2);
}

// What the writers print of the image: rows 0-19 and columns 0-78 as ANSI,
// text or UTF-8; rows 0-20, all 80 columns, as a PCBoard file.
inline constexpr std::int16_t written_rows = 20;
inline constexpr std::int16_t written_columns = 79;
inline constexpr int pcboard_rows = 21;
