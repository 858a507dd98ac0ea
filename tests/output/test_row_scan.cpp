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
    std::vector<std::vector<Cell>> rows;
    for (const ScreenImage* image : {&colour_template_original, &plain_template_original}) {
        for (const auto& row : image->cells) {
            rows.emplace_back(row, row + screen_columns);
        }
    }
    for (int split = 0; split <= screen_columns; ++split) {
        std::vector<Cell> row(screen_columns, Cell{' ', 0x07});
        for (int c = split; c < screen_columns; ++c) {
            row[static_cast<std::size_t>(c)] = Cell{'x', 0x1B};
        }
        rows.push_back(row);
    }
    // A single cell that shows, at every column, in each way a cell shows.
    const Cell shown[] = {{'x', 0x07}, {' ', 0x10}, {0x00, 0x80}, {0xFF, 0x1F}, {0xDB, 0x00}};
    for (const Cell& cell : shown) {
        for (int c = 0; c < screen_columns; ++c) {
            std::vector<Cell> row(screen_columns, Cell{' ', 0x0F});
            row[static_cast<std::size_t>(c)] = cell;
            rows.push_back(row);
        }
    }
    // Blank cells of every kind only.
    rows.emplace_back(screen_columns, Cell{0x00, 0x00});
    rows.emplace_back(screen_columns, Cell{0xFF, 0x0F});
    unsigned seed = 99;
    const auto next = [&seed] { return (seed = seed * 1103515245U + 12345U) >> 16; };
    for (int i = 0; i < 200; ++i) {
        std::vector<Cell> row(screen_columns);
        const unsigned spread = 1U + next() % 4;
        for (Cell& cell : row) {
            const unsigned glyph = next() % 6;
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
    std::memcpy(row, cells.data(), sizeof row);
}

TEST(RowScan, SplittingACopyOfTheCharactersAndTheLastShownCellAgree)
{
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

TEST(RowScan, RunsStartAtTheSameColumnsAndAreHandedOutInOrder)
{
    static RowBytes bytes;
    for (const std::vector<Cell>& cells : patterns()) {
        Cell row[screen_columns];
        load(cells, row);
        portable_scan::split_row(row, bytes);
        RunStarts plain = portable_scan::run_starts(bytes);
        RunStarts sse2 = sse2_scan::run_starts(bytes);
        ASSERT_EQ(plain.low, sse2.low);
        ASSERT_EQ(plain.high, sse2.high);
        // Handed out, they are the columns where the attribute changes.
        int expected = 0;
        for (int column = next_run_start(plain); column < screen_columns; column = next_run_start(plain)) {
            ASSERT_EQ(column, expected);
            do {
                ++expected;
            } while (expected < screen_columns &&
                     cells[static_cast<std::size_t>(expected)].attribute ==
                         cells[static_cast<std::size_t>(expected) - 1].attribute);
        }
        ASSERT_EQ(expected, screen_columns);
        ASSERT_EQ(next_run_start(plain), screen_columns) << "and no more after the last";
    }
}

TEST(RowScan, RunsOfOneByteEndAtTheSameColumn)
{
    unsigned char bytes[screen_columns + copy_chunk] = {};
    for (int length = 1; length <= screen_columns; ++length) {
        for (int limit = 1; limit <= screen_columns; ++limit) {
            std::memset(bytes, 0xDC, sizeof bytes);
            bytes[length < screen_columns ? length : 0] = length < screen_columns ? 'x' : 0xDC;
            ASSERT_EQ(portable_scan::same_prefix(bytes, limit), sse2_scan::same_prefix(bytes, limit))
                << length << " up to " << limit;
        }
    }
}

TEST(RowScan, CopiesAndAsciiPrefixesAgree)
{
    unsigned char from[64 + copy_chunk];
    for (int i = 0; i < 64 + copy_chunk; ++i) {
        from[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    for (int count = 0; count <= 64; ++count) {
        unsigned char plain[64 + copy_chunk] = {};
        unsigned char sse2[64 + copy_chunk] = {};
        ASSERT_EQ(portable_scan::copy_run(plain, from, count) - plain, count);
        ASSERT_EQ(sse2_scan::copy_run(sse2, from, count) - sse2, count);
        ASSERT_EQ(std::memcmp(plain, sse2, static_cast<std::size_t>(count)), 0) << count;
    }
    // Each byte value at each place of a step of ASCII.
    for (int value = 0; value < 256; ++value) {
        for (int at = 0; at < copy_chunk; ++at) {
            unsigned char step[copy_chunk];
            std::memset(step, 'a', sizeof step);
            step[at] = static_cast<unsigned char>(value);
            unsigned char plain[copy_chunk];
            unsigned char sse2[copy_chunk];
            ASSERT_EQ(portable_scan::copy_ascii_prefix(plain, step), sse2_scan::copy_ascii_prefix(sse2, step))
                << "byte " << value << " at " << at;
            ASSERT_EQ(std::memcmp(plain, sse2, sizeof plain), 0);
        }
    }
}

#else

TEST(RowScan, SplittingACopyOfTheCharactersAndTheLastShownCellAgree)
{
    GTEST_SKIP() << "this processor has no SSE2: the plain loops are the only ones";
}

#endif

} // namespace
