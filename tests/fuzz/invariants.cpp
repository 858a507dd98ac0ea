#include "invariants.hpp"

#include "calendar/page.hpp"
#include "screen/templates.hpp"
#include "support/program_state.hpp"

#include "support/iconv.hpp"
#include "support/memory_stream.hpp"
#include "support/sgr_colours.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The output is written by length, not as a C string, since it may contain zero bytes.
[[noreturn]] void breach(const char* what, const std::string& output)
{
    std::fprintf(stderr, "invariant broken: %s\noutput (%zu bytes):\n", what, output.size());
    std::fwrite(output.data(), 1, output.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// An ordinary function rather than assert, so the checks remain when NDEBUG is defined. Checks
// made before there is any output leave the last argument empty.
void require(bool holds, const char* what, const std::string& output = {})
{
    if (!holds) {
        breach(what, output);
    }
}

// No image is passed: what gets written depends on the global state at the time of the call.
std::string write_out(OutputMode mode)
{
    return captured([mode](std::FILE* stream) { write_image(mode, stream); });
}

// The UTF-8 page read back into code page 437 by iconv.
std::string utf8_to_cp437(const std::string& utf8)
{
    // An empty result means the bytes could not be converted, which is itself a breach. Converting
    // back allows a byte for byte comparison with the code page 437 page.
    const std::optional<std::string> cp437 = iconv_converted(utf8, "UTF-8", "CP437");
    require(cp437.has_value(), "UTF8 is UTF-8 of code page 437", utf8);
    return *cp437;
}

// The page for a terminal: the code page 437 page without the clear-screen
// sequence and with LF line ends, in UTF-8.
void check_utf8(const std::string& out, const std::string& cp437_page)
{
    std::string expected = cp437_page;
    const std::size_t clear = expected.find("\x1B[2J");
    // The clear-screen sequence is four bytes long and follows the four-byte reset at the start;
    // it is removed only from that place.
    if (clear == 4) {
        expected.erase(clear, 4);
    }
    // Only the CR is erased, so the position then holds the LF and the search moves on from there.
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at)) {
        expected.erase(at, 1);
    }
    require(utf8_to_cp437(out) == expected, "UTF8 is the page in UTF-8, without clear-screen, LF", out);
}

bool starts_with(const std::string& s, const std::string& prefix)
{
    // If s is shorter than the prefix, compare sees only what is there and returns non-zero, so no
    // length check is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& s, const std::string& suffix)
{
    // The length goes first: with a shorter s the subtraction would wrap round.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::size_t count_of(const std::string& s, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) {
        ++count;
    }
    return count;
}

void check_text(const std::string& out, const ScreenImage& image)
{
    // With the size settled at 1620 bytes, the offsets below stay within the output. Row 2, for
    // instance, starts at 2 * 81 = 162.
    require(out.size() == 20 * (79 + 2), "TEXT is 20 lines of 79 bytes and CR LF", out);
    for (int r = 0; r < 20; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * 81;
        require(out.compare(at + 79, 2, "\r\n") == 0, "TEXT line end", out);
        for (int c = 0; c < 79; ++c) {
            // The cast is needed where char is signed: a byte of 0x80 or above would otherwise be
            // negative and never equal the cell.
            require(static_cast<std::uint8_t>(out[at + static_cast<std::size_t>(c)]) ==
                        image.cells[r][c].character,
                    "TEXT shows the image", out);
        }
    }
}

int hex_value(char c)
{
    // Only upper-case digits count; a lower-case one gives -1 and is then read as text.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Reads the ANSI output back into attributes and characters, as a terminal
// would, and compares them with the image.
void check_ansi(const std::string& out, const ScreenImage& image)
{
    require(starts_with(out, "\x1B[0m\x1B[2J"), "ANSI start", out);
    require(ends_with(out, "\x1B[0m\r\n\x1B[0m"), "ANSI end", out);
    // Rows 0 and 1 may carry any header text, even this; the read-back below
    // checks every cell of them.
    const std::size_t after_headers = out.find("\r\n", out.find("\r\n") + 2);
    require(out.find("ERROR in state table!", after_headers) == std::string::npos, "no state table error",
            out);
    require(count_of(out, "\r\n") == 20, "ANSI has 20 rows", out);

    std::size_t at = 8;
    for (int r = 0; r < 20; ++r) {
        int fg = 7;
        int bg = 0;
        bool bright = false;
        bool blink = false;
        for (int c = 0; c < 79; ++c) {
            while (out.compare(at, 2, "\x1B[") == 0) {
                const std::size_t end = out.find('m', at);
                require(end != std::string::npos, "SGR ends in m", out);
                std::size_t p = at + 2;
                while (p < end) {
                    std::size_t q = out.find(';', p);
                    q = q == std::string::npos || q > end ? end : q;
                    const int value = std::atoi(out.substr(p, q - p).c_str());
                    if (value == 0) {
                        fg = 7, bg = 0, bright = false, blink = false;
                    } else if (value == 1) {
                        bright = true;
                    } else if (value == 5) {
                        blink = true;
                    } else if (value >= 30 && value <= 37) {
                        fg = sgr_colour_swap[value - 30];
                    } else if (value >= 40 && value <= 47) {
                        bg = sgr_colour_swap[value - 40];
                    } else {
                        breach("unknown SGR parameter", out);
                    }
                    p = q + 1;
                }
                at = end + 1;
            }
            const Cell& cell = image.cells[r][c];
            require(at < out.size() && static_cast<std::uint8_t>(out[at]) == cell.character, "ANSI character",
                    out);
            const int attribute = fg | (bright ? 0x08 : 0) | bg << 4 | (blink ? 0x80 : 0);
            require(attribute == cell.attribute, "ANSI colour matches the image", out);
            ++at;
        }
        require(out.compare(at, 6, "\x1B[0m\r\n") == 0, "ANSI row end", out);
        at += 6;
    }
}

bool blank(std::uint8_t character, std::uint8_t attribute)
{
    // Zero, space and 0xFF show no ink in code page 437, and an attribute up to 0x0F has a black
    // background and no blinking, so such a cell cannot be seen.
    return (character == 0x00 || character == 0x20 || character == 0xFF) && attribute <= 0x0F;
}

// Reads the PCBoard lines back into cells and compares them with the image.
void check_pcboard(const std::string& out, const ScreenImage& image)
{
    require(starts_with(out, "@CLS@"), "PCB starts with @CLS@", out);
    // The count comes first so that each of the 21 searches for a line end below finds one.
    require(count_of(out, "\r\n") == 21, "PCB has 21 lines", out);
    std::size_t at = 5;
    for (int r = 0; r < 21; ++r) {
        const std::size_t end = out.find("\r\n", at);
        const std::string line = out.substr(at, end - at);
        at = end + 2;
        require(ends_with(line, "@X07"), "PCB line ends in @X07", out);
        // Takes off the closing @X07, so that it is not read as a colour without a cell.
        const std::string body = line.substr(0, line.size() - 4);
        // Stays at -1 until the first colour code, which shows up a line whose text starts without
        // one.
        int attribute = -1;
        int column = 0;
        for (std::size_t p = 0; p < body.size();) {
            // Only @X with two hex digits is a colour code: @X1E gives 1 * 16 + 14 = 0x1E.
            // Anything else counts as a character in a cell.
            if (body.compare(p, 2, "@X") == 0 && p + 3 < body.size() && hex_value(body[p + 2]) >= 0 &&
                hex_value(body[p + 3]) >= 0) {
                attribute = hex_value(body[p + 2]) * 16 + hex_value(body[p + 3]);
                p += 4;
                continue;
            }
            require(column < 80, "PCB line within 80 cells", out);
            require(attribute >= 0, "PCB colour before the first cell", out);
            const Cell& cell = image.cells[r][column];
            require(static_cast<std::uint8_t>(body[p]) == cell.character, "PCB character", out);
            require(attribute == cell.attribute, "PCB colour matches the image", out);
            const bool last = p + 1 == body.size();
            // Together with the loop after the line, this fixes where a line stops: its last cell
            // must be visible, and the cells left out after it must not be.
            require(!last || !blank(cell.character, cell.attribute), "PCB line ends in a shown cell", out);
            ++column;
            ++p;
        }
        for (int c = column; c < 80; ++c) {
            require(blank(image.cells[r][c].character, image.cells[r][c].attribute), "only blanks left out",
                    out);
        }
    }
}

} // namespace

void check_page(const LocalDate& date, const std::uint8_t* config, std::size_t size, std::size_t chunk)
{
    // ESC and '@' in a header line reach the output unchanged, where they
    // would read as colour codes; the checks read the output back, so the
    // fuzzed file uses other bytes for them.
    std::vector<std::uint8_t> content(config, config + size);
    for (std::uint8_t& byte : content) {
        byte = byte == 0x1B ? 0x1C : byte == '@' ? '#' : byte;
    }

    struct Pass {
        OutputMode mode;
        bool colour; // for UTF8: NO_COLOR unset or empty
    };
    for (const Pass pass :
         {Pass{OutputMode::TEXT, true}, Pass{OutputMode::ANSI, true}, Pass{OutputMode::PCB, true},
          Pass{OutputMode::UTF8, true}, Pass{OutputMode::UTF8, false}}) {
        const OutputMode mode = pass.mode;
        reset_program_state();
        use_template_for(mode, pass.colour);
        const bool plain = mode == OutputMode::TEXT || !pass.colour;
        const ScreenImage& original = plain ? plain_template_original : colour_template_original;

        compose_page(date);
        require(attribute_override == 0, "highlight switched off again");
        const ScreenImage composed = *current_image;
        for (int r = 0; r < screen_rows; ++r) {
            for (int c = 0; c < screen_columns; ++c) {
                const bool may_change = r >= 5 && r <= 16 && c >= 1 && c <= 77;
                require(may_change || std::memcmp(&composed.cells[r][c], &original.cells[r][c], 2) == 0,
                        "the page stays inside the boxes");
            }
        }

        MemorySource source{content.data(), content.size(), chunk};
        DosTextReader reader = memory_reader(source);
        require(place_header_text(*current_image, reader), "a file in memory reads without failing");
        for (int r = 0; r < screen_rows; ++r) {
            for (int c = 0; c < screen_columns; ++c) {
                const bool header_cell = r <= 1 && c >= 1 && c <= 78;
                require(header_cell ||
                            std::memcmp(&current_image->cells[r][c], &composed.cells[r][c], 2) == 0,
                        "header lines stay on rows 0 and 1, columns 1 to 78");
                require(current_image->cells[r][c].attribute == composed.cells[r][c].attribute,
                        "header lines keep the template's colours");
            }
        }

        const ScreenImage before_writing = *current_image;
        const std::string out = write_out(mode);
        switch (mode) {
        case OutputMode::TEXT:
            check_text(out, before_writing);
            break;
        case OutputMode::ANSI:
            check_ansi(out, before_writing);
            break;
        case OutputMode::PCB:
            check_pcboard(out, *current_image);
            break;
        case OutputMode::UTF8:
            // The same image as ANSI (or without colour as TEXT), checked
            // there; here only its encoding. Without colour the page the
            // writers give is checked as TEXT too, or a page still in colour
            // would match its own ANSI form.
            if (pass.colour) {
                check_utf8(out, write_out(OutputMode::ANSI));
            } else {
                const std::string text = write_out(OutputMode::TEXT);
                check_text(text, before_writing);
                check_utf8(out, text);
            }
            break;
        }
    }
}

namespace {

// The clock is a plain function without arguments, so the day it has to give reaches it through
// this variable.
Today refused_today;

Today clock_giving_the_refused_day()
{
    return refused_today;
}

} // namespace

void check_refusal(const Today& today)
{
    require(today.status != DateStatus::ok, "a refusal is for a date that cannot be drawn");
    // Must be set before run is called, which asks the clock for the day.
    refused_today = today;
    // The mode makes no difference to a refusal; one is enough.
    const char* argv[] = {"soldek", "ANSI", nullptr};
    const RunInputs inputs{nullptr, nullptr, clock_giving_the_refused_day, nullptr};
    int status = 0;
    // The status is set inside the callback, so it is valid only after captured has returned.
    const std::string out =
        captured([&](std::FILE* stream) { status = run(parse_command_line(2, argv), inputs, stream); });
    require(status == 1, "a day that cannot be drawn fails the run", out);
    require(out.empty(), "a day that cannot be drawn writes no page", out);
}
