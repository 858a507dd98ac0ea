// The page for a UTF-8 terminal: the ANSI page (or, without colour, the
// TEXT page) with no clear-screen, LF line ends, and every character in
// UTF-8 as iconv's CP437 table maps it.
#include "output/page_buffer.hpp"
#include "output/utf8.hpp"

#include "support/capture.hpp"
#include "support/in_process.hpp"
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// iconv's own conversion, the reference; empty when this system's iconv
// has no CP437 (as a cross build's C library may lack).
std::string iconv_utf8(const std::string& cp437)
{
    iconv_t convert = iconv_open("UTF-8", "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string out(cp437.size() * 4 + 1, '\0');
    char* in_pointer = const_cast<char*>(cp437.data());
    std::size_t in_left = cp437.size();
    char* out_pointer = out.data();
    std::size_t out_left = out.size();
    const std::size_t converted = iconv(convert, &in_pointer, &in_left, &out_pointer, &out_left);
    iconv_close(convert);
    EXPECT_NE(converted, static_cast<std::size_t>(-1));
    out.resize(out.size() - out_left);
    return out;
}

bool iconv_has_cp437()
{
    return !iconv_utf8("a").empty();
}

// The bytes through add_utf8, with garbage past them that must not show.
std::string converted(const std::string& cp437)
{
    static unsigned char in[page_capacity + page_slack];
    static unsigned char out[3 * page_capacity + page_slack];
    std::fill(std::begin(in), std::end(in), 0xDB);
    std::copy(cp437.begin(), cp437.end(), in);
    const unsigned char* end = add_utf8(out, in, static_cast<int>(cp437.size()));
    return {reinterpret_cast<const char*>(out), static_cast<std::size_t>(end - out)};
}

// What the page becomes for the terminal, by the rules, with iconv.
std::string for_terminal(std::string page)
{
    if (page.compare(4, 4, "\x1B[2J") == 0) {
        page.erase(4, 4);
    }
    for (std::size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", at)) {
        page.erase(at, 1);
    }
    return iconv_utf8(page);
}

TEST(Utf8, EveryByteIsWrittenAsIconvMapsIt)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(converted(one), iconv_utf8(one)) << "byte " << byte;
    }
}

TEST(Utf8, RunsOfEveryLengthAcrossTheSixteenByteSteps)
{
    if (!iconv_has_cp437()) {
        GTEST_SKIP() << "this system's iconv has no CP437";
    }
    EXPECT_EQ(converted(""), "");
    // High bytes and ASCII at every offset around the steps of sixteen, in
    // runs of every length, ending in either.
    for (std::size_t offset = 0; offset < 40; ++offset) {
        for (std::size_t run = 1; run < 40; run += 3) {
            for (const char* last : {"", "x", "\xF9"}) {
                const std::string in = std::string(offset, 'x') + std::string(run, '\xDC') + "\x1B[0m" +
                                       std::string(run, ' ') + "\xF9" + last;
                ASSERT_EQ(converted(in), iconv_utf8(in)) << "offset " << offset << ", run " << run;
            }
        }
    }
}

TEST(Utf8, ThePageIsTheAnsiPageForATerminal)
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

TEST(Utf8, HeaderLinesAreConvertedToo)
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

TEST(Utf8, NoColorAsksForTheTextPageAndOnlyTheUtf8ModeReadsIt)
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
    const std::string text = for_terminal(render_page("TEXT", {1994, 12, 21}));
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
        {"no NO_COLOR", {"NO_COLORS=1", "XNO_COLOR=1"}, colour},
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
