// What the program takes from the operating system: the local date, its own
// file path, reading a regular file, and standard output. Each system has a
// file of its own: platform-posix.cpp and platform-win32.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>

// The longest path the program handles, in bytes, with its terminating NUL.
// On Windows paths are UTF-16 of up to 32767 units, which take up to three
// bytes each in UTF-8.
#if defined(_WIN32)
inline constexpr std::size_t path_capacity = 32768 * 3;
#else
#include <climits>
inline constexpr std::size_t path_capacity = PATH_MAX;
#endif

// The broken-down local time of now; false when the system cannot give one
// (a time whose year does not fit the system's calendar fields).
bool local_time(std::time_t now, std::tm& local);

// The program's own file, links resolved where the system can tell, found
// from argument zero where the system cannot tell; null when it cannot be
// found at all (and then no configuration file is read).
const char* own_path(const char* argument_zero);

// The configuration file read when none stands beside the program, or null
// where there is none (Windows).
const char* system_config_path();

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
