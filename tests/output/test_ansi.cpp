#include "output/ansi.hpp"
#include "output/page_buffer.hpp"
#include "output/rows.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

namespace {

const std::string ansi_start = "\x1B[0m\x1B[2J";
const std::string reset = "\x1B[0m";

// An image whose row 0 holds the given cells, the rest attribute 0x07.
ScreenImage image_with_row(const std::vector<Cell>& cells)
{
    ScreenImage image = plain_template_original;
    // There is no bounds check, so cells must hold at most screen_columns entries.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        image.cells[0][c] = cells[c];
    }
    return image;
}

std::string ansi_rows(const ScreenImage& image, std::int16_t rows, std::int16_t columns)
{
    plain_output = 0;
    return captured([&](std::FILE* out) { write_rows(image, rows, columns, out); });
}

// The row is moved to row 0 so that a single written row shows it. The expected text adds up to 79
// characters, as the last of the 80 columns is not asked for. Going from 0x0B to 0x3B changes only
// the background, so its sequence needs neither a reset nor a new bold.
TEST(Ansi, RowThreeOfTheColourTemplate)
{
    ScreenImage image = plain_template_original;
    for (int c = 0; c < screen_columns; ++c) {
        image.cells[0][c] = colour_template_original.cells[3][c];
    }
    const std::string want = ansi_start + "\x1B[1;36;40m" + "  " + repeat(21, '\xDC') + "\xDB" +
                             "\x1B[36;46m" + "\xDF" + "\x1B[0;36;44m" + "\xDB" + repeat(27, '\xDF') + "\xDB" +
                             "\x1B[1;36;46m" + "\xDF" + "\x1B[36;40m" + "\xDB" + repeat(21, '\xDC') +
                             "\x1B[0m" + "  " + reset + "\r\n" + reset;
    EXPECT_EQ(ansi_rows(image, 1, 79), want);
}

TEST(Ansi, Transitions)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> attributes; // of consecutive cells 'a', 'b', ...
        std::string want;                     // the row as written, up to its end
    };
    const Case cases[] = {
        {"blinking to steady resets first", {0x9B, 0x1B}, "\x1B[1;5;36;44ma\x1B[0;1;36;44mb"},
        {"bright to normal resets, normal to bright adds bold",
         {0x0B, 0x13, 0x1E},
         "\x1B[1;36;40ma\x1B[0;36;44mb\x1B[1;33;44mc"},
        {"equal attributes need one sequence", {0x1B, 0x1B, 0x1B}, "\x1B[1;36;44mabc"},
        {"bright white after the default is bright, not default", {0x07, 0x0F}, "a\x1B[1;37;40mb"},
        {"back to the default is a bare reset, then nothing", {0x1E, 0x07, 0x07}, "\x1B[1;33;44ma\x1B[0mbc"},
        {"normal blinking from default and from bright",
         {0xC1, 0x0A, 0xC1},
         "\x1B[5;34;41ma\x1B[0;1;32;40mb\x1B[0;5;34;41mc"},
        {"bright blinking from default, from bright and from normal blinking",
         {0xFF, 0x0A, 0xFF, 0x81, 0xFF},
         "\x1B[1;5;37;47ma\x1B[0;1;32;40mb\x1B[5;37;47mc\x1B[0;5;34;40md\x1B[1;37;47me"},
        {"normal to normal blinking adds blink", {0x42, 0xC2}, "\x1B[32;41ma\x1B[5;32;41mb"},
        {"every colour number",
         {0x70, 0x61, 0x52, 0x43, 0x34, 0x25, 0x16, 0x07},
         "\x1B[30;47ma\x1B[34;43mb\x1B[32;45mc\x1B[36;41md\x1B[31;46me\x1B[35;42mf\x1B[33;44mg\x1B[0mh"},
    };
    for (const Case& c : cases) {
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < c.attributes.size(); ++i) {
            // Each cell gets its own letter, so the position of a sequence between the letters of
            // want tells which cell caused it.
            cells.push_back(Cell{static_cast<std::uint8_t>('a' + i), c.attributes[i]});
        }
        // Only as many columns as the case has cells are written; otherwise the template's 0x07
        // cells would follow and add a reset and spaces to the row.
        const std::string out = ansi_rows(image_with_row(cells), 1, static_cast<std::int16_t>(cells.size()));
        EXPECT_EQ(out, ansi_start + c.want + reset + "\r\n" + reset) << c.what;
    }
}

TEST(Ansi, ADefaultRowIsJustItsCharacters)
{
    const std::string out = ansi_rows(plain_template_original, 1, 79);
    EXPECT_EQ(out, ansi_start + repeat(79, ' ') + reset + "\r\n" + reset);
}

// Both rows hold the same attribute, yet the second repeats the full sequence: the reset that ends
// a row returns the terminal to the default, so nothing may be carried over from the row above.
TEST(Ansi, EachRowStartsAfreshFromTheDefault)
{
    ScreenImage image = plain_template_original;
    image.cells[0][0] = {'x', 0x1B};
    image.cells[1][0] = {'y', 0x1B};
    EXPECT_EQ(ansi_rows(image, 2, 1),
              ansi_start + "\x1B[1;36;44mx" + reset + "\r\n" + "\x1B[1;36;44my" + reset + "\r\n" + reset);
}

TEST(Ansi, ZeroRowsIsTheStartAndTheFinalReset)
{
    EXPECT_EQ(ansi_rows(plain_template_original, 0, 79), ansi_start + reset);
}

TEST(Ansi, AnImpossibleClassAbandonsTheRow)
{
    // Classes 3, 4 and 7 never come from an attribute; the table still
    // answers them, and the step reports the row as abandoned.
    unsigned char line[page_capacity];
    AnsiStep step = ansi_transition(0x1B, 3, line);
    // Each call gets the end of the previous one, so the three error lines stand one after the
    // other in the buffer and can be compared as one string.
    EXPECT_EQ(step.cls, abandon_row);
    step = ansi_transition(0x07, 4, step.end);
    EXPECT_EQ(step.cls, abandon_row);
    step = ansi_transition(0x8F, 7, step.end);
    EXPECT_EQ(step.cls, abandon_row);
    const unsigned char* end = step.end;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line), static_cast<std::size_t>(end - line)),
              "ERROR in state table!\r\nERROR in state table!\r\nERROR in state table!\r\n");
}

TEST(Ansi, NoAttributeLeadsToTheTablesErrorFromAClassAnAttributeHas)
{
    // Why no page can meet the error line: it stands only where the
    // previous or the new class is 3, 4 or 7, and no attribute has those.
    for (const int previous : {0, 1, 2, 5, 6}) {
        for (int attribute = 0; attribute < 256; ++attribute) {
            unsigned char line[64];
            const AnsiStep step = ansi_transition(static_cast<std::uint8_t>(attribute), previous, line);
            ASSERT_NE(step.cls, abandon_row) << attribute << " after class " << previous;
            // The returned class is the previous class of the next step, so it must depend on the
            // attribute alone and not on the way it was reached.
            ASSERT_EQ(step.cls, attribute_class(static_cast<std::uint8_t>(attribute)));
        }
    }
}

// The transition step taken cell by cell, from the table and the action
// codes: the oracle for the row writer, which takes it once a run of one
// attribute.
std::string ansi_row_cell_by_cell(const Cell (&row)[screen_columns], int columns)
{
    // Indexed by the new class, then by the previous one. Values 0 to 7 choose a prefix, 8 marks a
    // pair that no attributes produce, and 9 means default after default, where nothing is
    // written. For 0x9B followed by 0x1B the classes are 6 and 2, and table[2][6] is 7: reset,
    // then bold.
    static constexpr int table[8][8] = {{9, 4, 4, 8, 8, 4, 4, 8}, {0, 0, 5, 8, 8, 5, 5, 8},
                                        {1, 1, 0, 8, 8, 7, 7, 8}, {8, 8, 8, 8, 8, 8, 8, 8},
                                        {8, 8, 8, 8, 8, 8, 8, 8}, {2, 2, 6, 8, 8, 0, 6, 8},
                                        {3, 3, 2, 8, 8, 1, 0, 8}, {0, 0, 0, 0, 0, 0, 0, 0}};
    // SGR can add bold or blink to what is already set, but here they are turned off only through
    // a leading 0. Dropping either one therefore takes prefix 5, 6 or 7, and whatever should stay
    // on is named again.
    static const char* const prefixes[8] = {"\x1B[",   "\x1B[1;", "\x1B[5;",   "\x1B[1;5;",
                                            "\x1B[0m", "\x1B[0;", "\x1B[0;5;", "\x1B[0;1;"};
    // Screen colours keep blue in bit 0 and red in bit 2, and SGR numbers have them the other way
    // round, so colour 1 is 34 and colour 4 is 31.
    static const char* const foreground[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
    static const char* const background[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
    std::string out;
    int previous_attribute = 0x07;
    int previous_class = 0;
    for (int c = 0; c < columns; ++c) {
        const int a = row[c].attribute;
        int cls = previous_class;
        if (a == 0x07 || a != previous_attribute) {
            // Only 0x07 itself is class 0. Otherwise the class is 1 for normal or 2 for bright,
            // plus 4 when blinking: 0x17 gives 1, 0x0F gives 2, 0x87 gives 5 and 0x9B gives 6.
            cls = a == 0x07 ? 0 : ((a & 0x80) != 0 ? 4 : 0) + ((a & 0x08) != 0 ? 2 : 1);
            const int code = table[cls][previous_class];
            if (code < 8) {
                out += prefixes[code];
                // Prefix 4 is a complete sequence, and the reset already brings back the default
                // colours.
                if (code != 4) {
                    out += std::string(foreground[a & 7]) + ";" + background[(a >> 4) & 7] + "m";
                }
            }
        }
        out += static_cast<char>(row[c].character);
        previous_attribute = a;
        previous_class = cls;
    }
    return out + reset + "\r\n";
}

TEST(Ansi, TheRowWriterWritesWhatTheCellByCellStepWould)
{
    // Every row of the colour template, and rows of random attributes from
    // a few that make long runs to any at all.
    std::vector<ScreenImage> images = {colour_template_original};
    // A fixed seed makes each run test the same images, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the shift drops the low bits, which vary least in such a
    // generator.
    unsigned seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245U + 12345U) >> 16; };
    for (const unsigned spread : {2U, 4U, 256U}) {
        ScreenImage image = colour_template_original;
        for (auto& row : image.cells) {
            for (Cell& cell : row) {
                cell.character = static_cast<std::uint8_t>('a' + next() % 26);
                // With a small spread, pick 0 gives the default and picks 1, 2 and 3 give 0x88,
                // 0xF9 and 0x6A after the cast to a byte. Two or four possible values make
                // neighbours often equal, which yields runs; 256 makes them rare.
                const unsigned pick = next() % spread;
                cell.attribute =
                    static_cast<std::uint8_t>(spread <= 4 ? (pick == 0 ? 0x07 : 0x17 + 0x71 * pick) : pick);
            }
        }
        images.push_back(image);
    }
    for (const ScreenImage& image : images) {
        std::string want = ansi_start;
        for (const auto& row : image.cells) {
            want += ansi_row_cell_by_cell(row, 79);
        }
        want += reset;
        EXPECT_EQ(ansi_rows(image, 25, 79), want);
    }
}

// 0x07, 0x17, 0x87 and 0x0F share their low three bits but fall in four classes, so a background,
// blink or brightness alone is enough to leave the default.
TEST(Ansi, AttributeClasses)
{
    const std::pair<std::uint8_t, int> cases[] = {{0x07, 0}, {0x00, 1}, {0x17, 1}, {0x87, 5}, {0x0F, 2},
                                                  {0x08, 2}, {0x80, 5}, {0x88, 6}, {0xFF, 6}, {0x77, 1}};
    for (const auto& [attribute, cls] : cases) {
        EXPECT_EQ(attribute_class(attribute), cls) << int{attribute};
    }
}

TEST(Ansi, WholePagesAreFramedAndFreeOfErrors)
{
    for (const LocalDate& date : {LocalDate{1994, 12, 21}, LocalDate{2000, 1, 1}, LocalDate{9999, 12, 31}}) {
        const std::string page = render_page("ANSI", date);
        EXPECT_EQ(page.substr(0, ansi_start.size()), ansi_start);
        const std::string end = "\x1B[0m\r\n\x1B[0m";
        EXPECT_EQ(page.substr(page.size() - end.size()), end);
        EXPECT_EQ(page.find("ERROR"), std::string::npos);
        // The final reset comes after the last line end and belongs to no row, so it is cut off
        // before the rows are counted.
        EXPECT_EQ(split_lines(page.substr(0, page.size() - reset.size())).size(), 20U);
    }
}

} // namespace
