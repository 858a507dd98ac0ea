#include "calendar/page.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

class Page : public FreshProgramState {
protected:
    // compose_page takes only the date and draws into current_image, so the pointer has to be set
    // first. The image is not cleared here; a test that composes several dates restores the
    // template itself.
    static ScreenImage& compose(ScreenImage& image, const LocalDate& date)
    {
        current_image = &image;
        compose_page(date);
        return image;
    }
};

// The box interiors of the page for Wednesday 21 December 1994: the middle
// box between its bars (columns 24-54), the side boxes between theirs
// (columns 1-22 and 56-77).
const std::map<int, std::string> middle_1994_12_21 = {
    {5, " Wednesday  December 21, 1994  "},  {7, "  Sun Mon Tue Wed Thu Fri Sat  "},
    {9, "                    1   2   3  "},  {10, "    4   5   6   7   8   9  10  "},
    {11, "   11  12  13  14  15  16  17  "}, {12, "   18  19  20 [21] 22  23  24  "},
    {13, "   25  26  27  28  29  30  31  "}, {14, std::string(31, ' ')},
    {16, "         Day number 355        "},
};
// Each row maps to the left text and the right text, 22 columns each. Row 14 is blank because
// neither month reaches a sixth week: November 1994 starts on a Tuesday and fills 2 + 30 = 32
// slots, January 1995 starts on a Sunday and fills 31, both within 35.
const std::map<int, std::pair<std::string, std::string>> sides_1994_12_21 = {
    {5, {"      November 1994   ", "     January 1995     "}},
    {9, {"        1  2  3  4  5 ", "  1  2  3  4  5  6  7 "}},
    {10, {"  6  7  8  9 10 11 12 ", "  8  9 10 11 12 13 14 "}},
    {11, {" 13 14 15 16 17 18 19 ", " 15 16 17 18 19 20 21 "}},
    {12, {" 20 21 22 23 24 25 26 ", " 22 23 24 25 26 27 28 "}},
    {13, {" 27 28 29 30          ", " 29 30 31             "}},
    {14, {std::string(22, ' '), std::string(22, ' ')}},
};

TEST_F(Page, TwentyFirstOfDecember1994ShowsTheBoxesOfTheWorkedExample)
{
    compose(plain_template, {1994, 12, 21});
    for (const auto& [row, text] : middle_1994_12_21) {
        EXPECT_EQ(text_at(plain_template, 24, row, 31), text) << "middle box, row " << row;
    }
    for (const auto& [row, texts] : sides_1994_12_21) {
        EXPECT_EQ(text_at(plain_template, 1, row, 22), texts.first) << "left box, row " << row;
        EXPECT_EQ(text_at(plain_template, 56, row, 22), texts.second) << "right box, row " << row;
    }
    // Outside the box interiors the frame is as the template drew it.
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            // The ranges leave out columns 0, 23, 55, 78 and 79, so the bars between the boxes
            // must come through unchanged.
            const bool interior =
                r >= 5 && r <= 16 && ((c >= 1 && c <= 22) || (c >= 24 && c <= 54) || (c >= 56 && c <= 77));
            if (!interior) {
                ASSERT_EQ(plain_template.cells[r][c].character, plain_template_original.cells[r][c].character)
                    << c << "," << r;
            }
        }
    }
}

TEST_F(Page, OnlyTodayCarriesTheHighlightAttribute)
{
    compose(colour_template, {1994, 12, 21});
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            // The 21st is in slot 4 + 21 - 1 = 24, counted from the Sunday of the first week: row
            // 9 + 3 = 12, digits from column 27 + 4 * 3 = 39. With the brackets that makes columns
            // 38 to 41.
            const bool today = r == 12 && c >= 38 && c <= 41;
            ASSERT_EQ(colour_template.cells[r][c].attribute,
                      today ? 0x1E : colour_template_original.cells[r][c].attribute)
                << c << "," << r;
        }
    }
    EXPECT_EQ(text_at(colour_template, 38, 12, 4), "[21]");
}

TEST_F(Page, SideBoxesAcrossTheYearEnd)
{
    struct Case {
        LocalDate date;
        const char* left_title;
        const char* right_title;
        std::string left_row_9;
        std::string right_row_9;
    };
    // January takes its left box from the year before and December its right box from the year
    // after. The 1st and the 31st of December must give the same neighbours, as the day plays no
    // part in the choice. Year 1 has a December of year 0 on its left.
    const Case cases[] = {
        {{1995, 1, 1}, "December 1994", "February 1995", "              1  2  3 ", "           1  2  3  4 "},
        {{1994, 12, 1}, "November 1994", "January 1995", "        1  2  3  4  5 ", "  1  2  3  4  5  6  7 "},
        {{1994, 12, 31}, "November 1994", "January 1995", "        1  2  3  4  5 ", "  1  2  3  4  5  6  7 "},
        {{2099, 12, 31}, "November 2099", "January 2100", "  1  2  3  4  5  6  7 ", "                 1  2 "},
        {{9999, 1, 15}, "December 9998", "February 9999", "        1  2  3  4  5 ", "     1  2  3  4  5  6 "},
        // Below year 1000 the year is still four wide, padded with spaces.
        {{999, 1, 1}, "December  998", "February  999", "                    1 ", "                 1  2 "},
        {{1, 1, 1}, "December    0", "February    1", "                 1  2 ", "              1  2  3 "},
        {{10, 12, 5}, "November   10", "January   11", "     1  2  3  4  5  6 ", "                    1 "},
    };
    for (const Case& c : cases) {
        // Titles differ in length, so a longer one from the case before could show beside a
        // shorter one.
        colour_template = colour_template_original;
        compose(colour_template, c.date);
        const std::string left(c.left_title);
        const std::string right(c.right_title);
        // A side title starts at its centre column less half its length, rounded down. "December
        // 1994" has 13 characters and starts at 13 - 6 = 7.
        EXPECT_EQ(text_at(colour_template, 13 - static_cast<int>(left.size()) / 2, 5,
                          static_cast<int>(left.size())),
                  left)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
        // The right box has its centre at column 67: "January 2100", 12 characters, starts at 61.
        EXPECT_EQ(text_at(colour_template, 67 - static_cast<int>(right.size()) / 2, 5,
                          static_cast<int>(right.size())),
                  right);
        EXPECT_EQ(text_at(colour_template, 1, 9, 22), c.left_row_9) << c.date.year << "-" << c.date.month;
        EXPECT_EQ(text_at(colour_template, 56, 9, 22), c.right_row_9) << c.date.year << "-" << c.date.month;
    }
}

TEST_F(Page, EveryMonthIsNamedInTheTitlesOfItsThreeBoxes)
{
    const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    // The titles' row of a box (its interior) on the page of the first of a month of 2026.
    const auto titles = [](int month, int first_column, int width) {
        plain_template = plain_template_original;
        compose(plain_template, {2026, month, 1});
        return text_at(plain_template, first_column, 5, width);
    };
    for (int month = 1; month <= 12; ++month) {
        const std::string name(names[month - 1]);
        EXPECT_NE(titles(month, 24, 31).find("  " + name + " 1, 2026"), std::string::npos) << name;
        // The month before the page's on the left, the month after it on the right.
        if (month < 12) {
            EXPECT_NE(titles(month + 1, 1, 22).find(name + " 2026"), std::string::npos) << name;
        }
        if (month > 1) {
            EXPECT_NE(titles(month - 1, 56, 22).find(name + " 2026"), std::string::npos) << name;
        }
    }
}

TEST_F(Page, SideGridsNeverHighlight)
{
    // The 21st is in November and January too; only the middle box has it.
    compose(colour_template, {1994, 12, 21});
    // Rows 9 to 14 are the six weeks a grid can have.
    for (int r = 9; r <= 14; ++r) {
        EXPECT_EQ(text_at(colour_template, 1, r, 22).find('['), std::string::npos);
        EXPECT_EQ(text_at(colour_template, 56, r, 22).find('['), std::string::npos);
    }
}

TEST_F(Page, TitlesAndDayOfYear)
{
    struct Case {
        LocalDate date;
        const char* title;
        int title_column;
        const char* day_line;
        int day_column;
    };
    // The title is centred on column 39 and the day line on column 40. "Wednesday  September 28,
    // 1994" has 29 characters and starts at 39 - 14 = 25; "Day number 271" has 14 and starts at 40
    // - 7 = 33. The year is padded to four places, which counts toward the length, as in year 1.
    const Case cases[] = {
        {{1994, 9, 28}, "Wednesday  September 28, 1994", 25, "Day number 271", 33},
        {{2024, 2, 29}, "Thursday  February 29, 2024", 26, "Day number 60", 34},
        {{1995, 3, 1}, "Wednesday  March 1, 1995", 27, "Day number 60", 34},
        {{1996, 3, 1}, "Friday  March 1, 1996", 29, "Day number 61", 34},
        {{2000, 12, 31}, "Sunday  December 31, 2000", 27, "Day number 366", 33},
        {{1, 1, 1}, "Monday  January 1,    1", 28, "Day number 1", 34},
    };
    for (const Case& c : cases) {
        plain_template = plain_template_original;
        compose(plain_template, c.date);
        const std::string title(c.title);
        const std::string day_line(c.day_line);
        // Reading one more column on each side catches a title that is shifted or has characters
        // left over next to it.
        EXPECT_EQ(text_at(plain_template, c.title_column - 1, 5, static_cast<int>(title.size()) + 2),
                  " " + title + " ")
            << title;
        // The blank on each side matters here too: a number with a digit too many would otherwise
        // pass.
        EXPECT_EQ(text_at(plain_template, c.day_column - 1, 16, static_cast<int>(day_line.size()) + 2),
                  " " + day_line + " ")
            << day_line;
    }
}

// The fuzzer draws made-up dates too; month 0 puts the day of the year
// below 1, which is written with its sign, as "%d" writes it, and not as a
// number wrapped round.
TEST_F(Page, AMadeUpMonthZeroGivesANegativeDayOfTheYear)
{
    plain_template = plain_template_original;
    compose(plain_template, {2000, 0, 1});
    EXPECT_NE(text_at(plain_template, 0, 16, 80).find(" Day number -30 "), std::string::npos)
        << text_at(plain_template, 0, 16, 80);
}

} // namespace
