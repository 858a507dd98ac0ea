// What the program takes from the operating system: today's local date, its
// own file path, reading a regular file, and standard output.
#pragma once

#include "calendar/page.hpp"

#include <climits>
#include <cstddef>
#include <cstdio>

// The longest path the system opens, with its terminating NUL.
#if defined(_WIN32)
inline constexpr std::size_t path_capacity = 32768;
#else
inline constexpr std::size_t path_capacity = PATH_MAX;
#endif

LocalDate local_today();

// The program's own file, links resolved where the system can tell; falls
// back to argument zero as given. Never null when argument_zero is not.
const char* own_path(const char* argument_zero);

// Opens path for reading if it names a regular file; -1 otherwise (missing,
// a directory, a FIFO, a device, no permission). Never blocks.
int open_regular_file(const char* path);
// Bytes read into buffer, 0 at the end of the file, -1 on an error.
long read_file(int file, unsigned char* buffer, std::size_t size);
void close_file(int file);

// True where a file name's ".EXE" is matched without regard to case.
bool file_names_ignore_case();

// Makes out a byte stream: binary mode where the system translates text.
void prepare_output(std::FILE* out);

// Flushes out and returns status, or 1 after a failed write, which is
// reported on standard error unless the reader has gone away.
int finish_output(std::FILE* out, int status);
