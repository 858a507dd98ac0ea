#include "output/pcboard.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

class PcBoard : public FreshColourImage {
protected:
    static std::vector<std::string> lines()
    {
        return split_lines(captured([](std::FILE* out) { write_pcboard(out); }));
    }
};

TEST_F(PcBoard, BareColourTemplate)
{
    const auto out = lines();
    ASSERT_EQ(out.size(), 21U);
    EXPECT_EQ(out[0], "@CLS@@X07");
    EXPECT_EQ(out[1], "@X07");
    EXPECT_EQ(out[3], "@X0B  " + repeat(21, '\xDC') + "\xDB@X3B\xDF@X13\xDB" + repeat(27, '\xDF') +
                          "\xDB@X3B\xDF@X0B\xDB" + repeat(21, '\xDC') + "@X07");
    EXPECT_EQ(out[2], "@X07" + repeat(24, ' ') + "@X0B" + repeat(31, '\xDC') + "@X07");
    // Row 17 starts with the one 0x03 cell, then changes to 0x0B.
    EXPECT_EQ(out[17].substr(0, 10), "@X03 @X0B ");
    // The banner stops after its last non-blank character.
    EXPECT_EQ(out[19],
              "@X08        SOLDEK.EXE     \xF9        Daily calendar         \xF9   Headers: .CFG@X07");
    EXPECT_EQ(out[20], "@X07");
    for (std::size_t r = 5; r <= 15; ++r) {
        // The right border at column 78 is the last cell shown.
        EXPECT_EQ(out[r].substr(out[r].size() - 9), "@X3B\xDE@X07") << r;
    }
}

TEST_F(PcBoard, BlankCells)
{
    // Spaces, NULs and 0xFF with no background colour or blink are blank;
    // a space on a coloured background is not.
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> cells; // column, cell of row 20
        std::string want;
    };
    const Case cases[] = {
        {"only column 0", {{0, {'x', 0x0E}}}, "@X0Ex@X07"},
        {"trailing NUL and 0xFF cells are left out",
         {{0, {'x', 0x07}}, {1, {0x00, 0x0F}}, {2, {0xFF, 0x09}}, {3, {' ', 0x0A}}},
         "@X07x@X07"},
        {"a space on a background shows",
         {{0, {'x', 0x07}}, {60, {' ', 0x10}}},
         "@X07x" + repeat(59, ' ') + "@X10 @X07"},
        {"a blinking space shows", {{2, {' ', 0x87}}}, "@X07  @X87 @X07"},
        {"a blank cell in the middle is written",
         {{0, {'a', 0x0C}}, {1, {' ', 0x0F}}, {2, {'b', 0x0C}}},
         "@X0Ca@X0F @X0Cb@X07"},
        {"the last column", {{79, {'z', 0x4E}}}, "@X07" + repeat(79, ' ') + "@X4Ez@X07"},
    };
    for (const Case& c : cases) {
        colour_template = colour_template_original;
        for (const auto& [column, cell] : c.cells) {
            colour_template.cells[20][column] = cell;
        }
        EXPECT_EQ(lines()[20], c.want) << c.what;
    }
}

TEST_F(PcBoard, ZeroAttributesPassedOverBecomeDefault)
{
    // The cells from column 79 down to the last one shown (all of them in a
    // row with none shown) that have attribute 0x00 get 0x07, in the image
    // too; every other cell keeps its attribute.
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> cells; // over a row 20 of {' ', 0x00}
        std::string want;
        int last_shown; // -1 for none
    };
    const Case cases[] = {
        {"0x00 on both sides of the last cell shown, and on it",
         {{2, {'B', 0x00}}, {3, {' ', 0x0B}}, {5, {'A', 0x00}}},
         "@X00  B@X0B @X00 @X07A@X07",
         5},
        {"nothing shown: every cell is passed over", {}, "@X07", -1},
        {"the last cell shown has an attribute of its own, and so have blank cells past it",
         {{0, {'x', 0x00}},
          {10, {'A', 0x1E}},
          {12, {' ', 0x0F}},
          {40, {0xFF, 0x09}},
          {63, {' ', 0x0E}},
          {64, {' ', 0x0F}},
          {79, {0x00, 0x01}}},
         "@X00x" + repeat(9, ' ') + "@X1EA@X07",
         10},
    };
    for (const Case& c : cases) {
        colour_template = colour_template_original;
        for (auto& cell : colour_template.cells[20]) {
            cell = {' ', 0x00};
        }
        for (const auto& [column, cell] : c.cells) {
            colour_template.cells[20][column] = cell;
        }
        const ScreenImage before = colour_template;
        EXPECT_EQ(lines()[20], c.want) << c.what;
        for (int column = 0; column < screen_columns; ++column) {
            const std::uint8_t was = before.cells[20][column].attribute;
            const bool passed_over = column >= std::max(c.last_shown, 0);
            EXPECT_EQ(colour_template.cells[20][column].attribute, passed_over && was == 0x00 ? 0x07 : was)
                << c.what << ", column " << column;
        }
    }
}

TEST_F(PcBoard, EveryAttributeHasItsCode)
{
    // "@X", then the background and the foreground digit in upper-case hex.
    // (0x00 on the last cell shown becomes 0x07, above.)
    for (int attribute = 0x01; attribute <= 0xFF; ++attribute) {
        colour_template = colour_template_original;
        colour_template.cells[20][0] = {'x', static_cast<std::uint8_t>(attribute)};
        char want[16];
        std::snprintf(want, sizeof want, "@X%02Xx@X07", static_cast<unsigned>(attribute));
        ASSERT_EQ(lines()[20], want) << attribute;
    }
}

TEST_F(PcBoard, AHeaderLineOnRowZero)
{
    put_text(colour_template, 30, 0, "Welcome to the board");
    EXPECT_EQ(lines()[0], "@CLS@@X0B" + repeat(30, ' ') + "Welcome to the board@X07");
}

TEST_F(PcBoard, WholePagesHaveTwentyOneLinesNoneEndingBlank)
{
    for (const LocalDate& date : {LocalDate{1994, 12, 21}, LocalDate{2024, 2, 29}}) {
        const std::string page = render_page("PCB", date);
        ASSERT_EQ(page.substr(0, 5), "@CLS@");
        const auto out = split_lines(page.substr(5));
        ASSERT_EQ(out.size(), 21U);
        for (const std::string& line : out) {
            ASSERT_GE(line.size(), 4U);
            EXPECT_EQ(line.substr(line.size() - 4), "@X07");
            if (line.size() > 4) {
                EXPECT_NE(line[line.size() - 5], ' ') << line;
            }
        }
    }
}

} // namespace
