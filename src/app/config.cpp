#include "app/config.hpp"

#include "app/platform.hpp"
#include "app/standard_output.hpp"
#include "screen/layout.hpp"
#include "screen/text.hpp"

#include <cerrno>
#include <initializer_list>

namespace {

const char* find_exe(const char* name, bool ignore_case)
{
    for (const char* p = name; *p != '\0'; ++p) {
        if (after_prefix(p, ".EXE", ignore_case) != nullptr) {
            return p;
        }
    }
    return nullptr;
}

constexpr unsigned char end_of_file = 0x1A;

bool refill(DosTextReader& reader)
{
    if (reader.ended || reader.budget == 0) {
        reader.ended = true;
        return false;
    }
    const std::size_t wanted = reader.budget < sizeof reader.buffer ? reader.budget : sizeof reader.buffer;
    const long count = reader.read(reader.source, reader.buffer, wanted);
    if (count <= 0) {
        reader.ended = true;
        reader.error = count < 0 ? (errno != 0 ? errno : EIO) : 0;
        return false;
    }
    reader.position = 0;
    reader.length = static_cast<std::size_t>(count);
    reader.budget -= reader.length;
    return true;
}

long read_from_file(void* source, unsigned char* buffer, std::size_t size)
{
    return read_file(*static_cast<int*>(source), buffer, size);
}

void place_line(ScreenImage& image, std::int16_t row, const char* line)
{
    put_text(image, centred_column(page_centre, static_cast<int>(text_length(line))), row, line);
}

// Each read of a line takes at most this many bytes, its LF included.
constexpr std::size_t header_read_limit = 78;

// Reads up to header_read_limit bytes, stopping after an LF, into line (NUL
// terminated). False when nothing was read; a read that fails ends the line
// with what came before it, and leaves its reason in reader.error.
bool read_dos_line(DosTextReader& reader, char (&line)[header_read_limit + 1])
{
    std::size_t length = 0;
    // Only kept bytes count towards the limit, not CR. A longer line is split, so a first line of
    // 100 characters fills both header rows.
    while (length < header_read_limit) {
        if (reader.position == reader.length && !refill(reader)) {
            break;
        }
        const unsigned char byte = reader.buffer[reader.position++];
        if (byte == '\r') {
            continue;
        }
        if (byte == end_of_file) {
            reader.ended = true;
            // Drops what is buffered behind the mark, so the next call goes to refill, which stops
            // at once.
            reader.position = reader.length;
            break;
        }
        line[length++] = static_cast<char>(byte);
        if (byte == '\n') {
            break;
        }
    }
    line[length] = '\0';
    return length > 0;
}

} // namespace

void start_reader(DosTextReader& reader, ReadFunction read, void* source)
{
    reader.read = read;
    reader.source = source;
    reader.position = 0; // the buffer needs no clearing: reads fill it
    reader.length = 0;
    reader.budget = config_read_budget;
    reader.ended = false;
    reader.error = 0;
}

bool derive_config_path(const char* program_path, bool ignore_case, char* out, std::size_t size)
{
    const char* name = program_path;
    const char* end = program_path;
    for (; *end != '\0'; ++end) {
        if (is_path_separator(*end)) {
            // Starting after the last separator keeps a ".EXE" in a folder's name from being
            // matched.
            name = end + 1;
        }
    }
    const char* exe = find_exe(name, ignore_case);
    const auto kept = static_cast<std::size_t>((exe != nullptr ? exe : end) - program_path);
    const char* extension = exe != nullptr ? ".CFG" : ".cfg";
    // Four characters and a NUL follow the kept part: "/opt/soldek" keeps 11, so size must be at
    // least 16.
    if (size == 0 || kept + 4 >= size) {
        if (size != 0) {
            out[0] = '\0';
        }
        return false;
    }
    for (std::size_t i = 0; i < kept; ++i) {
        out[i] = program_path[i];
    }
    // Five, as the extension's NUL is copied too and ends the path.
    for (std::size_t i = 0; i < 5; ++i) {
        out[kept + i] = extension[i];
    }
    return true;
}

bool place_header_text(ScreenImage& image, DosTextReader& reader)
{
    attribute_override = 0;
    char line[header_read_limit + 1];
    // A blank line still holds its LF and counts as read, so the second line keeps its place on
    // row 1.
    if (read_dos_line(reader, line)) {
        place_line(image, 0, line);
        if (read_dos_line(reader, line)) {
            place_line(image, 1, line);
        }
    }
    return reader.error == 0;
}

bool place_header_lines(ScreenImage& image, const char* beside, const char* system_file)
{
    // The first file that is not skipped decides the result: even an empty one at beside keeps
    // system_file from being read.
    for (const char* path : {beside, system_file}) {
        int file = -1;
        const OpenStatus status = path != nullptr ? open_config_file(path, file) : OpenStatus::skipped;
        if (status == OpenStatus::skipped) {
            continue;
        }
        if (status == OpenStatus::failed) {
            report_failure(path, "cannot open the configuration file", errno);
            return false;
        }
        DosTextReader reader;
        start_reader(reader, read_from_file, &file);
        const bool placed = place_header_text(image, reader);
        // Closed before the report; the reason is kept in reader.error, so a change of errno here
        // does no harm.
        close_file(file);
        if (!placed) {
            report_failure(path, "cannot read the configuration file", reader.error);
        }
        return placed;
    }
    return true;
}
