#include "calendar/arithmetic.hpp"
#include "calendar/month.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono;

class MonthGrid : public FreshColourImage {
protected:
    // The layout of the middle box: first grid row 9, Sunday's digits at column 27, 4 columns per
    // day, title from column 37, highlight on.
    static void draw_middle(int y, int m, int d) { draw_month(m, d, y, "Title", 9, 27, 4, 37, 1); }
};

// Sunday-first column of a date, 0 to 6.
int sunday_column(const year_month_day& date)
{
    return static_cast<int>(weekday{sys_days{date}}.c_encoding());
}

TEST_F(MonthGrid, EveryDaySitsUnderItsWeekdayInEveryBox)
{
    struct Box {
        std::int16_t first_col;
        std::int16_t step;
    };
    // The middle, left and right boxes: the column of Sunday's digits, then the width of a day.
    const Box boxes[] = {{27, 4}, {2, 3}, {57, 3}};
    // The range takes in 1900 and 2100, which are not leap years, and 2000, which is.
    for (int y = 1899; y <= 2101; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            for (const Box& box : boxes) {
                // Without a clean template, digits of the month drawn before could stand in the
                // slot after the last day.
                colour_template = colour_template_original;
                draw_month(m, 0, y, "", 9, box.first_col, box.step, 0, 0);
                const year_month_day first{year{y} / month{m} / 1};
                const unsigned length = static_cast<unsigned>((year{y} / month{m} / last).day());
                for (unsigned d = 1; d <= length; ++d) {
                    // Slots count from the Sunday of the first week. December 1994 starts on a
                    // Thursday, column 4, so the 5th has slot 4 + 5 - 1 = 8: row 9 + 1 = 10 and,
                    // in the middle box, column 27 + 4 * 1 = 31.
                    const int slot = sunday_column(first) + static_cast<int>(d) - 1;
                    const int column = box.first_col + box.step * (slot % 7);
                    const int row = 9 + slot / 7;
                    char want[3];
                    std::snprintf(want, sizeof want, "%2u", d);
                    ASSERT_EQ(text_at(colour_template, column, row, 2), want)
                        << y << "-" << m << " day " << d << " box at " << box.first_col;
                }
                // Nothing past the last day.
                const int after = sunday_column(first) + static_cast<int>(length);
                // A multiple of 7 means the month ends on a Saturday, with no free slot left in
                // its last week.
                if (after % 7 != 0) {
                    ASSERT_EQ(
                        text_at(colour_template, box.first_col + box.step * (after % 7), 9 + after / 7, 2),
                        "  ")
                        << y << "-" << m;
                }
            }
        }
    }
}

TEST_F(MonthGrid, Shapes)
{
    struct Case {
        const char* what;
        int year, month;
        std::vector<std::pair<int, std::string>> rows; // row, middle-box text from column 26
    };
    // A row is 28 characters, four per day: a place for the bracket, two digits and a place for
    // the other bracket. A month needs row 14, the sixth, when its starting column plus its length
    // exceeds 35: 30 days from a Saturday give 6 + 30 = 36.
    const Case cases[] = {
        {"starts on Saturday, six rows",
         2000,
         1,
         {{9, std::string(26, ' ') + "1 "},
          {10, "  2   3   4   5   6   7   8 "},
          {14, " 30  31" + std::string(21, ' ')}}},
        {"starts on Sunday",
         1995,
         1,
         {{9, "  1   2   3   4   5   6   7 "},
          {13, " 29  30  31" + std::string(17, ' ')},
          {14, std::string(28, ' ')}}},
        {"30 days from a Saturday, six rows",
         2001,
         9,
         {{9, std::string(26, ' ') + "1 "}, {14, " 30" + std::string(25, ' ')}}},
        {"31 days from a Friday, six rows",
         1999,
         10,
         {{9, std::string(21, ' ') + " 1   2 "}, {14, " 31" + std::string(25, ' ')}}},
        {"February of a leap year", 2024, 2, {{13, " 25  26  27  28  29" + std::string(9, ' ')}}},
        {"February 2000", 2000, 2, {{13, " 27  28  29" + std::string(17, ' ')}}},
        {"February 1900", 1900, 2, {{13, " 25  26  27  28" + std::string(13, ' ')}}},
        {"February 2023", 2023, 2, {{13, " 26  27  28" + std::string(17, ' ')}, {14, std::string(28, ' ')}}},
        {"March after a leap February",
         2024,
         3,
         {{13, " 24  25  26  27  28  29  30 "}, {14, " 31" + std::string(25, ' ')}}},
    };
    for (const Case& c : cases) {
        colour_template = colour_template_original;
        draw_month(c.month, 0, c.year, "", 9, 27, 4, 30, 0);
        for (const auto& [row, text] : c.rows) {
            EXPECT_EQ(text_at(colour_template, 26, row, 28), text) << c.what << ", row " << row;
        }
        // The grid raises February in a copy of its own: the shared table
        // keeps 28.
        EXPECT_EQ(days_in_month[1], 28) << c.what;
    }
}

TEST_F(MonthGrid, HighlightsTodayInBracketsWithItsOwnAttribute)
{
    // 5 December 1994 is a Monday: second column of the second week.
    draw_middle(1994, 12, 5);
    // The digits stay in columns 31 and 32; the brackets take the blank columns 30 and 33.
    EXPECT_EQ(text_at(colour_template, 26, 10, 12), "  4 [ 5]  6 ");
    for (int column = 30; column <= 33; ++column) {
        EXPECT_EQ(colour_template.cells[10][column].attribute, 0x1E) << column;
    }
    // The cells just outside the brackets keep the colour of the grid.
    EXPECT_EQ(colour_template.cells[10][29].attribute, 0x1B);
    EXPECT_EQ(colour_template.cells[10][34].attribute, 0x1B);
    // The override is global, so it has to be back at 0 once the month is drawn.
    EXPECT_EQ(attribute_override, 0);
}

TEST_F(MonthGrid, WithoutHighlightNoAttributeChanges)
{
    // The day is given, but the last argument is 0, so the 5th must get neither brackets nor
    // colour.
    draw_month(12, 5, 1994, "December 1994", 9, 2, 3, 7, 0);
    EXPECT_EQ(attribute_override, 0);
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            ASSERT_EQ(colour_template.cells[r][c].attribute, colour_template_original.cells[r][c].attribute);
        }
    }
    EXPECT_EQ(text_at(colour_template, 1, 10, 6), "  4  5");
}

TEST_F(MonthGrid, TitleGoesOnRowFiveWhateverTheFirstRow)
{
    // The grid starts at row 11 here, yet the title is still expected on row 5, from column 62 as
    // passed.
    draw_month(3, 0, 1995, "March 1995", 11, 57, 3, 62, 0);
    EXPECT_EQ(text_at(colour_template, 62, 5, 10), "March 1995");
    EXPECT_EQ(text_at(colour_template, 56, 11, 12), std::string(11, ' ') + "1"); // 1 March 1995: Wednesday
}

TEST_F(MonthGrid, MonthsOutsideOneToTwelveDrawNothing)
{
    for (const double month : {0.0, 13.0, -1.0, 99.0}) {
        draw_month(month, 1, 1994, "Nothing", 9, 27, 4, 30, 1);
        // Compares the whole image, characters and attributes, so a title drawn for a month that
        // does not exist would fail too.
        ASSERT_EQ(std::memcmp(&colour_template, &colour_template_original, sizeof colour_template), 0)
            << month;
    }
}

} // namespace
