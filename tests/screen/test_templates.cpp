#include "output/rows.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

namespace {

const ScreenImage* const both_templates[] = {&colour_template_original, &plain_template_original};

// A test that writes a template leaves the program's state as it found it.
class Templates : public FreshProgramState {};

TEST_F(Templates, PlainTemplateHasAttribute07Everywhere)
{
    for (const auto& row : plain_template_original.cells) {
        for (const Cell& cell : row) {
            ASSERT_EQ(cell.attribute, 0x07);
        }
    }
}

TEST_F(Templates, BothDrawTheSameFrameCharactersWhereTheyShareThem)
{
    // The frames differ only in the shading of the colour one; the rows that
    // carry text and rules are the same characters in both.
    for (const int row : {0, 1, 6, 7, 8, 18, 19, 20, 24}) {
        EXPECT_EQ(text_at(colour_template_original, 0, row, 80), text_at(plain_template_original, 0, row, 80))
            << "row " << row;
    }
}

TEST_F(Templates, WeekdayHeadingsStandOverTheDayColumns)
{
    for (const ScreenImage* image : both_templates) {
        EXPECT_EQ(text_at(*image, 26, 7, 27), "Sun Mon Tue Wed Thu Fri Sat");
        const char letters[] = "SMTWTFS";
        for (int i = 0; i < 7; ++i) {
            // Side boxes: over the second digit of each day column.
            EXPECT_EQ(image->cells[7][3 + 3 * i].character, letters[i]);
            EXPECT_EQ(image->cells[7][58 + 3 * i].character, letters[i]);
            // Middle box: the day's two digits under the name's last two letters.
            const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
            EXPECT_EQ(text_at(*image, 27 + 4 * i, 7, 2), std::string(names[i] + 1));
        }
    }
}

TEST_F(Templates, ColumnSeventyNineIsBlankOnEveryRow)
{
    for (const ScreenImage* image : both_templates) {
        for (int row = 0; row < screen_rows; ++row) {
            EXPECT_EQ(image->cells[row][79].character, ' ') << "row " << row;
        }
    }
}

TEST_F(Templates, BoxBordersShareTheirColumns)
{
    // Rows 5 to 15: the left, shared and right borders of the three boxes.
    for (const ScreenImage* image : both_templates) {
        for (int row = 5; row <= 15; ++row) {
            EXPECT_EQ(image->cells[row][0].character, 0xDD) << row;
            EXPECT_EQ(image->cells[row][23].character, 0xDD) << row;
            EXPECT_EQ(image->cells[row][55].character, 0xDE) << row;
            EXPECT_EQ(image->cells[row][78].character, 0xDE) << row;
        }
    }
}

TEST_F(Templates, BannerNamesTheProgram)
{
    for (const ScreenImage* image : both_templates) {
        EXPECT_EQ(text_at(*image, 0, 19, 24), "        SOLDEK.EXE     \xF9");
        EXPECT_EQ(image->cells[19][55].character, 0xF9);
        EXPECT_EQ(text_at(*image, 46, 19, 9), std::string(9, ' '));
        EXPECT_EQ(text_at(*image, 75, 19, 5), std::string(5, ' '));
    }
    EXPECT_EQ(colour_template_original.cells[19][10].attribute, 0x08);
}

TEST_F(Templates, ThePlacesThePageWritesToAreBlankInBothTemplates)
{
    // Whatever the page places there is read on its own: the header rows,
    // the title row and the day rows of the box interiors, and the
    // day-of-year row of the middle box hold only spaces.
    struct Area {
        int first_row, last_row, first_column, last_column;
    };
    const Area areas[] = {{0, 1, 0, 79},  {5, 5, 3, 22},   {5, 5, 24, 54},  {5, 5, 56, 75},
                          {9, 14, 1, 22}, {9, 14, 24, 54}, {9, 14, 56, 77}, {16, 16, 25, 53}};
    for (const ScreenImage* image : both_templates) {
        for (const Area& area : areas) {
            for (int row = area.first_row; row <= area.last_row; ++row) {
                const int width = area.last_column - area.first_column + 1;
                EXPECT_EQ(text_at(*image, area.first_column, row, width),
                          std::string(static_cast<std::size_t>(width), ' '))
                    << "row " << row << " from column " << area.first_column;
            }
        }
    }
}

TEST_F(Templates, TextOfBarePlainTemplateIsItsRowsAndColumnsCharactersOnly)
{
    plain_output = 1;
    const std::string text = captured([](std::FILE* out) { write_rows(plain_template, 20, 79, out); });
    ASSERT_EQ(text.size(), 1620U);
    const auto lines = split_lines(text);
    ASSERT_EQ(lines.size(), 20U);
    for (int row = 0; row < 20; ++row) {
        EXPECT_EQ(lines[static_cast<std::size_t>(row)], text_at(plain_template_original, 0, row, 79)) << row;
    }
    EXPECT_EQ(lines[4], "\xDC\xDB\xDF" + std::string(20, ' ') + "\xDD " + std::string(29, '\xC4') + " \xDE" +
                            std::string(20, ' ') + "\xDF\xDB\xDC");
}

} // namespace
