// The configuration file: its name, taken from the program's own, and its
// first two lines, centred on rows 0 and 1 as header lines.
#pragma once

#include "screen/image.hpp"

#include <cstddef>

// In the file name of program_path (the part after the last separator), the
// first ".EXE" and all after it become ".CFG"; a name without ".EXE" gets
// ".cfg" appended. With ignore_case the ".EXE" is matched in any case.
// Returns false, leaving no name, when the result does not fit.
bool derive_config_path(const char* program_path, bool ignore_case, char* out, std::size_t size);

// At most this much of a configuration file is read, whatever it holds: two
// header lines need far less, and a file of nothing but CR bytes, or one that
// keeps growing, cannot hold the run up.
inline constexpr std::size_t config_read_budget = 4096;

// Reads up to size bytes from source into buffer: the count (never more
// than size), 0 at the end, -1 on an error (errno says which).
using ReadFunction = long (*)(void* source, unsigned char* buffer, std::size_t size);

// Reads a file as DOS text: CR bytes are dropped, 0x1A ends the file.
struct DosTextReader {
    ReadFunction read;
    void* source;
    unsigned char buffer[512];
    std::size_t position;
    std::size_t length;
    std::size_t budget; // bytes the reader may still ask the source for
    bool ended;
    int error; // the errno of a failed read, or 0
};

// A reader at the start of source, with the whole budget.
void start_reader(DosTextReader& reader, ReadFunction read, void* source);

// Places the first two reads, centred with 40 - length / 2, on rows 0 and 1.
// False when reading failed (reader.error says why).
bool place_header_text(ScreenImage& image, DosTextReader& reader);

// The same from the first configuration file there is: the one at beside
// (may be null), and when that is missing, no regular file or refused, the
// one at system_file (may be null); without either nothing is placed. False
// when a file is there but cannot be opened or read: then the reason has
// been said on standard error, and no page must be written.
bool place_header_lines(ScreenImage& image, const char* beside, const char* system_file);
