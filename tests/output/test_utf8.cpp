// The page for a UTF-8 terminal: the ANSI page (or, without colour, the
// TEXT page) with no clear-screen, LF line ends, and every character in
// UTF-8 as iconv's CP437 table maps it.
#include "app/run.hpp"
#include "output/rows.hpp"

#include "support/capture.hpp"
#include "support/iconv.hpp"
#include "support/in_process.hpp"
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// iconv's own conversion, the reference; empty when this system's iconv
// has no CP437 (as a cross build's C library may lack).
std::string iconv_utf8(const std::string& cp437)
{
    const std::optional<std::string> converted = iconv_converted(cp437, "CP437", "UTF-8");
    return converted.has_value() ? *converted : std::string();
}

bool iconv_has_cp437()
{
    return !iconv_utf8("a").empty();
}

// What the page becomes for the terminal, by the rules, with iconv: the
// clear-screen sequence out, the line end of each line (the page's only
// CR LF pairs, bar any in the characters) LF.
std::string for_terminal(std::string page)
{
    if (page.compare(4, 4, "\x1B[2J") == 0) {
        page.erase(4, 4);
    }
    for (std::size_t at = page.find("\x1B[0m\r\n"); at != std::string::npos;
         at = page.find("\x1B[0m\r\n", at)) {
        page.erase(at + 4, 1);
    }
    return iconv_utf8(page);
}

// The same for a text page, whose lines end every width characters.
std::string text_for_terminal(std::string page, std::size_t width)
{
    for (std::size_t at = width; at < page.size(); at += width + 1) {
        page.erase(at, 1);
    }
    return iconv_utf8(page);
}

// An image whose characters come from pattern, with attributes that make
// runs of every length, and both pages of it: the board's and the
// terminal's.
struct BothPages {
    std::string board;
    std::string terminal;
};

BothPages pages_of(unsigned char (*pattern)(int row, int column), bool plain)
{
    static ScreenImage image;
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            image.cells[r][c] = {pattern(r, c),
                                 static_cast<std::uint8_t>(0x07 + 0x10 * ((c / (r % 7 + 1)) % 3))};
        }
    }
    reset_program_state();
    plain_output = plain ? 1 : 0;
    BothPages pages;
    pages.board = captured([](std::FILE* out) { write_rows(image, 25, 80, out); });
    pages.terminal = captured([](std::FILE* out) { write_utf8(image, 25, 80, out); });
    return pages;
}

// The tests switch the writers between colour and plain; each leaves the
// program's state as it found it.
class Utf8 : public FreshProgramState {};

TEST_F(Utf8, EveryCharacterIsWrittenAsIconvMapsIt)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    // Every byte value, in rows of one value and in rows of all of them, a
    // CR and an LF among them (which no text can place, but an image may
    // hold), with and without colour.
    unsigned char (*const patterns[])(int, int) = {
        [](int r, int c) { return static_cast<unsigned char>(r * 80 + c); },
        [](int r, int c) { return static_cast<unsigned char>((r * 80 + c) / 8); },
        [](int r, int /*c*/) { return static_cast<unsigned char>(0x80 + r * 5); },
        [](int r, int c) { return static_cast<unsigned char>(c % (r + 2) == 0 ? 'x' : 0xB0 + r); },
    };
    for (const auto pattern : patterns) {
        for (const bool plain : {false, true}) {
            const BothPages pages = pages_of(pattern, plain);
            EXPECT_EQ(pages.terminal, plain ? text_for_terminal(pages.board, 80) : for_terminal(pages.board))
                << (plain ? "text" : "ANSI");
        }
    }
}

TEST_F(Utf8, ThePageIsTheAnsiPageForATerminal)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    for (const LocalDate& date : {LocalDate{1994, 12, 21}, LocalDate{2024, 2, 29}, LocalDate{1, 1, 1}}) {
        const std::string page = render_page("UTF8", date);
        EXPECT_EQ(page, for_terminal(render_page("ANSI", date))) << iso_date(date);
        EXPECT_EQ(page.substr(0, 4), "\x1B[0m");
        EXPECT_EQ(page.find("\x1B[2J"), std::string::npos);
        EXPECT_EQ(page.find('\r'), std::string::npos);
        EXPECT_EQ(page.substr(page.size() - 9), "\x1B[0m\n\x1B[0m");
    }
}

TEST_F(Utf8, TheLongestPageOfAnyImageIsWrittenWhole)
{
    // The most an image can ask of the writers: all 25 rows of 80 cells,
    // each with a colour sequence of twelve bytes, the longest there is
    // (bright and blinking after the default, then normal blinking and
    // bright by turns, each of which the other reaches only through a
    // reset), and a character of three bytes in UTF-8: 30,133 bytes for the
    // terminal. A page buffer too small for it fails here under the
    // sanitizers.
    static ScreenImage image;
    std::string row_board;
    std::string row_terminal;
    for (int c = 0; c < screen_columns; ++c) {
        const std::uint8_t attribute = c == 0 ? 0xFF : c % 2 == 1 ? 0xF7 : 0x7F;
        for (auto& row : image.cells) {
            row[c] = {0xDB, attribute};
        }
        const std::string sequence = c == 0       ? "\x1B[1;5;37;47m"
                                     : c % 2 == 1 ? "\x1B[0;5;37;47m"
                                                  : "\x1B[0;1;37;47m";
        row_board += sequence + "\xDB";
        row_terminal += sequence + "\u2588";
    }
    std::string board = "\x1B[0m\x1B[2J";
    std::string terminal = "\x1B[0m";
    for (int r = 0; r < screen_rows; ++r) {
        board += row_board + "\x1B[0m\r\n";
        terminal += row_terminal + "\x1B[0m\n";
    }
    board += "\x1B[0m";
    terminal += "\x1B[0m";
    ASSERT_EQ(terminal.size(), 30133U);
    plain_output = 0;
    EXPECT_EQ(captured([](std::FILE* out) { write_rows(image, 25, 80, out); }), board);
    EXPECT_EQ(captured([](std::FILE* out) { write_utf8(image, 25, 80, out); }), terminal);
}

TEST_F(Utf8, HeaderLinesAreConvertedToo)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    const std::string dir = make_temp_dir();
    write_file(dir + "/soldek.cfg", "Caf\x82 Z\x81rich \xFE\r\n\xDB\xB2\xB1\xB0\r\n");
    const std::string program = dir + "/soldek";
    RunSetup setup;
    setup.program_path = program.c_str();
    const InProcessRun utf8 = run_in_process({"UTF8", "--date", "2024-02-29"}, setup);
    const InProcessRun ansi = run_in_process({"ANSI", "--date", "2024-02-29"}, setup);
    EXPECT_EQ(utf8.out, for_terminal(ansi.out));
    EXPECT_NE(utf8.out.find("Café Zürich ■"), std::string::npos);
    EXPECT_NE(utf8.out.find("█▓▒░"), std::string::npos);
}

TEST_F(Utf8, NoColorAsksForTheTextPageAndOnlyTheUtf8ModeReadsIt)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    const std::vector<std::string> date = {"--date", "1994-12-21"};
    const auto with = [&](const char* mode, std::vector<std::string> environment) {
        RunSetup setup;
        setup.environment = std::move(environment);
        std::vector<std::string> arguments = {mode};
        arguments.insert(arguments.end(), date.begin(), date.end());
        const InProcessRun run = run_in_process(arguments, setup);
        EXPECT_EQ(run.status, 0) << mode;
        return run.out;
    };
    const std::string text = text_for_terminal(render_page("TEXT", {1994, 12, 21}), 79);
    const std::string colour = render_page("UTF8", {1994, 12, 21});
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string want;
    };
    const Case cases[] = {
        {"NO_COLOR=1", {"HOME=/x", "NO_COLOR=1"}, text},
        {"NO_COLOR=no, which still means none", {"NO_COLOR=no"}, text},
        {"NO_COLOR set empty", {"NO_COLOR="}, colour},
        {"the first of two, as getenv reads them", {"NO_COLOR=", "NO_COLOR=1"}, colour},
        {"no NO_COLOR", {"NO_COLORS=1", "XNO_COLOR=1"}, colour},
        {"no_color, another name where names have case", {"no_color=1"}, colour},
    };
    for (const Case& c : cases) {
        const std::string page = with("UTF8", c.environment);
        EXPECT_EQ(page, c.want) << c.what;
    }
    EXPECT_EQ(with("UTF8", {"NO_COLOR=1"}).find('\x1B'), std::string::npos);
    for (const char* mode : {"ANSI", "PCB", "TEXT"}) {
        EXPECT_EQ(with(mode, {"NO_COLOR=1"}), render_page(mode, {1994, 12, 21})) << mode;
    }
}

} // namespace
