// The platform layer on Windows. Paths are UTF-16 to the system and UTF-8
// inside the program, so that a board folder named in any language is found,
// and are opened with the "\\?\" prefix, so that they may be longer than the
// old 260 characters.
#include "app/platform.hpp"

#include "app/wide_path-win32.hpp"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

namespace {

wchar_t wide_buffer[wide_path_capacity];
wchar_t config_buffer[wide_path_capacity];
wchar_t spelt_buffer[wide_path_capacity]; // a path as it was given, before wide_path makes it whole

// The longest command line Windows has is 32767 UTF-16 units: its arguments
// take up to three bytes a unit in UTF-8, with a NUL each.
constexpr std::size_t command_line_capacity = 32768;
char argument_bytes[command_line_capacity * 4];
char* argument_pointers[command_line_capacity / 2 + 2];

// Whether an error opening the configuration file means there is no file
// to read (it is missing, its links lead round to themselves, or reading
// it is refused): all are as if there were none. Anything else is a
// failure, with errno set for the message; so is a file that another
// program holds open for itself, as an editor may while it saves, which is
// there and only busy for now.
OpenStatus opening_failed(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_ACCESS_DENIED:
        return OpenStatus::skipped;
    case ERROR_SHARING_VIOLATION:
        errno = EAGAIN;
        return OpenStatus::failed;
    default:
        errno = errno_of(error);
        return OpenStatus::failed;
    }
}

// A lone surrogate, which no UTF-8 can carry, as '?', which no name may
// have: an argument with one names no file, rather than another file, and
// the other arguments stay as typed, whatever the code page.
void mark_lone_surrogates(wchar_t* text)
{
    for (; *text != L'\0'; ++text) {
        const bool high = *text >= 0xD800 && *text <= 0xDBFF;
        if (high && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            ++text;
        } else if (high || (*text >= 0xDC00 && *text <= 0xDFFF)) {
            *text = L'?';
        }
    }
}

} // namespace

int errno_of(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_INVALID_NAME: // a character no name may have: "CAL?.ANS", "A<B"
        return EINVAL;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

const wchar_t* wide_path(const char* path, wchar_t (&buffer)[wide_path_capacity])
{
    constexpr auto capacity = static_cast<int>(wide_path_capacity);
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, spelt_buffer, capacity) <= 0) {
        return nullptr;
    }
    const wchar_t* const spelt = spelt_buffer;
    const bool prefixed = is_separator(spelt[0]) && is_separator(spelt[1]) &&
                          (spelt[2] == L'?' || spelt[2] == L'.') && is_separator(spelt[3]);
    const wchar_t* prefix = L"";
    const wchar_t* rest = spelt;
    if (!prefixed) {
        // Behind the prefix the system takes every name as it is spelt: "."
        // and "..", a '/' and a trailing dot would be names of their own. So
        // the path is first made whole as the system makes any path whole
        // (a relative one, "C:page.ans" too, from the current folder of its
        // drive), behind the room the longest prefix needs, and then the
        // prefix is put before it.
        constexpr std::size_t room = 8;
        wchar_t* const whole = buffer + room;
        const DWORD length =
            GetFullPathNameW(spelt, static_cast<DWORD>(wide_path_capacity - room), whole, nullptr);
        if (length == 0 || length >= wide_path_capacity - room) {
            return nullptr;
        }
        // A device's name (NUL, CON, ...) is made whole as the device
        // itself, "\\.\NUL", which takes no prefix; a network path
        // "\\server\share\..." takes "\\?\UNC\" in place of its "\\".
        const bool network = is_separator(whole[0]) && is_separator(whole[1]);
        const bool device = network && whole[2] == L'.' && is_separator(whole[3]);
        prefix = device ? L"" : network ? L"\\\\?\\UNC\\" : L"\\\\?\\";
        rest = network && !device ? whole + 2 : whole;
    }
    // The prefix and its NUL end before rest starts (the 4 units of "\\?\"
    // in the 8 of room, or the 8 of "\\?\UNC\" before whole + 2 for a
    // network path), so the copy, moving forward, reads each unit of rest
    // before it writes over it.
    append_wide(append_wide(buffer, prefix), rest);
    return buffer;
}

bool local_time(std::time_t now, std::tm& local)
{
    // Converted in the time zone Windows is set to, as the system's own
    // clock shows the date. The C runtime's localtime_s would read TZ in its
    // own form instead, taking a zone's name ("Europe/Berlin", as Cygwin's
    // shells set it) for UTC, and it stops at the year 3000.
    constexpr long long ticks_per_second = 10'000'000;        // FILETIME counts 100 ns
    constexpr long long seconds_before_1970 = 11'644'473'600; // from 1601-01-01
    constexpr long long latest = 0x7FFF'FFFF'FFFF'FFFF / ticks_per_second - seconds_before_1970;
    const long long seconds = now;
    if (seconds < -seconds_before_1970 || seconds > latest) {
        return false;
    }
    const auto ticks = static_cast<unsigned long long>((seconds + seconds_before_1970) * ticks_per_second);
    const FILETIME universal_ticks{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME here{};
    if (FileTimeToSystemTime(&universal_ticks, &universal) == 0 ||
        SystemTimeToTzSpecificLocalTime(nullptr, &universal, &here) == 0) {
        return false;
    }
    local = std::tm{};
    local.tm_year = here.wYear - 1900;
    local.tm_mon = here.wMonth - 1;
    local.tm_mday = here.wDay;
    local.tm_hour = here.wHour;
    local.tm_min = here.wMinute;
    local.tm_sec = here.wSecond;
    local.tm_wday = here.wDayOfWeek;
    return true;
}

const char* own_path(char (&buffer)[path_capacity])
{
    // A path that does not fit is no path: a truncated one would name
    // another file, and a bare name would be looked for in the working
    // folder.
    constexpr DWORD capacity = wide_path_capacity;
    const DWORD length = GetModuleFileNameW(nullptr, wide_buffer, capacity);
    if (length == 0 || length >= capacity) {
        return nullptr;
    }
    // Nor is one that is not whole ("C:\..." or "\\..."), as Wine gives
    // for a program started from a network share, "UNC\server\...": it would
    // be looked for from the working folder.
    const bool whole = (wide_buffer[1] == L':' && is_separator(wide_buffer[2])) ||
                       (is_separator(wide_buffer[0]) && is_separator(wide_buffer[1]));
    if (!whole) {
        return nullptr;
    }
    // A name that is no UTF-16 (a lone surrogate) is no path either, rather
    // than the path of another file.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide_buffer, -1, buffer,
                                          static_cast<int>(path_capacity), nullptr, nullptr);
    return bytes > 0 ? buffer : nullptr;
}

const char* system_config_path()
{
    return nullptr;
}

const char* manual_line()
{
    return "More in the manual, SOLDEK.TXT, which comes with the program in its zip\n";
}

bool is_path_separator(char c)
{
    return c == '/' || c == '\\' || c == ':';
}

bool file_names_ignore_case()
{
    return true;
}

bool environment_names_ignore_case()
{
    return true;
}

OpenStatus open_config_file(const char* path, int& file)
{
    const wchar_t* wide = wide_path(path, config_buffer);
    if (wide == nullptr) {
        return OpenStatus::skipped;
    }
    // What the name is, learnt first, so that nothing but a file is opened.
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return opening_failed(GetLastError());
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return OpenStatus::skipped;
    }
    // Shared in every way, as the file is only read: a program that has it
    // open to write, rename or delete it does not stand in the way.
    const HANDLE handle =
        CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return opening_failed(GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || GetFileInformationByHandle(handle, &information) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return OpenStatus::skipped;
    }
    file = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (file < 0) {
        CloseHandle(handle);
        errno = EMFILE;
        return OpenStatus::failed;
    }
    return OpenStatus::opened;
}

long read_file(int file, unsigned char* buffer, std::size_t size)
{
    const unsigned int chunk = size > 65536 ? 65536U : static_cast<unsigned int>(size);
    return _read(file, buffer, chunk);
}

void close_file(int file)
{
    _close(file);
}

void set_binary_mode(std::FILE* out)
{
    // No translation of LF into CR LF: the writers end every line as the
    // page wants it.
    _setmode(_fileno(out), _O_BINARY);
}

int write_errno(int error)
{
    // The system's error stays in _doserrno: a pipe being closed, or with
    // no process at its other end, is a reader that has gone away.
    const unsigned long system_error = _doserrno;
    const bool reader_gone = system_error == ERROR_BROKEN_PIPE || system_error == ERROR_NO_DATA ||
                             system_error == ERROR_PIPE_NOT_CONNECTED;
    return error == EINVAL && reader_gone ? EPIPE : error;
}

char** arguments_in_utf8(int& argc, char** argv)
{
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return argv;
    }
    std::size_t used = 0;
    int converted = 0;
    for (; converted < count && converted < static_cast<int>(command_line_capacity / 2); ++converted) {
        mark_lone_surrogates(wide[converted]);
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide[converted], -1, argument_bytes + used,
                                static_cast<int>(sizeof argument_bytes - used), nullptr, nullptr);
        if (bytes <= 0) {
            break;
        }
        argument_pointers[converted] = argument_bytes + used;
        used += static_cast<std::size_t>(bytes);
    }
    LocalFree(wide);
    if (converted != count) {
        return argv; // more than the buffers hold: the code page's arguments, as before
    }
    argument_pointers[converted] = nullptr;
    argc = converted;
    return argument_pointers;
}
