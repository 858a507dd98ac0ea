// The platform layer on Windows. Paths are UTF-16 to the system and UTF-8
// inside the program, so that a board folder named in any language is found,
// and are opened with the "\\?\" prefix, so that they may be longer than the
// old 260 characters.
#include "app/platform.hpp"

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace {

constexpr DWORD wide_capacity = 32768; // the longest path Windows has, in UTF-16 units

char own_path_buffer[path_capacity];
wchar_t wide_buffer[wide_capacity];
wchar_t open_buffer[wide_capacity + 8];
char output_buffer[8192];

// The path in UTF-16 with the prefix that lifts the length limit: "\\?\C:\..."
// for a drive path, "\\?\UNC\server\..." for a network one. Other forms (a
// relative path, one that already has a prefix) are left as they are.
const wchar_t* wide_path_to_open(const char* path)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide_buffer,
                                           static_cast<int>(wide_capacity));
    if (length <= 0) {
        return nullptr;
    }
    const wchar_t* prefix = L"";
    const wchar_t* rest = wide_buffer;
    const bool drive = ((wide_buffer[0] >= L'A' && wide_buffer[0] <= L'Z') ||
                        (wide_buffer[0] >= L'a' && wide_buffer[0] <= L'z')) &&
                       wide_buffer[1] == L':' && wide_buffer[2] == L'\\';
    if (drive) {
        prefix = L"\\\\?\\";
    } else if (wide_buffer[0] == L'\\' && wide_buffer[1] == L'\\' && wide_buffer[2] != L'?' &&
               wide_buffer[2] != L'.') {
        prefix = L"\\\\?\\UNC\\";
        rest = wide_buffer + 2;
    }
    std::size_t at = 0;
    for (; *prefix != L'\0'; ++prefix) {
        open_buffer[at++] = *prefix;
    }
    for (; *rest != L'\0' && at < wide_capacity + 7; ++rest) {
        open_buffer[at++] = *rest;
    }
    open_buffer[at] = L'\0';
    return open_buffer;
}

} // namespace

bool local_time(std::time_t now, std::tm& local)
{
    return localtime_s(&local, &now) == 0;
}

const char* own_path(const char* argument_zero)
{
    const DWORD length = GetModuleFileNameW(nullptr, wide_buffer, wide_capacity);
    if (length > 0 && length < wide_capacity) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide_buffer, -1, own_path_buffer,
                                              static_cast<int>(path_capacity), nullptr, nullptr);
        if (bytes > 0) {
            return own_path_buffer;
        }
    }
    return argument_zero;
}

const char* system_config_path()
{
    return nullptr;
}

int open_regular_file(const char* path)
{
    const wchar_t* wide = wide_path_to_open(path);
    if (wide == nullptr) {
        return -1;
    }
    const HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return -1;
    }
    const int file = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (file < 0) {
        CloseHandle(handle);
    }
    return file;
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

bool file_names_ignore_case()
{
    return true;
}

void prepare_output(std::FILE* out)
{
    // No translation of LF into CR LF: the writers end every line with CR LF.
    _setmode(_fileno(out), _O_BINARY);
    (void)std::setvbuf(out, output_buffer, _IOFBF, sizeof output_buffer);
}
