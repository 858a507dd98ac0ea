// The configuration file: its name from the program's, its lines placed by
// the DOS text rules, read only as far as needed, and the system file when
// none stands beside the program.
#include "app/config.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"
#include "support/memory_source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sys/stat.h>

namespace {

TEST(ConfigName, DerivedFromTheProgramsFileName)
{
    struct Case {
        const char* program;
        bool ignore_case;
        const char* want;
    };
    const Case cases[] = {
        {"/BBS/SOLDEK.EXE", false, "/BBS/SOLDEK.CFG"},
        {"SOLDEK.EXE", false, "SOLDEK.CFG"},
        {"/BBS/SOLDEK.EXE.OLD", false, "/BBS/SOLDEK.CFG"},
        {"/BBS/CAL.EXE.EXE", false, "/BBS/CAL.CFG"},
        {"/opt/bbs/soldek", false, "/opt/bbs/soldek.cfg"},
        {"/opt/bbs/soldek.exe", false, "/opt/bbs/soldek.exe.cfg"},
        {"/opt/bbs/soldek.exe", true, "/opt/bbs/soldek.CFG"},
        {"/opt/bbs/Soldek.Exe", true, "/opt/bbs/Soldek.CFG"},
        {"/DOORS.EXE/soldek", false, "/DOORS.EXE/soldek.cfg"},
        {"/DOORS.EXE/SOLDEK.EXE", false, "/DOORS.EXE/SOLDEK.CFG"},
        {"/bbs/.EXE", false, "/bbs/.CFG"},
        {"/bbs/", false, "/bbs/.cfg"},
        // A path with nothing in it ends where it starts.
        {"", false, ".cfg"},
        {"./soldek", false, "./soldek.cfg"},
        // "EXE" that does not follow a dot is part of the name.
        {"/bbs/ANNEXE", false, "/bbs/ANNEXE.cfg"},
        // On Linux '\' and ':' are a name's own characters, not separators.
        {"/bbs/A.EXE\\b", false, "/bbs/A.CFG"},
        {"/bbs/A.EXE:b", false, "/bbs/A.CFG"},
    };
    for (const Case& c : cases) {
        char out[64];
        ASSERT_TRUE(derive_config_path(c.program, c.ignore_case, out, sizeof out)) << c.program;
        EXPECT_STREQ(out, c.want) << c.program;
    }
}

TEST(ConfigName, LongPathsFitOrAreRefusedWhole)
{
    std::string long_dir(1, '/');
    long_dir += repeat(3000, 'd');
    long_dir += ".EXE/";
    long_dir += repeat(200, 'e');
    std::vector<char> out(4096);
    ASSERT_TRUE(derive_config_path((long_dir + "/SOLDEK.EXE").c_str(), false, out.data(), out.size()));
    EXPECT_EQ(std::string(out.data()), long_dir + "/SOLDEK.CFG");

    // Room for the name and its terminator, and one byte short of it; the
    // buffer goes on past the size given, and nothing is written there.
    const std::string program = "/bbs/soldek";
    char small[32];
    std::fill(std::begin(small), std::end(small), '#');
    EXPECT_TRUE(derive_config_path(program.c_str(), false, small, program.size() + 5));
    EXPECT_STREQ(small, "/bbs/soldek.cfg");
    EXPECT_EQ(small[program.size() + 5], '#');
    std::fill(std::begin(small), std::end(small), '#');
    EXPECT_FALSE(derive_config_path(program.c_str(), false, small, program.size() + 4));
    EXPECT_STREQ(small, "");
    std::fill(std::begin(small), std::end(small), '#');
    EXPECT_FALSE(derive_config_path(program.c_str(), false, small, 0));
    EXPECT_EQ(small[0], '#') << "a buffer of no size is not written";
}

// Rows 0 and 1 of image have the attributes the template original has
// there, whatever text stands in them.
void expect_template_colours(const ScreenImage& image, const ScreenImage& original, const std::string& what)
{
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < screen_columns; ++c) {
            EXPECT_EQ(image.cells[r][c].attribute, original.cells[r][c].attribute)
                << what << ", row " << r << ", column " << c;
        }
    }
}

// Rows 0 and 1 of the page drawn with a configuration file of content
// beside the program, as the run composed them, on each template. The text
// is the same on both, and the header keeps the template's colours.
struct HeaderRows {
    std::string row[2];
};

HeaderRows run_with_config(const std::string& content)
{
    const std::string dir = make_temp_dir();
    write_file(dir + "/soldek.cfg", content);
    const std::string program = dir + "/soldek";
    RunSetup setup;
    setup.program_path = program.c_str();
    HeaderRows rows;
    for (const char* mode : {"TEXT", "ANSI"}) {
        const InProcessRun run = run_in_process({mode, "--date", "1994-12-21"}, setup);
        EXPECT_EQ(run.status, 0) << mode << ": " << run.err;
        const ScreenImage& original = mode[0] == 'T' ? plain_template_original : colour_template_original;
        for (int r = 0; r < 2; ++r) {
            const std::string text = text_at(run.image, 0, r, 80);
            if (mode[0] == 'T') {
                rows.row[r] = text;
            } else {
                EXPECT_EQ(text, rows.row[r]) << "row " << r << " differs between the templates";
            }
        }
        expect_template_colours(run.image, original, mode);
    }
    return rows;
}

void expect_header_rows(const HeaderRows& got, const std::string& row0, const std::string& row1,
                        const std::string& what)
{
    EXPECT_EQ(got.row[0], row0) << what << ", row 0";
    EXPECT_EQ(got.row[1], row1) << what << ", row 1";
}

std::string row_with(std::size_t column, const std::string& text)
{
    std::string row = repeat(80, ' ');
    row.replace(column, text.size(), text);
    return row;
}

const std::string blank_row = repeat(80, ' ');

// Each test places lines on the templates, and leaves them as it found them.
class HeaderLines : public FreshProgramState {};

TEST_F(HeaderLines, PlacedCentredByTheDosTextRules)
{
    const std::string a77 = repeat(77, 'a');
    const std::string b78 = repeat(78, 'b');
    const std::string c79 = repeat(78, 'c') + "C";
    struct Case {
        const char* what;
        std::string content;
        std::string row0;
        std::string row1;
    };
    const Case cases[] = {
        {"a line of 20 bytes", "Welcome to the board\r\n", row_with(30, "Welcome to the board"), blank_row},
        {"abc and a second line", "abc\r\nsecond\r\nthird\r\n", row_with(38, "abc"), row_with(37, "second")},
        {"an empty first line", "\r\nsecond line\r\n", blank_row, row_with(34, "second line")},
        {"77 bytes", a77 + "\r\nnext\r\n", row_with(1, a77), row_with(38, "next")},
        {"78 bytes and a line end use both reads", b78 + "\r\nnot shown\r\n", row_with(1, b78), blank_row},
        {"78 bytes, no line end", b78, row_with(1, b78), blank_row},
        {"79 bytes: the rest becomes row 1", c79 + "\r\nnot shown\r\n", row_with(1, repeat(78, 'c')),
         row_with(39, "C")},
        {"0x1A at the end", "first\r\nsecond\r\n\x1A", row_with(37, "first"), row_with(37, "second")},
        {"0x1A after the first line",
         "first\r\n\x1A"
         "second\r\n",
         row_with(37, "first"), blank_row},
        {"0x1A inside the first line", "fi\x1Arst\r\nsecond\r\n", row_with(39, "fi"), blank_row},
        {"0x1A, and more of the file past the first read", "first\x1A" + repeat(600, 'x') + "\r\nafter\r\n",
         row_with(38, "first"), blank_row},
        {"a line that ends one byte into the second read", repeat(511, '\r') + "ab", row_with(39, "ab"),
         blank_row},
        {"0x1A first",
         "\x1A"
         "first\r\n",
         blank_row, blank_row},
        {"NUL ends the text", std::string("ab\0cdef\r\nsecond\r\n", 17), row_with(39, "ab"),
         row_with(37, "second")},
        {"LF line ends", "first\nsecond\n", row_with(37, "first"), row_with(37, "second")},
        {"lone CR bytes are dropped", "fi\rrst\r\r\r\nsec\ro\rnd\n", row_with(37, "first"),
         row_with(37, "second")},
        {"CR bytes do not count towards 78", repeat(77, 'x') + repeat(50, '\r') + "\nnext\n",
         row_with(1, repeat(77, 'x')), row_with(38, "next")},
        {"control and high bytes are placed as they are", "\x01\t\xDB\xB0 \x9B\xFE\r\n",
         row_with(36, "\x01\t\xDB\xB0 \x9B\xFE"), blank_row},
        {"an empty file", "", blank_row, blank_row},
        {"one line", "only\r\n", row_with(38, "only"), blank_row},
        {"no final line end", "first\r\nsecond", row_with(37, "first"), row_with(37, "second")},
        {"a lone LF", "\n", blank_row, blank_row},
    };
    for (const Case& c : cases) {
        expect_header_rows(run_with_config(c.content), c.row0, c.row1, c.what);
    }
}

TEST_F(HeaderLines, AVeryLargeFileIsReadOnlyAsFarAsNeeded)
{
    // Both lines are in the first read; the rest of the file, many times
    // the budget, is never asked for.
    std::string content = "Big Board\r\nline two\r\n";
    content += repeat(64 * config_read_budget, 'z');
    MemorySource source{reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
    DosTextReader reader = memory_reader(source);
    EXPECT_TRUE(place_header_text(plain_template, reader));
    EXPECT_EQ(source.requested, sizeof reader.buffer);
    EXPECT_EQ(text_at(plain_template, 0, 0, 80), row_with(35, "Big Board"));
    EXPECT_EQ(text_at(plain_template, 0, 1, 80), row_with(36, "line two"));
}

TEST_F(HeaderLines, NothingToReadMeansNoHeaderLines)
{
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"no file", [](const std::string&) {}},
        {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
        {"a FIFO nobody writes to",
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a dangling link",
         [](const std::string& path) { ASSERT_EQ(symlink("/nonexistent/x", path.c_str()), 0); }},
        {"a link to a device",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
        {"a link to itself",
         [](const std::string& path) { ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        const std::string dir = make_temp_dir();
        c.make(dir + "/soldek.cfg");
        const std::string program = dir + "/soldek";
        RunSetup setup;
        setup.program_path = program.c_str();
        const InProcessRun run = run_in_process({"PCB", "--date", "1994-12-21"}, setup);
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        EXPECT_EQ(run.out, render_page("PCB", {1994, 12, 21})) << c.what;
    }
}

TEST_F(HeaderLines, AFileThatFailsWhileItIsReadFailsThePlacing)
{
    // The error comes at the first read, or after the first line was read:
    // the source hands out sixteen bytes a read. The reason is the read's
    // own, and a read that fails without one still fails.
    const std::string content = "first line\r\n" + repeat(60, 'x') + "\r\nsecond\r\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    struct Case {
        std::size_t failing_at;
        int error;
        int reported;
    };
    for (const Case& c : {Case{0, EIO, EIO}, Case{16, EIO, EIO}, Case{16, ESTALE, ESTALE}, Case{0, 0, EIO}}) {
        reset_program_state();
        MemorySource source{bytes, content.size(), 16};
        source.failing_at = c.failing_at;
        source.error = c.error;
        DosTextReader reader = memory_reader(source);
        EXPECT_FALSE(place_header_text(plain_template, reader)) << c.failing_at << " " << c.error;
        EXPECT_EQ(reader.error, c.reported) << c.failing_at << " " << c.error;
    }
    // A read that fails ends the reading: what a later read would give
    // (here the end of the file) cannot undo the failure.
    const std::string short_line = "abcdefgh";
    MemorySource once{reinterpret_cast<const std::uint8_t*>(short_line.data()), short_line.size(), 8};
    once.failing_at = 8;
    once.fail_once = true;
    reset_program_state();
    DosTextReader failed = memory_reader(once);
    EXPECT_FALSE(place_header_text(plain_template, failed));
    EXPECT_EQ(failed.error, EIO);
    // The whole file places its lines and reports no failure.
    reset_program_state();
    MemorySource whole{bytes, content.size()};
    DosTextReader reader = memory_reader(whole);
    EXPECT_TRUE(place_header_text(plain_template, reader));
    EXPECT_EQ(reader.error, 0);
    EXPECT_EQ(text_at(plain_template, 0, 0, 80), row_with(35, "first line"));
}

TEST_F(HeaderLines, KeepTheTemplatesColoursWithAHighlightLeftOn)
{
    // A run draws the months first and the month grid switches its
    // highlight off again, so the header step never meets one; it switches
    // it off itself, so that its colours do not hang on that order.
    const std::string content = "first\r\nsecond\r\n";
    MemorySource source{reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
    DosTextReader reader = memory_reader(source);
    attribute_override = 0x1E;
    EXPECT_TRUE(place_header_text(colour_template, reader));
    EXPECT_EQ(attribute_override, 0);
    EXPECT_EQ(text_at(colour_template, 0, 1, 80), row_with(37, "second"));
    expect_template_colours(colour_template, colour_template_original, "a highlight left on");
}

TEST_F(HeaderLines, AFileOfNothingButCarriageReturnsIsReadOnlyToTheBudget)
{
    // Whole reads, and short ones (as a network file system may give) that
    // leave an odd byte at the end of the budget.
    const std::string endless(8 * config_read_budget, '\r');
    for (const std::size_t chunk : {sizeof(DosTextReader::buffer), std::size_t{7}}) {
        MemorySource source{reinterpret_cast<const std::uint8_t*>(endless.data()), endless.size(), chunk};
        DosTextReader reader = memory_reader(source);
        reset_program_state();
        EXPECT_TRUE(place_header_text(plain_template, reader)) << chunk;
        if (chunk == sizeof reader.buffer) {
            EXPECT_EQ(source.requested, config_read_budget); // never more asked for than the budget
        }
        EXPECT_EQ(source.position, config_read_budget) << chunk;
        EXPECT_EQ(text_at(plain_template, 0, 0, 80), blank_row) << chunk;
        EXPECT_EQ(text_at(plain_template, 0, 1, 80), blank_row) << chunk;
    }
}

TEST_F(HeaderLines, LinesWithinTheBudgetAreShownAndLinesBeyondItAreNot)
{
    struct Case {
        const char* what;
        std::string content;
        std::string row0;
        std::string row1;
    };
    const std::string crs = repeat(config_read_budget - 20, '\r');
    const Case cases[] = {
        {"both lines end inside the budget", crs + "first\r\nsecond\r\n", row_with(37, "first"),
         row_with(37, "second")},
        {"the second line is cut by the budget",
         repeat(config_read_budget - 14, '\r') + "first\r\nsecond line\r\nthird", row_with(37, "first"),
         row_with(37, "second")},
        {"the first line starts past the budget", repeat(config_read_budget, '\r') + "first\r\n", blank_row,
         blank_row},
        // The manual's figure: the first 4096 bytes are read, and no more.
        {"the first line ends at byte 4096", repeat(4090, '\r') + "first\nsecond\n", row_with(37, "first"),
         blank_row},
    };
    for (const Case& c : cases) {
        expect_header_rows(run_with_config(c.content), c.row0, c.row1, c.what);
    }
}

TEST_F(HeaderLines, TheSystemFileServesWhenNoneStandsBesideTheProgram)
{
    const std::string system_file = make_temp_dir() + "/soldek.cfg";
    write_file(system_file, "System board\r\nfrom etc\r\n");
    const std::string not_a_folder = system_file + "/soldek.cfg";
    const std::string too_long = "/" + repeat(300, 's') + "/soldek.cfg";
    struct Case {
        const char* what;
        const char* beside;       // the file beside the program, or null
        bool beside_is_directory; // a folder stands there instead
        const char* system;       // the system file's path, or null
        std::string row0;
    };
    const Case cases[] = {
        {"only the system file", nullptr, false, system_file.c_str(), row_with(34, "System board")},
        {"the file beside comes first", "Beside\r\n", false, system_file.c_str(), row_with(37, "Beside")},
        {"an empty file beside still comes first", "", false, system_file.c_str(), blank_row},
        {"a folder beside is no file", nullptr, true, system_file.c_str(), row_with(34, "System board")},
        {"neither", nullptr, false, nullptr, blank_row},
        {"the system file is missing", nullptr, false, "/nonexistent/soldek.cfg", blank_row},
        // Names that lead nowhere: through a file, or too long a name.
        {"the system file's folder is a file", nullptr, false, not_a_folder.c_str(), blank_row},
        {"the system file's name is too long", nullptr, false, too_long.c_str(), blank_row},
    };
    for (const Case& c : cases) {
        const std::string here = make_temp_dir();
        if (c.beside != nullptr) {
            write_file(here + "/soldek.cfg", c.beside);
        }
        if (c.beside_is_directory) {
            ASSERT_EQ(mkdir((here + "/soldek.cfg").c_str(), 0755), 0);
        }
        const std::string program = here + "/soldek";
        RunSetup setup;
        setup.program_path = program.c_str();
        setup.system_config = c.system;
        const InProcessRun run = run_in_process({"TEXT", "-d", "1994-12-21"}, setup);
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(text_at(run.image, 0, 0, 80), c.row0) << c.what;
    }
    // A program that cannot tell where it stands reads no configuration.
    RunSetup setup;
    setup.program_path = nullptr;
    setup.system_config = system_file.c_str();
    const InProcessRun run = run_in_process({"TEXT", "-d", "1994-12-21"}, setup);
    EXPECT_EQ(text_at(run.image, 0, 0, 80), blank_row);
}

} // namespace
