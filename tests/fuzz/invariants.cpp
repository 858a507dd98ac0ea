#include "invariants.hpp"

#include "calendar/page.hpp"
#include "screen/templates.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void breach(const char* what, const std::string& output)
{
    std::fprintf(stderr, "invariant broken: %s\noutput (%zu bytes):\n", what, output.size());
    std::fwrite(output.data(), 1, output.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void require(bool holds, const char* what, const std::string& output = {})
{
    if (!holds) {
        breach(what, output);
    }
}

long read_memory(void* context, unsigned char* buffer, std::size_t size)
{
    auto& source = *static_cast<MemorySource*>(context);
    std::size_t count = source.size - source.position;
    count = count < size ? count : size;
    count = count < source.chunk ? count : source.chunk;
    if (count > 0) {
        std::memcpy(buffer, source.data + source.position, count);
    }
    source.position += count;
    return static_cast<long>(count);
}

std::string write_out(OutputMode mode)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    require(stream != nullptr, "open_memstream");
    write_image(mode, stream);
    std::fclose(stream);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

bool starts_with(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& s, const std::string& suffix)
{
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
    require(out.size() == 20 * (79 + 2), "TEXT is 20 lines of 79 bytes and CR LF", out);
    for (int r = 0; r < 20; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * 81;
        require(out.compare(at + 79, 2, "\r\n") == 0, "TEXT line end", out);
        for (int c = 0; c < 79; ++c) {
            require(static_cast<std::uint8_t>(out[at + static_cast<std::size_t>(c)]) ==
                        image.cells[r][c].character,
                    "TEXT shows the image", out);
        }
    }
}

int hex_value(char c)
{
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

    static constexpr int from_sgr[8] = {0, 4, 2, 6, 1, 5, 3, 7};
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
                        fg = from_sgr[value - 30];
                    } else if (value >= 40 && value <= 47) {
                        bg = from_sgr[value - 40];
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
    return (character == 0x00 || character == 0x20 || character == 0xFF) && attribute <= 0x0F;
}

// Reads the PCBoard lines back into cells and compares them with the image.
void check_pcboard(const std::string& out, const ScreenImage& image)
{
    require(starts_with(out, "@CLS@"), "PCB starts with @CLS@", out);
    require(count_of(out, "\r\n") == 21, "PCB has 21 lines", out);
    std::size_t at = 5;
    for (int r = 0; r < 21; ++r) {
        const std::size_t end = out.find("\r\n", at);
        const std::string line = out.substr(at, end - at);
        at = end + 2;
        require(ends_with(line, "@X07"), "PCB line ends in @X07", out);
        const std::string body = line.substr(0, line.size() - 4);
        int attribute = -1;
        int column = 0;
        for (std::size_t p = 0; p < body.size();) {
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

DosTextReader memory_reader(MemorySource& source)
{
    DosTextReader reader{};
    start_reader(reader, read_memory, &source);
    return reader;
}

void check_page(const LocalDate& date, const std::uint8_t* config, std::size_t size, std::size_t chunk)
{
    // ESC and '@' in a header line reach the output unchanged, where they
    // would read as colour codes; the checks read the output back, so the
    // fuzzed file uses other bytes for them.
    std::vector<std::uint8_t> content(config, config + size);
    for (std::uint8_t& byte : content) {
        byte = byte == 0x1B ? 0x1C : byte == '@' ? '#' : byte;
    }

    for (const OutputMode mode : {OutputMode::TEXT, OutputMode::ANSI, OutputMode::PCB}) {
        colour_template = colour_template_original;
        plain_template = plain_template_original;
        attribute_override = 0;
        use_template_for(mode);
        const ScreenImage& original =
            mode == OutputMode::TEXT ? plain_template_original : colour_template_original;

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

        MemorySource source{content.data(), content.size(), 0, chunk};
        DosTextReader reader = memory_reader(source);
        place_header_text(*current_image, reader);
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
        }
    }
}

void check_refusal(const Today& today)
{
    require(today.status != DateStatus::ok, "a refusal is for a date that cannot be drawn");
    // The mode makes no difference to a refusal; one is enough.
    const char* argv[] = {"soldek", "ANSI", nullptr};
    const RunInputs inputs{nullptr, nullptr, today};
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    require(stream != nullptr, "open_memstream");
    const int status = run(2, argv, inputs, stream);
    std::fclose(stream);
    const std::string out(data, size);
    std::free(data);
    require(status == 1, "a day that cannot be drawn fails the run", out);
    require(out.empty(), "a day that cannot be drawn writes no page", out);
}
