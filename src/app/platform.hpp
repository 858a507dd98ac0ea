// What the program takes from the operating system: the local date, its own
// file path, reading the configuration file, and standard output. Each
// system has a file of its own, which the build chooses: platform-posix.cpp
// (Linux) and platform-win32.cpp (Windows).
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>

// The longest path the program handles, in bytes, with its terminating NUL:
// Windows' 32767 UTF-16 units, which take up to three bytes each in UTF-8.
// Linux's longest (PATH_MAX, 4096 bytes) fits many times over.
inline constexpr std::size_t path_capacity = std::size_t{32768} * 3;

// The local date and time of day of now, in the time zone the system keeps
// (TZ on Linux, the zone Windows is set to); the day of the year and the
// summer-time flag may be left 0. False when the system cannot give one (a
// time whose year does not fit the system's calendar fields, a zone whose
// file cannot be read).
bool local_time(std::time_t now, std::tm& local);

// The program's own file into buffer (on Linux with its links resolved; on
// Windows as the system names the file started); null when the program
// cannot tell which file it was started from (and then reads no
// configuration file at all).
const char* own_path(char (&buffer)[path_capacity]);

// The configuration file read when none stands beside the program, or null
// where there is none (Windows).
const char* system_config_path();

// The help's last line: where the manual is (the manual page on Linux; on
// Windows SOLDEK.TXT, which comes with the program in its zip).
const char* manual_line();

// The separators of a path's folders.
bool is_path_separator(char c);

// True where a file name's ".EXE" is matched without regard to case.
bool file_names_ignore_case();
// True where the names of environment variables are matched without regard
// to case, so that no_color is NO_COLOR.
bool environment_names_ignore_case();

enum class OpenStatus {
    opened,  // a regular file, open for reading
    skipped, // missing, not a regular file, or refused: as if there were none
    failed,  // there, but it could not be opened; errno says why
};

// Opens path for reading if it names a regular file, without opening
// anything else on the way: a device, a FIFO or a folder of that name is
// skipped before it is opened. Never blocks.
OpenStatus open_config_file(const char* path, int& file);
// Bytes read into buffer, 0 at the end of the file, -1 on an error (errno
// says which).
long read_file(int file, unsigned char* buffer, std::size_t size);
void close_file(int file);

// Makes out a byte stream: binary mode where the system translates text.
void set_binary_mode(std::FILE* out);

// The errno of a write to a stream that has just failed with error: EPIPE
// where the reader of a pipe has gone away, which Windows' C runtime
// reports as EINVAL; error itself otherwise.
int write_errno(int error);

// The command line's arguments in UTF-8, as the program takes paths: argv
// itself where it is so (Linux); on Windows, whose argv is in the ANSI code
// page, the system's wide command line converted, with argc set to match.
char** arguments_in_utf8(int& argc, char** argv);
