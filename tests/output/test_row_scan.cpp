// The two ways the writers read a row, compared: the SSE2 scans must give
// what the plain loops give on every pattern that matters. (The writers use
// one of them; which one the build's golden pages check.)
#include "output/row_scan.hpp"
#include "screen/templates.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

#if defined(__SSE2__)

// Rows that stress each scan: every template row, runs ending at every
// column, the blank cells of PCBoard around the sixteen-cell steps, and
// random cells.
std::vector<std::vector<Cell>> patterns()
{
    // Each row has exactly screen_columns cells, which load relies on.
    std::vector<std::vector<Cell>> rows;
    for (const ScreenImage* image : {&colour_template_original, &plain_template_original}) {
        for (const auto& row : image->cells) {
            rows.emplace_back(row, row + screen_columns);
        }
    }
    // Both ends are included: split 0 gives a row of 'x' cells only and split 80 a row with none,
    // so a change is tried at each column and also not at all.
    for (int split = 0; split <= screen_columns; ++split) {
        std::vector<Cell> row(screen_columns, Cell{' ', 0x07});
        for (int c = split; c < screen_columns; ++c) {
            row[static_cast<std::size_t>(c)] = Cell{'x', 0x1B};
        }
        rows.push_back(row);
    }
    // A single cell that shows, at every column, in each way a cell shows.
    const Cell shown[] = {{'x', 0x07}, {' ', 0x10}, {0x00, 0x80}, {0xFF, 0x1F}, {0xDB, 0x00}};
    // In turn: a visible character, a space with a background, a NUL that only blinks, 0xFF with a
    // background, and a block whose attribute is zero. Each one differs from a blank cell for
    // another reason, so a scan that looks at the character or the attribute alone is caught.
    for (const Cell& cell : shown) {
        for (int c = 0; c < screen_columns; ++c) {
            // The surrounding spaces have a bright white foreground and are still blank, because
            // only background and blink make a space show.
            std::vector<Cell> row(screen_columns, Cell{' ', 0x0F});
            row[static_cast<std::size_t>(c)] = cell;
            rows.push_back(row);
        }
    }
    // Blank cells of every kind only.
    rows.emplace_back(screen_columns, Cell{0x00, 0x00});
    // With no cell to show, the two forms of last_non_blank must also agree on their answer for an
    // empty row.
    rows.emplace_back(screen_columns, Cell{0xFF, 0x0F});
    unsigned seed = 99;
    const auto next = [&seed] { return (seed = seed * 1103515245U + 12345U) >> 16; };
    for (int i = 0; i < 200; ++i) {
        std::vector<Cell> row(screen_columns);
        // Spread runs from 1 to 4. At 1 each cell takes a random attribute; at 4 about one in four
        // does and the rest stay 0x07, which leaves longer runs.
        const unsigned spread = 1U + next() % 4;
        for (Cell& cell : row) {
            const unsigned glyph = next() % 6;
            // Half of the picks are one of the three characters that can be blank, far more than
            // random bytes alone would give.
            cell.character = static_cast<std::uint8_t>(glyph == 0   ? 0x00
                                                       : glyph == 1 ? 0xFF
                                                       : glyph == 2 ? ' '
                                                                    : next());
            cell.attribute = static_cast<std::uint8_t>(next() % spread == 0 ? next() : 0x07);
        }
        rows.push_back(row);
    }
    return rows;
}

void load(const std::vector<Cell>& cells, Cell (&row)[screen_columns])
{
    // The parameter is a reference to an array, so sizeof row is the size of all 80 cells and not
    // of a pointer. A shorter vector would be read past its end.
    std::memcpy(row, cells.data(), sizeof row);
}

TEST(RowScan, SplittingACopyOfTheCharactersAndTheLastShownCellAgree)
{
    // Static storage starts out zeroed, so bytes that neither split writes are equal in both, and
    // the whole structures can be compared with memcmp.
    static RowBytes plain;
    static RowBytes sse2;
    for (const std::vector<Cell>& cells : patterns()) {
        Cell row[screen_columns];
        load(cells, row);
        portable_scan::split_row(row, plain);
        sse2_scan::split_row(row, sse2);
        ASSERT_EQ(std::memcmp(&plain, &sse2, sizeof plain), 0);
        unsigned char plain_characters[screen_columns];
        unsigned char sse2_characters[screen_columns];
        portable_scan::copy_characters(row, plain_characters);
        sse2_scan::copy_characters(row, sse2_characters);
        ASSERT_EQ(std::memcmp(plain_characters, sse2_characters, sizeof plain_characters), 0);
        ASSERT_EQ(portable_scan::last_non_blank(plain), sse2_scan::last_non_blank(sse2));
    }
}

// The columns where a value of the 80 bytes changes, by definition.
ColumnSet reference_changes(const unsigned char* row)
{
    // Column 0 has no left neighbour and always starts a run, hence the 1. Columns 0 to 63 are
    // bits of low and columns 64 to 79 bits of high, so a change at column 70 sets bit 6 of high.
    ColumnSet set{1, 0};
    for (int c = 1; c < screen_columns; ++c) {
        if (row[c] != row[c - 1]) {
            (c < 64 ? set.low : set.high) |= std::uint64_t{1} << (c % 64);
        }
    }
    return set;
}

// Whether the plain and the SSE2 set agree, and hold exactly the columns
// whose byte of the 80 at row meets the test.
template <typename Test>
::testing::AssertionResult same_columns_where(const ColumnSet& plain, const ColumnSet& sse2,
                                              const unsigned char* row, Test test)
{
    // Whole words are compared, so a stray bit beyond column 79 in only one of the sets fails
    // here, although the loop below looks at the 80 columns only.
    if (plain.low != sse2.low || plain.high != sse2.high) {
        return ::testing::AssertionFailure() << "the plain and the SSE2 sets differ";
    }
    for (int c = 0; c < screen_columns; ++c) {
        const std::uint64_t word = c < 64 ? plain.low : plain.high;
        if (((word >> (c % 64) & 1U) != 0) != test(row[c])) {
            return ::testing::AssertionFailure() << "column " << c << " is wrong";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RowScan, RunsStartWhereTheValueChangesAndAreHandedOutInOrder)
{
    static RowBytes bytes;
    for (const std::vector<Cell>& cells : patterns()) {
        Cell row[screen_columns];
        load(cells, row);
        portable_scan::split_row(row, bytes);
        for (const unsigned char* values : {bytes.attributes, bytes.characters}) {
            const ColumnSet want = reference_changes(values);
            const ColumnSet plain = portable_scan::changes(values);
            const ColumnSet sse2 = sse2_scan::changes(values);
            ASSERT_EQ(plain.low, want.low);
            ASSERT_EQ(plain.high, want.high);
            ASSERT_EQ(sse2.low, want.low);
            ASSERT_EQ(sse2.high, want.high);
            // Handed out, and looked up from each column, they are the
            // columns where the value changes.
            ColumnSet taken = plain;
            // Starting at 80 is included: no column is left there, and the answer must be
            // screen_columns.
            for (int from = 0; from <= screen_columns; ++from) {
                // The search stays at from when a run starts there and otherwise walks to the next
                // change. With three equal bytes and then another, from 0 gives 0, while from 1
                // and from 2 give 3.
                int expected = from;
                while (expected < screen_columns && expected > 0 &&
                       values[expected] == values[expected - 1]) {
                    ++expected;
                }
                ASSERT_EQ(first_from(plain, from), expected) << "from " << from;
            }
            // take_first removes the column it returns, which is why it works on a copy and plain
            // stays whole for first_from. After each column the next one must be the nearest later
            // change, so none may be skipped, repeated or out of order.
            for (int column = take_first(taken), expected = 0; column < screen_columns;
                 column = take_first(taken)) {
                ASSERT_EQ(column, expected);
                expected = first_from(plain, column + 1);
            }
            // The loop ended on an empty set, and asking again must give the same end mark.
            ASSERT_EQ(take_first(taken), screen_columns) << "and no more after the last";
        }
        ASSERT_TRUE(same_columns_where(portable_scan::zero_bytes(bytes.attributes),
                                       sse2_scan::zero_bytes(bytes.attributes), bytes.attributes,
                                       [](unsigned char byte) { return byte == 0x00; }));
        ASSERT_TRUE(same_columns_where(portable_scan::beyond_ascii(bytes.characters),
                                       sse2_scan::beyond_ascii(bytes.characters), bytes.characters,
                                       [](unsigned char byte) { return byte >= 0x80; }));
    }
}

TEST(RowScan, CopiesAgree)
{
    // Source and targets extend copy_chunk bytes past the longest count, and only the first count
    // bytes are compared, so a copy may run over its count within that room.
    unsigned char from[64 + copy_chunk];
    for (int i = 0; i < 64 + copy_chunk; ++i) {
        // As 37 is odd, no value repeats within 256 bytes, so a copy taken from the wrong offset
        // differs.
        from[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    for (int count = 0; count <= 64; ++count) {
        unsigned char plain[64 + copy_chunk] = {};
        unsigned char sse2[64 + copy_chunk] = {};
        // The return value points just past the copied bytes, where the next run would go; for
        // count 0 that is the start of the target.
        ASSERT_EQ(portable_scan::copy_run(plain, from, count) - plain, count);
        ASSERT_EQ(sse2_scan::copy_run(sse2, from, count) - sse2, count);
        ASSERT_EQ(std::memcmp(plain, sse2, static_cast<std::size_t>(count)), 0) << count;
        ASSERT_EQ(std::memcmp(plain, from, static_cast<std::size_t>(count)), 0) << count;
    }
}

#else

// The other two tests exist only with SSE2, so without it the suite reports this one as skipped
// instead of vanishing.
TEST(RowScan, SplittingACopyOfTheCharactersAndTheLastShownCellAgree)
{
    GTEST_SKIP() << "this processor has no SSE2: the plain loops are the only ones";
}

#endif

} // namespace
