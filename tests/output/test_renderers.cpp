// Independent software must read our files as we mean them: ansilove renders
// the ANSI file, the PCBoard file and the raw screen image to the same
// picture, and a real terminal emulator shows every cell of the ANSI file
// with the image's glyph and colours.
#include "support/capture.hpp"
#include "support/iconv.hpp"
#include "support/in_process.hpp"
#include "support/run_program.hpp"
#include "support/sgr_colours.hpp"

#include <gtest/gtest.h>

#include <cstring>

#if defined(SOLDEK_HAVE_PNG)
#include <png.h>
#endif
#if defined(SOLDEK_HAVE_VTERM)
#include <vterm.h>
#endif

namespace {

struct Rendered {
    std::string ansi;
    std::string pcb;
    std::string utf8;
    ScreenImage image; // the composed colour image
};

// One date with a configuration file, in the colour modes. (Unused in a
// build that has neither libpng nor libvterm.)
[[maybe_unused]] Rendered render(const LocalDate& date, const std::string& config)
{
    const std::string dir = make_temp_dir();
    write_file(dir + "/soldek.cfg", config);
    const std::string program = dir + "/soldek";
    RunSetup setup;
    setup.program_path = program.c_str();
    Rendered rendered{};
    rendered.ansi = run_in_process({"ANSI", "--date", iso_date(date)}, setup).out;
    rendered.pcb = run_in_process({"PCB", "--date", iso_date(date)}, setup).out;
    const InProcessRun utf8 = run_in_process({"UTF8", "--date", iso_date(date)}, setup);
    rendered.utf8 = utf8.out;
    rendered.image = utf8.image;
    return rendered;
}

struct Sample {
    LocalDate date;
    std::string config;
};

const Sample samples[] = {
    {{1994, 12, 21}, "The Black Cat BBS \xFE Node 1\r\nWelcome back, caller!\r\n"},
    {{2024, 2, 29}, "\xDB\xB2\xB1\xB0 Leap Day \xB0\xB1\xB2\xDB\r\n\xAE 29 February \xAF\r\n"},
    {{2031, 9, 28}, std::string(78, '\xCD') + "\r\n"},
};

#if defined(SOLDEK_HAVE_PNG)

struct Picture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb; // 3 bytes a pixel, row after row
};

Picture read_png(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
        return picture;
    }
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

// The first pixel row where the pictures differ within rows, or -1.
long first_difference(const Picture& a, const Picture& b, png_uint_32 rows)
{
    const std::size_t stride = std::size_t{a.width} * 3;
    for (png_uint_32 y = 0; y < rows; ++y) {
        if (std::memcmp(a.rgb.data() + y * stride, b.rgb.data() + y * stride, stride) != 0) {
            return static_cast<long>(y);
        }
    }
    return -1;
}

TEST(Renderers, AnsiloveDrawsTheAnsiAndPcboardFilesAsTheScreenImage)
{
    if (!have_command("ansilove")) {
        GTEST_SKIP() << "ansilove is not installed (Debian package ansilove)";
    }
    constexpr png_uint_32 glyph_height = 16; // ansilove's 80x25 font
    for (const Sample& sample : samples) {
        const Rendered rendered = render(sample.date, sample.config);
        const std::string dir = make_temp_dir();
        write_file(dir + "/page.ans", rendered.ansi);
        write_file(dir + "/page.pcb", rendered.pcb);
        write_file(dir + "/page.bin",
                   std::string(reinterpret_cast<const char*>(&rendered.image), sizeof rendered.image));
        for (const char* name : {"page.ans", "page.pcb", "page.bin"}) {
            const ProgramResult result =
                run_shell("ansilove -q -c 80 -o " + shell_quoted(dir + "/" + name + ".png") + " " +
                          shell_quoted(dir + "/" + name));
            ASSERT_EQ(result.status, 0) << name << ": " << result.out << result.err;
        }
        const Picture ansi = read_png(dir + "/page.ans.png");
        const Picture pcb = read_png(dir + "/page.pcb.png");
        const Picture bin = read_png(dir + "/page.bin.png");
        ASSERT_EQ(bin.width, 640U);
        ASSERT_EQ(bin.height, 25 * glyph_height);
        ASSERT_EQ(ansi.width, bin.width);
        ASSERT_EQ(pcb.width, bin.width);
        // ANSI covers rows 0-19; PCB rows 0-20, of which ansilove may leave
        // out the trailing blank ones.
        ASSERT_GE(ansi.height, 20 * glyph_height);
        ASSERT_GE(pcb.height, 19 * glyph_height);
        EXPECT_EQ(first_difference(ansi, bin, 20 * glyph_height), -1) << iso_date(sample.date) << ": ANSI";
        EXPECT_EQ(first_difference(pcb, bin, std::min(pcb.height, 21 * glyph_height)), -1)
            << iso_date(sample.date) << ": PCB";
        // The pictures are not blank: the header shows in the top rows.
        long lit = 0;
        for (std::size_t i = 0; i < std::size_t{bin.width} * 3 * glyph_height; ++i) {
            lit += bin.rgb[i] != 0;
        }
        EXPECT_GT(lit, 100) << iso_date(sample.date);
    }
}

#else

TEST(Renderers, AnsiloveDrawsTheAnsiAndPcboardFilesAsTheScreenImage)
{
    GTEST_SKIP() << "built without libpng (Debian package libpng-dev), which decodes ansilove's pictures";
}

#endif

#if defined(SOLDEK_HAVE_VTERM)

// Code page 437 to UTF-8, and a byte's glyph as one Unicode code point.
std::string cp437_to_utf8(const std::string& bytes)
{
    const std::optional<std::string> utf8 = iconv_converted(bytes, "CP437", "UTF-8");
    EXPECT_TRUE(utf8.has_value());
    return utf8.value_or(std::string());
}

std::uint32_t cp437_glyph(std::uint8_t byte)
{
    const std::string code = iconv_converted(std::string(1, static_cast<char>(byte)), "CP437", "UTF-32LE")
                                 .value_or(std::string(4, '\0'));
    return std::uint32_t{static_cast<unsigned char>(code[0])} |
           std::uint32_t{static_cast<unsigned char>(code[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(code[2])} << 16;
}

// The cells a terminal shows for page, fed to it as UTF-8, against the image.
void expect_terminal_shows(const std::string& utf8, const ScreenImage& image, const std::string& what)
{
    VTerm* terminal = vterm_new(25, 80);
    vterm_set_utf8(terminal, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal, utf8.data(), utf8.size());

    int wrong = 0;
    for (int row = 0; row < 20 && wrong < 5; ++row) {
        for (int column = 0; column < 79 && wrong < 5; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            const Cell& want = image.cells[row][column];
            const std::uint32_t glyph = cell.chars[0] == 0 ? 0x20 : cell.chars[0];
            const int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7
                           : VTERM_COLOR_IS_INDEXED(&cell.fg)  ? cell.fg.indexed.idx
                                                               : -1;
            const int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0
                           : VTERM_COLOR_IS_INDEXED(&cell.bg)  ? cell.bg.indexed.idx
                                                               : -1;
            const bool right = glyph == cp437_glyph(want.character) &&
                               fg == sgr_colour_swap[want.attribute & 7] &&
                               bg == sgr_colour_swap[(want.attribute >> 4) & 7] &&
                               cell.attrs.bold == ((want.attribute & 0x08) != 0) &&
                               cell.attrs.blink == ((want.attribute & 0x80) != 0);
            if (!right) {
                ++wrong;
                ADD_FAILURE() << what << " row " << row << " column " << column << ": glyph U+" << std::hex
                              << glyph << " fg " << fg << " bg " << bg << " bold " << cell.attrs.bold
                              << ", want byte " << int{want.character} << " attribute "
                              << int{want.attribute};
            }
        }
    }
    vterm_free(terminal);
}

TEST(Renderers, ATerminalEmulatorShowsEveryCellOfTheImage)
{
    for (const Sample& sample : samples) {
        const Rendered rendered = render(sample.date, sample.config);
        // The ANSI page as a UTF-8 terminal gets it through iconv, and the
        // UTF8 page as it is: the same cells.
        expect_terminal_shows(cp437_to_utf8(rendered.ansi), rendered.image, iso_date(sample.date) + " ANSI");
        // Written to a terminal, each LF reaches it as CR LF: the terminal
        // driver adds the CR (ONLCR), as it does for every program.
        std::string through_the_driver;
        for (const char c : rendered.utf8) {
            through_the_driver += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        expect_terminal_shows(through_the_driver, rendered.image, iso_date(sample.date) + " UTF8");
    }
}

#else

TEST(Renderers, ATerminalEmulatorShowsEveryCellOfTheImage)
{
    GTEST_SKIP() << "built without libvterm (Debian package libvterm-dev)";
}

#endif

} // namespace
