#include "screen/image.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PutText : public FreshProgramState {
protected:
    // Cells of colour_template that differ from the original.
    static int changed_cells()
    {
        int changed = 0;
        for (int r = 0; r < screen_rows; ++r) {
            for (int c = 0; c < screen_columns; ++c) {
                const Cell& now = colour_template.cells[r][c];
                const Cell& was = colour_template_original.cells[r][c];
                changed += now.character != was.character || now.attribute != was.attribute;
            }
        }
        return changed;
    }
};

TEST_F(PutText, StopsAtEndOfStringCrAndLf)
{
    put_text(colour_template, 10, 0, "");
    EXPECT_EQ(changed_cells(), 0);

    put_text(colour_template, 10, 0, "12\r\nxx");
    EXPECT_EQ(text_at(colour_template, 10, 0, 3), "12 ");
    put_text(colour_template, 10, 1, "ab\nxx");
    EXPECT_EQ(text_at(colour_template, 10, 1, 3), "ab ");
    EXPECT_EQ(changed_cells(), 4);
}

TEST_F(PutText, KeepsTemplateAttributeUnlessOverridden)
{
    put_text(colour_template, 5, 1, "hello");
    EXPECT_EQ(colour_template.cells[1][5].attribute, 0x0E);
    EXPECT_EQ(colour_template.cells[1][9].attribute, 0x0E);

    attribute_override = 0x1E;
    put_text(colour_template, 30, 1, "xy");
    EXPECT_EQ(colour_template.cells[1][29].attribute, 0x0E);
    EXPECT_EQ(colour_template.cells[1][30].attribute, 0x1E);
    EXPECT_EQ(colour_template.cells[1][31].attribute, 0x1E);
    EXPECT_EQ(colour_template.cells[1][32].attribute, 0x0E);
}

TEST_F(PutText, ATextOfTwoCharactersAtTheEdgesOfTheImage)
{
    struct Case {
        std::int16_t column;
        std::int16_t row;
        const char* text;
        std::uint8_t attribute;
        std::string row_24_end;  // columns 76-79 of row 24
        std::string row_0_start; // columns 0-3 of row 0
    };
    const Case cases[] = {
        {78, 24, "ab", 0, "  ab", "    "},    {79, 24, "ab", 0, "   a", "    "},
        {-1, 0, "ab", 0, "    ", "b   "},     {-2, 0, "ab", 0, "    ", "    "},
        {0, 0, "a\r", 0, "    ", "a   "},     {0, 0, "\nb", 0, "    ", "    "},
        {78, 24, "ab", 0x4F, "  ab", "    "},
    };
    for (const Case& c : cases) {
        plain_template = plain_template_original;
        attribute_override = c.attribute;
        put_text(plain_template, c.column, c.row, c.text);
        attribute_override = 0;
        EXPECT_EQ(text_at(plain_template, 76, 24, 4), c.row_24_end) << c.column << "," << c.row;
        EXPECT_EQ(text_at(plain_template, 0, 0, 4), c.row_0_start) << c.column << "," << c.row;
        if (c.attribute != 0) {
            EXPECT_EQ(plain_template.cells[24][78].attribute, c.attribute);
            EXPECT_EQ(plain_template.cells[24][77].attribute, 0x07);
        }
    }
}

TEST_F(PutText, PlacesControlAndHighBytesAsTheyAre)
{
    put_text(colour_template, 0, 0, "\t\x01\x1A\xFF\xDB");
    EXPECT_EQ(text_at(colour_template, 0, 0, 5), "\t\x01\x1A\xFF\xDB");
    // Three bytes, as a header of two letters and a smiley: none is left out.
    put_text(colour_template, 0, 1, "Hi\x01");
    EXPECT_EQ(text_at(colour_template, 0, 1, 4), "Hi\x01 ");
}

TEST_F(PutText, WrapsOntoTheNextRowInsideTheImage)
{
    put_text(colour_template, 78, 0, "abcd");
    EXPECT_EQ(text_at(colour_template, 78, 0, 2), "ab");
    EXPECT_EQ(text_at(colour_template, 0, 1, 2), "cd");
}

TEST_F(PutText, NeverWritesOutsideTheImage)
{
    // Guard bytes on both sides of an image show any stray write.
    struct Guarded {
        unsigned char before[512];
        ScreenImage image;
        unsigned char after[512];
    };
    static Guarded guarded;
    std::memset(guarded.before, 0xA5, sizeof guarded.before);
    std::memset(guarded.after, 0xA5, sizeof guarded.after);
    guarded.image = plain_template_original;

    char long_text[600];
    std::memset(long_text, 'X', sizeof long_text - 1);
    long_text[sizeof long_text - 1] = '\0';

    struct Placement {
        std::int16_t column;
        std::int16_t row;
    };
    // The cells just outside either end of the image among them: one before
    // the first, and the last with one past it.
    const Placement placements[] = {{78, 24}, {79, 24},         {0, 25}, {32767, 32767}, {-5, 0},
                                    {-1, 0},  {-32768, -32768}, {0, -1}, {-600, 24}};
    // Without an attribute to set and with one: a day number is placed
    // another way than a longer text or one that sets an attribute.
    for (const std::uint8_t attribute : {std::uint8_t{0x00}, std::uint8_t{0x4F}}) {
        attribute_override = attribute;
        for (const Placement& p : placements) {
            put_text(guarded.image, p.column, p.row, long_text);
            put_text(guarded.image, p.column, p.row, "XX"); // as short as a day number
        }
    }
    for (const unsigned char byte : guarded.before) {
        ASSERT_EQ(byte, 0xA5);
    }
    for (const unsigned char byte : guarded.after) {
        ASSERT_EQ(byte, 0xA5);
    }
    // Inside the image the text landed where it fits: the last two cells,
    // and the first cells of row 0 from the placement at column -5.
    EXPECT_EQ(text_at(guarded.image, 78, 24, 2), "XX");
    EXPECT_EQ(text_at(guarded.image, 0, 0, 3), "XXX");
    EXPECT_EQ(guarded.image.cells[24][79].attribute, 0x4F);
}

} // namespace
