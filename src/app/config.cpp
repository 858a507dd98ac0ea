#include "app/config.hpp"

#include "app/platform.hpp"

namespace {

bool is_separator(char c)
{
#if defined(_WIN32)
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

const char* find_exe(const char* name, bool ignore_case)
{
    static constexpr char exe[] = ".EXE";
    for (const char* p = name; *p != '\0'; ++p) {
        std::size_t i = 0;
        while (i < 4 && p[i] != '\0' && (ignore_case ? upper(p[i]) : p[i]) == exe[i]) {
            ++i;
        }
        if (i == 4) {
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
        return false;
    }
    reader.position = 0;
    reader.length = static_cast<std::size_t>(count) < wanted ? static_cast<std::size_t>(count) : wanted;
    reader.budget -= reader.length;
    return true;
}

long read_from_file(void* source, unsigned char* buffer, std::size_t size)
{
    return read_file(*static_cast<int*>(source), buffer, size);
}

// The length of a short string. Written out rather than strlen, which would
// be the run's only reason to bind that symbol.
std::size_t length_of(const char* text)
{
    const char* end = text;
    while (*end != '\0') {
        ++end;
    }
    return static_cast<std::size_t>(end - text);
}

void place_line(ScreenImage& image, std::int16_t row, const char* line)
{
    const auto length = static_cast<int>(length_of(line));
    put_text(image, static_cast<std::int16_t>(40 - length / 2), row, line);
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
}

bool derive_config_path(const char* program_path, bool ignore_case, char* out, std::size_t size)
{
    const char* name = program_path;
    for (const char* p = program_path; *p != '\0'; ++p) {
        if (is_separator(*p)) {
            name = p + 1;
        }
    }
    const char* exe = find_exe(name, ignore_case);
    const std::size_t kept =
        exe != nullptr ? static_cast<std::size_t>(exe - program_path) : length_of(program_path);
    const char* extension = exe != nullptr ? ".CFG" : ".cfg";
    if (size == 0 || kept + 4 >= size) {
        if (size != 0) {
            out[0] = '\0';
        }
        return false;
    }
    for (std::size_t i = 0; i < kept; ++i) {
        out[i] = program_path[i];
    }
    for (std::size_t i = 0; i < 5; ++i) {
        out[kept + i] = extension[i];
    }
    return true;
}

bool read_dos_line(DosTextReader& reader, char (&line)[header_read_limit + 1])
{
    std::size_t length = 0;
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

void place_header_text(ScreenImage& image, DosTextReader& reader)
{
    attribute_override = 0;
    char line[header_read_limit + 1];
    if (read_dos_line(reader, line)) {
        place_line(image, 0, line);
        if (read_dos_line(reader, line)) {
            place_line(image, 1, line);
        }
    }
}

void place_header_lines(ScreenImage& image, const char* path, const char* fallback)
{
    int file = path != nullptr ? open_regular_file(path) : -1;
    if (file < 0 && fallback != nullptr) {
        file = open_regular_file(fallback);
    }
    if (file < 0) {
        return;
    }
    DosTextReader reader;
    start_reader(reader, read_from_file, &file);
    place_header_text(image, reader);
    close_file(file);
}
